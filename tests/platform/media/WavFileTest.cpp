#include <ostream>

#include <gtest/gtest.h>

#include "MediaBytes.h"
#include "platform/media/WavFile.h"

using namespace mediatest;
using platform::media::PcmAudio;
using platform::media::WavFile;

namespace {
struct WavCase
{
    const char *name;
    QByteArray file;
    int channels;
    int bits;
    QVector<qint16> samples;
    bool truncated;
};

void PrintTo(const WavCase &c, std::ostream *os)
{
    *os << c.name;
}

const QVector<qint16> kFour = {1000, -2000, 32767, -32768};

class WavReadTest : public ::testing::TestWithParam<WavCase>
{
};
} // namespace

// The reader walks chunks by their declared sizes: a format chunk longer than 16 bytes, an odd-sized
// chunk with its pad byte and a data chunk cut short must all land on the first sample, or the
// samples come out shifted into noise.
TEST_P(WavReadTest, FindsTheSamples)
{
    const WavCase &c = GetParam();
    QString error;
    const std::optional<WavFile::Layout> layout = WavFile::layout(c.file, &error);
    ASSERT_TRUE(layout) << error.toStdString();
    EXPECT_EQ(layout->truncated, c.truncated);
    const std::optional<PcmAudio> audio = WavFile::read(c.file, &error);
    ASSERT_TRUE(audio) << error.toStdString();
    EXPECT_EQ(audio->channels, c.channels);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavReadTest,
    ::testing::Values(
        WavCase{"Format16", riff(chunk("fmt ", formatBody(1, 8000, 16)) + chunk("data", samples16(kFour))), 1,
                16, kFour, false},
        WavCase{"Format18",
                riff(chunk("fmt ", formatBody(1, 8000, 16, 18)) + chunk("data", samples16(kFour))), 1, 16,
                kFour, false},
        WavCase{"Format20",
                riff(chunk("fmt ", formatBody(1, 8000, 16, 20)) + chunk("data", samples16(kFour))), 1, 16,
                kFour, false},
        WavCase{"Format40",
                riff(chunk("fmt ", formatBody(2, 8000, 16, 40)) + chunk("data", samples16(kFour))), 2, 16,
                kFour, false},
        // Unsigned 8-bit samples are centred: 0 is the most negative, 128 silence, 255 the most positive.
        WavCase{
            "EightBit",
            riff(chunk("fmt ", formatBody(1, 8000, 8)) + chunk("data", QByteArray("\x00\x80\xff\x81", 4))),
            1,
            8,
            {-32768, 0, 32512, 256},
            false},
        WavCase{
            "EightBitStereo",
            riff(chunk("fmt ", formatBody(2, 8000, 8)) + chunk("data", QByteArray("\x80\x00\xff\x80", 4))),
            2,
            8,
            {0, -32768, 32512, 0},
            false},
        WavCase{"OddChunkPadded",
                riff(chunk("fmt ", formatBody(1, 8000, 16)) + chunk("LIST", "abc") +
                     chunk("data", samples16(kFour))),
                1, 16, kFour, false},
        WavCase{"OddFormatChunkPadded",
                riff(chunk("fmt ", formatBody(1, 8000, 16, 17)) + chunk("data", samples16(kFour))), 1, 16,
                kFour, false},
        // A data chunk that declares more than the file holds keeps its whole samples, not the half one.
        WavCase{"TruncatedData",
                riff(chunk("fmt ", formatBody(1, 8000, 16)) + "data" + le32(400) + samples16(kFour) + "\x01"),
                1, 16, kFour, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Broken sizes end the walk instead of sending it backwards, into an endless loop or past the end;
// each broken file is refused with a reason.
TEST(WavFileTest, BrokenFilesAreRefused)
{
    const QByteArray format = chunk("fmt ", formatBody(1, 8000, 16));
    const struct
    {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"negative chunk size", riff(format + "LIST" + le32(quint32(-8)) + chunk("data", samples16(kFour)))},
        {"chunk past the end", riff(format + "LIST" + le32(100000) + chunk("data", samples16(kFour)))},
        {"no data chunk", riff(format + chunk("LIST", "abcd"))},
        {"format too short", riff(chunk("fmt ", formatBody(1, 8000, 16).left(14)) + chunk("data", "ab"))},
        {"no format chunk", riff(chunk("data", samples16(kFour)))},
        {"not RIFF", QByteArray("RIFX") + riff(format).mid(4)},
        {"header cut short", QByteArray("RIFF\x10\0\0\0WAV", 11)},
        {"24-bit", riff(chunk("fmt ", formatBody(1, 8000, 24)) + chunk("data", "abcdef"))},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(WavFile::read(c.file, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// What the writer makes, the reader takes back sample for sample, with a canonical 44-byte header.
TEST(WavFileTest, WriteReadsBack)
{
    const PcmAudio audio{8000, 2, {1, -1, 300, -300, 32767, -32768}};
    const QByteArray file = WavFile::write(audio);
    EXPECT_EQ(file.size(), WavFile::kHeaderSize + 12);
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), quint32(file.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 40), 12u);
    const std::optional<PcmAudio> back = WavFile::read(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, audio.samples);
    EXPECT_EQ(back->channels, 2);
}
