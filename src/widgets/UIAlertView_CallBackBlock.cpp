/*
 * Puts several call forms in front of one routine, showAlert(), which makes the alert, shows it
 * and stores the block on it. The forms differ in how they build the list of further titles and in
 * what they fill in for a missing title or button.
 */
#include "widgets/UIAlertView_CallBackBlock.h"

#include "platform/ui/AlertView.h"

using platform::ui::AlertView;

namespace UIAlertView_CallBackBlock {

namespace {

void showAlert(CallBackBlock block, const QString &title, const QString &message, const QString &cancelButton,
               const QStringList &otherButtons)
{
    AlertView *alert = AlertView::create(title, message, nullptr, cancelButton, otherButtons);
    alert->show();
    setAlertViewCallBackBlock(alert, std::move(block));
}

} // namespace

void alertWithCallBackBlock(CallBackBlock block, const QString &title, const QString &message,
                            const QString &cancelButton, const QStringList &otherButtons)
{
    QStringList titles;
    // The list {"A", "", "B"} yields the one button "A"; everything behind the empty text is
    // dropped.
    for (const QString &text : otherButtons) {
        if (text.isEmpty())
            break;
        titles << text;
    }
    showAlert(std::move(block), title, message, cancelButton, titles);
}

void alertWithCallBackBlock(CallBackBlock block, const QString &message, const QString &cancelButton,
                            const QString &otherButtons)
{
    QStringList titles;
    // An empty text means no further button, so the alert is left with its cancel button.
    if (!otherButtons.isEmpty())
        titles << otherButtons;
    showAlert(std::move(block), QString(), message, cancelButton, titles);
}

void alertWithArrayCallBackBlock(CallBackBlock block, const QString &title, const QString &message,
                                 const QString &cancelButton, const QStringList &otherButtonsArray)
{
    // The array goes through whole: unlike the list form above, an empty text does not end it, so
    // button indexes match array positions, shifted by one when there is a cancel title.
    showAlert(std::move(block), title, message, cancelButton, otherButtonsArray);
}

void alertWithDefaultsActionsWithCallBackBlock(CallBackBlock block, const QString &message)
{
    // With two arguments the text is the message; with three, the title comes before the message.
    alertWithDefaultsActionsWithCallBackBlock(std::move(block), QString(), message);
}

void alertWithDefaultsActionsWithCallBackBlock(CallBackBlock block, const QString &title,
                                               const QString &message)
{
    // The empty QStringList also selects the overload that takes a title.
    alertWithCallBackBlock(std::move(block), title, message, QStringLiteral("确定"), QStringList());
}

CallBackBlock alertViewCallBackBlock(const AlertView *alertView)
{
    // A null alert gives an empty block, so test the result before calling it.
    return alertView ? alertView->callback() : CallBackBlock();
}

void setAlertViewCallBackBlock(AlertView *alertView, CallBackBlock block)
{
    // With a null alert the block is simply discarded. Otherwise it takes the place of the
    // callback the alert had, since both use the same slot.
    if (alertView)
        alertView->setCallback(std::move(block));
}

} // namespace UIAlertView_CallBackBlock
