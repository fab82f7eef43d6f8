// The chat's device manager: recording voice messages (WAV, then AMR), playing them, the audio session's
// kinds, the proximity sensor and the error codes callers see, with a fed tone in place of the
// microphone and a recording sink in place of the loudspeaker, under the manual clock.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "chatViews/IMAudioPlayerUtil.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/IMCDDeviceManagerDelegate.h"
#include "core/QVLocalizedStrings.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ManualProximitySensor.h"
#include "platform/media/ProximitySensor.h"
#include "support/AppHomeFixture.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"

using platform::media::AudioRecorder;
using platform::media::AudioSession;

namespace {

// A microphone that starts but never delivers a sample.
class DeadMicrophone : public platform::media::AudioInput
{
public:
    bool start(int, int, SamplesHandler, QString *) override { return true; }
    void stop() override {}
};

// A microphone that cannot start.
class BrokenMicrophone : public platform::media::AudioInput
{
public:
    bool start(int, int, SamplesHandler, QString *error) override
    {
        if (error)
            *error = QStringLiteral("no input");
        return false;
    }
    void stop() override {}
};

struct StopResult
{
    QString path;
    int duration = -1;
    IMDeviceErrorOpt error;
    bool onMainThread = false;
};

class ChatDeviceTest : public support::AppHomeFixture
{
public:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        AudioSession::instance().reset();
        IMCDDeviceManager::resetSharedInstance();
        audio = std::make_unique<support::FedAudio>();
    }

    void TearDown() override
    {
        IMCDDeviceManager::resetSharedInstance();
        audio.reset();
        AudioRecorder::setInputFactory(nullptr);
        platform::media::ProximitySensor::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        AudioSession::instance().reset();
        AppHomeFixture::TearDown();
    }

    static IMCDDeviceManager &devices() { return IMCDDeviceManager::sharedInstance(); }

    static IMDeviceErrorOpt start(const QString &name)
    {
        IMDeviceErrorOpt result;
        bool answered = false;
        devices().asyncStartRecordingWithFileName(name, [&](const IMDeviceErrorOpt &error) {
            result = error;
            answered = true;
        });
        EXPECT_TRUE(answered);
        return result;
    }

    static StopResult stop()
    {
        StopResult result;
        bool answered = false;
        devices().asyncStopRecordingWithCompletion([&](const QString &path, int duration,
                                                       const IMDeviceErrorOpt &e) {
            result = {path, duration, e, QThread::currentThread() == QCoreApplication::instance()->thread()};
            answered = true;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return answered; }));
        return result;
    }

    StopResult record(const QString &name, qint64 milliseconds)
    {
        EXPECT_FALSE(start(name));
        advance(milliseconds);
        return stop();
    }

    static QStringList bufferFiles()
    {
        return QDir(IMCDDeviceManager::chatBufferPath()).entryList(QDir::Files, QDir::Name);
    }

    struct SessionState
    {
        AudioSession::Category category;
        bool active;
    };
    static SessionState session()
    {
        return {AudioSession::instance().category(), AudioSession::instance().isActive()};
    }

    IMDeviceErrorOpt startNow(const QString &name) { return start(name); }
    StopResult recordNow(const QString &name, qint64 ms) { return record(name, ms); }
    StopResult stopNow() { return stop(); }
    static IMDeviceErrorOpt play(const QString &path)
    {
        IMDeviceErrorOpt result;
        bool answered = false;
        devices().asyncPlayingWithPath(path, [&](const IMDeviceErrorOpt &error) {
            result = error;
            answered = true;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return answered; }));
        return result;
    }
    QString amrOf(qint64 ms) { return record(QStringLiteral("clip%1").arg(ms), ms).path; }
    void advanceNow(qint64 ms) { advance(ms); }
    QString home() const { return homePath(); }

    std::unique_ptr<support::FedAudio> audio;
};

// ----- recording

// A recording of 3.7 s comes back as the AMR file of the same name in the chat folder under the
// library, with 3 whole seconds; its WAV file is gone and the AMR file holds frames.
TEST_F(ChatDeviceTest, RecordingBecomesAnAmrFileOfWholeSeconds)
{
    const StopResult result = record(QStringLiteral("1700000000123"), 3700);
    ASSERT_FALSE(result.error) << result.error->code;
    EXPECT_EQ(result.path, IMCDDeviceManager::chatBufferPath() + QStringLiteral("/1700000000123.amr"));
    EXPECT_TRUE(result.path.startsWith(homePath() + QStringLiteral("/Library/appdata/chatbuffer/")));
    EXPECT_EQ(result.duration, 3);
    EXPECT_EQ(bufferFiles(), QStringList{QStringLiteral("1700000000123.amr")});
    QFile amr(result.path);
    ASSERT_TRUE(amr.open(QIODevice::ReadOnly));
    const QByteArray bytes = amr.readAll();
    EXPECT_TRUE(bytes.startsWith("#!AMR\n"));
    // 3.7 s of 20 ms frames of a loud tone (12.2 kbit/s: 32 bytes each).
    EXPECT_GT(bytes.size(), 150 * 13);
}

// A cancelled recording and a too-short one stop the microphone at once and leave no file behind; the
// next recording may start at once.
TEST_F(ChatDeviceTest, CancelledAndTooShortRecordingsStopTheMicrophoneAndDeleteTheirFile)
{
    ASSERT_FALSE(start(QStringLiteral("cancelled")));
    advance(2000);
    devices().cancelCurrentRecording();
    EXPECT_FALSE(devices().isRecording());
    EXPECT_TRUE(bufferFiles().isEmpty()) << bufferFiles().join(u',').toStdString();

    const StopResult shortOne = record(QStringLiteral("short"), 600);
    ASSERT_TRUE(shortOne.error);
    EXPECT_EQ(shortOne.error->code, IMDeviceError::RecordTooShort);
    EXPECT_EQ(shortOne.duration, 0);
    EXPECT_TRUE(shortOne.path.isEmpty());
    EXPECT_FALSE(devices().isRecording());
    EXPECT_EQ(devices().imPeekRecorderVoiceMeter(), 0.0);
    advance(1500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bufferFiles().isEmpty()) << bufferFiles().join(u',').toStdString();
    EXPECT_FALSE(start(QStringLiteral("next")));
}

// A microphone that gives nothing makes a WAV file without a sample: no AMR frame can be made, so the
// stop reports the failure, keeps the WAV file and hands out no voice file.
TEST_F(ChatDeviceTest, RecordingWithoutAnAmrFrameFailsAndKeepsTheWav)
{
    AudioRecorder::setInputFactory([] { return std::make_unique<DeadMicrophone>(); });
    const StopResult result = record(QStringLiteral("silent"), 2000);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, IMDeviceError::ConvertToAmrFail);
    EXPECT_TRUE(result.path.isEmpty());
    EXPECT_EQ(bufferFiles(), QStringList{QStringLiteral("silent.wav")});
}

// The conversion runs off the main thread; its answer must come back to the main thread, where the
// chat screen touches its views.
TEST_F(ChatDeviceTest, StopCompletionRunsOnTheMainThread)
{
    const StopResult result = record(QStringLiteral("threaded"), 1500);
    ASSERT_FALSE(result.error);
    EXPECT_TRUE(result.onMainThread);
}

// The meter reads 0 while nothing records and the tone's level (half of full scale: about 0.5)
// while it records.
TEST_F(ChatDeviceTest, MeterFollowsTheRecording)
{
    EXPECT_EQ(devices().imPeekRecorderVoiceMeter(), 0.0);
    ASSERT_FALSE(start(QStringLiteral("meter")));
    advance(200);
    EXPECT_NEAR(devices().imPeekRecorderVoiceMeter(), 0.5, 0.02);
    devices().cancelCurrentRecording();
    EXPECT_EQ(devices().imPeekRecorderVoiceMeter(), 0.0);
}

// ----- the error codes

struct ChatDeviceErrorCase
{
    const char *name;
    int code;
    const char *key;
    // Brings the failure about and returns what the caller was told.
    std::function<IMDeviceErrorOpt(ChatDeviceTest &)> provoke;
};

class ChatDeviceErrorTest : public ChatDeviceTest, public ::testing::WithParamInterface<ChatDeviceErrorCase>
{
};

TEST_P(ChatDeviceErrorTest, ReportsItsCodeAndTheKeysText)
{
    const ChatDeviceErrorCase &c = GetParam();
    const IMDeviceErrorOpt error = c.provoke(*this);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->code, c.code);
    EXPECT_EQ(error->key, QLatin1String(c.key));
    // The domain is the key's display text, not the key.
    EXPECT_EQ(error->domain, QVLocalizedStrings::text(QLatin1String(c.key)));
    EXPECT_NE(error->domain, QLatin1String(c.key));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ChatDeviceErrorTest,
    ::testing::Values(
        ChatDeviceErrorCase{"too short", -100, "error.recordTooShort",
                            [](ChatDeviceTest &t) { return t.recordNow(QStringLiteral("a"), 600).error; }},
        ChatDeviceErrorCase{"missing voice file", -101, "error.initRecorderFail",
                            [](ChatDeviceTest &t) { return t.play(t.home() + QStringLiteral("/gone.amr")); }},
        ChatDeviceErrorCase{"still recording", -102, "error.recordStoping",
                            [](ChatDeviceTest &t) {
                                ChatDeviceTest &self = t;
                                EXPECT_FALSE(self.startNow(QStringLiteral("first")));
                                return self.startNow(QStringLiteral("second"));
                            }},
        ChatDeviceErrorCase{"nothing records", -103, "error.recordNotBegin",
                            [](ChatDeviceTest &t) { return t.stopNow().error; }},
        ChatDeviceErrorCase{"no frame recorded", -104, "error.convertFail",
                            [](ChatDeviceTest &t) {
                                AudioRecorder::setInputFactory(
                                    [] { return std::make_unique<DeadMicrophone>(); });
                                return t.recordNow(QStringLiteral("b"), 1200).error;
                            }},
        ChatDeviceErrorCase{"no file name", 1010, "error.notFound",
                            [](ChatDeviceTest &t) { return t.startNow(QString()); }},
        ChatDeviceErrorCase{"no file to play", 1010, "error.notFound",
                            [](ChatDeviceTest &t) {
                                IMDeviceErrorOpt result;
                                IMAudioPlayerUtil::asyncPlayingWithPath(
                                    t.home() + QStringLiteral("/none.wav"),
                                    [&](const IMDeviceErrorOpt &e) { result = e; });
                                return result;
                            }},
        ChatDeviceErrorCase{"recorder cannot start", 1035, "error.initRecorderFail",
                            [](ChatDeviceTest &t) {
                                AudioRecorder::setInputFactory(
                                    [] { return std::make_unique<BrokenMicrophone>(); });
                                return t.startNow(QStringLiteral("c"));
                            }},
        ChatDeviceErrorCase{"clip cannot play", 1035, "error.initPlayerFail",
                            [](ChatDeviceTest &t) {
                                const QString path = t.home() + QStringLiteral("/noise.amr");
                                QFile wav(t.home() + QStringLiteral("/noise.wav"));
                                EXPECT_TRUE(wav.open(QIODevice::WriteOnly));
                                wav.write("not a sound at all");
                                wav.close();
                                return t.play(path);
                            }},
        ChatDeviceErrorCase{"session refused", 1035, "error.initPlayerFail",
                            [](ChatDeviceTest &) {
                                platform::PrivacyAuthorization::setInstance(
                                    std::make_unique<support::Microphone>(false));
                                return IMCDDeviceManager::sharedInstance().setupAudioSessionCategory(
                                    IMCDDeviceManager::SessionRecording, true);
                            }},
        ChatDeviceErrorCase{"playing fails half way", 1037, "error.palyFail",
                            [](ChatDeviceTest &t) {
                                ChatDeviceTest &self = t;
                                const QString amr = self.amrOf(2000);
                                IMDeviceErrorOpt result;
                                bool answered = false;
                                IMCDDeviceManager::sharedInstance().asyncPlayingWithPath(
                                    amr, [&](const IMDeviceErrorOpt &e) {
                                        result = e;
                                        answered = true;
                                    });
                                EXPECT_TRUE(self.audio->sink);
                                if (self.audio->sink)
                                    self.audio->sink->failAfterFrames(4000);
                                for (int i = 0; i < 40 && !answered; ++i)
                                    self.advanceNow(100);
                                EXPECT_TRUE(answered);
                                return result;
                            }}),
    [](const ::testing::TestParamInfo<ChatDeviceErrorCase> &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ----- the session's kinds

struct ChatSessionCase
{
    const char *name;
    std::function<void(ChatDeviceTest &)> steps;
    AudioSession::Category category;
    bool active;
    int kind;
};

class ChatSessionKindTest : public ChatDeviceTest
{
};

// Where the session stands after each activity: recording holds kind 2, playing kind 1, and every
// stop, end, cancel or refused change leaves idle (ambient, inactive) or the state before.
TEST_F(ChatSessionKindTest, FollowsRecordPlayStopAndFailure)
{
    const QList<ChatSessionCase> cases = {
        {"recording", [](ChatDeviceTest &t) { EXPECT_FALSE(t.startNow(QStringLiteral("r"))); },
         AudioSession::Category::PlayAndRecord, true, 2},
        {"recording stopped",
         [](ChatDeviceTest &t) { EXPECT_FALSE(t.recordNow(QStringLiteral("s"), 1500).error); },
         AudioSession::Category::Ambient, false, 0},
        {"recording cancelled",
         [](ChatDeviceTest &t) {
             EXPECT_FALSE(t.startNow(QStringLiteral("c")));
             IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
         },
         AudioSession::Category::Ambient, false, 0},
        {"recording too short",
         [](ChatDeviceTest &t) { EXPECT_TRUE(t.recordNow(QStringLiteral("q"), 500).error); },
         AudioSession::Category::Ambient, false, 0},
        {"playing",
         [](ChatDeviceTest &t) {
             const QString amr = t.amrOf(1500);
             IMCDDeviceManager::sharedInstance().asyncPlayingWithPath(amr, nullptr);
         },
         AudioSession::Category::Playback, true, 1},
        {"playing to its end",
         [](ChatDeviceTest &t) {
             const QString amr = t.amrOf(1500);
             bool ended = false;
             IMCDDeviceManager::sharedInstance().asyncPlayingWithPath(
                 amr, [&](const IMDeviceErrorOpt &) { ended = true; });
             for (int i = 0; i < 30 && !ended; ++i)
                 t.advanceNow(100);
             EXPECT_TRUE(ended);
         },
         AudioSession::Category::Ambient, false, 0},
        {"playing stopped",
         [](ChatDeviceTest &t) {
             const QString amr = t.amrOf(1500);
             IMCDDeviceManager::sharedInstance().asyncPlayingWithPath(amr, nullptr);
             IMCDDeviceManager::sharedInstance().stopPlaying();
         },
         AudioSession::Category::Ambient, false, 0},
        {"recording refused by the microphone",
         [](ChatDeviceTest &t) {
             platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(false));
             t.startNow(QStringLiteral("refused"));
         },
         AudioSession::Category::Ambient, false, 0},
    };
    for (const ChatSessionCase &c : cases) {
        SCOPED_TRACE(c.name);
        IMCDDeviceManager::resetSharedInstance();
        AudioSession::instance().reset();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        c.steps(*this);
        EXPECT_EQ(int(session().category), int(c.category));
        EXPECT_EQ(session().active, c.active);
        EXPECT_EQ(devices().currentSessionKind(), c.kind);
        EXPECT_EQ(devices().currentSessionActive(), c.active);
        devices().cancelCurrentRecording();
        devices().stopPlaying();
    }
}

// A refused change leaves the session and the manager's note of it where they were: playing stays
// playing when a recording kind is refused.
TEST_F(ChatSessionKindTest, RefusedChangeKeepsTheKindBefore)
{
    ASSERT_FALSE(devices().setupAudioSessionCategory(IMCDDeviceManager::SessionPlaying, true));
    platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(false));
    EXPECT_TRUE(devices().setupAudioSessionCategory(IMCDDeviceManager::SessionRecording, true));
    EXPECT_EQ(int(session().category), int(AudioSession::Category::Playback));
    EXPECT_TRUE(session().active);
    EXPECT_EQ(devices().currentSessionKind(), int(IMCDDeviceManager::SessionPlaying));
    EXPECT_TRUE(devices().currentSessionActive());
}

// ----- playing

// A second voice started while one plays stops the first without its completion and keeps the session
// active; the WAV file made for playing stays beside its AMR file.
TEST_F(ChatSessionKindTest, SecondVoiceReplacesTheFirst)
{
    const QString first = amrOf(1500);
    const QString second = amrOf(2500);
    int firstEnded = 0;
    int secondEnded = 0;
    devices().asyncPlayingWithPath(first, [&](const IMDeviceErrorOpt &) { ++firstEnded; });
    EXPECT_TRUE(devices().isPlaying());
    devices().asyncPlayingWithPath(second, [&](const IMDeviceErrorOpt &) { ++secondEnded; });
    EXPECT_TRUE(session().active);
    for (int i = 0; i < 40 && secondEnded == 0; ++i)
        advance(100);
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(secondEnded, 1);
    EXPECT_TRUE(QFileInfo::exists(QString(second).replace(QStringLiteral(".amr"), QStringLiteral(".wav"))));
    EXPECT_FALSE(session().active);
}

// A voice clip is decoded next to its file, so that file must lie inside the app home: a stored path
// an older version made from a peer's message id could point anywhere the user may write. A clip
// outside the home does not play, and nothing is written beside it.
TEST_F(ChatSessionKindTest, AClipOutsideTheHomeIsNotDecodedBesideIt)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outside = elsewhere.path() + QStringLiteral("/clip.amr");
    ASSERT_TRUE(QFile::copy(amrOf(1500), outside));
    for (const QString &path :
         {outside, homePath() + QStringLiteral("/Library/../../") + QFileInfo(elsewhere.path()).fileName() +
                       QStringLiteral("/clip.amr")}) {
        SCOPED_TRACE(path.toStdString());
        const IMDeviceErrorOpt error = play(path);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, IMDeviceError::ConvertToWavFail);
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("clip.amr")});
        EXPECT_FALSE(devices().isPlaying());
    }
}

// ----- proximity and reminders

struct ChatProximityEar : IMCDDeviceManagerDelegate
{
    QList<bool> heard;
    void proximitySensorChanged(bool isCloseToUser) override { heard << isCloseToUser; }
};

// With a sensor, covering and uncovering it reach the delegate only while monitoring is on, and playing
// moves to the earpiece at the ear; disabling forgets the closeness. Without a sensor nothing can be
// enabled.
TEST_F(ChatDeviceTest, ProximitySensorMovesPlaybackToTheEarpiece)
{
    auto sensor = std::make_unique<platform::media::ManualProximitySensor>();
    platform::media::ManualProximitySensor *hand = sensor.get();
    platform::media::ProximitySensor::setInstance(std::move(sensor));
    IMCDDeviceManager::resetSharedInstance();
    ChatProximityEar ear;
    devices().setDelegate(&ear);
    ASSERT_TRUE(devices().isSupportProximitySensor());
    EXPECT_FALSE(devices().isProximitySensorEnabled());
    hand->setNear(true);
    EXPECT_TRUE(ear.heard.isEmpty());

    // Switched on while covered, the sensor reports at once.
    ASSERT_TRUE(devices().enableProximitySensor());
    ASSERT_FALSE(devices().setupAudioSessionCategory(IMCDDeviceManager::SessionPlaying, true));
    hand->setNear(false);
    hand->setNear(true);
    EXPECT_EQ(ear.heard, (QList<bool>{true, false, true}));
    devices().routeSpeakerToEarpiece(devices().isCloseToUser());
    EXPECT_EQ(AudioSession::instance().route(), AudioSession::Route::Earpiece);
    devices().routeSpeakerToEarpiece(false);
    EXPECT_EQ(AudioSession::instance().route(), AudioSession::Route::Loudspeaker);
    EXPECT_TRUE(devices().disableProximitySensor());
    EXPECT_FALSE(devices().isCloseToUser());
    devices().setDelegate(nullptr);

    platform::media::ProximitySensor::setInstance(nullptr);
    IMCDDeviceManager::resetSharedInstance();
    EXPECT_FALSE(devices().isSupportProximitySensor());
    EXPECT_FALSE(devices().enableProximitySensor());
    EXPECT_FALSE(devices().disableProximitySensor());
}

// Two new-message sounds in a row get two ids and each is let go when it ends; a vibration counts as an
// event.
TEST_F(ChatDeviceTest, NewMessageSoundsEndOnTheirOwn)
{
    const quint32 first = devices().playNewMessageSound();
    const quint32 second = devices().playNewMessageSound();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(devices().soundsPlaying(), 2);
    EXPECT_TRUE(QFileInfo::exists(IMCDDeviceManager::newMessageSoundPath()));
    advance(1000);
    EXPECT_EQ(devices().soundsPlaying(), 0);
    devices().playVibration();
    EXPECT_EQ(devices().vibrationCount(), 1);
}

} // namespace
