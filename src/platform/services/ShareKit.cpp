/*
 * Owns the process's single sharing kit, built as a LocalShareKit on first use; replacing it
 * destroys the old kit and ends references to it.
 */
#include "platform/services/ShareKit.h"

#include "platform/services/LocalShareKit.h"

namespace platform {

namespace {
std::unique_ptr<ShareKit> &shareKitSlot()
{
    static std::unique_ptr<ShareKit> kit;
    return kit;
}
} // namespace

ShareKit &ShareKit::instance()
{
    if (!shareKitSlot())
        shareKitSlot() = std::make_unique<LocalShareKit>();
    return *shareKitSlot();
}

void ShareKit::setInstance(std::unique_ptr<ShareKit> kit)
{
    shareKitSlot() = std::move(kit);
}

} // namespace platform
