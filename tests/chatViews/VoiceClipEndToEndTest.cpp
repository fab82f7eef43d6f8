// Recording, conversion, upload, download and playback of voice clips together, in a window, against
// the in-process simulated server: the way a chat or a notice uses the media layer.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "chatViews/VoiceConvert/IMVoiceConverter.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

using platform::media::AudioPlayer;
using platform::media::AudioRecorder;
using platform::media::FedAudioInput;
using platform::media::RecordingAudioOutput;
using platform::ui::Button;
using platform::ui::Control;

namespace {
// The client is given this path as it stands, while the simulator's route needs "brell_spring/"
// put in front of it.
const QString kUploadRoute = QStringLiteral("rest/voiceProbe");
const QString kServedAmr = QStringLiteral("file/voiceProbe/voice.amr");

// A tiny screen: holding its button records, releasing it stops; a label tells what happened.
class VoiceProbeController : public platform::ui::ViewController
{
public:
    VoiceProbeController(QString path, AudioRecorder::Settings settings)
        : m_path(std::move(path)), m_settings(settings)
    {
    }

    // Null until viewDidLoad() has run, so the screen must be shown before a caller presses the
    // button.
    Button *recordButton() const { return m_button; }
    QString status() const { return m_status ? m_status->text() : QString(); }
    bool isFinished() const { return m_finished; }

protected:
    void viewDidLoad() override
    {
        m_button = new Button(QRectF(20, 100, 335, 44), view());
        m_button->setTitle(QStringLiteral("按住说话"));
        m_status = new platform::ui::Label(QRectF(20, 160, 335, 30), view());
        m_button->addTarget(
            this, [this] { start(); }, Control::TouchDown);
        m_button->addTarget(
            this, [this] { stop(); }, Control::TouchUpInside);
    }

private:
    // Makes a new recorder for each press and clears the flag left by the press before. The label
    // ends up with "recording" or with the error text that record() filled in, so a failed start
    // can be read from status().
    void start()
    {
        m_recorder = std::make_unique<AudioRecorder>(m_path, m_settings);
        m_finished = false;
        QString error;
        m_status->setText(m_recorder->record(&error) ? QStringLiteral("recording") : error);
    }
    // Needs a start() before it, since it uses the recorder made there. The result comes through
    // the callback, which sets the flag and the text together, so a caller that polls isFinished()
    // also finds the final text.
    void stop()
    {
        m_recorder->stop([this](bool ok, const QString &path) {
            m_finished = true;
            m_status->setText(ok ? QStringLiteral("%1 bytes").arg(QFileInfo(path).size())
                                 : QStringLiteral("failed"));
        });
    }

    QString m_path;
    AudioRecorder::Settings m_settings;
    // Held as a member because the recording goes on after start() returns, and stop() needs the
    // same recorder.
    std::unique_ptr<AudioRecorder> m_recorder;
    Button *m_button = nullptr;
    platform::ui::Label *m_status = nullptr;
    bool m_finished = false;
};

class VoiceClipEndToEndTest : public support::SimServerFixture
{
protected:
    // The base fixture goes first because the sign-in and the routes below use its server. If the
    // sign-in comes back empty, the fatal assertion ends the set-up and GoogleTest skips the test
    // body.
    void SetUp() override
    {
        support::SimServerFixture::SetUp();
        AudioRecorder::setInputFactory([] { return FedAudioInput::tone(440.0, 0.5); });
        AudioPlayer::setOutputFactory([this] {
            auto output = std::make_unique<RecordingAudioOutput>();
            // Ownership leaves with the returned pointer; this plain one only watches the newest
            // output, so it may be read only while that output is still alive.
            sink = output.get();
            return output;
        });
        const QVariantMap answer =
            sim().signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher, sim::demo::kSchoolA);
        ASSERT_FALSE(answer.isEmpty());
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
        // The upload route keeps the clip and answers with its size; the file area serves it back.
        simServer().addRoute(
            QStringLiteral("POST"), QStringLiteral("brell_spring/") + kUploadRoute,
            [this](const sim::SimRequest &request) {
                // Keeps the data of a file part named "description" and passes over the other
                // fields. A clip sent as an ordinary form value would leave `uploaded` empty, and
                // the size in the answer would be 0.
                for (const sim::SimPart &part : request.parts)
                    if (part.name == QStringLiteral("description") && part.isFile())
                        uploaded = part.data;
                return sim::SimResponse::json(QJsonObject{{"size", qint64(uploaded.size())}});
            });
        simServer().addRoute(
            QStringLiteral("GET"), QStringLiteral("brell_spring/file/voiceProbe/:name"),
            [this](const sim::SimRequest &request) {
                // "voice.amr" gets the clip a test put into `served`; any other name gets the last
                // upload. Empty bytes become a not-found answer, so a download made too early
                // fails on its status instead of passing with no data.
                const QByteArray bytes =
                    request.arg(QStringLiteral("name")) == QStringLiteral("voice.amr") ? served : uploaded;
                return bytes.isEmpty() ? sim::SimResponse::notFound()
                                       : sim::SimResponse::bytes("application/octet-stream", bytes);
            },
            sim::SimAccess::File);
        window = std::make_unique<platform::ui::Window>();
    }
    void TearDown() override
    {
        window.reset();
        // The factories are static and outlive the fixture, and the output factory captures
        // `this`. Left in place, it would write to a destroyed fixture when a later test made a
        // player.
        AudioRecorder::setInputFactory(nullptr);
        AudioPlayer::setOutputFactory(nullptr);
        support::SimServerFixture::TearDown();
    }

    // Shows a probe screen that records to `path`, holds its button for `msecs` and waits for the stop.
    void recordOnScreen(const QString &path, AudioRecorder::Settings settings, qint64 msecs)
    {
        auto *probe = new VoiceProbeController(path, settings);
        window->setRootViewController(probe);
        window->makeKeyAndVisible();
        probe->recordButton()->sendActions(Control::TouchDown);
        EXPECT_EQ(probe->status(), QStringLiteral("recording"));
        // The clock is moved by hand, so the clip's length follows from `msecs` and not from how
        // long the test takes: 2500 gives 2.5 s of samples.
        advance(msecs);
        probe->recordButton()->sendActions(Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(probe->isFinished());
        EXPECT_EQ(probe->status(), QStringLiteral("%1 bytes").arg(QFileInfo(path).size()));
    }

    QByteArray download(const QString &address)
    {
        platform::HttpRequestPtr request = platform::HttpRequest::create(QUrl(address));
        bool done = false;
        // Both outcomes set `done`, so a failed request ends the wait at once; the state and
        // status checks below then tell which outcome it was.
        request->setFinishedHandler([&] { done = true; });
        request->setFailedHandler([&] { done = true; });
        request->start();
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
        EXPECT_EQ(request->state(), platform::HttpRequest::State::Finished);
        EXPECT_EQ(request->responseStatusCode(), 200);
        return request->responseData();
    }

    // Plays `bytes` on the recording sink as the clock moves; returns whether it finished well.
    bool playToTheEnd(AudioPlayer &player, const QByteArray &bytes)
    {
        // A list rather than a flag, so that a handler called twice is noticed as well as one
        // never called. With no call at all, value(0, false) makes the result false.
        QList<bool> finished;
        player.setFinishedHandler([&](bool ok) { finished.append(ok); });
        QString error;
        EXPECT_TRUE(player.playData(bytes, &error)) << error.toStdString();
        // The duration is in seconds and known once playData() has taken the clip; 100 ms are
        // added to pass the end, so 2.5 s moves the clock by 2600 ms.
        advance(qint64(player.duration() * 1000) + 100);
        EXPECT_EQ(finished.size(), 1);
        return finished.value(0, false);
    }

    QString chatBuffer() const
    {
        const QString folder = homePath() + QStringLiteral("/Library/appdata/chatbuffer");
        QDir().mkpath(folder);
        return folder;
    }

    std::unique_ptr<platform::ui::Window> window;
    RecordingAudioOutput *sink = nullptr;
    QByteArray uploaded;
    QByteArray served;
};
} // namespace

// The chat's voice road: 2.5 s recorded from the fed tone become a 4,006-byte AMR file and back a
// 40,048-byte WAV file, which plays for exactly its 2.5 s.
TEST_F(VoiceClipEndToEndTest, WavRecordingConvertsBothWays)
{
    const QString wav = chatBuffer() + QStringLiteral("/17000000001234.wav");
    recordOnScreen(wav, {}, 2500);
    // A 44-byte header, then 2.5 s at 8,000 samples a second and 2 bytes a sample: 20,000 samples,
    // 40,000 bytes.
    EXPECT_EQ(QFileInfo(wav).size(), 44 + 40000);
    const QString amr = chatBuffer() + QStringLiteral("/17000000001234.amr");
    ASSERT_EQ(IMVoiceConverter::wavToAmr(wav, amr), 0);
    // The 6-byte AMR file header and 125 frames of 20 ms, each 32 bytes: 6 + 125 * 32 = 4006.
    EXPECT_EQ(QFileInfo(amr).size(), 4006);
    const QString back = chatBuffer() + QStringLiteral("/played.wav");
    ASSERT_EQ(IMVoiceConverter::amrToWav(amr, back), 0);
    // The same 40,000 sample bytes as recorded, behind 48 other bytes instead of the recorder's
    // 44; the sizes of the two WAV files are therefore not equal.
    EXPECT_EQ(QFileInfo(back).size(), 40048);

    AudioPlayer player;
    QFile file(back);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(playToTheEnd(player, file.readAll()));
    EXPECT_EQ(sink->played().frameCount(), 20000);
}

// The class chat's road: an AAC clip (44,100 Hz, two channels) recorded on the screen goes up with the
// class-chat sender as a voice message, comes back down from the file area byte for byte and plays to
// its end, within one AAC frame of what was recorded. An AMR clip served by the file area plays too.
TEST_F(VoiceClipEndToEndTest, AacClipUploadsDownloadsAndPlays)
{
    const QString aac = platform::AppHome::tmpPath() + QStringLiteral("/Audio3.aac");
    recordOnScreen(aac, {AudioRecorder::Format::Aac, 44100, 2}, 3000);
    QFile file(aac);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    // An empty clip would make the comparisons below meaningless, since two empty arrays are
    // equal.
    ASSERT_FALSE(recorded.isEmpty());

    HSHttpClient client;
    QVariant answer;
    bool failed = false;
    // The byte array has to travel as a file part, because the route ignores a "description" that
    // is not one. Either handler ends the wait below.
    client.sendDataWithUrlString(
        kUploadRoute, {{"classesId", sim::demo::kClassA1}, {"type", 2}, {"description", recorded}},
        [&](const QVariant &a) { answer = a; }, [&](const platform::HttpError &) { failed = true; });
    QINDRA_PUMP_UNTIL(answer.isValid() || failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(answer.toMap().value(QStringLiteral("size")).toLongLong(), recorded.size());
    EXPECT_EQ(uploaded, recorded);

    // The name "clip.aac" is not special to the file route, which answers with what was just
    // uploaded.
    const QByteArray downloaded =
        download(QVConfigrationTool::schoolRoot() + QStringLiteral("file/voiceProbe/clip.aac"));
    ASSERT_EQ(downloaded, recorded);
    AudioPlayer player;
    EXPECT_TRUE(playToTheEnd(player, downloaded));
    EXPECT_EQ(player.kind(), platform::media::AudioContent::Kind::Aac);
    EXPECT_EQ(sink->played().channels, 2);
    // 3 s at 44,100 Hz are 132,300 frames, which is no multiple of AAC's 1,024-sample frame; the
    // count may therefore lie between 131,276 and 133,324.
    EXPECT_NEAR(double(sink->played().frameCount()), 3.0 * 44100, 1024.0);

    const QString wav = chatBuffer() + QStringLiteral("/served.wav");
    recordOnScreen(wav, {}, 1000);
    const QString amr = chatBuffer() + QStringLiteral("/served.amr");
    ASSERT_EQ(IMVoiceConverter::wavToAmr(wav, amr), 0);
    QFile amrFile(amr);
    ASSERT_TRUE(amrFile.open(QIODevice::ReadOnly));
    // Must be set before the download, as the route answers not found while it is empty.
    served = amrFile.readAll();
    const QByteArray fetched = download(QVConfigrationTool::schoolRoot() + kServedAmr);
    EXPECT_EQ(fetched, served);
    // The player that has just played AAC is used again, so the kind has to change with the new
    // content, and the 8,000 frames are those of the one-second AMR clip alone.
    EXPECT_TRUE(playToTheEnd(player, fetched));
    EXPECT_EQ(player.kind(), platform::media::AudioContent::Kind::AmrNb);
    EXPECT_EQ(sink->played().frameCount(), 8000);
}
