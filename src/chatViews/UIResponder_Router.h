#pragma once

#include <QString>
#include <QVariantMap>

class QObject;

// Router events: a row or a bubble of the chat reports a tap as a named event with a dictionary that
// travels up the responder chain (a widget, then the controller whose view it is, then that view's
// superview, and so on) to the first responder that takes it; nobody on the way calls the chat screen
// by name. An event nobody takes ends at the top.
namespace UIResponder_Router {

// A widget or view controller that may take router events. Answer true to end the event's travel;
// false passes it on unchanged.
class Responder
{
public:
    virtual ~Responder() = default;
    virtual bool routerEventWithName(const QString &eventName, const QVariantMap &userInfo) = 0;
};

// Hands the event to the next responders of `sender` (not to `sender` itself) until one takes it.
void routerEventWithName(QObject *sender, const QString &eventName, const QVariantMap &userInfo);
// The next responder of a widget or a view controller, or null at the top.
QObject *nextResponder(QObject *responder);

} // namespace UIResponder_Router
