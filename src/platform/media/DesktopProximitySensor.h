#pragma once

#include "platform/media/ProximitySensor.h"

namespace platform::media {

// A desktop has no proximity sensor: monitoring cannot be turned on and the state is always far.
class DesktopProximitySensor : public ProximitySensor
{
public:
    bool isAvailable() const override { return false; }
};

} // namespace platform::media
