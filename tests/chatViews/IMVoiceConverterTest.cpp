#include <cmath>
#include <numbers>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include "chatViews/VoiceConvert/IMVoiceConverter.h"
#include "chatViews/VoiceConvert/VoiceFileCodec.h"
#include "platform/media/AmrFile.h"
#include "platform/media/AmrNbEncoder.h"
#include "platform/media/WavFile.h"
#include "support/AppHomeFixture.h"

using platform::media::AmrFile;
using platform::media::PcmAudio;
using platform::media::WavFile;

namespace {
QByteArray le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QVector<qint16> voice(int samples)
{
    QVector<qint16> out(samples);
    for (int i = 0; i < samples; ++i)
        out[i] = qint16(9000.0 * std::sin(2.0 * std::numbers::pi * 300.0 * i / 8000.0) *
                        (0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 3.0 * i / 8000.0)));
    return out;
}

QByteArray pcm16(const QVector<qint16> &samples)
{
    QByteArray out;
    for (qint16 s : samples)
        out.append(le16(quint16(s)));
    return out;
}

// A WAV file with a format chunk of `formatSize` bytes, an optional chunk before the data, the data.
QByteArray wave(const QByteArray &data, int formatSize = 16, const QByteArray &before = {}, int channels = 1,
                int bits = 16)
{
    QByteArray format = le16(1) + le16(quint16(channels)) + le32(8000) +
                        le32(quint32(8000 * channels * bits / 8)) + le16(quint16(channels * bits / 8)) +
                        le16(quint16(bits));
    format.append(QByteArray(formatSize - format.size(), '\0'));
    const QByteArray chunks =
        "fmt " + le32(quint32(formatSize)) + format + before + "data" + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

class IMVoiceConverterTest : public support::AppHomeFixture
{
protected:
    QString path(const QString &name) const { return homePath() + QLatin1Char('/') + name; }
    QByteArray local(const QString &name) const { return QFile::encodeName(path(name)); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
} // namespace

// A 2.5-second recording is 125 frames: 4,006 bytes of AMR, and back a WAV of 40,048 bytes whose
// header is the 48-byte one with its 20-byte format chunk and sizes 40,040 and 40,000.
TEST_F(IMVoiceConverterTest, RoundTripOfARecording)
{
    write(QStringLiteral("voice.wav"), WavFile::write(PcmAudio{8000, 1, voice(20000)}));
    EXPECT_EQ(
        IMVoiceConverter::wavToAmr(path(QStringLiteral("voice.wav")), path(QStringLiteral("voice.amr"))), 0);
    const QByteArray amr = read(QStringLiteral("voice.amr"));
    EXPECT_EQ(amr.size(), 4006);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    EXPECT_EQ(quint8(amr.at(6)), 0x3c);
    EXPECT_TRUE(IMVoiceConverter::isAMRFile(path(QStringLiteral("voice.amr"))));

    EXPECT_EQ(IMVoiceConverter::amrToWav(path(QStringLiteral("voice.amr")), path(QStringLiteral("back.wav"))),
              0);
    const QByteArray wav = read(QStringLiteral("back.wav"));
    ASSERT_EQ(wav.size(), 40048);
    const QByteArray expectedHeader = "RIFF" + le32(40040) + "WAVEfmt " + le32(20) + le16(1) + le16(1) +
                                      le32(8000) + le32(16000) + le16(2) + le16(16) + le16(0) + le16(0) +
                                      "data" + le32(40000);
    EXPECT_EQ(wav.left(48).toHex(), expectedHeader.toHex());
    // The decoder's own output is a WAV the encoder takes again, frame for frame.
    EXPECT_EQ(IM_EncodeWAVEFileToAMRFile(local(QStringLiteral("back.wav")),
                                         local(QStringLiteral("again.amr")), 1, 16),
              125);
}

namespace {
struct LayoutCase
{
    const char *name;
    QByteArray file;
    int channels;
    int bits;
    int frames;
    QVector<qint16> mono; // what the encoder must have taken, per sample
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class VoiceEncodeTest : public IMVoiceConverterTest, public ::testing::WithParamInterface<LayoutCase>
{
};

QVector<qint16> interleave(const QVector<qint16> &left, const QVector<qint16> &right)
{
    QVector<qint16> out;
    for (int i = 0; i < left.size(); ++i)
        out << left[i] << right[i];
    return out;
}

QVector<qint16> mean(const QVector<qint16> &left, const QVector<qint16> &right)
{
    QVector<qint16> out;
    for (int i = 0; i < left.size(); ++i)
        out << qint16((int(left[i]) + int(right[i])) >> 1);
    return out;
}

QByteArray bytes8(const QVector<qint16> &samples, int step)
{
    QByteArray out;
    for (int i = 0; i < samples.size(); i += step)
        out.append(char(quint8((samples[i] >> 8) + 128)));
    return out;
}

QVector<qint16> centred8(const QVector<qint16> &samples)
{
    QVector<qint16> out;
    for (qint16 s : samples)
        out << qint16((s >> 8) * 256);
    return out;
}

const QVector<qint16> kLeft = voice(1600);
const QVector<qint16> kRight = voice(1700).mid(100);
} // namespace

// The encoder finds the first sample behind format chunks of any size and chunks before the data, and
// reads the stated channels and bits: its frames must equal those of the same sound encoded straight
// from memory. A reader that started a few bytes off, or took 8-bit samples as uncentred, would give
// other frames.
TEST_P(VoiceEncodeTest, EncodesTheSamples)
{
    const LayoutCase &c = GetParam();
    write(QStringLiteral("in.wav"), c.file);
    EXPECT_EQ(IM_EncodeWAVEFileToAMRFile(local(QStringLiteral("in.wav")), local(QStringLiteral("out.amr")),
                                         c.channels, c.bits),
              c.frames);
    EXPECT_EQ(read(QStringLiteral("out.amr")).toHex(), AmrFile::encode(PcmAudio{8000, 1, c.mono}).toHex());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceEncodeTest,
    ::testing::Values(LayoutCase{"Format16", wave(pcm16(kLeft)), 1, 16, 10, kLeft},
                      LayoutCase{"Format20", wave(pcm16(kLeft), 20), 1, 16, 10, kLeft},
                      LayoutCase{"FillerBeforeData",
                                 wave(pcm16(kLeft), 16, "FLLR" + le32(6) + QByteArray(6, 'x')), 1, 16, 10,
                                 kLeft},
                      LayoutCase{"OddChunkBeforeData",
                                 wave(pcm16(kLeft), 18, "LIST" + le32(3) + "abc" + '\0'), 1, 16, 10, kLeft},
                      LayoutCase{"Format40", wave(pcm16(kLeft), 40), 1, 16, 10, kLeft},
                      // 20,150 samples: the last 150 are no whole frame and are dropped.
                      LayoutCase{"PartialLastFrame", wave(pcm16(voice(20150))), 1, 16, 125, voice(20000)},
                      LayoutCase{"Stereo16", wave(pcm16(interleave(kLeft, kRight)), 16, {}, 2, 16), 2, 16, 10,
                                 mean(kLeft, kRight)},
                      LayoutCase{"Mono8", wave(bytes8(kLeft, 1), 16, {}, 1, 8), 1, 8, 10, centred8(kLeft)},
                      LayoutCase{"Stereo8", wave(bytes8(interleave(kLeft, kRight), 1), 16, {}, 2, 8), 2, 8,
                                 10, centred8(kLeft)}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {
QByteArray encodedFrames(int mode, int count)
{
    platform::media::AmrNbEncoder encoder;
    const QVector<qint16> samples = voice(count * 160);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(encoder.encode(samples.constData() + i * 160, mode));
    return out;
}

struct DecodeCase
{
    const char *name;
    QByteArray file;
    int frames;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class VoiceDecodeTest : public IMVoiceConverterTest, public ::testing::WithParamInterface<DecodeCase>
{
};
} // namespace

// Each frame is cut by its own header byte: a file that changes mode, holds silence or no-data frames,
// a stray byte or a cut-short last frame decodes every whole frame and nothing else, and the WAV
// header counts exactly those. Reading every frame at the first frame's size would drop or garble the
// frames after a change of mode.
TEST_P(VoiceDecodeTest, DecodesEveryWholeFrame)
{
    const DecodeCase &c = GetParam();
    write(QStringLiteral("in.amr"), c.file);
    EXPECT_EQ(IM_DecodeAMRFileToWAVEFile(local(QStringLiteral("in.amr")), local(QStringLiteral("out.wav"))),
              c.frames);
    const QByteArray wav = read(QStringLiteral("out.wav"));
    ASSERT_EQ(wav.size(), 48 + 320 * c.frames);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 44), quint32(320 * c.frames));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceDecodeTest,
    ::testing::Values(
        DecodeCase{"Mode122", AmrFile::magic() + encodedFrames(7, 5), 5},
        DecodeCase{"LowModeFirst", AmrFile::magic() + encodedFrames(0, 2) + encodedFrames(7, 3), 5},
        DecodeCase{"EveryMode",
                   AmrFile::magic() + encodedFrames(0, 1) + encodedFrames(1, 1) + encodedFrames(2, 1) +
                       encodedFrames(3, 1) + encodedFrames(4, 1) + encodedFrames(5, 1) + encodedFrames(6, 1) +
                       encodedFrames(7, 1),
                   8},
        DecodeCase{"SilenceAndNoData",
                   AmrFile::magic() + encodedFrames(7, 1) + QByteArray("\x44\0\0\0\0\0", 6) + "\x7c" +
                       encodedFrames(7, 1),
                   4},
        DecodeCase{"StrayByte", AmrFile::magic() + encodedFrames(7, 2) + "\xff" + encodedFrames(7, 2), 4},
        DecodeCase{"TruncatedLastFrame",
                   AmrFile::magic() + encodedFrames(7, 3) + encodedFrames(7, 1).left(31), 3}),
    [](const auto &info) { return std::string(info.param.name); });

// A conversion that yields no frame leaves no output file, and removes one left from before: the chat
// takes an existing output for a finished conversion, so an empty or broken file must not stand there.
TEST_F(IMVoiceConverterTest, NoFrameNoFile)
{
    const struct
    {
        const char *name;
        QByteArray amr;
    } amrCases[] = {
        {"magic only", AmrFile::magic()},
        {"magic without line feed", QByteArray("#!AMR") + encodedFrames(7, 3)},
        {"garbage after magic", AmrFile::magic() + QByteArray(40, '\xff')},
        {"one frame cut short", AmrFile::magic() + encodedFrames(7, 1).left(20)},
    };
    for (const auto &c : amrCases) {
        write(QStringLiteral("old.wav"), "left from before");
        write(QStringLiteral("in.amr"), c.amr);
        EXPECT_EQ(IMVoiceConverter::amrToWav(path(QStringLiteral("in.amr")), path(QStringLiteral("old.wav"))),
                  1)
            << c.name;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.wav")))) << c.name;
    }
    const struct
    {
        const char *name;
        QByteArray wav;
    } wavCases[] = {
        {"less than a frame", wave(pcm16(voice(159)))},
        {"no data chunk", wave({}).left(36)},
        {"data size past the end and nothing in it", wave({}).left(40) + le32(100000)},
        {"not a WAV file", "hello"},
    };
    for (const auto &c : wavCases) {
        write(QStringLiteral("old.amr"), "left from before");
        write(QStringLiteral("in.wav"), c.wav);
        EXPECT_EQ(IMVoiceConverter::wavToAmr(path(QStringLiteral("in.wav")), path(QStringLiteral("old.amr"))),
                  1)
            << c.name;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.amr")))) << c.name;
    }
    for (const QString &name : QDir(homePath()).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral("old."))) << "temporary file left: " << name.toStdString();
}

// Missing files make every function answer 0 and create nothing; the two probes look only at the
// first bytes.
TEST_F(IMVoiceConverterTest, ProbesAndMissingFiles)
{
    EXPECT_EQ(
        IM_EncodeWAVEFileToAMRFile(local(QStringLiteral("none.wav")), local(QStringLiteral("a.amr")), 1, 16),
        0);
    EXPECT_EQ(IM_DecodeAMRFileToWAVEFile(local(QStringLiteral("none.amr")), local(QStringLiteral("a.wav"))),
              0);
    EXPECT_EQ(isAMRFile(local(QStringLiteral("none.amr"))), 0);
    EXPECT_EQ(isMP3File(local(QStringLiteral("none.mp3"))), 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.amr"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.wav"))));

    write(QStringLiteral("short.amr"), "#!AMR");
    write(QStringLiteral("nolf.amr"), "#!AMR hello");
    write(QStringLiteral("tag.mp3"), "ID3\x04rest");
    write(QStringLiteral("plain.mp3"), "\xff\xfb\x90\x64");
    EXPECT_EQ(isAMRFile(local(QStringLiteral("short.amr"))), 0);
    EXPECT_EQ(isAMRFile(local(QStringLiteral("nolf.amr"))), 0);
    EXPECT_EQ(isMP3File(local(QStringLiteral("tag.mp3"))), 1);
    EXPECT_EQ(isMP3File(local(QStringLiteral("plain.mp3"))), 0);
    EXPECT_TRUE(IMVoiceConverter::isMP3File(path(QStringLiteral("tag.mp3"))));
    EXPECT_FALSE(IMVoiceConverter::isAMRFile(path(QStringLiteral("tag.mp3"))));
}
