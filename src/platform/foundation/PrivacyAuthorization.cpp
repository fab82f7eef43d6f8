/*
 * Holds the process's one authorization object, creating the desktop one whenever instance() finds
 * the slot empty.
 */
#include "platform/foundation/PrivacyAuthorization.h"

#include "platform/foundation/DesktopPrivacyAuthorization.h"

namespace platform {

namespace {
std::unique_ptr<PrivacyAuthorization> &slot()
{
    static std::unique_ptr<PrivacyAuthorization> authorization;
    return authorization;
}
} // namespace

PrivacyAuthorization &PrivacyAuthorization::instance()
{
    if (!slot())
        slot() = std::make_unique<DesktopPrivacyAuthorization>();
    return *slot();
}

void PrivacyAuthorization::setInstance(std::unique_ptr<PrivacyAuthorization> authorization)
{
    // Destroys the previous object, so a reference obtained earlier from instance() must not be
    // used afterwards.
    slot() = std::move(authorization);
}

} // namespace platform
