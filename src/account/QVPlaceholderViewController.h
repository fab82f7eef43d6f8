#pragma once

#include <functional>

#include <QString>

#include "widgets/ZRMyViewController.h"

class QVPlaceholderView;

// A screen whose real page comes with a later part of the app (pages entered in the screen
// registry): its bar carries the page's title (the title an opener set, else its own) and
// the content says what will come. A screen presented on its own closes itself with its back button;
// a pushed one pops. Fields an opener sets stay on it as dynamic properties.
class QVPlaceholderViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    QVPlaceholderViewController(const QString &title, const QString &detail, QObject *parent = nullptr);
    ~QVPlaceholderViewController() override;

    QString pageTitle() const { return m_title; }
    // The class of the page it stands in for; empty for the fixed stand-ins above.
    QString pageClassName() const { return m_pageClassName; }
    void setPageClassName(const QString &className) { m_pageClassName = className; }
    // Set when the screen is presented as the root of its own navigation: back dismisses it.
    bool isModalView() const { return m_isModalView; }
    void setIsModalView(bool modal) { m_isModalView = modal; }
    QVPlaceholderView *placeholderView() const { return m_placeholder; }
    // An action the stand-in already offers (its button, under the text); set before the view loads.
    void setAction(const QString &title, std::function<void()> action)
    {
        m_actionTitle = title;
        m_action = std::move(action);
    }

    // What the back button does.
    void backButtonPressed();

    void viewDidLoad() override;

private:
    QString m_title;
    QString m_detail;
    QString m_pageClassName;
    bool m_isModalView = false;
    QVPlaceholderView *m_placeholder = nullptr;
    QString m_actionTitle;
    std::function<void()> m_action;
};
