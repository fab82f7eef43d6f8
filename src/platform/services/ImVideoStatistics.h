#pragma once

namespace platform {

// The connection figures of a video call, read on demand.
struct ImVideoStatistics
{
    int videoWidth = 0;
    int videoHeight = 0;
    int timeDelay = 0; // ms
    int frameRate = 0; // frames in the last second
    int lostCount = 0;
    int localBitrate = 0;  // kbit/s sent
    int remoteBitrate = 0; // kbit/s received
};

} // namespace platform
