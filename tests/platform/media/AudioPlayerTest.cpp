#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/media/AacEncoder.h"
#include "platform/media/AmrFile.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/media/WavFile.h"
#include "support/AppHomeFixture.h"

using platform::media::AacEncoder;
using platform::media::AmrFile;
using platform::media::AudioContent;
using platform::media::AudioPlayer;
using platform::media::PcmAudio;
using platform::media::RecordingAudioOutput;
using platform::media::WavFile;

namespace {
PcmAudio ramp(int sampleRate, int channels, int frames)
{
    PcmAudio audio{sampleRate, channels, {}};
    for (int i = 0; i < frames * channels; ++i)
        audio.samples.append(qint16((i * 37) % 20000 - 10000));
    return audio;
}

class AudioPlayerTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        AudioPlayer::setOutputFactory([this] {
            auto output = std::make_unique<RecordingAudioOutput>();
            output->failAfterFrames(failAfter);
            last = output.get();
            return output;
        });
        player.setFinishedHandler([this](bool ok) { finished.append(ok); });
    }
    void TearDown() override
    {
        AudioPlayer::setOutputFactory(nullptr);
        support::AppHomeFixture::TearDown();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    AudioPlayer player;
    RecordingAudioOutput *last = nullptr;
    qint64 failAfter = -1;
    QList<bool> finished;
};
} // namespace

// A WAV clip plays to its end on the output, sample for sample, and reports success once, when the
// clock has moved past its length and not before.
TEST_F(AudioPlayerTest, PlaysWavToTheEnd)
{
    const PcmAudio clip = ramp(8000, 1, 8000);
    QString error;
    ASSERT_TRUE(player.playFile(write(QStringLiteral("clip.bin"), WavFile::write(clip)), &error))
        << error.toStdString();
    EXPECT_EQ(player.kind(), AudioContent::Kind::Wav);
    EXPECT_DOUBLE_EQ(player.duration(), 1.0);
    advance(500);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.5);
    EXPECT_TRUE(finished.isEmpty());
    advance(600);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_EQ(last->played().samples, clip.samples);
}

// AMR and AAC clips are told by their bytes and decoded before they play.
TEST_F(AudioPlayerTest, PlaysAmrAndAacByContent)
{
    ASSERT_TRUE(player.playData(AmrFile::encode(ramp(8000, 1, 1600))));
    EXPECT_EQ(player.kind(), AudioContent::Kind::AmrNb);
    advance(250);
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_EQ(last->played().frameCount(), 1600);

    AacEncoder encoder;
    ASSERT_TRUE(encoder.open(44100, 2));
    const PcmAudio stereo = ramp(44100, 2, 44100);
    QByteArray aac = encoder.encode(stereo.samples.constData(), stereo.samples.size());
    aac.append(encoder.finish());
    ASSERT_TRUE(player.playData(aac));
    EXPECT_EQ(player.kind(), AudioContent::Kind::Aac);
    advance(1100);
    EXPECT_EQ(finished, (QList<bool>{true, true}));
    EXPECT_EQ(last->played().channels, 2);
    EXPECT_NEAR(double(last->played().frameCount()), 44100.0, 1024.0);
}

// A clip that cannot be read fails at once with a reason and runs no handler later: nothing waits
// for an end that never comes.
TEST_F(AudioPlayerTest, UnreadableClipsFailAtOnce)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"unknown bytes", "<html>404</html>"},
        {"empty AMR", AmrFile::magic()},
        {"broken WAV", QByteArray("RIFF\x04\0\0\0WAVE", 12)},
        {"broken AAC", AacEncoder::adtsHeader(44100, 1, 50) + QByteArray(50, '\xa5')},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(player.playData(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(player.isPlaying()) << c.name;
    }
    QString error;
    EXPECT_FALSE(player.playFile(homePath() + QStringLiteral("/none.amr"), &error));
    advance(5000);
    EXPECT_TRUE(finished.isEmpty());
}

// A stop ends the clip without a report; a new play replaces the one that plays; an output that breaks
// down reports failure.
TEST_F(AudioPlayerTest, StopReplaceAndFailure)
{
    const QByteArray clip = WavFile::write(ramp(8000, 1, 8000));
    ASSERT_TRUE(player.playData(clip));
    advance(200);
    player.stop();
    advance(2000);
    EXPECT_TRUE(finished.isEmpty());

    ASSERT_TRUE(player.playData(clip));
    advance(200);
    ASSERT_TRUE(player.playData(clip));
    advance(1100);
    EXPECT_EQ(finished, QList<bool>{true});

    failAfter = 1000;
    ASSERT_TRUE(player.playData(clip));
    advance(1100);
    EXPECT_EQ(finished, (QList<bool>{true, false}));
    EXPECT_EQ(last->played().frameCount(), 1000);
    EXPECT_FALSE(player.isPlaying());
}
