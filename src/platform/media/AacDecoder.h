#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// Decodes an ADTS stream of AAC (libavcodec, in the codec plugin) into interleaved 16-bit samples,
// dropping the one frame of priming that encoders put in front.
class AacDecoder
{
public:
    static constexpr int kPrimingSamples = 1024;

    // Nothing, with a reason, when the bytes hold no frame the library can decode.
    static std::optional<PcmAudio> decode(const QByteArray &stream, QString *error = nullptr);
};

} // namespace platform::media
