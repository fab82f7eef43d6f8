#include <cstdlib>
#include <memory>
#include <ostream>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/foundation/DesktopPrivacyAuthorization.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MediaDevicesLoader.h"
#include "platform/media/MicrophoneAudioInput.h"
#include "platform/media/SystemAudioOutput.h"
#include "platform/media/SystemMoviePlayback.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::AuthorizationStatus;
using platform::PrivacyAuthorization;
using platform::media::MediaDevicesLoader;

namespace {

const QString kNoPlugin = QStringLiteral("audio and video devices unavailable");

// A microphone the user has allowed or refused.
class MediaDevicesMicrophone : public PrivacyAuthorization
{
public:
    explicit MediaDevicesMicrophone(AuthorizationStatus status) : m_status(status) {}
    QString systemVersion() const override { return QStringLiteral("12"); }
    AuthorizationStatus photoLibraryStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus cameraStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus microphoneStatus() const override { return m_status; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override
    {
        answer(m_status == AuthorizationStatus::Authorized);
    }
    QUrl applicationSettingsUrl() const override { return {}; }

private:
    AuthorizationStatus m_status;
};

class MediaDevicesTest : public ::testing::Test
{
protected:
    void TearDown() override { PrivacyAuthorization::setInstance(nullptr); }
};

} // namespace

// The process's loader finds the plugin the build put beside the test programs, and the plugin makes
// inputs and outputs. A plugin that did not serve the interface, or a build that left it elsewhere,
// fails here.
TEST_F(MediaDevicesTest, DefaultPlacesFindTheBuiltPlugin)
{
    MediaDevicesLoader loader(MediaDevicesLoader::defaultCandidates());
    platform::media::MediaDevices *devices = loader.devices();
    ASSERT_NE(devices, nullptr) << loader.errorString().toStdString();
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_NE(devices->createAudioInput(), nullptr);
    EXPECT_NE(devices->createAudioOutput(), nullptr);
    EXPECT_NE(devices->createMoviePlayback(), nullptr);
}

// Without the plugin, recording and playing fail with a reason that says so, after one warning, and
// nothing crashes. A refused microphone is refused before the plugin is tried, so a user who said no
// does not pay for loading it.
TEST_F(MediaDevicesTest, WithoutThePluginRecordingAndPlayingFailClearly)
{
    MediaDevicesLoader missing({QStringLiteral("/nowhere/libmultimedia.so")});
    PrivacyAuthorization::setInstance(std::make_unique<MediaDevicesMicrophone>(AuthorizationStatus::Denied));
    platform::media::MicrophoneAudioInput refused(&missing);
    QString reason;
    EXPECT_FALSE(refused.start(
        8000, 1, [](const qint16 *, qsizetype) {}, &reason));
    EXPECT_EQ(reason, "the microphone is not authorised");
    EXPECT_TRUE(missing.errorString().isEmpty()) << "the plugin was tried for a refused microphone";

    support::ExpectWarning warning(kNoPlugin);
    PrivacyAuthorization::setInstance(
        std::make_unique<MediaDevicesMicrophone>(AuthorizationStatus::Authorized));
    platform::media::MicrophoneAudioInput input(&missing);
    reason.clear();
    EXPECT_FALSE(input.start(
        8000, 1, [](const qint16 *, qsizetype) {}, &reason));
    EXPECT_TRUE(reason.contains("multimedia plugin did not load")) << reason.toStdString();
    input.stop();

    platform::media::SystemAudioOutput output(&missing);
    platform::media::PcmAudio audio{8000, 1, QVector<qint16>(800, 0)};
    bool finished = false;
    reason.clear();
    EXPECT_FALSE(output.start(
        audio, [&finished](bool) { finished = true; }, &reason));
    EXPECT_TRUE(reason.contains("multimedia plugin did not load")) << reason.toStdString();
    EXPECT_EQ(output.playedFrames(), 0);
    output.stop();
    EXPECT_FALSE(finished);

    platform::media::SystemMoviePlayback movie(&missing);
    int changes = 0;
    movie.setHandlers({{}, [&changes] { ++changes; }});
    movie.setSource(QUrl(QStringLiteral("http://127.0.0.1:9/a.mp4")));
    movie.play();
    EXPECT_EQ(movie.state(), platform::media::MoviePlayback::State::Failed);
    EXPECT_TRUE(movie.errorString().contains("multimedia plugin did not load"))
        << movie.errorString().toStdString();
    EXPECT_EQ(changes, 1) << "the player is told, so that it shows the failure";
    EXPECT_EQ(warning.count(), 1);
}

// A desktop without the plugin knows of no camera or microphone: both are restricted and there is no
// record permission to ask for. It runs in a fresh process (a death test that ends cleanly), as the
// process's loader may have loaded the plugin in an earlier test.
TEST_F(MediaDevicesTest, DesktopWithoutThePluginHasNoDevices)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv(MediaDevicesLoader::kPathVariable, "/nowhere/libmultimedia.so");
            support::ExpectWarning warning(kNoPlugin);
            platform::DesktopPrivacyAuthorization desktop;
            const bool restricted = desktop.microphoneStatus() == AuthorizationStatus::Restricted &&
                                    desktop.cameraStatus() == AuthorizationStatus::Restricted &&
                                    !desktop.canRequestRecordPermission();
            bool answered = false;
            bool granted = true;
            desktop.requestRecordPermission([&](bool allowed) {
                answered = true;
                granted = allowed;
            });
            const bool ok = restricted && answered && !granted && warning.count() == 1;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

struct UndecodableMovie
{
    const char *scenario;
    QByteArray bytes;
};

void PrintTo(const UndecodableMovie &c, std::ostream *os)
{
    *os << c.scenario;
}

class UndecodableMovieTest : public support::AppHomeFixture,
                             public ::testing::WithParamInterface<UndecodableMovie>
{
};

} // namespace

// A file the decoder refuses (a download that is no movie) fails with the decoder's reason, and the
// failure stands through play(): the player shows "无法播放此影片" instead of loading for ever. Would
// catch a failure that setSource or play() overwrites with Stopped or Loading.
TEST_P(UndecodableMovieTest, FailsAndStaysFailed)
{
    const UndecodableMovie &c = GetParam();
    const QString path = QDir(homePath()).filePath(QStringLiteral("stand-in.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    MediaDevicesLoader loader(MediaDevicesLoader::defaultCandidates());
    ASSERT_NE(loader.devices(), nullptr) << loader.errorString().toStdString();
    std::unique_ptr<platform::media::MoviePlayback> movie = loader.devices()->createMoviePlayback();
    ASSERT_NE(movie, nullptr);
    using State = platform::media::MoviePlayback::State;
    QList<State> states;
    movie->setHandlers({{}, [&] { states << movie->state(); }});

    movie->setSource(QUrl::fromLocalFile(path));
    movie->play();
    QINDRA_PUMP_UNTIL(movie->state() == State::Failed);
    EXPECT_FALSE(movie->errorString().isEmpty());
    movie->play();
    support::pumpEvents();
    EXPECT_EQ(movie->state(), State::Failed) << "a second play() forgot the failure";
    EXPECT_EQ(states.last(), State::Failed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UndecodableMovieTest,
    ::testing::Values(UndecodableMovie{"noise", QByteArray(20 * 1024, '\x5a')},
                      UndecodableMovie{"empty", QByteArray()},
                      UndecodableMovie{"an MP4 without its movie box", QByteArray("\0\0\0\x18"
                                                                                  "ftypmp42\0\0\0\0mp42isom",
                                                                                  24) +
                                                                           QByteArray("\0\0\x40\x08"
                                                                                      "mdat",
                                                                                      8) +
                                                                           QByteArray(0x4000, '\x11')},
                      UndecodableMovie{"a web page", QByteArray("<html><body>404</body></html>")}));
