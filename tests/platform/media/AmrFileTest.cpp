#include <cmath>
#include <numbers>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/media/AmrFile.h"
#include "platform/media/AmrNbEncoder.h"

using platform::media::AmrFile;
using platform::media::PcmAudio;

namespace {
// A frame of `type` with the quality bit set and filler speech bits, at its whole size.
QByteArray frame(int type, char filler = '\x11')
{
    const quint8 header = quint8((type << 3) | 0x04);
    QByteArray out(AmrFile::frameSize(header), filler);
    out[0] = char(header);
    return out;
}

PcmAudio tone(int samples, double amplitude = 8000.0)
{
    PcmAudio audio{8000, 1, {}};
    audio.samples.resize(samples);
    for (int i = 0; i < samples; ++i)
        audio.samples[i] = qint16(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * i / 8000.0));
    return audio;
}

struct AmrCase
{
    const char *name;
    QByteArray file;
    bool hasMagic;
    int frames;
    int skipped;
    bool truncated;
};

void PrintTo(const AmrCase &c, std::ostream *os)
{
    *os << c.name;
}

class AmrFramesTest : public ::testing::TestWithParam<AmrCase>
{
};

QByteArray everyMode()
{
    QByteArray out = AmrFile::magic();
    for (int type = 0; type <= 7; ++type)
        out.append(frame(type));
    return out;
}
} // namespace

// Each frame is as long as its own header byte says. A reader that took every frame at the first
// frame's size would split the mixed file into the wrong frames; one that read a cut-short frame would
// read past the end.
TEST_P(AmrFramesTest, SplitsByEachHeader)
{
    const AmrCase &c = GetParam();
    const std::optional<AmrFile::Frames> found = AmrFile::frames(c.file);
    ASSERT_EQ(found.has_value(), c.hasMagic);
    if (!found)
        return;
    EXPECT_EQ(found->frames.size(), c.frames);
    EXPECT_EQ(found->skipped, c.skipped);
    EXPECT_EQ(found->truncated, c.truncated);
    for (const QByteArray &f : found->frames)
        EXPECT_EQ(f.size(), AmrFile::frameSize(quint8(f.at(0))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmrFramesTest,
    ::testing::Values(
        AmrCase{"EveryMode", everyMode(), true, 8, 0, false},
        AmrCase{"SilenceAndNoData", AmrFile::magic() + frame(7) + frame(8) + frame(15) + frame(7), true, 4, 0,
                false},
        AmrCase{"TruncatedLastFrame", AmrFile::magic() + frame(7) + frame(7).left(20), true, 1, 0, true},
        // Bytes with the leading bit set are no frame header; each is passed over.
        AmrCase{"GarbageAfterMagic", AmrFile::magic() + QByteArray(9, '\xff'), true, 0, 9, false},
        AmrCase{"StrayByteBetweenFrames", AmrFile::magic() + frame(7) + "\x80" + frame(7), true, 2, 1, false},
        AmrCase{"ReservedType", AmrFile::magic() + frame(12) + frame(0), true, 1, 1, false},
        AmrCase{"MagicOnly", AmrFile::magic(), true, 0, 0, false},
        AmrCase{"MagicWithoutLineFeed", QByteArray("#!AMR") + frame(7), false, 0, 0, false},
        AmrCase{"WidebandMagic", QByteArray("#!AMR-WB\n") + frame(7), false, 0, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The sizes of the eight speech modes follow from their bit rates; a wrong entry would cut every
// frame of that mode wrongly.
TEST(AmrFileTest, FrameSizesOfTheModes)
{
    const int expected[] = {13, 14, 16, 18, 20, 21, 27, 32};
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(AmrFile::frameSize(quint8(type << 3)), expected[type]) << "type " << type;
    EXPECT_EQ(AmrFile::frameSize(quint8(8 << 3)), 6);
    EXPECT_EQ(AmrFile::frameSize(quint8(15 << 3)), 1);
}

// Through the codec and back: 2.5 s become 125 frames of 32 bytes, and the decoded sound keeps the
// tone's strength (a decoder fed the wrong bytes gives noise or silence instead).
TEST(AmrFileTest, EncodesAndDecodesATone)
{
    const PcmAudio input = tone(20000);
    const QByteArray file = AmrFile::encode(input);
    EXPECT_EQ(file.size(), 6 + 125 * 32);
    // The codec filters in place; the caller's samples must stay as they were.
    EXPECT_EQ(input.samples, tone(20000).samples);
    QString error;
    const std::optional<PcmAudio> output = AmrFile::decode(file, &error);
    ASSERT_TRUE(output) << error.toStdString();
    ASSERT_EQ(output->samples.size(), 20000);
    double inEnergy = 0;
    double outEnergy = 0;
    for (int i = 4000; i < 20000; ++i) {
        inEnergy += double(input.samples[i]) * input.samples[i];
        outEnergy += double(output->samples[i]) * output->samples[i];
    }
    EXPECT_NEAR(outEnergy / inEnergy, 1.0, 0.3);
}

// Frames of every mode decode to 160 samples each, and undecodable bytes add none.
TEST(AmrFileTest, DecodesEveryModeAndSkipsGarbage)
{
    QByteArray file = AmrFile::magic();
    platform::media::AmrNbEncoder encoder;
    const PcmAudio input = tone(160 * 8);
    for (int mode = 0; mode < 8; ++mode)
        file.append(encoder.encode(input.samples.constData() + mode * 160, mode));
    file.append(QByteArray(5, '\xff'));
    const std::optional<PcmAudio> output = AmrFile::decode(file);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->samples.size(), 8 * 160);
    EXPECT_FALSE(AmrFile::decode(QByteArray("#!AMR") + QByteArray(32, '\x3c')));
}
