/*
 * Holds the process's one client in a function-local slot, which is filled with a LocalImClient on
 * first use.
 */
#include "platform/services/ImClient.h"

#include "platform/services/LocalImClient.h"

namespace platform {

namespace {
std::unique_ptr<ImClient> &imClientSlot()
{
    static std::unique_ptr<ImClient> client;
    return client;
}
} // namespace

ImClient &ImClient::instance()
{
    if (!imClientSlot())
        imClientSlot() = std::make_unique<LocalImClient>();
    return *imClientSlot();
}

void ImClient::setInstance(std::unique_ptr<ImClient> client)
{
    // References taken from instance() earlier die with the replaced client.
    imClientSlot() = std::move(client);
}

} // namespace platform
