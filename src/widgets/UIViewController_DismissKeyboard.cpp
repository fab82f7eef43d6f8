/*
 * Two keyboard observers share one guarded pointer to a tap recogniser. Will-show creates the
 * recogniser and puts it on the screen's view; will-hide takes it off and clears the pointer,
 * ready for the next round. A tap in between ends editing in that view.
 */
#include "widgets/UIViewController_DismissKeyboard.h"

#include <memory>

#include <QPointer>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace UIViewController_DismissKeyboard {

void setupForDismissKeyboard(platform::ui::ViewController *screen)
{
    QPointer<platform::ui::ViewController> weak(screen);
    // The view owns the recogniser while it is on; taking it off deletes it.
    auto tap = std::make_shared<QPointer<platform::ui::TapGestureRecognizer>>();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(screen, QLatin1String(platform::ui::kKeyboardWillShowNotification),
                       [weak, tap](const platform::Notification &) {
                           // Will-show may arrive again before a will-hide. Without the test of
                           // the pointer, a second recogniser would replace the first in it, and
                           // will-hide could then take off only the newer one.
                           if (!weak || *tap)
                               return;
                           auto *recognizer = new platform::ui::TapGestureRecognizer;
                           recognizer->addTarget(weak.data(), [weak] {
                               if (weak)
                                   tapAnywhereToDismissKeyboard(weak);
                           });
                           *tap = recognizer;
                           platform::ui::addGestureRecognizer(weak->view(), recognizer);
                       });
    center.addObserver(screen, QLatin1String(platform::ui::kKeyboardWillHideNotification),
                       [weak, tap](const platform::Notification &) {
                           if (weak && *tap)
                               platform::ui::removeGestureRecognizer(weak->view(), *tap);
                           *tap = nullptr;
                       });
}

// Needs a screen that is not null; the tap handler checks its weak pointer before calling.
void tapAnywhereToDismissKeyboard(platform::ui::ViewController *screen)
{
    platform::ui::Keyboard::endEditing(screen->view());
}

} // namespace UIViewController_DismissKeyboard
