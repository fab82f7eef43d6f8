#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// The single-channel AMR-NB storage format: the magic "#!AMR" and a line feed, then frames back to
// back, each a header byte (frame type in bits 3 to 6) and the speech bits. The reader takes every
// frame's size from its own header byte, never reads past the end, and passes over a frame it cannot
// decode as a whole instead of searching byte by byte.
class AmrFile
{
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSamples = 160;

    struct Frames
    {
        QList<QByteArray> frames; // whole frames the decoder takes
        int skipped = 0;          // frames passed over (reserved types, a set padding bit)
        bool truncated = false;   // the last frame was cut short by the end of the file
    };

    static QByteArray magic();
    static bool hasMagic(const QByteArray &file);
    static int frameType(quint8 header) { return (header >> 3) & 0x0f; }
    // A frame's whole size (header byte included) by its header byte: 13 to 32 bytes for the eight
    // speech modes, 6 for a silence descriptor, 1 for a no-data frame and the reserved types.
    static int frameSize(quint8 header);
    // Whether a frame with this header byte is one the decoder takes: a speech mode, a silence
    // descriptor or no data, with the leading bit clear.
    static bool isDecodable(quint8 header);

    // The frames of a file that starts with the magic; nothing otherwise.
    static std::optional<Frames> frames(const QByteArray &file);
    // Decodes a file into 8,000 Hz mono, one 160-sample block per frame; nothing when it has no magic.
    static std::optional<PcmAudio> decode(const QByteArray &file, QString *error = nullptr);
    // Encodes 8,000 Hz mono in 12.2 kbit/s frames; a last block shorter than 160 samples is dropped.
    static QByteArray encode(const PcmAudio &audio);
};

} // namespace platform::media
