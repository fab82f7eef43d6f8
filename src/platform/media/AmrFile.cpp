/*
 * Splits an AMR file into frames by their header bytes, and converts between such files and PCM.
 * decode() takes its frames from frames(), which has already set aside those the decoder would
 * refuse, while encode() writes the magic and then one frame per full block.
 */
#include "platform/media/AmrFile.h"

#include "platform/media/AmrNbDecoder.h"
#include "platform/media/AmrNbEncoder.h"

namespace platform::media {

namespace {
// Whole frame sizes by frame type, header byte included (RFC 4867, section 5.3).
constexpr int kFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
constexpr int kSilenceType = 8;
constexpr int kNoDataType = 15;
} // namespace

QByteArray AmrFile::magic()
{
    return QByteArrayLiteral("#!AMR\n");
}

bool AmrFile::hasMagic(const QByteArray &file)
{
    return file.startsWith(magic());
}

int AmrFile::frameSize(quint8 header)
{
    // The type is masked to four bits, so it cannot leave the 16-entry table. Header 0x3c gives
    // type 7 and 32 bytes.
    return kFrameSizes[frameType(header)];
}

bool AmrFile::isDecodable(quint8 header)
{
    const int type = frameType(header);
    return (header & 0x80) == 0 && (type <= kSilenceType || type == kNoDataType);
}

std::optional<AmrFile::Frames> AmrFile::frames(const QByteArray &file)
{
    if (!hasMagic(file))
        return std::nullopt;
    Frames result;
    qsizetype at = magic().size();
    while (at < file.size()) {
        const quint8 header = quint8(file.at(at));
        // A byte with the leading bit set is no frame header and announces no size: it is passed over
        // alone.
        const int size = (header & 0x80) ? 1 : frameSize(header);
        if (at + size > file.size()) {
            result.truncated = true;
            break;
        }
        if (isDecodable(header))
            result.frames.append(file.mid(at, size));
        else
            ++result.skipped;
        // The size is at least 1, so the loop moves forward even over reserved types.
        at += size;
    }
    return result;
}

std::optional<PcmAudio> AmrFile::decode(const QByteArray &file, QString *error)
{
    const std::optional<Frames> found = frames(file);
    if (!found) {
        if (error)
            *error = QStringLiteral("no AMR magic");
        return std::nullopt;
    }
    PcmAudio audio;
    audio.sampleRate = kSampleRate;
    audio.channels = 1;
    audio.samples.resize(found->frames.size() * kFrameSamples);
    AmrNbDecoder decoder;
    qsizetype written = 0;
    // The position advances only on success, so a refused frame leaves no gap; the buffer, sized
    // for all frames, is trimmed afterwards.
    for (const QByteArray &frame : found->frames)
        if (decoder.decode(frame, audio.samples.data() + written))
            written += kFrameSamples;
    audio.samples.resize(written);
    return audio;
}

QByteArray AmrFile::encode(const PcmAudio &audio)
{
    QByteArray out = magic();
    // Audio in another format yields the magic alone, a file without frames.
    if (audio.sampleRate != kSampleRate || audio.channels != 1)
        return out;
    AmrNbEncoder encoder;
    // 500 samples give three blocks; the last 20 are left out.
    for (qsizetype at = 0; at + kFrameSamples <= audio.samples.size(); at += kFrameSamples)
        out.append(encoder.encode(audio.samples.constData() + at));
    return out;
}

} // namespace platform::media
