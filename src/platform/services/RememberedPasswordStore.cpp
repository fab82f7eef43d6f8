/*
 * Holds the one password store of the process, creating a KeychainPasswordStore when instance()
 * finds the slot empty; setInstance() destroys the store it replaces, so references to that one
 * end there.
 */
#include "platform/services/RememberedPasswordStore.h"

#include "platform/services/KeychainPasswordStore.h"

namespace platform {

namespace {
std::unique_ptr<RememberedPasswordStore> &passwordStoreSlot()
{
    static std::unique_ptr<RememberedPasswordStore> store;
    return store;
}
} // namespace

RememberedPasswordStore &RememberedPasswordStore::instance()
{
    if (!passwordStoreSlot())
        passwordStoreSlot() = std::make_unique<KeychainPasswordStore>();
    return *passwordStoreSlot();
}

void RememberedPasswordStore::setInstance(std::unique_ptr<RememberedPasswordStore> store)
{
    passwordStoreSlot() = std::move(store);
}

} // namespace platform
