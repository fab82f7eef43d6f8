#pragma once

#include <memory>

#include <QVariant>
#include <QVariantList>

class QVMainMenuItem;

// Hears the growth menu: its questions (the summaries to list, the labels chosen so far), "top", and
// the choices of its pop-ups. Every operation is optional: the menu asks responds() before each call,
// and the base answers true, so overriding an operation is enough to take part.
//
// The menu never owns its delegate; it keeps a weak hold on this base's lifetime token, so a delegate
// destroyed while a pop-up is still up is simply not told anything.
class QVMainMenuItemDelegate
{
public:
    enum class Operation {
        MainMenuItemScrollToTop,
        MainMenuItemFeedBackDataToMainView,
        MainMenuItemSummarizeDataArray,
        MainMenuItemLabelDataArray,
    };

    virtual ~QVMainMenuItemDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }

    // "top" was pressed.
    virtual void mainMenuItemScrollToTop() {}
    // A pop-up's choice: summary entries (type 1), a day (2) or labels (3).
    virtual void mainMenuItemFeedBackDataToMainView(QVMainMenuItem *menu, const QVariant &data, int type)
    {
        (void)menu;
        (void)data;
        (void)type;
    }
    // The summary entries to list, newest first.
    virtual QVariantList mainMenuItemSummarizeDataArray() const { return {}; }
    // The labels chosen so far, for the label menu.
    virtual QVariantList mainMenuItemLabelDataArray() const { return {}; }

protected:
    QVMainMenuItemDelegate() = default;
    // A copy is a different delegate with a lifetime of its own.
    QVMainMenuItemDelegate(const QVMainMenuItemDelegate &) : m_lifetime(std::make_shared<char>()) {}
    QVMainMenuItemDelegate &operator=(const QVMainMenuItemDelegate &) { return *this; }

private:
    friend class QVMainMenuItem;
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};
