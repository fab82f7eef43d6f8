#include "platform/services/ImClient.h"

#include "platform/services/LocalImClient.h"

namespace platform {

namespace {
std::unique_ptr<ImClient> &slot()
{
    static std::unique_ptr<ImClient> client;
    return client;
}
} // namespace

ImClient &ImClient::instance()
{
    if (!slot())
        slot() = std::make_unique<LocalImClient>();
    return *slot();
}

void ImClient::setInstance(std::unique_ptr<ImClient> client)
{
    slot() = std::move(client);
}

} // namespace platform
