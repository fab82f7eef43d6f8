/*
 * Runs the whole app in a test as a signed-in parent and gives the test control of what surrounds
 * a call: privacy answers, phone calls, the audio session and a second IM client. SetUp replaces
 * the process-wide services before the app starts, launchAsParent stores a finished sign-in and
 * launches on top of it, and TearDown undoes both in an order that keeps the services alive until
 * the app is gone. Calls and messages travel through the IM service that the parent's client and
 * the teacher's client share. What the teacher's side hears of a call collects in a listener that
 * belongs to the fixture.
 */
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "AppDelegateFixture.h"
#include "chatViews/CallViewController.h"
#include "chatViews/ChatViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FrontCamera.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/ManualPhoneCallCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"

namespace test {

// The device's privacy answers for calls: the microphone granted, refused or undecided (then the
// request waits until the test answers it), the camera granted or not.
class CallPrivacy : public platform::PrivacyAuthorization
{
public:
    platform::AuthorizationStatus microphone = platform::AuthorizationStatus::Authorized;
    platform::AuthorizationStatus camera = platform::AuthorizationStatus::Authorized;
    // Filled only while the microphone is undecided, and emptied by decide().
    QList<RecordPermissionAnswer> waiting;
    // Counts every request, including those answered at once.
    int asked = 0;

    QString systemVersion() const override { return QStringLiteral("12"); }
    platform::AuthorizationStatus photoLibraryStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus cameraStatus() const override { return camera; }
    platform::AuthorizationStatus microphoneStatus() const override { return microphone; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override
    {
        ++asked;
        // A decided status is answered before this call returns: with Denied, answer(false) runs
        // right here. Only NotDetermined leaves the caller waiting.
        if (microphone == platform::AuthorizationStatus::NotDetermined)
            waiting << answer;
        else
            answer(microphone == platform::AuthorizationStatus::Authorized);
    }
    QUrl applicationSettingsUrl() const override { return QUrl(QStringLiteral("app-settings:qindra")); }
    // The user decides: every waiting request hears it.
    void decide(bool granted)
    {
        // The status changes before the answers run, so an answer that reads it, or asks again,
        // already meets the decision.
        microphone =
            granted ? platform::AuthorizationStatus::Authorized : platform::AuthorizationStatus::Denied;
        // Copied and cleared first, so each request is answered once even if an answer comes back
        // into this object and changes the waiting list.
        const QList<RecordPermissionAnswer> answers = waiting;
        waiting.clear();
        for (const RecordPermissionAnswer &answer : answers)
            answer(granted);
    }
};

// What one side of a call hears of it: "status:reason" per report.
class CallEar : public platform::ImCallListener
{
public:
    QStringList states;
    platform::ImCallSession last;
    void callSessionStatusChanged(const platform::ImCallSession &session, int reason,
                                  const platform::ImErrorOpt &) override
    {
        // A report with status 2 and reason 0 appends "2:0"; repeated reports are kept, in order
        // of arrival.
        states << QStringLiteral("%1:%2").arg(session.status).arg(reason);
        last = session;
    }
};

// The app signed in silently as the parent 13800000002 (IM user 3001) against the simulated server,
// with the teacher 王丽 (IM user 2001) as a second local client on the same IM service, a phone-call
// centre the test drives, privacy answers the test sets and sounds played into a recording sink.
class ImEventsFixture : public AppDelegateFixture
{
protected:
    static constexpr const char *kParent = "3001";
    static constexpr const char *kTeacher = "2001";

    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        auto privacy = std::make_unique<CallPrivacy>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty; tests
        // steer the installed object through it.
        m_privacy = privacy.get();
        platform::PrivacyAuthorization::setInstance(std::move(privacy));
        auto phones = std::make_unique<platform::ManualPhoneCallCenter>();
        m_phones = phones.get();
        platform::PhoneCallCenter::setInstance(std::move(phones));
        platform::media::AudioSession::instance().reset();
        // Registered under this fixture's address, the key TearDown uses to remove it. The handler
        // writes to a member, so it must not outlive the fixture.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(QVNotificationNames::kCallControllerCloseNotification),
            [this](const platform::Notification &) { ++m_closes; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // Queued alerts are dismissed along with the visible ones, so none comes up in the next
        // test.
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Null when the test never launched or the launch stopped early.
        if (m_teacher)
            m_teacher->removeCallListener(&teacherEar);
        // The app goes first, and the events it leaves behind run while the IM clients and the
        // replaced services still exist. Resetting the instances earlier would pull them from
        // under a running app.
        m_delegate.reset();
        support::pumpEvents();
        m_teacher.reset();
        m_others.clear();
        platform::media::FrontCamera::setInstance(nullptr);
        platform::PhoneCallCenter::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        platform::media::AudioSession::instance().reset();
        AppDelegateFixture::TearDown();
    }

    // The assertions end only this function, so a test wraps the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void launchAsParent()
    {
        const QVariantMap answer = sim().signIn("13800000002", QVUserTool::kUserTypeParent, 101);
        ASSERT_FALSE(answer.isEmpty());
        // The defaults, the user info and the saved login must all be in place before launch(),
        // which signs in from them without a login screen.
        support::defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        support::defaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
        support::defaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeParent);
        bool saved = false;
        QVUserTool::saveDefaultLogin("13800000002", "123456", [&](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
        launch();
        // Two sign-ins run, one to the server and one to IM; both must be finished before the
        // teacher joins.
        ASSERT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        ASSERT_EQ(m_im->loginInfo().value("username").toString(), kParent);
        m_teacher = signedInClient(kTeacher);
        m_teacher->addCallListener(&teacherEar);
    }
    // Another user on the parent's IM service.
    std::unique_ptr<platform::LocalImClient> signedInClient(const QString &id)
    {
        const QString password = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
        auto client = std::make_unique<platform::LocalImClient>(m_im->service());
        // The call returns an optional error, so false means it registered.
        EXPECT_FALSE(client->registerWithAppKey("qindra#school01", "qindra_dev", {}));
        client->addAccount(id, password);
        bool in = false;
        client->asyncLogin(id, password,
                           [&](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        // A failed login marks the test as failed but still returns the client, since ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(support::pumpUntil([&] { return in; }));
        return client;
    }

    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    // The call screen presented over the frame; none when it is not there.
    CallViewController *callScreen() const { return qobject_cast<CallViewController *>(presented()); }
    // The navigation stack holds the chat; the returned pointer is only for looking. Stored
    // messages may arrive later, so wait for messages() to reach the expected size.
    ChatViewController *openChat(const QString &chatter)
    {
        auto *chat = new ChatViewController(chatter, false);
        rootNavigation()->pushViewController(chat, false);
        support::pumpEvents();
        return chat;
    }
    static QString text(const char *key) { return QVLocalizedStrings::text(QLatin1String(key)); }
    // The texts of the parent's stored conversation with `chatter`.
    QStringList storedTexts(const QString &chatter) const
    {
        QStringList texts;
        // INT64_MAX sets no upper time limit, and at most 100 messages are read. One without a
        // body adds an empty string, so the list keeps one entry per message.
        for (const platform::ImMessage &message :
             m_im->loadMessagesBefore(chatter, platform::ImMessage::Chat, INT64_MAX, 100))
            texts << (message.bodies.isEmpty() ? QString() : message.bodies.first().text);
        return texts;
    }
    static QStringList alertTitles()
    {
        QStringList titles;
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            titles << alert->title();
        return titles;
    }

    CallPrivacy *m_privacy = nullptr;                    // owned by PrivacyAuthorization
    platform::ManualPhoneCallCenter *m_phones = nullptr; // owned by PhoneCallCenter
    std::unique_ptr<platform::LocalImClient> m_teacher;
    // Room for further clients a test signs in; they are released after the app, like the teacher.
    std::vector<std::unique_ptr<platform::LocalImClient>> m_others;
    // Registered with the teacher's client by address, hence the removal in TearDown before that
    // client is destroyed.
    CallEar teacherEar;
    int m_closes = 0;          // "callControllerClose" posted
    support::FedAudio m_audio; // sounds play into a recording sink
};

} // namespace test
