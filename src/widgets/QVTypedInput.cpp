/*
 * Finds the controller in front of the user and searches its view for inputs that hold typed text.
 */
#include "widgets/QVTypedInput.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

using platform::ui::NavigationController;
using platform::ui::TextField;
using platform::ui::TextView;
using platform::ui::ViewController;

ViewController *QVTypedInput::frontScreen(ViewController *root)
{
    ViewController *front = root;
    // Presented controllers are followed before any stack is opened, so a sheet over a deep stack
    // wins over that stack's top screen.
    while (front && front->presentedViewController())
        front = front->presentedViewController();
    if (auto *navigation = qobject_cast<NavigationController *>(front))
        return navigation->topViewController() ? navigation->topViewController() : front;
    return front;
}

bool QVTypedInput::isHeldBy(ViewController *screen)
{
    // Without a loaded view there are no fields to search, so the answer comes before view() is
    // asked for.
    if (!screen || !screen->isViewLoaded())
        return false;
    platform::ui::View *view = screen->view();
    // The search covers all descendants. Visibility is judged relative to the screen's own view,
    // so a field inside a hidden section is skipped, yet one on a screen that is itself covered or
    // not shown still counts.
    for (const TextField *field : view->findChildren<TextField *>())
        if (field->isEnabled() && field->isVisibleTo(view) && !field->text().isEmpty())
            return true;
    for (const TextView *textView : view->findChildren<TextView *>())
        if (textView->isEditable() && textView->isVisibleTo(view) && !textView->text().isEmpty())
            return true;
    return false;
}
