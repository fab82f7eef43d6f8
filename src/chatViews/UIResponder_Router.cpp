/*
 * Finds the next responder of a widget or controller and walks that chain with an event until a
 * Responder answers true.
 */
#include "chatViews/UIResponder_Router.h"

#include <QWidget>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

using platform::ui::ViewController;

namespace UIResponder_Router {

QObject *nextResponder(QObject *responder)
{
    if (auto *widget = qobject_cast<QWidget *>(responder)) {
        // A controller's view leads to the controller, which then continues from that view's
        // parent, so the walk cannot bounce between the two.
        if (ViewController *owner = ViewController::ownerOfView(widget))
            return owner;
        return widget->parentWidget();
    }
    if (auto *controller = qobject_cast<ViewController *>(responder)) {
        if (QWidget *view = controller->viewIfLoaded())
            return view->parentWidget();
    }
    return nullptr;
}

void routerEventWithName(QObject *sender, const QString &eventName, const QVariantMap &userInfo)
{
    for (QObject *next = nextResponder(sender); next; next = nextResponder(next)) {
        // Objects on the way that are not Responders are passed over.
        if (auto *responder = dynamic_cast<Responder *>(next)) {
            if (responder->routerEventWithName(eventName, userInfo))
                return;
        }
    }
}

} // namespace UIResponder_Router
