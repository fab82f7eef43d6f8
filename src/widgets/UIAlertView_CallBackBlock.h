#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace platform::ui {
class AlertView;
}

// Alerts whose answer goes to a block kept on the alert itself: the block hears the index of the pressed
// button (with a cancel title the cancel button is 0 and the further titles follow as 1, 2, ...; without
// one the first further title is 0), once, before the alert goes away. The alert owns the block and
// releases it with itself; a missing block makes a press do nothing but close the alert.
// Each operation shows its alert at once (after any alert already up) and returns nothing.
namespace UIAlertView_CallBackBlock {

using CallBackBlock = std::function<void(int buttonIndex)>;

// The cancel title, then the further titles in order, up to the first empty one (the list's end mark).
void alertWithCallBackBlock(CallBackBlock block, const QString &title, const QString &message,
                            const QString &cancelButton, const QStringList &otherButtons);
// No title; the cancel title and at most the one further title.
void alertWithCallBackBlock(CallBackBlock block, const QString &message, const QString &cancelButton,
                            const QString &otherButtons);
// The cancel title, then one button per text of the array, in array order.
void alertWithArrayCallBackBlock(CallBackBlock block, const QString &title, const QString &message,
                                 const QString &cancelButton, const QStringList &otherButtonsArray);
// One button "确定" in the cancel position (index 0).
void alertWithDefaultsActionsWithCallBackBlock(CallBackBlock block, const QString &message);
void alertWithDefaultsActionsWithCallBackBlock(CallBackBlock block, const QString &title,
                                               const QString &message);

// The block kept on an alert.
CallBackBlock alertViewCallBackBlock(const platform::ui::AlertView *alertView);
void setAlertViewCallBackBlock(platform::ui::AlertView *alertView, CallBackBlock block);

} // namespace UIAlertView_CallBackBlock
