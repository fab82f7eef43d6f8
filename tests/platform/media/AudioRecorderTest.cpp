#include <ostream>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/media/AacDecoder.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/media/WavFile.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::media::AacDecoder;
using platform::media::AudioRecorder;
using platform::media::FedAudioInput;
using platform::media::PcmAudio;
using platform::media::WavFile;

namespace {
class AudioRecorderTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        feed(FedAudioInput::tone(440.0, 0.5));
    }
    void TearDown() override
    {
        AudioRecorder::setInputFactory(nullptr);
        support::AppHomeFixture::TearDown();
    }
    // Every recorder made from now on records from a copy of this kind of source.
    void feed(std::unique_ptr<FedAudioInput> prototype)
    {
        auto shared = std::shared_ptr<FedAudioInput>(std::move(prototype));
        AudioRecorder::setInputFactory([this, shared]() -> std::unique_ptr<platform::media::AudioInput> {
            ++inputsMade;
            return std::make_unique<SharedInput>(shared);
        });
    }
    QString path(const QString &name) const { return homePath() + QStringLiteral("/rec/") + name; }

    // Stops and waits for the completion, which reports on the main thread after the file is closed.
    void stopAndWait(AudioRecorder &recorder)
    {
        bool done = false;
        recorder.stop([&](bool ok, const QString &stoppedPath) {
            done = true;
            succeeded = ok;
            // The file is complete by now: its size is what the recording needs.
            sizeAtCompletion = QFileInfo(stoppedPath).size();
        });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
    }

    // Forwards to a source shared with the fixture, so each recorder can own its input.
    class SharedInput : public platform::media::AudioInput
    {
    public:
        explicit SharedInput(std::shared_ptr<FedAudioInput> input) : m_input(std::move(input)) {}
        bool start(int rate, int channels, SamplesHandler handler, QString *error) override
        {
            return m_input->start(rate, channels, std::move(handler), error);
        }
        void stop() override { m_input->stop(); }

    private:
        std::shared_ptr<FedAudioInput> m_input;
    };

    int inputsMade = 0;
    bool succeeded = false;
    qint64 sizeAtCompletion = -1;
};
} // namespace

// 2.5 s of the fed tone under the manual clock make a WAV file of exactly 20,000 samples at 8,000 Hz,
// and the stop reports only once the file is whole and in place.
TEST_F(AudioRecorderTest, RecordsWavAsTheClockMoves)
{
    AudioRecorder recorder(path(QStringLiteral("voice.wav")), {});
    QString error;
    ASSERT_TRUE(recorder.record(&error)) << error.toStdString();
    advance(1000);
    EXPECT_DOUBLE_EQ(recorder.currentTime(), 1.0);
    advance(1500);
    stopAndWait(recorder);
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(sizeAtCompletion, WavFile::kHeaderSize + 40000);
    QFile file(recorder.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PcmAudio> audio = WavFile::read(file.readAll());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 1);
    EXPECT_EQ(audio->frameCount(), 20000);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("rec"))).exists(), false);
}

// While the recording runs nothing lies under its name: a caller that read or sent the file before the
// stop finished would get a header that claims no samples, or half a clip. A second recording to the
// same name replaces the first only at its stop.
TEST_F(AudioRecorderTest, NothingToReadBeforeTheStop)
{
    const QString target = path(QStringLiteral("clip.wav"));
    {
        AudioRecorder first(target, {});
        ASSERT_TRUE(first.record());
        advance(500);
        EXPECT_FALSE(QFile::exists(target));
        stopAndWait(first);
    }
    const qint64 firstSize = QFileInfo(target).size();
    EXPECT_EQ(firstSize, WavFile::kHeaderSize + 8000);
    AudioRecorder second(target, {});
    ASSERT_TRUE(second.record());
    advance(1000);
    EXPECT_EQ(QFileInfo(target).size(), firstSize);
    stopAndWait(second);
    EXPECT_EQ(QFileInfo(target).size(), WavFile::kHeaderSize + 16000);
}

// AAC at 44,100 Hz in two channels: the stopped file decodes to the recorded length, within one frame.
TEST_F(AudioRecorderTest, RecordsAac)
{
    AudioRecorder recorder(path(QStringLiteral("clip.aac")), {AudioRecorder::Format::Aac, 44100, 2});
    QString error;
    ASSERT_TRUE(recorder.record(&error)) << error.toStdString();
    advance(3000);
    stopAndWait(recorder);
    EXPECT_TRUE(succeeded);
    QFile file(recorder.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<PcmAudio> audio = AacDecoder::decode(file.readAll());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_GE(audio->frameCount(), 3 * 44100);
    EXPECT_LT(audio->frameCount(), 3 * 44100 + 1024);
}

namespace {
struct MeterCase
{
    const char *name;
    double amplitude;
    double peak;
    double average;
};

void PrintTo(const MeterCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecorderMeterTest : public AudioRecorderTest, public ::testing::WithParamInterface<MeterCase>
{
};
} // namespace

// The meters read dB of full scale over the samples since the last update: silence is the floor, a
// full-scale sine peaks at 0 dB with its RMS 3 dB lower, half scale 6 dB below that.
TEST_P(RecorderMeterTest, ReadsLevels)
{
    feed(GetParam().amplitude > 0 ? FedAudioInput::tone(1000.0, GetParam().amplitude)
                                  : FedAudioInput::silence());
    AudioRecorder recorder(path(QStringLiteral("meter.wav")), {});
    recorder.setMeteringEnabled(true);
    ASSERT_TRUE(recorder.record());
    EXPECT_EQ(recorder.peakPower(0), AudioRecorder::kSilenceDecibels);
    advance(100);
    recorder.updateMeters();
    EXPECT_NEAR(recorder.peakPower(0), GetParam().peak, 0.05);
    EXPECT_NEAR(recorder.averagePower(0), GetParam().average, 0.05);
    // Nothing arrived since: the next update reads silence.
    recorder.updateMeters();
    EXPECT_EQ(recorder.peakPower(0), AudioRecorder::kSilenceDecibels);
    recorder.cancel();
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderMeterTest,
                         ::testing::Values(MeterCase{"Silence", 0.0, -160.0, -160.0},
                                           MeterCase{"FullScale", 1.0, 0.0, -3.01},
                                           MeterCase{"HalfScale", 0.5, -6.02, -9.03}),
                         [](const auto &info) { return std::string(info.param.name); });

// Errors come back from record() with a reason and leave nothing behind: an unreadable fed file, a
// folder that cannot be written; a stop without a recording reports failure.
TEST_F(AudioRecorderTest, FailuresLeaveNothing)
{
    feed(FedAudioInput::wavFile(path(QStringLiteral("missing.wav"))));
    AudioRecorder recorder(path(QStringLiteral("a.wav")), {});
    QString error;
    EXPECT_FALSE(recorder.record(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.wav"))) << error.toStdString();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(QFile::exists(recorder.path()));
    EXPECT_FALSE(QFile::exists(recorder.path() + QStringLiteral(".recording")));

    QFile blocker(path(QStringLiteral("blocker")));
    QDir().mkpath(path(QString()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AudioRecorder blocked(path(QStringLiteral("blocker/b.wav")), {});
    EXPECT_FALSE(blocked.record(&error));

    succeeded = true;
    stopAndWait(recorder);
    EXPECT_FALSE(succeeded);
}

// A WAV file as the source is recorded sample for sample; a cancelled recording leaves no file.
TEST_F(AudioRecorderTest, FeedsFromWavFileAndCancels)
{
    const PcmAudio source{8000, 1, QVector<qint16>(800, 1234)};
    QDir().mkpath(path(QString()));
    QFile sourceFile(path(QStringLiteral("source.wav")));
    ASSERT_TRUE(sourceFile.open(QIODevice::WriteOnly));
    sourceFile.write(WavFile::write(source));
    sourceFile.close();
    feed(FedAudioInput::wavFile(sourceFile.fileName()));

    AudioRecorder recorder(path(QStringLiteral("copy.wav")), {});
    ASSERT_TRUE(recorder.record());
    advance(200);
    stopAndWait(recorder);
    QFile copy(recorder.path());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const std::optional<PcmAudio> audio = WavFile::read(copy.readAll());
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->frameCount(), 1600);
    EXPECT_EQ(audio->samples.mid(0, 800), source.samples);
    EXPECT_EQ(audio->samples.mid(800), QVector<qint16>(800, 0));

    AudioRecorder cancelled(path(QStringLiteral("gone.wav")), {});
    ASSERT_TRUE(cancelled.record());
    advance(300);
    cancelled.cancel();
    advance(300);
    EXPECT_FALSE(cancelled.isRecording());
    EXPECT_FALSE(QFile::exists(cancelled.path()));
    EXPECT_FALSE(QFile::exists(cancelled.path() + QStringLiteral(".recording")));
}
