#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// Tells audio bytes apart by their content, never by a file name, and decodes the kinds this layer
// plays.
class AudioContent
{
public:
    enum class Kind { Unknown, AmrNb, Aac, Wav };

    // AMR-NB by its magic, WAV by "RIFF" and "WAVE", AAC by an ADTS frame header (after an ID3 tag,
    // when there is one).
    static Kind kindOf(const QByteArray &bytes);
    static QString kindName(Kind kind);
    // Decodes bytes of any known kind; nothing, with a reason, when they are unknown or broken.
    static std::optional<PcmAudio> decode(const QByteArray &bytes, QString *error = nullptr);
};

} // namespace platform::media
