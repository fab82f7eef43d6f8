#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/UIResponder_Router.h"
#include "core/chat/MessageModel.h"
#include "platform/ui/View.h"

// The receiving end of router events in the chat row tests: a view that records what reaches it and,
// when told to, takes it (ending the travel).
namespace chatrows {

struct RoutedEvent
{
    QString name;
    QVariantMap userInfo;

    MessageModel model() const
    {
        return userInfo.value(QLatin1String(IMChatRouterEvents::kMessageKey)).value<MessageModel>();
    }
};

class ReceivingView : public platform::ui::View, public UIResponder_Router::Responder
{
public:
    explicit ReceivingView(const QRectF &frame, bool takes = true, QWidget *parent = nullptr)
        : View(frame, parent), m_takes(takes)
    {
    }

    bool routerEventWithName(const QString &eventName, const QVariantMap &userInfo) override
    {
        events.append({eventName, userInfo});
        return m_takes;
    }

    QList<RoutedEvent> events;

private:
    bool m_takes;
};

} // namespace chatrows
