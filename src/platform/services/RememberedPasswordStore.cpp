#include "platform/services/RememberedPasswordStore.h"

#include "platform/services/KeychainPasswordStore.h"

namespace platform {

namespace {
std::unique_ptr<RememberedPasswordStore> &slot()
{
    static std::unique_ptr<RememberedPasswordStore> store;
    return store;
}
} // namespace

RememberedPasswordStore &RememberedPasswordStore::instance()
{
    if (!slot())
        slot() = std::make_unique<KeychainPasswordStore>();
    return *slot();
}

void RememberedPasswordStore::setInstance(std::unique_ptr<RememberedPasswordStore> store)
{
    slot() = std::move(store);
}

} // namespace platform
