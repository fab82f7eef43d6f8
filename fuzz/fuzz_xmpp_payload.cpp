// The payload of a received chat or room message (the text of its <payload/> element): decoded into
// the message's bodies and extension as the client does for every stanza it takes in.
#include "FuzzMain.h"

#include <QString>

#include "platform/services/XmppPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::ImMessage message;
    if (platform::XmppPayload::decode(QString::fromUtf8(fuzz::bytes(data, size)), message)) {
        message.firstBodyType();
        for (const platform::ImMessageBody &body : message.bodies)
            if (body.type < platform::ImMessageBody::Text || body.type > platform::ImMessageBody::Command)
                abort();
    }
    return 0;
}
