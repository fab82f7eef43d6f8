#include <cmath>
#include <numbers>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/media/AacCodecLoader.h"
#include "platform/media/AacDecoder.h"
#include "platform/media/AacEncoder.h"
#include "platform/media/AmrFile.h"
#include "platform/media/AudioContent.h"
#include "platform/media/WavFile.h"
#include "support/ExpectedWarnings.h"

using platform::media::AacDecoder;
using platform::media::AacEncoder;
using platform::media::AmrFile;
using platform::media::AudioContent;
using platform::media::PcmAudio;
using platform::media::WavFile;
using Kind = platform::media::AudioContent::Kind;

namespace {
PcmAudio audioContentTone(int sampleRate, int channels, int frames)
{
    PcmAudio audio{sampleRate, channels, {}};
    audio.samples.resize(qsizetype(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            audio.samples[i * channels + c] =
                qint16(10000.0 * std::sin(2.0 * std::numbers::pi * (440.0 + 220.0 * c) * i / sampleRate));
    return audio;
}

QByteArray aac(const PcmAudio &audio)
{
    AacEncoder encoder;
    EXPECT_TRUE(encoder.open(audio.sampleRate, audio.channels));
    QByteArray out = encoder.encode(audio.samples.constData(), audio.samples.size());
    out.append(encoder.finish());
    return out;
}

struct KindCase
{
    const char *name;
    QByteArray bytes;
    Kind kind;
};

void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContentKindTest : public ::testing::TestWithParam<KindCase>
{
};
} // namespace

// The kind comes from the bytes alone, so a clip served under any name (or none) plays; near misses
// of each signature are unknown rather than taken for a clip that then fails half-way.
TEST_P(ContentKindTest, TellsKindByContent)
{
    EXPECT_EQ(AudioContent::kindOf(GetParam().bytes), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentKindTest,
    ::testing::Values(
        KindCase{"Amr", AmrFile::magic() + QByteArray(32, '\x3c'), Kind::AmrNb},
        KindCase{"AmrWithoutLineFeed", QByteArray("#!AMR") + QByteArray(32, '\x3c'), Kind::Unknown},
        KindCase{"Wav", WavFile::write(PcmAudio{8000, 1, {1, 2}}), Kind::Wav},
        KindCase{"RiffNotWave", QByteArray("RIFF\x04\0\0\0AVI LIST", 16), Kind::Unknown},
        KindCase{"Adts", AacEncoder::adtsHeader(44100, 2, 10) + QByteArray(10, '\0'), Kind::Aac},
        KindCase{"AdtsAfterId3",
                 QByteArray("ID3\x04\0\0\0\0\0\x02xy", 12) + AacEncoder::adtsHeader(44100, 1, 4) +
                     QByteArray(4, '\0'),
                 Kind::Aac},
        KindCase{"Mp3FrameSync", QByteArray("\xff\xfb\x90\x64", 4) + QByteArray(60, '\0'), Kind::Unknown},
        KindCase{"Text", QByteArray("<html>not found</html>"), Kind::Unknown},
        KindCase{"Empty", QByteArray(), Kind::Unknown}),
    [](const auto &info) { return std::string(info.param.name); });

// AAC at 44,100 Hz, mono and stereo, comes back with its format and its length rounded up to whole
// 1024-sample frames: the encoder's priming frame is dropped, or every clip would play 23 ms of
// silence first and run a frame long.
TEST(AacCodecTest, RoundTripKeepsFormatAndLength)
{
    for (int channels : {1, 2}) {
        const PcmAudio input = audioContentTone(44100, channels, 44100);
        const QByteArray stream = aac(input);
        ASSERT_EQ(AudioContent::kindOf(stream), Kind::Aac) << channels;
        QString error;
        const std::optional<PcmAudio> output = AacDecoder::decode(stream, &error);
        ASSERT_TRUE(output) << error.toStdString();
        EXPECT_EQ(output->channels, channels);
        EXPECT_EQ(output->sampleRate, 44100);
        EXPECT_GE(output->frameCount(), input.frameCount());
        EXPECT_LT(output->frameCount(), input.frameCount() + AacEncoder::kFrameSamples);
        // The decoded tone lines up with the input (no leading priming): compare one stretch.
        double difference = 0;
        double energy = 0;
        for (int i = 4410; i < 8820; ++i) {
            const double d = double(output->samples[i * channels]) - input.samples[i * channels];
            difference += d * d;
            energy += double(input.samples[i * channels]) * input.samples[i * channels];
        }
        EXPECT_LT(difference / energy, 0.05) << channels;
    }
}

// Bytes that are no AAC, or an ADTS header followed by garbage, decode to nothing with a reason.
TEST(AacCodecTest, BrokenStreamsFail)
{
    const QByteArray cases[] = {
        QByteArray("hello"), AacEncoder::adtsHeader(44100, 1, 100) + QByteArray(100, '\xa5'), QByteArray()};
    for (const QByteArray &bytes : cases) {
        QString error;
        EXPECT_FALSE(AacDecoder::decode(bytes, &error)) << bytes.toHex().left(20).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// Without the codec plugin, AAC clips neither encode nor decode: each says why, after one warning,
// and nothing crashes. It runs in a fresh process (a death test that ends cleanly), as the process's
// loader has loaded the plugin in the tests above.
TEST(AacCodecTest, WithoutThePluginClipsFailClearly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv(platform::media::AacCodecLoader::kPathVariable, "/nowhere/libaac.so");
            support::ExpectWarning warning(QStringLiteral("AAC codec unavailable"));
            AacEncoder encoder;
            QString encodeError;
            const bool opened = encoder.open(44100, 1, &encodeError);
            const qint16 silence[AacEncoder::kFrameSamples] = {};
            const bool nothingOut =
                encoder.encode(silence, AacEncoder::kFrameSamples).isEmpty() && encoder.finish().isEmpty();
            QString decodeError;
            const bool decoded =
                AacDecoder::decode(AacEncoder::adtsHeader(44100, 1, 0), &decodeError).has_value();
            const bool ok = !opened && !encoder.isOpen() && nothingOut && encodeError.startsWith("AAC") &&
                            !decoded && decodeError.startsWith("AAC") && warning.count() == 1;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Decoding goes by kind; an empty AMR file (magic only) is no clip, and neither are unknown bytes.
TEST(AudioContentTest, DecodeByKind)
{
    const PcmAudio speech = audioContentTone(8000, 1, 1600);
    const std::optional<PcmAudio> fromAmr = AudioContent::decode(AmrFile::encode(speech));
    ASSERT_TRUE(fromAmr);
    EXPECT_EQ(fromAmr->frameCount(), 1600);
    const std::optional<PcmAudio> fromWav = AudioContent::decode(WavFile::write(speech));
    ASSERT_TRUE(fromWav);
    EXPECT_EQ(fromWav->samples, speech.samples);
    QString error;
    EXPECT_FALSE(AudioContent::decode(AmrFile::magic(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AudioContent::decode("ID3\x03", &error));
}
