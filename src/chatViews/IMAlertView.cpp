/*
 * Turns the base alert's button callback into a completion block that also receives the alert
 * itself. The static function builds and shows the alert, and a tap passes through
 * alertViewClickedButtonAtIndex to the stored block.
 */
#include "chatViews/IMAlertView.h"

#include "platform/ui/Window.h"

IMAlertView *IMAlertView::showAlertWithTitle(const QString &title, const QString &message,
                                             CompletionBlock completionBlock,
                                             const QString &cancelButtonTitle,
                                             const QStringList &otherButtonTitles)
{
    // value(0) gives an empty string for an empty list, and only the first other title is looked
    // at: without a cancel title, {"", "OK"} shows nothing.
    if (cancelButtonTitle.isEmpty() && otherButtonTitles.value(0).isEmpty())
        return nullptr;
    auto *alert = new IMAlertView(title, message, std::move(completionBlock), cancelButtonTitle,
                                  otherButtonTitles, platform::ui::Window::keyWindow());
    alert->show();
    return alert;
}

IMAlertView::IMAlertView(const QString &title, const QString &message, CompletionBlock completionBlock,
                         const QString &cancelButtonTitle, const QStringList &otherButtonTitles,
                         QWidget *parent)
    : AlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles, parent),
      m_completionBlock(std::move(completionBlock))
{
    setCallback([this](int buttonIndex) { alertViewClickedButtonAtIndex(buttonIndex); });
}

void IMAlertView::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (m_completionBlock)
        m_completionBlock(buttonIndex, this);
}
