#pragma once

#include "platform/media/ProximitySensor.h"

namespace platform::media {

// A sensor that tests move by hand.
class ManualProximitySensor : public ProximitySensor
{
public:
    bool isAvailable() const override { return true; }
    void setNear(bool near) { report(near ? State::Near : State::Far); }
};

} // namespace platform::media
