// Pushes over the IM connection against the real Prosody: only the configured push service's address
// sends them, and one sent while the user was away arrives once, at the next sign-in. Here an ordinary
// account plays the push service (its address is the one configured), so that the server stamps the
// sender as it stamps a component's.
#include <memory>

#include <QUuid>

#include <gtest/gtest.h>

#include "platform/services/ImChatListener.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/PushNotificationListener.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

using platform::ImErrorOpt;
using platform::XmppImClient;

namespace {

const QString kPushServiceUser = QStringLiteral("2002");

// An account that writes stanzas of its own choosing.
class PushWritingClient : public XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
};

struct PushRecorder : platform::PushNotificationListener
{
    QList<QVariantMap> payloads;
    void didReceiveRemoteNotification(const QVariantMap &payload) override { payloads << payload; }
};

struct ChatRecorder : platform::ImChatListener
{
    QList<platform::ImMessage> received;
    int catchUps = 0;
    void didReceiveMessage(const platform::ImMessage &message) override { received << message; }
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override { ++catchUps; }
};

class XmppImClientPushTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        platform::PushService::setInstance(std::make_unique<platform::LocalPushService>());
        platform::PushService::instance().addNotificationListener(&m_pushes);
    }
    void TearDown() override
    {
        m_clients.clear();
        platform::PushService::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }

    // A client whose pushes come from kPushServiceUser's address.
    PushWritingClient &client()
    {
        XmppImClient::Settings settings = support::prosodyClientSettings(server());
        settings.pushService = kPushServiceUser + QLatin1Char('@') + server().domain();
        m_clients.push_back(std::make_unique<PushWritingClient>(settings));
        PushWritingClient &made = *m_clients.back();
        EXPECT_FALSE(made.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        made.addChatListener(&m_chat);
        return made;
    }

    // Signs in and waits until the catch-up from the archive has ended.
    void signIn(XmppImClient &c, const QString &user)
    {
        const int catchUps = m_chat.catchUps;
        bool done = false;
        ImErrorOpt error;
        c.asyncLogin(user, server().credential(user), [&](const QVariantMap &, const ImErrorOpt &e) {
            done = true;
            error = e;
        });
        ASSERT_TRUE(support::pumpUntil([&] { return done; }));
        ASSERT_FALSE(error) << error->description.toStdString();
        ASSERT_TRUE(support::pumpUntil([&] { return m_chat.catchUps > catchUps; })) << "no catch-up";
    }
    void signOff(XmppImClient &c)
    {
        bool done = false;
        c.asyncLogoff(false, [&](const QVariantMap &, const ImErrorOpt &) { done = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return done; }));
    }

    // A push stanza as the service sends it, with the JSON `payload`; its id is `id` made unique to the run
    // (the server's archive outlives a test).
    QString push(const QString &to, const QString &id, const QString &payload)
    {
        return QStringLiteral("<message type='normal' to='%1@%2' id='%3'><body>x</body>"
                              "<push xmlns='urn:qindra:push:0'>%4</push></message>")
            .arg(to, server().domain(), unique(id), payload.toHtmlEscaped());
    }
    QString unique(const QString &id) { return id + QLatin1Char('-') + m_run; }
    // Sends `stanza` and waits until the server keeps it: it handles a connection's stanzas in order, so
    // once a ping sent after it is answered, the push is in the archive.
    void sendKept(PushWritingClient &service, const QString &stanza)
    {
        service.sendXml(stanza);
        bool answered = false;
        service.ping([&](bool) { answered = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return answered; }));
    }
    // A payload marked as this test's: the archive may hold pushes of earlier runs, which a fresh home
    // reads too.
    QString payload(const char *module, int id, const QString &alert) const
    {
        return QStringLiteral(R"({"module":"%1","id":%2,"aps":{"alert":"%3"},"run":"%4"})")
            .arg(QLatin1String(module))
            .arg(id)
            .arg(alert, m_run);
    }
    QList<QVariantMap> pushes() const
    {
        QList<QVariantMap> mine;
        for (const QVariantMap &p : m_pushes.payloads)
            if (p.value("run") == m_run)
                mine << p;
        return mine;
    }

    QString m_run = QUuid::createUuid().toString(QUuid::Id128);

    PushRecorder m_pushes;
    ChatRecorder m_chat;
    std::vector<std::unique_ptr<PushWritingClient>> m_clients;
};

// Another account sends the very stanza the service sends: it is no push (at most a chat message), and
// a push that is no JSON object is dropped. A client that trusted the element, not the sender's address,
// would open screens on anyone's word.
TEST_F(XmppImClientPushTest, OnlyThePushServiceSendsPushes)
{
    PushWritingClient &receiver = client();
    ASSERT_NO_FATAL_FAILURE(signIn(receiver, QStringLiteral("3005")));
    PushWritingClient &impostor = client();
    ASSERT_NO_FATAL_FAILURE(signIn(impostor, QStringLiteral("3003")));
    PushWritingClient &service = client();
    ASSERT_NO_FATAL_FAILURE(signIn(service, kPushServiceUser));

    impostor.sendXml(push(QStringLiteral("3005"), QStringLiteral("fake-1"), payload("notice", 7, "假")));
    ASSERT_TRUE(support::pumpUntil([&] {
        return std::any_of(m_chat.received.begin(), m_chat.received.end(),
                           [&](const platform::ImMessage &m) { return m.messageId == unique("fake-1"); });
    }));
    service.sendXml(push(QStringLiteral("3005"), QStringLiteral("bad-1"), QStringLiteral("[1,2]")));
    service.sendXml(
        push(QStringLiteral("3005"), QStringLiteral("push-1"), payload("broadcast", 12, "班级通知")));
    ASSERT_TRUE(support::pumpUntil([&] { return !pushes().isEmpty(); }));
    support::pumpEvents();
    ASSERT_EQ(pushes().size(), 1);
    EXPECT_EQ(pushes()[0].value("module"), "broadcast");
    EXPECT_EQ(pushes()[0].value("id").toInt(), 12);
    EXPECT_EQ(pushes()[0].value("aps").toMap().value("alert"), "班级通知");
    // The service's messages are no chat: no conversation with it appears.
    for (const platform::ImMessage &m : std::as_const(m_chat.received))
        EXPECT_NE(m.from, kPushServiceUser);
}

// A push sent while the user was signed off arrives with the catch-up at the next sign-in; a later
// sign-in of a new process on the same home brings neither it nor one that came live again.
TEST_F(XmppImClientPushTest, APushSentWhileAwayArrivesOnceAtTheNextSignIn)
{
    PushWritingClient &first = client();
    ASSERT_NO_FATAL_FAILURE(signIn(first, QStringLiteral("3006")));
    ASSERT_NO_FATAL_FAILURE(signOff(first));
    PushWritingClient &service = client();
    ASSERT_NO_FATAL_FAILURE(signIn(service, kPushServiceUser));
    ASSERT_NO_FATAL_FAILURE(sendKept(
        service, push(QStringLiteral("3006"), QStringLiteral("away-1"), payload("homework", 5, "作业"))));

    PushWritingClient &second = client();
    ASSERT_NO_FATAL_FAILURE(signIn(second, QStringLiteral("3006")));
    ASSERT_TRUE(support::pumpUntil([&] { return pushes().size() == 1; }));
    EXPECT_EQ(pushes()[0].value("module"), "homework");
    service.sendXml(push(QStringLiteral("3006"), QStringLiteral("live-1"), payload("notice", 6, "公告")));
    ASSERT_TRUE(support::pumpUntil([&] { return pushes().size() == 2; }));
    EXPECT_EQ(pushes()[1].value("module"), "notice");
    ASSERT_NO_FATAL_FAILURE(signOff(second));

    PushWritingClient &third = client();
    ASSERT_NO_FATAL_FAILURE(signIn(third, QStringLiteral("3006")));
    support::pumpEvents();
    EXPECT_EQ(pushes().size(), 2) << [&] {
        std::string seen;
        for (const QVariantMap &p : pushes())
            seen += p.value("module").toString().toStdString() + " ";
        return seen;
    }();
}

// A home that never signed the account in (a new device, or the app's data cleared) reads the newest page
// of the archive: the pushes on it came before this sign-in and were announced when they came, so none is
// announced again; one that comes once the client is signed in is. A client that handed over what the
// catch-up found would raise a banner for old news at every fresh sign-in.
TEST_F(XmppImClientPushTest, AFreshHomeAnnouncesNoPushOfTheArchive)
{
    PushWritingClient &service = client();
    ASSERT_NO_FATAL_FAILURE(signIn(service, kPushServiceUser));
    ASSERT_NO_FATAL_FAILURE(sendKept(
        service, push(QStringLiteral("2004"), QStringLiteral("old-1"), payload("notice", 8, "旧公告"))));

    PushWritingClient &fresh = client();
    ASSERT_NO_FATAL_FAILURE(signIn(fresh, QStringLiteral("2004")));
    support::pumpEvents();
    EXPECT_TRUE(pushes().isEmpty());
    service.sendXml(push(QStringLiteral("2004"), QStringLiteral("new-1"), payload("notice", 9, "新公告")));
    ASSERT_TRUE(support::pumpUntil([&] { return !pushes().isEmpty(); }));
    support::pumpEvents();
    ASSERT_EQ(pushes().size(), 1);
    EXPECT_EQ(pushes()[0].value("id").toInt(), 9);
}

} // namespace
