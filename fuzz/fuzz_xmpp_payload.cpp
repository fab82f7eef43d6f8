// The payload of a received chat or room message (the text of its <payload/> element): decoded into
// the message's bodies and extension as the client does for every stanza it takes in.
#include "FuzzMain.h"

#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "platform/foundation/Scheduler.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConnectionState.h"
#include "platform/services/ImStore.h"
#include "platform/services/ListenerList.h"

// The decoding step is a private helper of the client; only this harness opens it up. Every header it
// includes is already read above, so the change reaches the client's declaration alone.
#define private public
#include "platform/services/XmppImClient.h"
#undef private

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::ImMessage message;
    if (platform::XmppImClient::readPayload(QString::fromUtf8(fuzz::bytes(data, size)), message)) {
        message.firstBodyType();
        for (const platform::ImMessageBody &body : message.bodies)
            if (body.type < platform::ImMessageBody::Text || body.type > platform::ImMessageBody::Command)
                abort();
    }
    return 0;
}
