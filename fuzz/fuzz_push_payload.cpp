// A push notification as it arrives over the IM connection: the input is the text of its <push/>
// element, decoded as the IM client does, then routed and worded as the app does when it shows the
// banner or opens the notification's screen.
#include "FuzzMain.h"

#include "core/QVPushRouteTable.h"
#include "platform/services/XmppPushPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariantMap payload = platform::XmppPushPayload::decode(QString::fromUtf8(fuzz::bytes(data, size)));
    if (payload.isEmpty())
        return 0;
    QVPushRouteTable::alertText(payload);
    const std::optional<QVPushRouteTable::Route> route = QVPushRouteTable::routeForPayload(payload);
    if (!route)
        return 0;
    if (route->className.isEmpty())
        abort();
    // A screen is never opened for a record that cannot exist.
    for (auto it = route->properties.cbegin(); it != route->properties.cend(); ++it)
        if (it.key().endsWith(QLatin1String("Id")) && it.value().toString().toLongLong() <= 0)
            abort();
    return 0;
}
