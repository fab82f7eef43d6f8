#pragma once

#include "platform/services/PhoneCallCenter.h"

namespace platform {

// Phone calls that tests make happen.
class ManualPhoneCallCenter : public PhoneCallCenter
{
public:
    void simulateCallState(CallState state) { report(state); }
};

} // namespace platform
