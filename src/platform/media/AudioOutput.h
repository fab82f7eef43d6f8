#pragma once

#include <functional>

#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// Where a player's decoded samples go: the system's audio sink, or a recording sink in tests.
class AudioOutput
{
public:
    // Runs once, on the main thread, when everything was played (true) or the output failed (false).
    using FinishedHandler = std::function<void(bool successfully)>;

    virtual ~AudioOutput() = default;

    // Starts playing `audio` from its beginning; false with a reason when the output cannot start.
    virtual bool start(const PcmAudio &audio, FinishedHandler finished, QString *error) = 0;
    // Stops at once; the finished handler does not run.
    virtual void stop() = 0;
    // Sample frames played so far.
    virtual qint64 playedFrames() const = 0;
};

} // namespace platform::media
