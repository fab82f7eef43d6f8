// The catch-up of a new device from an archive a peer has filled with entries that show nothing (read
// marks kept by a hint, invisible texts), against the test program's Prosody.
#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "platform/services/ImChatListener.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

using platform::ImConversation;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::XmppImClient;

namespace {

// A client whose test reaches its message store.
class CatchUpXmppImClient : public XmppImClient
{
public:
    using XmppImClient::XmppImClient;
    platform::ImStore &store() { return m_store; }
};

// What a client handed over from the archive, and where its own archive's position stood when the
// sign-in's catch-up was reported.
struct CatchUpEar : platform::ImChatListener
{
    CatchUpXmppImClient *client = nullptr;
    QStringList caughtUp; // every message reported, in the order reported
    int catchUps = 0;
    std::optional<QString> positionAtFirstReport;
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &messages) override
    {
        if (++catchUps == 1)
            positionAtFirstReport = client->store().archivePosition(QString());
        for (const ImMessage &message : messages)
            caughtUp << message.messageId;
    }
};

QStringList numbered(const QString &prefix, int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << prefix + QString::number(i);
    return ids;
}

class XmppArchiveCatchUpTest : public support::AppHomeFixture
{
protected:
    // Reading thousands of entries takes a loaded server a while: the waits are longer than usual.
    static constexpr int kReadLimitMSecs = 120000;

    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().clearArchive(kOwner)) << server().error().toStdString();
    }

    void TearDown() override
    {
        if (m_client)
            m_client->removeChatListener(&m_ear);
        m_client.reset();
        EXPECT_TRUE(server().clearArchive(kOwner)) << server().error().toStdString();
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }

    // A new device of the owner (this test's home holds no store of it) signs in; returns once the
    // sign-in's catch-up has been reported.
    void signInFresh()
    {
        m_client = std::make_unique<CatchUpXmppImClient>(support::prosodyClientSettings(server()));
        ASSERT_FALSE(m_client->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        m_ear.client = m_client.get();
        m_client->addChatListener(&m_ear);
        bool in = false;
        m_client->asyncLogin(kOwner, server().credential(kOwner),
                             [&](const QVariantMap &, const ImErrorOpt &e) { in = !e; });
        ASSERT_TRUE(support::pumpUntil([&] { return in && m_ear.catchUps > 0; }, kReadLimitMSecs))
            << "the sign-in's catch-up was not reported";
    }

    // Whether the conversation list shows a conversation with `chatter` whose latest message is `id`.
    bool listed(const QString &chatter, const QString &id) const
    {
        const QList<ImConversation> list = m_client->conversations();
        return std::any_of(list.begin(), list.end(), [&](const ImConversation &c) {
            return c.chatter == chatter && c.latestMessage && c.latestMessage->messageId == id;
        });
    }

    QStringList keptWith(const QString &chatter, int count) const
    {
        QStringList ids;
        for (const ImMessage &m : m_client->loadMessagesBefore(chatter, ImMessage::Chat, LLONG_MAX, count))
            ids << m.messageId;
        return ids;
    }

    static inline const QString kOwner = QStringLiteral("2004");
    std::unique_ptr<CatchUpXmppImClient> m_client;
    CatchUpEar m_ear;
};

// A read of the archive that stops at its bound of pages is not taken for one that reached the
// archive's start: the sign-in's catch-up is reported with the position still before what it did not
// read, and the read goes on by itself, in later steps, until the real message behind more junk than
// one read takes is kept, listed and reported once; only then does the position move up to the newest
// entry. Would catch a catch-up that saved the newest entry as its position at its bound (the real
// message could then never be reached), and one that stopped there without going on.
TEST_F(XmppArchiveCatchUpTest, ABoundedReadGoesOnLaterAndKeepsItsPlaceMeanwhile)
{
    const QString parent = QStringLiteral("3005");
    const QString peer = QStringLiteral("3006"); // the one who fills the archive
    ASSERT_TRUE(server().archiveTexts(kOwner, parent, QStringLiteral("real-"), 1))
        << server().error().toStdString();
    ASSERT_TRUE(server().archiveJunk(kOwner, peer, XmppImClient::kMaxArchivePagesPerRead * 100 + 100))
        << server().error().toStdString();

    ASSERT_NO_FATAL_FAILURE(signInFresh());
    ASSERT_TRUE(m_ear.positionAtFirstReport);
    EXPECT_EQ(*m_ear.positionAtFirstReport, QString()) << "the position passed over what was not read";

    ASSERT_TRUE(support::pumpUntil([&] { return listed(parent, "real-1"); }, kReadLimitMSecs))
        << "the message behind the junk was never shown";
    ASSERT_TRUE(support::pumpUntil(
        [&] {
            const platform::ImArchiveProgress progress = m_client->store().archiveProgress(QString());
            return !progress.hasGap() && !progress.position.isEmpty();
        },
        kReadLimitMSecs))
        << "the position never reached the newest entry";
    EXPECT_EQ(m_ear.caughtUp.count("real-1"), 1);
    EXPECT_EQ(keptWith(parent, 10), QStringList{"real-1"});
    EXPECT_TRUE(keptWith(peer, 10).isEmpty()) << "junk was kept";
}

// One real message of a parent with a thousand older ones before it, and 5,000 entries of junk after
// it: a new device shows the real message on its own (no chat opened), and the chat scrolled back
// reaches every older message, in the order they were sent, with none of the junk among them.
TEST_F(XmppArchiveCatchUpTest, ARealMessageBehindThousandsOfJunkEntriesIsShownWithItsHistory)
{
    const QString parent = QStringLiteral("3005");
    constexpr int kOlder = 1000;
    ASSERT_TRUE(server().archiveTexts(kOwner, parent, QStringLiteral("older-"), kOlder))
        << server().error().toStdString();
    ASSERT_TRUE(server().archiveTexts(kOwner, parent, QStringLiteral("real-"), 1))
        << server().error().toStdString();
    ASSERT_TRUE(server().archiveJunk(kOwner, parent, 5000)) << server().error().toStdString();

    ASSERT_NO_FATAL_FAILURE(signInFresh());
    ASSERT_TRUE(support::pumpUntil([&] { return listed(parent, "real-1"); }, kReadLimitMSecs))
        << "the message behind the junk was never shown";

    // The chat asks for more rows than it has until the archive has nothing older.
    const QStringList all = numbered(QStringLiteral("older-"), kOlder) << QStringLiteral("real-1");
    ASSERT_TRUE(support::pumpUntil([&] { return keptWith(parent, 2 * kOlder).size() >= all.size(); },
                                   kReadLimitMSecs))
        << "scrolled back to " << keptWith(parent, 2 * kOlder).size() << " messages";
    EXPECT_EQ(keptWith(parent, 2 * kOlder), all);
}

} // namespace
