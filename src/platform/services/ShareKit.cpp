#include "platform/services/ShareKit.h"

#include "platform/services/LocalShareKit.h"

namespace platform {

namespace {
std::unique_ptr<ShareKit> &slot()
{
    static std::unique_ptr<ShareKit> kit;
    return kit;
}
} // namespace

ShareKit &ShareKit::instance()
{
    if (!slot())
        slot() = std::make_unique<LocalShareKit>();
    return *slot();
}

void ShareKit::setInstance(std::unique_ptr<ShareKit> kit)
{
    slot() = std::move(kit);
}

} // namespace platform
