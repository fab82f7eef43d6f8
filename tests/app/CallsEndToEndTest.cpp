// Calls in the running app: the parent 13800000002 signed in with the local IM client, the teacher
// 王丽 a second local client on the same IM service, driven by the test. The teacher calls the parent,
// the parent calls the teacher from the chat, incoming calls that cannot be taken are ended, and a
// video call hands the test camera's frames, turned, to the call engine.
#include <QPointer>

#include <gtest/gtest.h>

#include "ImEventsFixture.h"
#include "core/chat/CallVideoFrames.h"
#include "platform/media/ManualFrontCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CallVideoView.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/LogCapture.h"

namespace {

using platform::ImCallSession;
using platform::LocalImClient;
using platform::media::AudioSession;
using platform::ui::Control;

class CallsEndToEndTest : public test::ImEventsFixture
{
protected:
    static void press(platform::ui::Button *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->isHidden()) << "the button is not in the panel";
        button->sendActions(Control::TouchUpInside);
    }
    // Which of the call buttons the panel shows.
    static QString shownButtons(CallViewController *screen)
    {
        QStringList shown;
        const QList<QPair<QString, platform::ui::Button *>> buttons = {
            {"answer", screen->answerButton()},
            {"reject", screen->rejectButton()},
            {"hangup", screen->hangupButton()},
            {"silence", screen->silenceButton()},
            {"speaker", screen->speakerOutButton()}};
        for (const auto &[name, button] : buttons)
            if (!button->isHidden())
                shown << name;
        return shown.join(' ');
    }
    // The call screen once its view is built.
    CallViewController *shownCallScreen() const
    {
        CallViewController *screen = callScreen();
        return screen && screen->statusLabel() ? screen : nullptr;
    }
    // The teacher calls the parent; the call screen opens over the frame.
    CallViewController *teacherCalls(int type, ImCallSession *session)
    {
        const LocalImClient::CallStart start = type == ImCallSession::Video
                                                   ? m_teacher->makeVideoCall(kParent, 50)
                                                   : m_teacher->makeVoiceCall(kParent, 50);
        EXPECT_FALSE(start.error);
        *session = start.session;
        EXPECT_TRUE(support::pumpUntil([&] { return shownCallScreen() != nullptr; }));
        return callScreen();
    }
};

// The teacher calls: the call screen waits with answer and reject, the open chat with the teacher
// turns invisible; answering connects both sides, the time runs unpadded, silence and loudspeaker
// toggle; the teacher hangs up: "call.over" is stored once in the conversation with the teacher and
// shown in that chat only, the screen closes and stops watching phone calls, "callControllerClose"
// comes once, and the delegate takes the next call, which a phone call ends.
// Would catch the delegate missing the second call (not listening again), the summary stored twice or
// in the wrong chat, a padded duration, a phone-call watch that outlives its screen.
TEST_F(CallsEndToEndTest, TeacherCallsAndHangsUp)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    ChatViewController *otherChat = openChat("2002");
    ChatViewController *chat = openChat(kTeacher);
    const int chatRows = int(chat->dataSource().size());
    const int otherRows = int(otherChat->dataSource().size());

    ImCallSession session;
    CallViewController *screen = teacherCalls(ImCallSession::Voice, &session);
    ASSERT_NE(screen, nullptr);
    const QPointer<CallViewController> watched(screen);
    EXPECT_TRUE(screen->isIncoming());
    EXPECT_EQ(screen->chatter(), kTeacher);
    EXPECT_EQ(screen->statusLabel()->text(), text("call.waiting"));
    EXPECT_EQ(shownButtons(screen), "answer reject");
    EXPECT_TRUE(screen->timeLabel()->text().isEmpty());
    EXPECT_TRUE(chat->isInvisible());
    EXPECT_EQ(screen->openGLView(), nullptr) << "a voice call has no video parts";
    EXPECT_EQ(m_phones->watchCount(), 1);

    press(screen->answerButton());
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("6:0"));
    QINDRA_PUMP_UNTIL(screen->statusLabel()->text() == text("call.speak.direct"));
    EXPECT_EQ(shownButtons(screen), "hangup silence speaker");
    EXPECT_EQ(AudioSession::instance().category(), AudioSession::Category::PlayAndRecord);
    advance(5000);
    EXPECT_EQ(screen->timeLabel()->text(), "00:5");
    advance(60000);
    EXPECT_EQ(screen->timeLabel()->text(), "1:5");

    press(screen->silenceButton());
    EXPECT_TRUE(screen->silenceButton()->isSelected());
    EXPECT_TRUE(m_im->isCallSilenced(session.sessionId));
    press(screen->silenceButton());
    EXPECT_FALSE(m_im->isCallSilenced(session.sessionId));
    press(screen->speakerOutButton());
    EXPECT_TRUE(screen->speakerOutButton()->isSelected());
    EXPECT_EQ(AudioSession::instance().route(), AudioSession::Route::Loudspeaker);
    press(screen->speakerOutButton());
    EXPECT_FALSE(screen->speakerOutButton()->isSelected());
    EXPECT_EQ(AudioSession::instance().route(), AudioSession::Route::Earpiece);

    ASSERT_FALSE(m_teacher->endCall(session.sessionId, ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(callScreen() == nullptr && m_closes == 1);
    QINDRA_PUMP_UNTIL(watched.isNull());
    EXPECT_EQ(storedTexts(kTeacher).count(text("call.over")), 1)
        << storedTexts(kTeacher).join('|').toStdString();
    EXPECT_TRUE(storedTexts("2002").isEmpty());
    ASSERT_EQ(int(chat->messages().size()), chatRows + 1);
    EXPECT_EQ(chat->messages().last().bodies.first().text, text("call.over"));
    EXPECT_EQ(int(otherChat->dataSource().size()), otherRows);
    EXPECT_FALSE(chat->isInvisible());
    EXPECT_EQ(m_phones->watchCount(), 0) << "the closed screen still watches phone calls";
    m_phones->simulateCallState(platform::PhoneCallCenter::CallState::Incoming);
    support::pumpEvents();
    EXPECT_EQ(m_closes, 1);

    // The next call reaches the delegate, which opens a new screen; a phone call coming in ends it
    // and closes the screen at once, without a summary.
    teacherEar.states.clear();
    CallViewController *next = teacherCalls(ImCallSession::Voice, &session);
    ASSERT_NE(next, nullptr);
    support::LogCapture console;
    m_phones->simulateCallState(platform::PhoneCallCenter::CallState::Incoming);
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
    QINDRA_PUMP_UNTIL(callScreen() == nullptr && m_closes == 2);
    support::pumpEvents();
    EXPECT_EQ(m_closes, 2);
    EXPECT_EQ(console.text(), QString()) << "a phone call ending a call is no news for the console";
    EXPECT_EQ(storedTexts(kTeacher), QStringList{text("call.over")});
}

// The parent calls from the chat's more panel; how the teacher's side ends the call gives the summary:
// a rejection "call.rejected", a busy teacher "call.in", no answer within 50 s "call.over". Each call
// closes the screen, and the next one starts again from the panel.
// Would catch the reasons read the wrong way, a time-out other than 50 s, or a delegate that stays
// deaf after the first call.
TEST_F(CallsEndToEndTest, ParentCallsFromTheChat)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    ChatViewController *chat = openChat(kTeacher);
    std::unique_ptr<LocalImClient> other = signedInClient("2002");

    enum class Ending { Reject, Busy, NoAnswer };
    const struct
    {
        Ending ending;
        const char *summary;
    } cases[] = {
        {Ending::Reject, "call.rejected"},
        {Ending::Busy, "call.in"},
        {Ending::NoAnswer, "call.over"},
    };
    int closes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        teacherEar.states.clear();
        QString busyCall;
        if (c.ending == Ending::Busy) {
            busyCall = other->makeVoiceCall(kTeacher, 50).session.sessionId;
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
            ASSERT_FALSE(m_teacher->answerCall(busyCall));
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("6:0"));
        }
        const int before = int(chat->messages().size());
        chat->moreViewAudioCallAction(nullptr);
        QINDRA_PUMP_UNTIL(shownCallScreen() != nullptr);
        CallViewController *screen = callScreen();
        EXPECT_FALSE(screen->isIncoming());
        EXPECT_EQ(screen->statusLabel()->text(), text("call.connecting"));
        EXPECT_EQ(shownButtons(screen), "hangup");
        const QString id = screen->callSession().sessionId;
        switch (c.ending) {
        case Ending::Reject:
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
            ASSERT_FALSE(m_teacher->endCall(id, ImCallSession::Reject));
            break;
        case Ending::Busy:
            break;
        case Ending::NoAnswer:
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
            advance(49 * 1000);
            support::pumpEvents();
            ASSERT_NE(callScreen(), nullptr) << "ended before 50 s";
            advance(1000);
            break;
        }
        QINDRA_PUMP_UNTIL(callScreen() == nullptr && m_closes == closes + 1);
        closes = m_closes;
        ASSERT_EQ(int(chat->messages().size()), before + 1);
        EXPECT_EQ(chat->messages().last().bodies.first().text, text(c.summary));
        if (!busyCall.isEmpty()) {
            ASSERT_FALSE(other->endCall(busyCall, ImCallSession::Hangup));
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
        }
    }
    EXPECT_EQ(storedTexts(kTeacher),
              (QStringList{text("call.rejected"), text("call.in"), text("call.over")}));
}

// Incoming calls that cannot be taken end with reason 3 and open no screen: one while the chat's
// picker is up, a video call while the app is not active, a call the user refuses the microphone for
// (asked first, as it was undecided). A crash that left the picker flag on does not refuse calls
// after the next start. Would catch the flag surviving the start, a refusal that still opens the
// screen, or the microphone read as allowed while undecided.
TEST_F(CallsEndToEndTest, CallsThatCannotBeTakenEnd)
{
    support::defaults().setBool(true, QVDefaultsKeys::kIsShowPickerKey);
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    EXPECT_FALSE(support::defaults().boolForKey(QVDefaultsKeys::kIsShowPickerKey));

    const auto refused = [&](int type) {
        teacherEar.states.clear();
        const QString id = (type == ImCallSession::Video ? m_teacher->makeVideoCall(kParent, 50)
                                                         : m_teacher->makeVoiceCall(kParent, 50))
                               .session.sessionId;
        EXPECT_TRUE(support::pumpUntil([&] { return teacherEar.states.contains("0:3"); }));
        EXPECT_EQ(callScreen(), nullptr);
        return !id.isEmpty();
    };

    support::defaults().setBool(true, QVDefaultsKeys::kIsShowPickerKey);
    EXPECT_TRUE(refused(ImCallSession::Voice)) << "picker up";
    support::defaults().setBool(false, QVDefaultsKeys::kIsShowPickerKey);

    m_delegate->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(refused(ImCallSession::Video)) << "inactive";
    m_delegate->applicationStateChanged(Qt::ApplicationActive);

    m_privacy->microphone = platform::AuthorizationStatus::NotDetermined;
    teacherEar.states.clear();
    m_teacher->makeVoiceCall(kParent, 50);
    QINDRA_PUMP_UNTIL(m_privacy->waiting.size() == 1);
    support::pumpEvents();
    EXPECT_EQ(callScreen(), nullptr) << "opened before the microphone was allowed";
    m_privacy->decide(false);
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
    EXPECT_EQ(callScreen(), nullptr);
    EXPECT_TRUE(alertTitles().contains(text("setting.microphoneNoAuthority")));
    EXPECT_EQ(m_closes, 0);
}

// An undecided microphone is asked before an outgoing call: allowed, the call starts; refused, no call
// starts and the microphone alert shows. A call of another type than voice or video asks nothing.
TEST_F(CallsEndToEndTest, OutgoingCallWaitsForTheMicrophone)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const QString name = QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification);

    center.postNotificationName(name, QVariantMap{{"chatter", kTeacher}, {"type", 2}});
    center.postNotificationName(name, QStringLiteral("2001"));
    support::pumpEvents();
    EXPECT_EQ(m_privacy->asked, 0);
    EXPECT_EQ(callScreen(), nullptr);

    m_privacy->microphone = platform::AuthorizationStatus::NotDetermined;
    center.postNotificationName(name, QVariantMap{{"chatter", kTeacher}, {"type", 0}});
    support::pumpEvents();
    EXPECT_EQ(callScreen(), nullptr);
    m_privacy->decide(false);
    support::pumpEvents();
    EXPECT_EQ(callScreen(), nullptr);
    EXPECT_TRUE(teacherEar.states.isEmpty()) << "a refused microphone let a call start";
    EXPECT_TRUE(alertTitles().contains(text("setting.microphoneNoAuthority")));

    m_privacy->microphone = platform::AuthorizationStatus::NotDetermined;
    center.postNotificationName(name, QVariantMap{{"chatter", kTeacher}, {"type", 0}});
    m_privacy->decide(true);
    QINDRA_PUMP_UNTIL(shownCallScreen() != nullptr);
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
    press(callScreen()->hangupButton());
    QINDRA_PUMP_UNTIL(callScreen() == nullptr && teacherEar.states.contains("0:3"));
}

// A video call with the test camera: once connected, each frame is converted and turned into the
// screen's own buffers (made once, the camera's memory untouched) and handed to the engine with the
// camera's width and height; the statistics show while "showCallInfo" is on and a tap hides both
// panels, moving the statistics down. Would catch frames turned in the camera's memory, a buffer made
// per frame, frames sent before the call connects, or width and height swapped.
TEST_F(CallsEndToEndTest, VideoCallSendsTurnedFrames)
{
    auto camera = std::make_unique<platform::media::ManualFrontCamera>();
    platform::media::ManualFrontCamera *frontCamera = camera.get();
    platform::media::FrontCamera::setInstance(std::move(camera));
    support::defaults().setBool(true, CallViewController::kShowCallInfoKey);
    ASSERT_NO_FATAL_FAILURE(launchAsParent());

    ImCallSession session;
    CallViewController *screen = teacherCalls(ImCallSession::Video, &session);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->openGLView(), nullptr);
    EXPECT_TRUE(frontCamera->isCapturing());
    EXPECT_EQ(frontCamera->captureSize(), QSize(352, 288));
    EXPECT_EQ(frontCamera->framesPerSecond(), 15);
    advance(500);
    EXPECT_GT(frontCamera->framesDelivered(), 0);
    EXPECT_EQ(screen->framesSent(), 0) << "frames sent before the call connected";
    EXPECT_TRUE(alertTitles().isEmpty());

    press(screen->answerButton());
    QINDRA_PUMP_UNTIL(screen->callSession().status == ImCallSession::Connected);
    advance(1000);
    EXPECT_GE(screen->framesSent(), 14);
    const char *buffer = screen->rotatedDataBuffer().constData();
    advance(1000);
    EXPECT_EQ(screen->rotatedDataBuffer().constData(), buffer) << "a buffer made per frame";
    EXPECT_EQ(screen->rotatedDataBuffer().size(), 352 * 288 * 3 / 2);
    EXPECT_EQ(frontCamera->framesAltered(), 0) << "the camera's memory was written";

    // The last frame, converted and turned here, is what the screen handed over.
    QByteArray planar(planarFrameBytes(352, 288), '\0');
    QByteArray turned(planar.size(), '\0');
    convertBiPlanarToPlanar(reinterpret_cast<const std::uint8_t *>(frontCamera->lastLuma().constData()),
                            frontCamera->lumaStride(),
                            reinterpret_cast<const std::uint8_t *>(frontCamera->lastChroma().constData()),
                            frontCamera->chromaStride(), 352, 288,
                            reinterpret_cast<std::uint8_t *>(planar.data()));
    YUV420spRotate90(reinterpret_cast<std::uint8_t *>(turned.data()),
                     reinterpret_cast<const std::uint8_t *>(planar.constData()), 352, 288);
    EXPECT_TRUE(screen->rotatedDataBuffer() == turned);
    const platform::ImVideoStatistics teacherSees = m_teacher->videoStatistics(session.sessionId);
    EXPECT_EQ(teacherSees.videoWidth, 352);
    EXPECT_EQ(teacherSees.videoHeight, 288);
    EXPECT_GE(teacherSees.frameRate, 14);
    EXPECT_GT(screen->smallCaptureView()->framesShown(), 0);

    // The statistics, refreshed every 2 s.
    ASSERT_NE(screen->propertyView(), nullptr);
    EXPECT_FALSE(screen->propertyView()->isHidden());
    EXPECT_TRUE(screen->isPropertyTimerRunning());
    advance(2000);
    const QList<platform::ui::Label *> figures = screen->propertyLabels();
    ASSERT_EQ(figures.size(), 6);
    EXPECT_TRUE(figures[4]->text().startsWith(text("call.videoLocalBitrate")));
    EXPECT_NE(figures[4]->text(), text("call.videoLocalBitrate") + "0");
    // The two columns keep a gutter between them and stay inside their panel.
    for (int row = 0; row < 3; ++row) {
        EXPECT_GE(figures[2 * row + 1]->frame().left() - figures[2 * row]->frame().right(), 12) << row;
        EXPECT_LE(figures[2 * row + 1]->frame().right(), screen->propertyView()->width()) << row;
    }
    const qreal height = screen->view()->height();
    EXPECT_EQ(screen->propertyView()->frame().top(), height - CallViewController::kActionViewHeight - 90);
    screen->tapRecognizer()->sendTap(QPointF(100, 300));
    EXPECT_TRUE(screen->topView()->isHidden());
    EXPECT_TRUE(screen->actionView()->isHidden());
    EXPECT_EQ(screen->propertyView()->frame().top(), height - 90);
    advance(1000);
    screen->tapRecognizer()->sendTap(QPointF(100, 300));
    EXPECT_FALSE(screen->actionView()->isHidden());
    EXPECT_EQ(screen->propertyView()->frame().top(), height - CallViewController::kActionViewHeight - 90);

    press(screen->hangupButton());
    QINDRA_PUMP_UNTIL(callScreen() == nullptr);
    EXPECT_FALSE(frontCamera->isCapturing());
}

// Without a front camera the video call shows the "error" alert with the reason and goes on: it is
// answered and connects, with no frames. Without camera access the call cannot even be taken.
TEST_F(CallsEndToEndTest, VideoCallWithoutCameraGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    ImCallSession session;
    CallViewController *screen = teacherCalls(ImCallSession::Video, &session);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(alertTitles(), QStringList{text("error")});
    EXPECT_FALSE(screen->isPropertyTimerRunning());
    EXPECT_TRUE(screen->propertyView()->isHidden()) << "statistics shown with showCallInfo absent";
    press(screen->answerButton());
    QINDRA_PUMP_UNTIL(screen->callSession().status == ImCallSession::Connected);
    advance(2000);
    EXPECT_EQ(screen->framesSent(), 0);
    EXPECT_FALSE(screen->isPropertyTimerRunning());
    ASSERT_FALSE(m_teacher->endCall(session.sessionId, ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(callScreen() == nullptr);

    m_privacy->camera = platform::AuthorizationStatus::Denied;
    teacherEar.states.clear();
    m_teacher->makeVideoCall(kParent, 50);
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
    EXPECT_EQ(callScreen(), nullptr);
    EXPECT_TRUE(alertTitles().contains(text("setting.cameraNoAuthority")));
}

// A report for another session changes nothing; a report with an error shows "call.connectFailed",
// stores "call.failed" and keeps the screen until the "error" alert is answered, which ends the call
// with reason 0 and closes the screen. Would catch a screen driven by another call's reports, or one
// that leaves before the user saw why.
TEST_F(CallsEndToEndTest, FailedCallWaitsForItsAlert)
{
    ASSERT_NO_FATAL_FAILURE(launchAsParent());
    ImCallSession session;
    CallViewController *screen = teacherCalls(ImCallSession::Voice, &session);
    ASSERT_NE(screen, nullptr);
    ImCallSession foreign = session;
    foreign.sessionId = QStringLiteral("another-call");
    foreign.status = ImCallSession::Disconnected;
    m_im->simulateCallSessionStatus(foreign, ImCallSession::Hangup);
    support::pumpEvents();
    ASSERT_EQ(callScreen(), screen);
    EXPECT_EQ(screen->statusLabel()->text(), text("call.waiting"));
    EXPECT_TRUE(storedTexts(kTeacher).isEmpty());

    ImCallSession failing = session;
    failing.status = ImCallSession::IncomingWaiting;
    m_im->simulateCallSessionStatus(
        failing, ImCallSession::NoReason,
        platform::ImError{platform::ImError::CallInitFailed, QStringLiteral("链路中断")});
    QINDRA_PUMP_UNTIL(screen->statusLabel()->text() == text("call.connectFailed"));
    EXPECT_EQ(storedTexts(kTeacher), QStringList{text("call.failed")});
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlerts().first();
    EXPECT_EQ(alert->title(), text("error"));
    EXPECT_EQ(alert->message(), QStringLiteral("链路中断"));
    support::pumpEvents();
    ASSERT_EQ(callScreen(), screen) << "closed before the alert was answered";
    alert->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:0"));
    QINDRA_PUMP_UNTIL(callScreen() == nullptr && m_closes == 1);
    EXPECT_EQ(storedTexts(kTeacher), QStringList{text("call.failed")});
}

} // namespace
