#include <initializer_list>
#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalImClient.h"
#include "support/AppHomeFixture.h"
#include "support/LogCapture.h"
#include "support/Pump.h"

using platform::ImApplicationEvent;
using platform::ImChatListener;
using platform::ImClient;
using platform::ImConnectionState;
using platform::ImConversation;
using platform::ImError;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::LocalImClient;

namespace {

const QString kAppKey = QStringLiteral("qindra#school01");
const QString kLocalImClientPassword = QStringLiteral("shared-secret");

// Writes down every chat callback it hears, in order, and can run an action inside one.
class RecordingListener : public ImChatListener
{
public:
    QStringList heard;
    QList<ImErrorOpt> loginErrors;
    QList<ImMessage> messages;
    std::function<void()> onMessage;

    void didLoginWithInfo(const QVariantMap &info, const ImErrorOpt &error) override
    {
        heard << "login:" + info.value("username").toString() + (error ? "!" : "");
        loginErrors << error;
    }
    void didLogoffWithError(const ImErrorOpt &error) override
    {
        heard << QString("logoff") + (error ? "!" : "");
    }
    void didLoginFromOtherDevice() override { heard << "otherDevice"; }
    void didRemovedFromServer() override { heard << "removed"; }
    void willAutoLoginWithInfo(const QVariantMap &info, const ImErrorOpt &error) override
    {
        heard << "willAuto:" + info.value("username").toString() + (error ? "!" : "");
    }
    void didAutoLoginWithInfo(const QVariantMap &info, const ImErrorOpt &error) override
    {
        heard << "didAuto:" + info.value("username").toString() + (error ? "!" : "");
    }
    void didConnectionStateChanged(ImConnectionState state) override
    {
        heard << (state == ImConnectionState::Connected ? "connected" : "disconnected");
    }
    void didReceiveMessage(const ImMessage &message) override
    {
        heard << "message:" + message.conversationChatter;
        messages << message;
        if (onMessage)
            onMessage();
    }
    void didReceiveCmdMessage(const ImMessage &message) override { heard << "cmd:" + message.bodies[0].text; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &list) override
    {
        heard << QString("offline:%1").arg(list.size());
    }
    void didUpdateConversationList(const QList<ImConversation> &list) override
    {
        heard << QString("conversations:%1").arg(list.size());
    }
    void didUnreadMessagesCountChanged() override { heard << "unread"; }
};

class LocalImClientTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        client = std::make_unique<LocalImClient>();
        ASSERT_FALSE(client->registerWithAppKey(kAppKey, "qindra_dev", {}));
        client->addAccount("1001", kLocalImClientPassword);
        client->addChatListener(&listener);
    }
    void TearDown() override
    {
        client.reset();
        support::AppHomeFixture::TearDown();
    }

    // Signs in and waits for the answer; returns the error, if any.
    ImErrorOpt login(const QString &username, const QString &password, LocalImClient *on = nullptr)
    {
        bool done = false;
        ImErrorOpt result;
        (on ? on : client.get())
            ->asyncLogin(username, password, [&](const QVariantMap &, const ImErrorOpt &e) {
                done = true;
                result = e;
            });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
        return result;
    }

    std::unique_ptr<LocalImClient> client;
    RecordingListener listener;
};

struct LoginCase
{
    const char *name;
    bool registered;
    QString username;
    QString password;
    int expectedCode; // 0: success
};

void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImClientLoginTest : public LocalImClientTest, public ::testing::WithParamInterface<LoginCase>
{
};

// Each sign-in path answers once, after the call returned, with the same result to the completion and
// to the listeners, and leaves the client signed in exactly when it succeeded. A wrong password
// reported as success, or a completion run inside asyncLogin, would show here.
TEST_P(LocalImClientLoginTest, AnswersEachPathOnceAndLater)
{
    const LoginCase &c = GetParam();
    LocalImClient unregistered;
    unregistered.addAccount("1001", kLocalImClientPassword);
    unregistered.addChatListener(&listener);
    LocalImClient &target = c.registered ? *client : unregistered;

    int calls = 0;
    QVariantMap info;
    ImErrorOpt error;
    target.asyncLogin(c.username, c.password, [&](const QVariantMap &i, const ImErrorOpt &e) {
        ++calls;
        info = i;
        error = e;
    });
    EXPECT_EQ(calls, 0) << "the completion ran before asyncLogin returned";
    QINDRA_PUMP_UNTIL(calls > 0);
    support::pumpEvents();
    EXPECT_EQ(calls, 1);

    ASSERT_EQ(listener.loginErrors.size(), 1);
    EXPECT_EQ(bool(listener.loginErrors[0]), bool(error));
    if (c.expectedCode == 0) {
        EXPECT_FALSE(error) << error->description.toStdString();
        EXPECT_TRUE(target.isLoggedIn());
        EXPECT_EQ(info.value("username").toString(), c.username);
        EXPECT_EQ(target.loginInfo(), info);
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.expectedCode);
        EXPECT_FALSE(error->description.isEmpty());
        EXPECT_FALSE(target.isLoggedIn());
        EXPECT_TRUE(info.isEmpty());
    }
    EXPECT_FALSE(target.loginInfo().values().contains(c.password)) << "the password leaked into login info";
    target.removeChatListener(&listener);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LocalImClientLoginTest,
    ::testing::Values(
        LoginCase{"Success", true, "1001", kLocalImClientPassword, 0},
        LoginCase{"WrongPassword", true, "1001", "shared-secreT", ImError::AuthenticationFailed},
        LoginCase{"UnknownUser", true, "1002", kLocalImClientPassword, ImError::AuthenticationFailed},
        LoginCase{"EmptyPassword", true, "1001", "", ImError::InvalidPassword},
        LoginCase{"EmptyUser", true, " ", kLocalImClientPassword, ImError::InvalidUsername},
        LoginCase{"NotRegistered", false, "1001", kLocalImClientPassword, ImError::NotRegistered}),
    [](const auto &info) { return std::string(info.param.name); });

// A forced failure hits the next sign-in only, and two sign-ins in a row both answer: the second
// succeeds although the user is already signed in (the app may ask twice).
TEST_F(LocalImClientTest, ForcedFailureHitsOneSignInAndRepeatedSignInsSucceed)
{
    client->failNextLogin(ImError{ImError::ServerNotReachable, "offline"});
    const ImErrorOpt first = login("1001", kLocalImClientPassword);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, ImError::ServerNotReachable);
    EXPECT_FALSE(client->isLoggedIn());

    EXPECT_FALSE(login("1001", kLocalImClientPassword));
    EXPECT_FALSE(login("1001", kLocalImClientPassword));
    EXPECT_TRUE(client->isLoggedIn());
    EXPECT_EQ(listener.heard, (QStringList{"login:!", "login:1001", "login:1001"}));
}

struct LogoffCase
{
    const char *name;
    bool unbind;
};

void PrintTo(const LogoffCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImClientLogoffTest : public LocalImClientTest, public ::testing::WithParamInterface<LogoffCase>
{
};

// Log-off signs out, forgets the automatic sign-in and unbinds the device token only when asked; a
// log-off that keeps the token must leave pushes reaching the device.
TEST_P(LocalImClientLogoffTest, SignsOutAndUnbindsOnlyWhenAsked)
{
    client->applicationDidRegisterForRemoteNotifications("token-1");
    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    client->setIsAutoLoginEnabled(true);
    ASSERT_TRUE(client->isDeviceTokenBound());
    ASSERT_TRUE(QFile::exists(LocalImClient::sessionFilePath()));

    bool done = false;
    ImErrorOpt error;
    client->asyncLogoff(GetParam().unbind, [&](const QVariantMap &, const ImErrorOpt &e) {
        done = true;
        error = e;
    });
    EXPECT_TRUE(client->isLoggedIn()) << "signed out before the answer came";
    QINDRA_PUMP_UNTIL(done);
    EXPECT_FALSE(error);
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(client->isAutoLoginEnabled());
    EXPECT_FALSE(QFile::exists(LocalImClient::sessionFilePath()));
    EXPECT_EQ(client->isDeviceTokenBound(), !GetParam().unbind);
    EXPECT_TRUE(client->conversations().isEmpty());
    EXPECT_EQ(listener.heard.last(), "logoff");
}

INSTANTIATE_TEST_SUITE_P(Unbind, LocalImClientLogoffTest,
                         ::testing::Values(LogoffCase{"Unbind", true}, LogoffCase{"KeepToken", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A log-off that fails, or comes while nobody is signed in, still answers (the app posts its
// state on the answer, whatever it is) and leaves the sign-in as it was.
TEST_F(LocalImClientTest, FailedLogoffAnswersWithErrorAndKeepsState)
{
    auto logoff = [&] {
        bool done = false;
        ImErrorOpt error;
        client->asyncLogoff(true, [&](const QVariantMap &, const ImErrorOpt &e) {
            done = true;
            error = e;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }));
        return error;
    };
    const ImErrorOpt whileSignedOut = logoff();
    ASSERT_TRUE(whileSignedOut);
    EXPECT_EQ(whileSignedOut->code, ImError::NotLoggedIn);

    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    client->failNextLogoff(ImError{ImError::ServerNotReachable, "offline"});
    const ImErrorOpt failed = logoff();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, ImError::ServerNotReachable);
    EXPECT_TRUE(client->isLoggedIn());
    EXPECT_FALSE(logoff());
}

// Listeners removed while a message is delivered hear nothing more, including a listener removing
// itself before the unread event of the same delivery; one added meanwhile waits for the next event;
// one added twice hears each event once. A dangling or doubled call would show in the lists.
TEST_F(LocalImClientTest, ListenersRemovedMidDeliveryHearNothingMore)
{
    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    RecordingListener second;
    RecordingListener late;
    client->addChatListener(&second);
    client->addChatListener(&second);
    listener.heard.clear();
    listener.onMessage = [&] {
        client->removeChatListener(&second);
        client->removeChatListener(&listener);
        client->addChatListener(&late);
    };

    ASSERT_TRUE(client->simulateIncomingMessage(ImMessage::textMessage("1002", "1002", "hi")));
    EXPECT_EQ(listener.heard, (QStringList{"conversations:1", "message:1002"}));
    EXPECT_EQ(second.heard, (QStringList{"conversations:1"}));
    EXPECT_EQ(late.heard, (QStringList{"unread"}));
    EXPECT_EQ(client->chatListenerCount(), 1);

    client->simulateConnectionChange(ImConnectionState::Disconnected);
    EXPECT_EQ(late.heard.last(), "disconnected");
    EXPECT_EQ(listener.heard.size(), 2);
    client->removeChatListener(&late);
}

// Received messages land in their conversation with unread counts per conversation; the list event
// comes only for a new conversation; commands steer without counting; nothing arrives for a
// signed-out client.
TEST_F(LocalImClientTest, IncomingMessagesKeepConversationsAndUnreadCounts)
{
    EXPECT_FALSE(client->simulateIncomingMessage(ImMessage::textMessage("1002", "1002", "early")));
    EXPECT_TRUE(listener.heard.isEmpty());

    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    listener.heard.clear();
    client->simulateIncomingMessage(ImMessage::textMessage("1002", "1002", "one"));
    client->simulateIncomingMessage(ImMessage::textMessage("1002", "1002", "two"));
    ImMessage group = ImMessage::textMessage("g7", "g7", "to all", ImMessage::GroupChat);
    group.groupSenderName = "1003";
    client->simulateIncomingMessage(group);
    ImMessage command = ImMessage::textMessage("1002", "1002", "refresh");
    command.bodies[0].type = ImMessageBody::Command;
    client->simulateIncomingMessage(command);

    EXPECT_EQ(listener.heard,
              (QStringList{"conversations:1", "message:1002", "unread", "message:1002", "unread",
                           "conversations:2", "message:g7", "unread", "cmd:refresh"}));
    const QList<ImConversation> list = client->conversations();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].chatter, "1002");
    EXPECT_EQ(list[0].unreadMessagesCount, 2);
    ASSERT_TRUE(list[0].latestMessage);
    EXPECT_EQ(list[0].latestMessage->bodies[0].text, "two");
    EXPECT_GT(list[0].latestMessage->timestamp, 0) << "a received message needs a time";
    EXPECT_EQ(list[1].conversationType, ImMessage::GroupChat);
    EXPECT_EQ(list[1].unreadMessagesCount, 1);

    ASSERT_TRUE(client->simulateOfflineMessages({ImMessage::textMessage("1004", "1004", "while away")}));
    EXPECT_EQ(listener.heard.mid(9), (QStringList{"conversations:3", "offline:1", "unread"}));
}

struct KickCase
{
    const char *name;
    void (LocalImClient::*simulate)();
    QString event;
    bool accountRemains;
};

void PrintTo(const KickCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImClientKickTest : public LocalImClientTest, public ::testing::WithParamInterface<KickCase>
{
};

// Signing in elsewhere or removal from the server signs this device out and forgets the automatic
// sign-in (else a restart would sign a kicked user in again); a removed account cannot sign in.
TEST_P(LocalImClientKickTest, SignsOutAndForgetsAutomaticSignIn)
{
    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    client->setIsAutoLoginEnabled(true);
    listener.heard.clear();

    (client.get()->*GetParam().simulate)();
    EXPECT_EQ(listener.heard, QStringList{GetParam().event});
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(client->isAutoLoginEnabled());
    EXPECT_FALSE(QFile::exists(LocalImClient::sessionFilePath()));
    EXPECT_EQ(!login("1001", kLocalImClientPassword), GetParam().accountRemains);
}

INSTANTIATE_TEST_SUITE_P(
    Events, LocalImClientKickTest,
    ::testing::Values(KickCase{"OtherDevice", &LocalImClient::simulateLoginFromOtherDevice, "otherDevice",
                               true},
                      KickCase{"Removed", &LocalImClient::simulateRemovedFromServer, "removed", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Automatic sign-in survives a restart: the next client in the same home signs the user in at
// launch with will/did events, having remembered the user name but never the password; a forced
// failure or a vanished account ends in an error and a signed-out client.
TEST_F(LocalImClientTest, AutomaticSignInAtNextLaunch)
{
    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    client->setIsAutoLoginEnabled(true);
    QFile session(LocalImClient::sessionFilePath());
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    const QByteArray remembered = session.readAll();
    EXPECT_TRUE(remembered.contains("1001"));
    EXPECT_FALSE(remembered.contains(kLocalImClientPassword.toUtf8()));
    // The remembered user is the user's only to read: 0600 in a 0700 folder.
    EXPECT_EQ(session.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QFile::permissions(QFileInfo(session.fileName()).absolutePath()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    struct Run
    {
        bool accountKnown;
        bool forceFailure;
        QStringList expected;
    };
    const QList<Run> runs = {
        {true, false, {"willAuto:1001", "didAuto:1001"}},
        {true, true, {"willAuto:1001", "didAuto:1001!"}},
        {false, false, {}}, // the failure above forgot the session: nothing to do
    };
    for (const Run &run : runs) {
        LocalImClient next;
        RecordingListener heard;
        ASSERT_FALSE(next.registerWithAppKey(kAppKey, "qindra_dev", {}));
        if (run.accountKnown)
            next.addAccount("1001", kLocalImClientPassword);
        if (run.forceFailure)
            next.failNextLogin(ImError{ImError::ServerNotReachable, "offline"});
        next.addChatListener(&heard);
        next.applicationDidFinishLaunchingWithOptions({});
        support::pumpEvents();
        EXPECT_EQ(heard.heard, run.expected);
        EXPECT_EQ(next.isLoggedIn(), !run.expected.isEmpty() && !run.forceFailure);
        next.removeChatListener(&heard);
    }

    // A remembered user whose account is gone cannot come back.
    client->setIsAutoLoginEnabled(true);
    LocalImClient withoutAccount;
    RecordingListener heard;
    ASSERT_FALSE(withoutAccount.registerWithAppKey(kAppKey, "qindra_dev", {}));
    withoutAccount.addChatListener(&heard);
    withoutAccount.applicationDidFinishLaunchingWithOptions({});
    support::pumpEvents();
    EXPECT_EQ(heard.heard, (QStringList{"willAuto:1001", "didAuto:1001!"}));
    EXPECT_FALSE(withoutAccount.isLoggedIn());
    withoutAccount.removeChatListener(&heard);
}

// An event raised on a worker thread reaches the listeners on the main thread.
TEST_F(LocalImClientTest, EventsFromWorkerThreadArriveOnMainThread)
{
    struct ThreadListener : ImChatListener
    {
        QThread *thread = nullptr;
        void didConnectionStateChanged(ImConnectionState) override { thread = QThread::currentThread(); }
    } threadListener;
    client->addChatListener(&threadListener);
    std::unique_ptr<QThread> worker(
        QThread::create([&] { client->simulateConnectionChange(ImConnectionState::Connected); }));
    worker->start();
    worker->wait();
    QINDRA_PUMP_UNTIL(threadListener.thread != nullptr);
    EXPECT_EQ(threadListener.thread, QThread::currentThread());
    EXPECT_EQ(client->connectionState(), ImConnectionState::Connected);
    client->removeChatListener(&threadListener);
}

// Registration refuses an empty key; the life-cycle, push hand-overs and options are kept for the
// service; the registered key never reaches a file of the app home.
TEST_F(LocalImClientTest, RegistrationAndHandOvers)
{
    LocalImClient fresh;
    const ImErrorOpt refused = fresh.registerWithAppKey("  ", "cert", {});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ImError::NotRegistered);
    EXPECT_FALSE(fresh.isRegistered());

    client->applicationDidFinishLaunchingWithOptions(
        {{"remoteNotification", QVariantMap{{"module", "news"}}}});
    client->applicationEvent(ImApplicationEvent::DidEnterBackground);
    EXPECT_TRUE(client->isInBackground());
    client->applicationEvent(ImApplicationEvent::WillEnterForeground);
    EXPECT_FALSE(client->isInBackground());
    client->applicationDidFailToRegisterForRemoteNotifications("no push here");
    EXPECT_EQ(client->pushRegistrationError(), "no push here");
    client->updatePushOptions({platform::ImPushOptions::MessageSummary, "Teacher Li"});
    EXPECT_EQ(client->pushOptions().displayStyle, platform::ImPushOptions::MessageSummary);
    EXPECT_EQ(client->launchOptions().value("remoteNotification").toMap().value("module"), "news");

    ASSERT_FALSE(login("1001", kLocalImClientPassword));
    client->setIsAutoLoginEnabled(true);
    QDirIterator it(homePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(kAppKey.toUtf8())) << it.filePath().toStdString();
        EXPECT_FALSE(content.contains(kLocalImClientPassword.toUtf8())) << it.filePath().toStdString();
    }
}

// A client whose console log is on (the app's is) writes its registration and sign-in to the console
// only where "qindra.services.im" is asked for: an app run without scripts/run, on the in-process
// client, printed "registered" and "signed in as" at every start. Would catch the category on by
// default, or the lines gone even when asked for.
TEST_F(LocalImClientTest, ConsoleLogIsQuietUnlessAskedFor)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked for" : "not asked for");
        auto capture = asked ? std::make_unique<support::LogCapture>(
                                   std::initializer_list<const char *>{"qindra.services.im"})
                             : std::make_unique<support::LogCapture>();
        LocalImClient logging;
        ASSERT_FALSE(logging.registerWithAppKey(kAppKey, "qindra_dev", {true}));
        logging.addAccount("1001", kLocalImClientPassword);
        ASSERT_FALSE(login("1001", kLocalImClientPassword, &logging));
        if (asked) {
            EXPECT_TRUE(capture->text().contains("registered")) << capture->text().toStdString();
            EXPECT_TRUE(capture->text().contains("signed in as 1001")) << capture->text().toStdString();
        } else {
            EXPECT_EQ(capture->text(), QString()) << capture->text().toStdString();
        }
    }
}

// Options set on the client stay with it; an update is current at once and reaches the service a
// turn of the event loop later, so a caller that read the service's copy at once would see the old one.
TEST_F(LocalImClientTest, PushOptionsReachTheServiceOnlyThroughAnUpdate)
{
    platform::ImPushOptions options = client->pushOptions();
    EXPECT_EQ(options.noDisturbStatus, platform::ImPushOptions::NoDisturbOff);
    options.displayStyle = platform::ImPushOptions::MessageSummary;
    client->setPushOptions(options);
    EXPECT_EQ(client->pushOptions(), options);
    support::pumpEvents();
    EXPECT_EQ(client->pushOptionsUpdateCount(), 0);
    EXPECT_EQ(client->servicePushOptions().displayStyle, platform::ImPushOptions::SimpleBanner);

    options.noDisturbStatus = platform::ImPushOptions::NoDisturbAllDay;
    client->updatePushOptions(options);
    EXPECT_EQ(client->pushOptions(), options);
    EXPECT_EQ(client->pushOptionsUpdateCount(), 0);
    support::pumpEvents();
    EXPECT_EQ(client->pushOptionsUpdateCount(), 1);
    EXPECT_EQ(client->servicePushOptions(), options);
}

// The process-wide client is the local one until a test installs its own; null brings the local
// one back.
TEST_F(LocalImClientTest, InstanceCanBeReplaced)
{
    auto installed = std::make_unique<LocalImClient>();
    installed->addAccount("1001", kLocalImClientPassword);
    LocalImClient *raw = installed.get();
    ImClient::setInstance(std::move(installed));
    EXPECT_EQ(&ImClient::instance(), raw);
    ASSERT_FALSE(ImClient::instance().registerWithAppKey(kAppKey, "qindra_dev", {}));
    ImClient::setInstance(nullptr);
    // A fresh local client: not registered, unlike the one installed above.
    EXPECT_FALSE(ImClient::instance().isRegistered());
    EXPECT_NE(dynamic_cast<LocalImClient *>(&ImClient::instance()), nullptr);
    ImClient::setInstance(nullptr);
}

} // namespace
