/*
 * Gives callers the installed push client, or a static built-in one while the pointer is null. The
 * built-in client remembers just the latest tag set.
 */
#include "platform/services/PushClient.h"

namespace platform {

namespace {
PushClient *&installed()
{
    static PushClient *client = nullptr;
    return client;
}
} // namespace

PushClient &PushClient::instance()
{
    static LocalPushClient builtIn;
    PushClient *client = installed();
    return client ? *client : builtIn;
}

void PushClient::setInstance(PushClient *client)
{
    installed() = client;
}

void LocalPushClient::setTags(const QSet<QString> &tags)
{
    m_tags = tags;
    ++m_setTagsCount;
}

} // namespace platform
