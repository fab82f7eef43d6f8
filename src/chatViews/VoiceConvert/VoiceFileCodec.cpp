/*
 * Converts voice files between WAV and AMR by reading the whole input into memory, working through
 * it frame by frame and passing the result to one shared commit step. Both directions resolve the
 * output path first, so that even a failed read can clear the destination. The frame count kept
 * along the way decides at the end whether a file is written or removed. The two type checks read
 * just the first bytes of a file.
 */
#include "chatViews/VoiceConvert/VoiceFileCodec.h"

#include <optional>

#include <QFile>
#include <QVector>
#include <QtEndian>

#include "platform/foundation/SafeSave.h"
#include "platform/media/AmrFile.h"
#include "platform/media/AmrNbDecoder.h"
#include "platform/media/AmrNbEncoder.h"
#include "platform/media/WavFile.h"

using platform::media::AmrFile;
using platform::media::AmrNbDecoder;
using platform::media::AmrNbEncoder;
using platform::media::WavFile;

namespace {
// One AMR-NB frame covers 20 ms, which at 8,000 Hz is 160 samples, or 320 bytes in 16-bit mono.
constexpr int kFrameSamples = 160;
constexpr int kFrameBytes = kFrameSamples * 2;
// Voice files are short; anything larger than this is refused rather than read into memory.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

QString pathOf(const char *path)
{
    // A null path becomes an empty one, which readFile refuses and both conversions treat as
    // having no destination.
    return path ? QFile::decodeName(path) : QString();
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    // An empty file still passes and yields an empty array; nullopt stands for a file that was
    // refused or did not open.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxInputBytes)
        return std::nullopt;
    return file.readAll();
}

QByteArray readHead(const char *path, int bytes)
{
    QFile file(pathOf(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file shorter than `bytes` gives a shorter array, which then fails the comparison in the
    // type checks.
    return file.read(bytes);
}

// Writes `bytes` to `path` in one step; with nothing to write, the destination is cleared instead.
int commit(const QString &path, const QByteArray &bytes, int frames)
{
    // The count decides, not the size of `bytes`: the AMR magic or the WAV header is there even
    // when no frame came out.
    if (frames == 0) {
        QFile::remove(path);
        return 0;
    }
    if (!platform::SafeSave::write(path, bytes)) {
        QFile::remove(path);
        return 0;
    }
    return frames;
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

// The 48-byte header of the decoder's WAV files: a 20-byte format chunk (PCM, mono, 8,000 Hz, 16 bits,
// then four zero bytes) and the data chunk of `frames` frames.
QByteArray waveHeader(int frames)
{
    const quint32 dataBytes = quint32(frames) * kFrameBytes;
    QByteArray out("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 28 for the format chunk and 8 for
    // the data chunk's head make 40. One frame gives 320 data bytes, a RIFF size of 360 and a file
    // of 368 bytes.
    put32(out, 40 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 20);
    put16(out, 1);
    put16(out, 1);
    put32(out, 8000);
    put32(out, 16000);
    put16(out, 2);
    put16(out, 16);
    put16(out, 0);
    put16(out, 0);
    out.append("data");
    put32(out, dataBytes);
    return out;
}

// Turns stored samples into one mono 16-bit block per frame. Stereo is the mean of both sides (16-bit)
// or the left side (8-bit); 8-bit samples are centred. A last block shorter than a frame is dropped.
QVector<qint16> monoSamples(const char *data, qsizetype bytes, int channels, int bits)
{
    QVector<qint16> out;
    if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return out;
    const int sampleBytes = bits / 8;
    const qsizetype frameBytes = qsizetype(kFrameSamples) * channels * sampleBytes;
    // In 16-bit mono, 1,000 bytes hold 3 whole frames of 320, so 480 samples come out and the last
    // 40 bytes are left.
    const qsizetype frames = bytes / frameBytes;
    out.resize(frames * kFrameSamples);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char *at = data + i * channels * sampleBytes;
        // The sum is taken in int, since two 16-bit samples can exceed their own type: 30000 and
        // 20000 give 50000, halved to 25000.
        if (channels == 2 && bits == 16)
            out[i] = qint16((int(WavFile::sampleAt(at, 16)) + int(WavFile::sampleAt(at + 2, 16))) >> 1);
        else
            out[i] = WavFile::sampleAt(at, bits);
    }
    return out;
}
} // namespace

int IM_EncodeWAVEFileToAMRFile(const char *wavPath, const char *amrPath, int channels, int bitsPerSample)
{
    const QString output = pathOf(amrPath);
    const std::optional<QByteArray> wave = readFile(pathOf(wavPath));
    if (!wave || output.isEmpty()) {
        if (!output.isEmpty())
            QFile::remove(output);
        return 0;
    }
    const std::optional<WavFile::Layout> layout = WavFile::layout(*wave);
    QVector<qint16> samples;
    // Without a layout `samples` stays empty, the loop below does not run and commit clears the
    // destination.
    if (layout)
        samples =
            monoSamples(wave->constData() + layout->dataOffset, layout->dataSize, channels, bitsPerSample);
    QByteArray amr = AmrFile::magic();
    AmrNbEncoder encoder(false);
    int frames = 0;
    for (qsizetype at = 0; at + kFrameSamples <= samples.size(); at += kFrameSamples) {
        const QByteArray frame = encoder.encode(samples.constData() + at, AmrNbEncoder::kMode122);
        // An empty frame ends the encoding, but the frames before it are still written.
        if (frame.isEmpty())
            break;
        amr.append(frame);
        ++frames;
    }
    return commit(output, amr, frames);
}

int IM_DecodeAMRFileToWAVEFile(const char *amrPath, const char *wavPath)
{
    const QString output = pathOf(wavPath);
    const std::optional<QByteArray> amr = readFile(pathOf(amrPath));
    const std::optional<AmrFile::Frames> found = amr ? AmrFile::frames(*amr) : std::nullopt;
    if (!found || output.isEmpty()) {
        if (!output.isEmpty())
            QFile::remove(output);
        return 0;
    }
    QByteArray samples;
    samples.reserve(found->frames.size() * kFrameBytes);
    AmrNbDecoder decoder;
    int frames = 0;
    qint16 block[kFrameSamples];
    for (const QByteArray &frame : found->frames) {
        // A frame the decoder refuses is left out of both samples and count, so the data size in
        // the header keeps matching what follows it.
        if (!decoder.decode(frame, block))
            continue;
        for (qint16 sample : block)
            put16(samples, quint16(sample));
        ++frames;
    }
    // The header can only be built here, because its sizes depend on how many frames were decoded.
    return commit(output, waveHeader(frames) + samples, frames);
}

int isAMRFile(const char *path)
{
    return readHead(path, 6) == AmrFile::magic() ? 1 : 0;
}

int isMP3File(const char *path)
{
    return readHead(path, 3) == "ID3" ? 1 : 0;
}
