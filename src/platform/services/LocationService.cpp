/*
 * Keeps one location service for the process. The default is built on first use, and again on the
 * next use after null was installed. Installing destroys the previous service, so references to it
 * end there.
 */
#include "platform/services/LocationService.h"

#include "platform/services/ConfiguredLocationService.h"

namespace platform {

namespace {
std::unique_ptr<LocationService> &locationServiceSlot()
{
    static std::unique_ptr<LocationService> service;
    return service;
}
} // namespace

LocationService &LocationService::instance()
{
    if (!locationServiceSlot())
        locationServiceSlot() = std::make_unique<ConfiguredLocationService>();
    return *locationServiceSlot();
}

void LocationService::setInstance(std::unique_ptr<LocationService> service)
{
    locationServiceSlot() = std::move(service);
}

} // namespace platform
