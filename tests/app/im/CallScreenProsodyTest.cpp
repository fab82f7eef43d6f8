// The call screen on the XMPP client against a real Prosody, opened by the application delegate's
// call routing: the parent 3005 and the teacher 2004 (a third user, 3006, keeps the teacher busy).
// The same endings as against the in-process service give the same summaries.
#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "app/QVImCallRouter.h"
#include "chatViews/CallViewController.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ComposerDoubles.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRMyMainNavigationController.h"

namespace {

using scenario_cases::PrintTo;

using platform::ImCallSession;
using platform::XmppImClient;

// Runs three signed-in XMPP clients in one process and checks what the parent's screen shows and
// what it leaves behind. An outgoing call starts as a posted notification that the fixture hands
// to the router; an incoming one reaches the router through the parent client's call listener. The
// teacher's client is driven directly, and its ear records the states the tests wait for. The
// screen reports back through close and summary notifications, which the fixture gathers in
// `closes` and `summaries`. Those records outlive a single call, so a test clears them or compares
// with an earlier count before it places the next one.
const QString kProsodyCallParent = QStringLiteral("3005");
const QString kProsodyCallTeacher = QStringLiteral("2004");
const QString kProsodyCallOther = QStringLiteral("3006");

struct ProsodyCallEar : platform::ImCallListener, platform::ImChatListener
{
    // Each entry is "status:reason", so status 5 with reason 0 is kept as "5:0". The list grows
    // until a test clears it, and a state passed through quickly can still be found with
    // contains().
    QStringList states;
    int catchUps = 0;
    void callSessionStatusChanged(const ImCallSession &session, int reason,
                                  const platform::ImErrorOpt &) override
    {
        states << QStringLiteral("%1:%2").arg(session.status).arg(reason);
    }
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override { ++catchUps; }
};

// The delegate's part: the call engine's reports and the call notifications go to the router.
struct ProsodyCallDelegate : platform::ImCallListener
{
    // Not owned, and dereferenced without a check: it must be set before the delegate is added as
    // a call listener and stay valid until it is removed.
    QVImCallRouter *router = nullptr;
    void callSessionStatusChanged(const ImCallSession &session, int reason,
                                  const platform::ImErrorOpt &error) override
    {
        router->callSessionStatusChanged(session, reason, error);
    }
};

class CallScreenProsodyTest : public support::AppHomeFixture
{
protected:
    // A failed assertion leaves SetUp at that point, and GoogleTest still runs TearDown, which
    // therefore tests the client pointers before using them.
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVAppWiring::install();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        auto parent = support::makeProsodyClient();
        // The plain pointer is taken before the move, because ownership passes to the ImClient
        // singleton. It stays usable until TearDown replaces the instance.
        m_parent = parent.get();
        platform::ImClient::setInstance(std::move(parent));
        ASSERT_NO_FATAL_FAILURE(signIn(*m_parent, m_parentEar, kProsodyCallParent));
        m_teacher = support::makeProsodyClient();
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, teacherEar, kProsodyCallTeacher));
        // The same ear is already a chat listener through signIn(), so it has two registrations
        // and TearDown undoes both. The third user's ear hears no call states.
        m_teacher->addCallListener(&teacherEar);
        m_other = support::makeProsodyClient();
        ASSERT_NO_FATAL_FAILURE(signIn(*m_other, m_otherEar, kProsodyCallOther));

        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        window->setRootViewController(new ZRMyMainNavigationController(new platform::ui::ViewController()));
        window->makeKeyAndVisible();
        // The root controller is looked up when the router asks for it, not captured here, so the
        // lambda must not run once `window` has been reset.
        m_router =
            std::make_unique<QVImCallRouter>(&m_delegate, [this] { return window->rootViewController(); });
        m_delegate.router = m_router.get();
        // Registered after the router is in place, since the delegate forwards a report straight
        // to it.
        m_parent->addCallListener(&m_delegate);
        platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
        // The close is counted before it is passed on. The observers capture `this`, which is why
        // TearDown removes them first.
        center.addObserver(this, QString::fromLatin1(QVNotificationNames::kCallControllerCloseNotification),
                           [this](const platform::Notification &) {
                               ++closes;
                               m_router->callControllerClose();
                           });
        center.addObserver(
            this, QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
            [this](const platform::Notification &n) { m_router->callOutWithChatter(n.object); });
        // Takes the summary from the notification itself; the message must have at least one body,
        // because first() needs a non-empty list.
        center.addObserver(this, QString::fromLatin1(QVNotificationNames::kInsertCallMessageNotification),
                           [this](const platform::Notification &n) {
                               summaries << n.object.value<platform::ImMessage>().bodies.first().text;
                           });
    }

    // Takes things down from the outside in: the observers, then the window with its screens, then
    // the listeners, the router and the clients. Screens thus go while the router and clients they
    // may use still exist, and a listener is removed before the object it points to or is
    // registered with.
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        window.reset();
        // deleteLater() takes effect when its event is delivered, so the pending deletions are
        // delivered here, before the router and clients go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_parent)
            m_parent->removeCallListener(&m_delegate);
        if (m_teacher)
            m_teacher->removeCallListener(&teacherEar);
        m_router.reset();
        if (m_teacher)
            m_teacher->removeChatListener(&teacherEar);
        if (m_other)
            m_other->removeChatListener(&m_otherEar);
        m_teacher.reset();
        m_other.reset();
        // Must precede setInstance(nullptr), which gives up the client that `m_parent` points to.
        if (m_parent)
            m_parent->removeChatListener(&m_parentEar);
        platform::ImClient::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    // The ear is attached before signing in so that it hears what arrives during the sign-in.
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a fatal failure inside a helper
    // returns from the helper alone.
    static void signIn(XmppImClient &im, ProsodyCallEar &ear, const QString &user)
    {
        im.addChatListener(&ear);
        support::signInToProsody(im, ear, user);
    }

    // Null when nothing is presented, when another kind of controller is, or while the screen has
    // no status label yet. A non-null result therefore has a label to read, and the tests also use
    // null as the sign that the screen has closed.
    CallViewController *callScreen() const
    {
        auto *screen =
            qobject_cast<CallViewController *>(window->rootViewController()->presentedViewController());
        return screen && screen->statusLabel() ? screen : nullptr;
    }
    static QString text(const char *key) { return QVLocalizedStrings::text(QLatin1String(key)); }

    std::unique_ptr<platform::ui::Window> window;
    ProsodyCallEar teacherEar;
    std::unique_ptr<XmppImClient> m_teacher;
    std::unique_ptr<XmppImClient> m_other;
    // Compared as a whole list, so a summary posted twice fails as surely as a wrong one.
    QStringList summaries;
    // Never reset within a test: the checks expect one more than before, or a running total.
    int closes = 0;

private:
    XmppImClient *m_parent = nullptr;
    ProsodyCallEar m_parentEar;
    ProsodyCallEar m_otherEar;
    ProsodyCallDelegate m_delegate;
    std::unique_ptr<QVImCallRouter> m_router;
};

// The parent calls and the teacher rejects, is busy with another call, or does not answer within
// 50 s; then the teacher calls, the parent answers on the screen and the teacher hangs up after 65 s.
// Each ending leaves its summary once and closes the screen; the next call opens a new one.
TEST_F(CallScreenProsodyTest, CallEndingsGiveTheirSummaries)
{
    enum class Ending { Reject, Busy, NoAnswer, AnsweredThenHungUp };
    const struct
    {
        Ending ending;
        const char *summary;
    } cases[] = {
        {Ending::Reject, "call.rejected"},
        {Ending::Busy, "call.in"},
        {Ending::NoAnswer, "call.over"},
        {Ending::AnsweredThenHungUp, "call.over"},
    };
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        // Without this, a "5:0" left by the previous case would satisfy the next wait at once.
        teacherEar.states.clear();
        summaries.clear();
        const int closesBefore = closes;
        QString busyCall;
        if (c.ending == Ending::Busy) {
            // The third user's call is answered before the parent dials, so the teacher is already
            // in a call when the parent's arrives.
            busyCall = m_other->makeVoiceCall(kProsodyCallTeacher, 50).session.sessionId;
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
            // Call operations return an optional error, so false means the operation was accepted.
            ASSERT_FALSE(m_teacher->answerCall(busyCall));
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("6:0"));
        }
        QString id;
        if (c.ending == Ending::AnsweredThenHungUp) {
            const platform::ImClient::CallStart start = m_teacher->makeVoiceCall(kProsodyCallParent, 50);
            ASSERT_FALSE(start.error) << start.error->description.toStdString();
            id = start.session.sessionId;
            QINDRA_PUMP_UNTIL(callScreen() != nullptr);
            EXPECT_EQ(callScreen()->statusLabel()->text(), text("call.waiting"));
            callScreen()->answerButton()->sendActions(platform::ui::Control::TouchUpInside);
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("6:0"));
            // The two clients learn of the answer separately. The teacher's "6:0" does not show
            // that the parent's screen is connected, and its timer is checked next.
            QINDRA_PUMP_UNTIL(callScreen()->callSession().status == ImCallSession::Connected);
            advance(65 * 1000);
            // 65 seconds is 65 / 60 = 1 minute and 65 % 60 = 5 seconds, shown without zero
            // padding.
            EXPECT_EQ(callScreen()->timeLabel()->text(), "1:5");
            ASSERT_FALSE(m_teacher->endCall(id, ImCallSession::Hangup));
        } else {
            center.postNotificationName(
                QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
                QVariantMap{{"chatter", kProsodyCallTeacher}, {"type", 0}});
            QINDRA_PUMP_UNTIL(callScreen() != nullptr);
            EXPECT_EQ(callScreen()->statusLabel()->text(), text("call.connecting"));
            // Both clients know the call by the same session id, so the teacher can reject the
            // parent's call with the id read from the screen.
            id = callScreen()->callSession().sessionId;
            // Busy has no branch here: the engaged teacher's side ends the call without any step
            // from the test.
            if (c.ending == Ending::Reject) {
                QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
                ASSERT_FALSE(m_teacher->endCall(id, ImCallSession::Reject));
            } else if (c.ending == Ending::NoAnswer) {
                // The call must have reached the teacher before the clock moves, so that the 50
                // seconds run out on a ringing call.
                QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
                advance(50 * 1000);
            }
        }
        // Waits for both signs of the end, since the screen's disappearance and the close
        // notification are separate events.
        QINDRA_PUMP_UNTIL(callScreen() == nullptr && closes == closesBefore + 1);
        EXPECT_EQ(summaries, QStringList{text(c.summary)});
        // The teacher's client ends an unanswered call only when the parent's retraction arrives;
        // until then it would refuse to place the next call.
        if (c.ending == Ending::NoAnswer) {
            QINDRA_PUMP_UNTIL(
                teacherEar.states.contains(QStringLiteral("0:%1").arg(ImCallSession::NoResponse)));
        }
        // The third user's call ends last, and its end is awaited at the teacher, so that the
        // teacher is free for the next case.
        if (!busyCall.isEmpty()) {
            ASSERT_FALSE(m_other->endCall(busyCall, ImCallSession::Hangup));
            QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
        }
    }
}

// The microphone as a machine reports it: missing altogether (a desktop without a capture device
// offers no record permission and reports it restricted), or refused by the user.
class ReportedMicrophone : public platform::PrivacyAuthorization
{
public:
    ReportedMicrophone(platform::AuthorizationStatus status, bool offersRequest)
        : m_status(status), m_offersRequest(offersRequest)
    {
    }
    QString systemVersion() const override { return QStringLiteral("12"); }
    platform::AuthorizationStatus photoLibraryStatus() const override
    {
        // Photos and camera are granted in both cases, so the microphone alone decides the
        // outcome.
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus cameraStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus microphoneStatus() const override { return m_status; }
    // With the status, this separates the cases: restricted with no request to offer is a machine
    // without a device, denied with a request is a user's refusal.
    bool canRequestRecordPermission() const override { return m_offersRequest; }
    // Answers at once, within the call. Restricted and Denied both answer false, so this answer
    // alone cannot tell an absent device from a refusal.
    void requestRecordPermission(RecordPermissionAnswer answer) override
    {
        answer(m_status == platform::AuthorizationStatus::Authorized);
    }
    QUrl applicationSettingsUrl() const override { return {}; }

private:
    platform::AuthorizationStatus m_status;
    bool m_offersRequest;
};

struct MicrophoneCase
{
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char *scenario;
    platform::AuthorizationStatus status;
    bool offersRequest;
    bool callGoesAhead;
};

class CallMicrophoneProsodyTest : public CallScreenProsodyTest,
                                  public ::testing::WithParamInterface<MicrophoneCase>
{
protected:
    // Includes queued alerts, since one waiting behind another is not visible yet.
    static QStringList alertTitles()
    {
        QStringList titles;
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            titles << alert->title();
        return titles;
    }
};

// Without a capture device a call goes ahead without sound, both ways: the parent's call reaches the
// teacher, who answers and hangs up, and the teacher's call opens the parent's screen; each leaves its
// summary and no microphone alert. A microphone the user refused stops both at the alert: nothing is
// signalled out, and the teacher's call is ended. Would catch a missing device taken for a refusal.
TEST_P(CallMicrophoneProsodyTest, CallsGoAheadWithoutADeviceButNotWhenRefused)
{
    const MicrophoneCase &c = GetParam();
    // Replaces the microphone that SetUp installed, before the first call is placed.
    platform::PrivacyAuthorization::setInstance(
        std::make_unique<ReportedMicrophone>(c.status, c.offersRequest));

    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
        QVariantMap{{"chatter", kProsodyCallTeacher}, {"type", 0}});
    if (c.callGoesAhead) {
        QINDRA_PUMP_UNTIL(callScreen() != nullptr);
        const QString id = callScreen()->callSession().sessionId;
        QINDRA_PUMP_UNTIL(teacherEar.states.contains("5:0"));
        ASSERT_FALSE(m_teacher->answerCall(id));
        QINDRA_PUMP_UNTIL(callScreen()->callSession().status == ImCallSession::Connected);
        advance(3 * 1000);
        ASSERT_FALSE(m_teacher->endCall(id, ImCallSession::Hangup));
        QINDRA_PUMP_UNTIL(callScreen() == nullptr && closes == 1);
        EXPECT_EQ(summaries, QStringList{text("call.over")});
    } else {
        // There is no event to wait for when nothing should happen, so pending events are run to
        // give a wrongly placed call the chance to show.
        support::pumpEvents();
        EXPECT_EQ(callScreen(), nullptr);
        EXPECT_TRUE(teacherEar.states.isEmpty()) << "a refused microphone let a call go out";
        EXPECT_TRUE(summaries.isEmpty());
    }

    // `closes` is left alone, so the second call's end is awaited as a total of 2.
    teacherEar.states.clear();
    summaries.clear();
    // Placing the call succeeds in both cases, because the refusal lies with the parent; it shows
    // afterwards, when the teacher's client reports the call ended.
    const platform::ImClient::CallStart start = m_teacher->makeVoiceCall(kProsodyCallParent, 50);
    ASSERT_FALSE(start.error) << start.error->description.toStdString();
    if (c.callGoesAhead) {
        QINDRA_PUMP_UNTIL(callScreen() != nullptr);
        callScreen()->answerButton()->sendActions(platform::ui::Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(teacherEar.states.contains("6:0"));
        QINDRA_PUMP_UNTIL(callScreen()->callSession().status == ImCallSession::Connected);
        advance(3 * 1000);
        ASSERT_FALSE(m_teacher->endCall(start.session.sessionId, ImCallSession::Hangup));
        QINDRA_PUMP_UNTIL(callScreen() == nullptr && closes == 2);
        EXPECT_EQ(summaries, QStringList{text("call.over")});
        // Covers both calls, as nothing in the test dismisses an alert that the first one raised.
        EXPECT_FALSE(alertTitles().contains(text("setting.microphoneNoAuthority")));
    } else {
        QINDRA_PUMP_UNTIL(teacherEar.states.contains("0:3"));
        EXPECT_EQ(callScreen(), nullptr);
        EXPECT_TRUE(alertTitles().contains(text("setting.microphoneNoAuthority")));
    }
}

// The scenario names the instance, as in Microphones/CallMicrophoneProsodyTest with the suffix
// /refused.
INSTANTIATE_TEST_SUITE_P(
    Microphones, CallMicrophoneProsodyTest,
    ::testing::Values(MicrophoneCase{"noCaptureDevice", platform::AuthorizationStatus::Restricted, false,
                                     true},
                      MicrophoneCase{"refused", platform::AuthorizationStatus::Denied, true, false}),
    [](const ::testing::TestParamInfo<MicrophoneCase> &info) { return std::string(info.param.scenario); });

} // namespace
