/*
 * Parses WAV bytes held in memory into 16-bit samples and builds such files back from samples. The
 * chunk walk only finds the format fields and the data bounds, without judging whether the format
 * is playable; reading runs that walk first, then applies its own limits and converts sample by
 * sample. Writing puts a fixed header in front of little-endian 16-bit values. Nothing is kept
 * between calls, and failures come back as an empty optional plus a reason when the caller passed
 * a string for it.
 */
#include "platform/media/WavFile.h"

#include <QtEndian>

namespace platform::media {

namespace {
constexpr qsizetype kChunkHeader = 8;
constexpr int kPcmTag = 1;

// These readers check no bounds, so the caller must already know that the bytes from `at` on lie
// inside the array.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
qint32 s32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}
} // namespace

std::optional<WavFile::Layout> WavFile::layout(const QByteArray &file, QString *error)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        fail(error, QStringLiteral("not a RIFF/WAVE file"));
        return std::nullopt;
    }
    Layout layout;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + kChunkHeader <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        // Read as signed, so a declared size of 0x80000000 or more shows up as negative and is
        // refused below instead of moving the walk backwards.
        const qint32 declared = s32(file, at + 4);
        if (declared < 0) {
            fail(error, QStringLiteral("chunk \"%1\" has a negative size").arg(QString::fromLatin1(id)));
            return std::nullopt;
        }
        const qsizetype body = at + kChunkHeader;
        const qsizetype left = file.size() - body;
        if (id == "data") {
            if (!haveFormat) {
                fail(error, QStringLiteral("data chunk before the format chunk"));
                return std::nullopt;
            }
            layout.dataOffset = body;
            // Only the data chunk may overrun the file: with 1000 bytes declared and 600 left, the
            // layout reports 600 and sets truncated.
            layout.truncated = declared > left;
            layout.dataSize = layout.truncated ? left : declared;
            return layout;
        }
        if (declared > left)
            break; // a chunk that runs past the end: nothing after it can be trusted
        if (id == "fmt ") {
            // Sixteen bytes cover the last field read below, at body + 14, and the check on `left`
            // has already placed the whole chunk inside the file.
            if (declared < 16) {
                fail(error, QStringLiteral("format chunk of %1 bytes").arg(declared));
                return std::nullopt;
            }
            layout.formatTag = u16(file, body);
            layout.channels = u16(file, body + 2);
            layout.sampleRate = int(u32(file, body + 4));
            layout.bitsPerSample = u16(file, body + 14);
            haveFormat = true;
        }
        // The size field leaves out the pad byte, so a 5-byte chunk advances the walk by 6 bytes
        // past its body start.
        at = body + declared + (declared & 1);
    }
    fail(error, haveFormat ? QStringLiteral("no data chunk") : QStringLiteral("no format chunk"));
    return std::nullopt;
}

qint16 WavFile::sampleAt(const char *data, int bitsPerSample)
{
    // Maps 0 to -32768, 128 to 0 and 255 to 32512. Any other depth is read as two bytes, so
    // callers must rule out depths other than 8 and 16 first.
    if (bitsPerSample == 8)
        return qint16((int(quint8(*data)) - 128) * 256);
    return qFromLittleEndian<qint16>(data);
}

std::optional<PcmAudio> WavFile::read(const QByteArray &file, QString *error)
{
    const std::optional<Layout> found = layout(file, error);
    if (!found)
        return std::nullopt;
    // Past this check frameBytes is between 1 and 4, so the division below cannot be by zero.
    if (found->formatTag != kPcmTag || (found->bitsPerSample != 8 && found->bitsPerSample != 16) ||
        found->channels < 1 || found->channels > 2 || found->sampleRate <= 0) {
        fail(error, QStringLiteral("unsupported format: tag %1, %2 channels, %3 bits")
                        .arg(found->formatTag)
                        .arg(found->channels)
                        .arg(found->bitsPerSample));
        return std::nullopt;
    }
    const int sampleBytes = found->bitsPerSample / 8;
    const qsizetype frameBytes = qsizetype(sampleBytes) * found->channels;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames of 4 bytes, and the
    // last 2 bytes are dropped.
    const qsizetype frames = found->dataSize / frameBytes;
    PcmAudio audio;
    audio.sampleRate = found->sampleRate;
    audio.channels = found->channels;
    audio.samples.resize(frames * found->channels);
    const char *data = file.constData() + found->dataOffset;
    for (qsizetype i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = sampleAt(data + i * sampleBytes, found->bitsPerSample);
    return audio;
}

QByteArray WavFile::header(int sampleRate, int channels, quint32 dataBytes)
{
    QByteArray out;
    out.reserve(kHeaderSize);
    out.append("RIFF");
    // The RIFF size excludes its own 8 bytes of id and size, so it is the 44-byte header less 8,
    // plus the data.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, kPcmTag);
    put16(out, quint16(channels));
    put32(out, quint32(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(out, quint32(sampleRate * channels * 2));
    put16(out, quint16(channels * 2));
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    return out;
}

QByteArray WavFile::write(const PcmAudio &audio)
{
    QByteArray out = header(audio.sampleRate, audio.channels, quint32(audio.samples.size() * 2));
    out.reserve(kHeaderSize + audio.samples.size() * 2);
    for (qint16 sample : audio.samples)
        put16(out, quint16(sample));
    return out;
}

} // namespace platform::media
