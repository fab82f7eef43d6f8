#pragma once

#include <functional>

#include <QStringList>

#include "platform/ui/AlertView.h"

// An alert that answers through a completion block: the tapped button's index (the cancel button 0,
// the other titles from 1 in order) and the alert.
class IMAlertView : public platform::ui::AlertView
{
    Q_OBJECT

public:
    using CompletionBlock = std::function<void(int buttonIndex, IMAlertView *alert)>;

    // Shows the alert in the key window; nothing (and none returned) when there is neither a cancel
    // title nor another title.
    static IMAlertView *showAlertWithTitle(const QString &title, const QString &message,
                                           CompletionBlock completionBlock, const QString &cancelButtonTitle,
                                           const QStringList &otherButtonTitles);

    IMAlertView(const QString &title, const QString &message, CompletionBlock completionBlock,
                const QString &cancelButtonTitle, const QStringList &otherButtonTitles,
                QWidget *parent = nullptr);

private:
    void alertViewClickedButtonAtIndex(int buttonIndex);

    CompletionBlock m_completionBlock;
};
