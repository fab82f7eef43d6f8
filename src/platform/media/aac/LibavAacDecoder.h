#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// AacDecoder's work on libavcodec.
class LibavAacDecoder
{
public:
    static std::optional<PcmAudio> decode(const QByteArray &stream, QString *error);
};

} // namespace platform::media
