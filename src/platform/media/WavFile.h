#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// WAV (RIFF) files of linear PCM. The reader is lenient about what a file may hold and safe on what it
// may not: a format chunk of any declared size, unknown chunks and odd sizes (padded to even) are
// skipped; a negative size, a chunk that runs past the end or the end itself stops the walk; a data
// chunk cut short keeps its whole sample frames. 8-bit samples are unsigned and centred on 128.
class WavFile
{
public:
    // Where the samples lie and how they are stored.
    struct Layout
    {
        int formatTag = 0;
        int channels = 0;
        int sampleRate = 0;
        int bitsPerSample = 0;
        qsizetype dataOffset = 0;
        qsizetype dataSize = 0; // bytes present, never past the end of the file
        bool truncated = false; // the data chunk declares more than the file holds
    };

    static constexpr qsizetype kHeaderSize = 44;

    // The layout of a RIFF/WAVE file with a "data" chunk; nothing (and a reason) otherwise.
    static std::optional<Layout> layout(const QByteArray &file, QString *error = nullptr);
    // The samples of an 8- or 16-bit PCM file with one or two channels.
    static std::optional<PcmAudio> read(const QByteArray &file, QString *error = nullptr);
    // One stored sample as a signed 16-bit value (8-bit samples centred and scaled).
    static qint16 sampleAt(const char *data, int bitsPerSample);

    // A canonical 44-byte header (16-byte format chunk) for `dataBytes` of 16-bit samples.
    static QByteArray header(int sampleRate, int channels, quint32 dataBytes);
    static QByteArray write(const PcmAudio &audio);
};

} // namespace platform::media
