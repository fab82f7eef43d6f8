#pragma once

#include "platform/services/ImCallSession.h"
#include "platform/services/ImError.h"

namespace platform {

// What the instant-messaging client tells its call listeners; optional, called on the main thread.
class ImCallListener
{
public:
    virtual ~ImCallListener() = default;

    // `reason` says why a call ended (0 when none is given).
    virtual void callSessionStatusChanged(const ImCallSession & /*callSession*/, int /*reason*/,
                                          const ImErrorOpt & /*error*/)
    {
    }
};

} // namespace platform
