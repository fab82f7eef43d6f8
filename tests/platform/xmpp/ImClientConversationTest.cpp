#include <memory>

#include <sys/socket.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImStore.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

using platform::ImChatListener;
using platform::ImClient;
using platform::ImError;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImReadReceipt;
using platform::LocalImClient;
using platform::XmppImClient;

namespace {

// A client that may also write stanzas of its own choosing, as a misbehaving account could.
class RawXmppImClient : public XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
};

// Writes down what a client told its chat listener.
struct Recorder : ImChatListener
{
    QList<ImMessage> received;
    QList<QList<ImMessage>> offlineBatches;
    QList<ImReadReceipt> readResponses;
    QList<QPair<QString, int>> failedToSend; // message id, error code
    int autoSignInsStarted = 0;
    int autoSignInsFinished = 0;

    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &messages) override
    {
        offlineBatches << messages;
    }
    void didReceiveHasReadResponse(const ImReadReceipt &receipt) override { readResponses << receipt; }
    void willAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++autoSignInsStarted; }
    void didAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++autoSignInsFinished; }
    void didFailToSendMessage(const QString &id, const QString &, const ImErrorOpt &error) override
    {
        failedToSend << qMakePair(id, error ? error->code : 0);
    }
    bool hasReceived(const QString &id) const
    {
        return std::any_of(received.begin(), received.end(),
                           [&](const ImMessage &m) { return m.messageId == id; });
    }
    // Live, or with a catch-up: a message sent right after a sign-in may be read from the archive by
    // the receiver's catch-up before it arrives live (the live copy is then a duplicate).
    bool hasGot(const QString &id) const
    {
        return hasReceived(id) ||
               std::any_of(offlineBatches.begin(), offlineBatches.end(), [&](const auto &batch) {
                   return std::any_of(batch.begin(), batch.end(),
                                      [&](const ImMessage &m) { return m.messageId == id; });
               });
    }
};

struct SendResult
{
    bool done = false;
    ImMessage message;
    ImErrorOpt error;
};

enum class Backend { Local, Xmpp };

// One signed-in account of the conversation under test.
struct Side
{
    QString user;
    std::unique_ptr<ImClient> client;
    Recorder recorder;
    ~Side()
    {
        if (client)
            client->removeChatListener(&recorder);
    }
};

QString uniqueText(const char *what)
{
    return QString::fromLatin1(what) + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A room name of its own for a test that makes a room: `prefix` and a part of a new id.
QString uniqueRoom(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The same conversations against the in-process double and against two (or three) XMPP clients on
// the test program's Prosody. Each side signs in as its own account; what one side sends, the other
// must see with the sender the server vouches for.
class ImClientConversationTest : public support::AppHomeFixture, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        if (GetParam() == Backend::Xmpp) {
            ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        } else {
            m_service = std::make_shared<platform::LocalImService>();
            for (const char *user : {"2003", "3004", "2101", "2102", "3002"})
                m_service->addAccount(QString::fromLatin1(user), password(QString::fromLatin1(user)));
        }
    }

    void TearDown() override
    {
        m_sides.clear();
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }
    // What `user` signs in with: its credential on Prosody, one password on the in-process service.
    QString password(const QString &user) const
    {
        return GetParam() == Backend::Xmpp ? server().credential(user) : QStringLiteral("local-secret");
    }
    bool isXmpp() const { return GetParam() == Backend::Xmpp; }

    // `alsoTrusted`: servers an XMPP side trusts with files beside the upload service's own.
    Side &side(const QString &user, const QList<platform::ServerOrigin> &alsoTrusted = {})
    {
        auto side = std::make_unique<Side>();
        side->user = user;
        if (isXmpp()) {
            XmppImClient::Settings settings = support::prosodyClientSettings(server());
            settings.fileServers += alsoTrusted;
            side->client = std::make_unique<RawXmppImClient>(settings);
        } else {
            side->client = std::make_unique<LocalImClient>(m_service);
        }
        EXPECT_FALSE(side->client->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        side->client->addChatListener(&side->recorder);
        m_sides.push_back(std::move(side));
        return *m_sides.back();
    }

    // Signs in and waits until the catch-up from the archive has ended.
    void signIn(Side &s)
    {
        const int batches = s.recorder.offlineBatches.size();
        bool done = false;
        ImErrorOpt error;
        s.client->asyncLogin(s.user, password(s.user), [&](const QVariantMap &, const ImErrorOpt &e) {
            done = true;
            error = e;
        });
        ASSERT_TRUE(support::pumpUntil([&] { return done; })) << "no answer to the sign-in";
        ASSERT_FALSE(error) << error->description.toStdString();
        if (isXmpp()) {
            ASSERT_TRUE(support::pumpUntil([&] { return s.recorder.offlineBatches.size() > batches; }))
                << "the catch-up did not end";
        }
    }

    void signOff(Side &s)
    {
        bool done = false;
        s.client->asyncLogoff(false, [&](const QVariantMap &, const ImErrorOpt &) { done = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return done; }));
    }

    SendResult *send(Side &from, const Side &to, const QString &text, const QVariantMap &ext = {})
    {
        ImMessage message = ImMessage::textMessage(from.user, to.user, text);
        message.to = to.user;
        message.ext = ext;
        auto result = std::make_shared<SendResult>();
        m_results.push_back(result);
        result->message =
            from.client->asyncSendMessage(message, {}, [result](const ImMessage &m, const ImErrorOpt &e) {
                result->done = true;
                result->message = m;
                result->error = e;
            });
        return result.get();
    }

    std::optional<ImMessage> kept(Side &s, const QString &chatter, const QString &id)
    {
        for (const ImMessage &m : s.client->loadMessagesBefore(chatter, ImMessage::Chat, LLONG_MAX, 1000)) {
            if (m.messageId == id)
                return m;
        }
        return std::nullopt;
    }

    // `count` texts from `from` to `to`, sent at once, into `sent`; returns once each is sent and `to`
    // has it.
    void sendReceived(Side &from, Side &to, int count, const char *what, QList<SendResult *> &sent)
    {
        for (int i = 0; i < count; ++i)
            sent << send(from, to, uniqueText(what));
        QINDRA_PUMP_UNTIL(std::all_of(sent.begin(), sent.end(), [&](const SendResult *r) {
            return r->done && to.recorder.hasReceived(r->message.messageId);
        }));
    }

    // How many of `sent` (from `from` to `to`) the sender's store has marked so: delivered or read.
    int marked(Side &from, const Side &to, const QList<SendResult *> &sent, bool ImMessage::*mark)
    {
        int count = 0;
        for (const SendResult *r : sent)
            count += (*kept(from, to.user, r->message.messageId)).*mark;
        return count;
    }

    RawXmppImClient &raw(Side &s) { return static_cast<RawXmppImClient &>(*s.client); }

    // How many times `s` was handed the message `id`, live or in a catch-up.
    static int copiesOf(const Side &s, const QString &id)
    {
        int copies = 0;
        for (const ImMessage &m : s.recorder.received)
            copies += m.messageId == id;
        for (const QList<ImMessage> &batch : s.recorder.offlineBatches)
            for (const ImMessage &m : batch)
                copies += m.messageId == id;
        return copies;
    }

    // Whether the server still keeps the session of `s`: its answer to a ping comes after it has read
    // everything `s` wrote before.
    bool stillSignedIn(Side &s)
    {
        bool done = false;
        bool answered = false;
        raw(s).ping([&](bool ok) {
            done = true;
            answered = ok;
        });
        return support::pumpUntil([&] { return done; }) && answered && s.client->isLoggedIn();
    }

    // Cuts the connection of `s` under it (`socket`, the server's end) and lets its client sign in again
    // by itself, the clock moved on through the pauses between its attempts; whether it is back.
    bool droppedAndBack(Side &s, int socket)
    {
        if (::shutdown(socket, SHUT_RDWR) != 0 ||
            !support::pumpUntil([&] { return !s.client->isLoggedIn(); }))
            return false;
        for (int step = 0; step < 100 && !s.client->isLoggedIn(); ++step) {
            if (s.recorder.autoSignInsStarted == s.recorder.autoSignInsFinished)
                advance(1000);
            support::pumpUntil([&] { return s.client->isLoggedIn(); }, 150);
        }
        return s.client->isLoggedIn();
    }

    // `s` joins the room `room` (a full address) under `nick` as a plain XMPP client would; returns once
    // the server has read the request.
    void joinAs(Side &s, const QString &room, const QString &nick)
    {
        raw(s).sendXml(QStringLiteral("<presence to='%1/%2'><x xmlns='http://jabber.org/protocol/muc'>"
                                      "<history maxstanzas='0'/></x></presence>")
                           .arg(room, nick));
        EXPECT_TRUE(stillSignedIn(s));
    }

    // `speaker`, in the room of `group`, says a new text once `listener`'s client is in the room too (a
    // member's room is joined a moment after its sign-in, and what is said before is not for it); the
    // text, if `listener` heard it live.
    std::optional<ImMessage> heardLive(Side &speaker, Side &listener, const QString &group, const char *what)
    {
        const auto heard = [&](const QString &text) -> std::optional<ImMessage> {
            for (const ImMessage &m : listener.recorder.received)
                if (m.conversationChatter == group && m.bodies.value(0).text == text)
                    return m;
            return std::nullopt;
        };
        if (!support::pumpUntil([&] { return raw(listener).isInRoom(group); })) {
            ADD_FAILURE() << "the listener never joined the room";
            return std::nullopt;
        }
        const QString text = uniqueText(what);
        raw(speaker).sendXml(
            QStringLiteral("<message type='groupchat' to='%1@%2' id='%3'><body>%4</body></message>")
                .arg(group, server().roomsDomain(), QUuid::createUuid().toString(QUuid::Id128), text));
        support::pumpUntil([&] { return heard(text).has_value(); });
        return heard(text);
    }

    std::shared_ptr<platform::LocalImService> m_service;
    std::vector<std::unique_ptr<Side>> m_sides;
    std::vector<std::shared_ptr<SendResult>> m_results;
};

// Texts with their extension both ways: the sender's message turns Delivered, the receiver keeps it
// under the sender's id with the extension as sent, and a read acknowledgement comes back to the
// sender as a read response for that message. A client that ignored the server's acknowledgement,
// lost the extension or named the wrong sender fails here.
TEST_P(ImClientConversationTest, TextsWithExtensionTravelBothWaysWithStatesAndAcknowledgements)
{
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    const QVariantMap ext{{"name", "王老师"}, {"id", 2003}, {"type", 0}, {"updateTime", "1700000000"}};
    SendResult *there = send(a, b, uniqueText("你好"), ext);
    EXPECT_EQ(there->message.deliveryState, ImMessage::Delivering);
    QINDRA_PUMP_UNTIL(there->done && b.recorder.hasReceived(there->message.messageId));
    ASSERT_FALSE(there->error) << there->error->description.toStdString();
    EXPECT_EQ(there->message.deliveryState, ImMessage::Delivered);
    EXPECT_EQ(kept(a, b.user, there->message.messageId)->deliveryState, ImMessage::Delivered);

    const ImMessage arrived = b.recorder.received.last();
    EXPECT_EQ(arrived.from, a.user);
    EXPECT_EQ(arrived.conversationChatter, a.user);
    EXPECT_EQ(arrived.bodies.value(0).text, there->message.bodies.value(0).text);
    EXPECT_EQ(arrived.ext.value("name").toString(), "王老师");
    EXPECT_EQ(arrived.ext.value("id").toInt(), 2003);
    EXPECT_FALSE(arrived.isRead);
    ASSERT_TRUE(kept(b, a.user, arrived.messageId));

    SendResult *back = send(b, a, uniqueText("收到"));
    QINDRA_PUMP_UNTIL(back->done && a.recorder.hasReceived(back->message.messageId));
    EXPECT_EQ(back->message.deliveryState, ImMessage::Delivered);
    EXPECT_EQ(a.recorder.received.last().from, b.user);

    b.client->sendReadAckForMessage(arrived);
    advance(XmppImClient::kReadMarkDelayMSecs); // the mark waits a moment for others
    QINDRA_PUMP_UNTIL(!a.recorder.readResponses.isEmpty());
    EXPECT_EQ(a.recorder.readResponses.last().chatId, there->message.messageId);
    EXPECT_EQ(a.recorder.readResponses.last().from, b.user);
    EXPECT_TRUE(kept(a, b.user, there->message.messageId)->isReadAcked);
    if (isXmpp()) {
        // The receipt of the receiver's client marked the message as handed over.
        EXPECT_TRUE(kept(a, b.user, there->message.messageId)->isDeliveryAcked);
    }
}

// Messages sent while the receiver is away arrive at its next sign-in, in the order they were sent,
// and the catch-up ends with the offline report. A client that skipped the archive, or handed the
// messages over out of order or twice, fails here.
TEST_P(ImClientConversationTest, MessagesSentWhileAwayArriveInOrderAtTheNextSignIn)
{
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    signOff(b);
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        SendResult *sent = send(a, b, uniqueText("away"));
        QINDRA_PUMP_UNTIL(sent->done);
        ASSERT_FALSE(sent->error);
        ids << sent->message.messageId;
    }
    const int batches = b.recorder.offlineBatches.size();
    signIn(b);
    QINDRA_PUMP_UNTIL(b.recorder.offlineBatches.size() > batches);
    QStringList caughtUp;
    for (const ImMessage &m : b.recorder.offlineBatches.last())
        caughtUp << m.messageId;
    EXPECT_EQ(caughtUp, ids);
    EXPECT_TRUE(b.recorder.received.isEmpty() || !b.recorder.hasReceived(ids.first()));

    QStringList stored;
    for (const ImMessage &m : b.client->loadMessagesBefore(a.user, ImMessage::Chat, LLONG_MAX, 1000)) {
        if (ids.contains(m.messageId))
            stored << m.messageId;
    }
    EXPECT_EQ(stored, ids);
}

// A conversation is read in pages, newest page first, each oldest first, a message at the page's
// limit time belonging to the next page. A store that returned pages out of order or lost the
// messages at a page's edge fails here.
TEST_P(ImClientConversationTest, AConversationIsReadInPages)
{
    Side &a = side("2102");
    Side &b = side("3002");
    signIn(a);
    signIn(b);
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        SendResult *sent = send(a, b, uniqueText("page"));
        QINDRA_PUMP_UNTIL(sent->done && b.recorder.hasReceived(sent->message.messageId));
        ids << sent->message.messageId;
        advance(1000);
    }
    for (Side *reader : {&a, &b}) {
        SCOPED_TRACE(reader->user.toStdString());
        const QString chatter = reader == &a ? b.user : a.user;
        QStringList read;
        qint64 before = LLONG_MAX;
        QList<int> sizes;
        for (int page = 0; page < 4; ++page) {
            const QList<ImMessage> messages =
                reader->client->loadMessagesBefore(chatter, ImMessage::Chat, before, 2);
            sizes << messages.size();
            if (messages.isEmpty())
                break;
            QStringList pageIds;
            for (const ImMessage &m : messages)
                pageIds << m.messageId;
            read = pageIds + read;
            before = messages.first().timestamp;
        }
        EXPECT_EQ(read.mid(read.size() - 5), ids);
        EXPECT_EQ(sizes.mid(0, 2), (QList<int>{2, 2}));
    }
}

// A third account cannot mark another's message read: its marker for a message the first sent to
// the second changes nothing at the first.
TEST_P(ImClientConversationTest, AReadMarkerFromAThirdAccountChangesNothing)
{
    Side &a = side("2003");
    Side &b = side("3004");
    Side &c = side("2101");
    signIn(a);
    signIn(b);
    signIn(c);
    SendResult *sent = send(a, b, uniqueText("only for b"));
    QINDRA_PUMP_UNTIL(sent->done && b.recorder.hasReceived(sent->message.messageId));
    // The third account acknowledges a copy of the message it never got.
    ImMessage forged = b.recorder.received.last();
    c.client->sendReadAckForMessage(forged);
    if (isXmpp()) {
        raw(c).sendXml(QStringLiteral("<message type='chat' to='%1@%2'><displayed "
                                      "xmlns='urn:xmpp:chat-markers:0' id='%3'/></message>")
                           .arg(a.user, server().domain(), sent->message.messageId));
    }
    // Something the first client certainly hears afterwards, from the same third account.
    SendResult *after = send(c, a, uniqueText("after the marker"));
    QINDRA_PUMP_UNTIL(a.recorder.hasReceived(after->message.messageId));
    for (const ImReadReceipt &response : a.recorder.readResponses)
        EXPECT_NE(response.chatId, sent->message.messageId);
    EXPECT_FALSE(kept(a, b.user, sent->message.messageId)->isReadAcked);
}

// Pictures, voice clips and videos with their thumbnails: the receiver learns the file's size,
// duration and dimensions from the message, and fetches file and thumbnail with the very bytes that
// were sent, into its own store. A client that lost a field on the way, or fetched the wrong file,
// fails here.
TEST_P(ImClientConversationTest, FilesArriveWithTheirFiguresAndThumbnails)
{
    struct Kind
    {
        const char *name;
        int type;
        int width, height, duration;
    };
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    const auto write = [&](const QString &name, const QByteArray &data) {
        const QString path = homePath() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    };
    for (const Kind &kind :
         {Kind{"picture", ImMessageBody::Image, 640, 480, 0}, Kind{"voice", ImMessageBody::Voice, 0, 0, 7},
          Kind{"video", ImMessageBody::Video, 320, 240, 12}}) {
        SCOPED_TRACE(kind.name);
        const QByteArray content = QByteArray(kind.name).repeated(500) + QUuid::createUuid().toByteArray();
        const QByteArray thumbnail = "thumb-" + content.right(38);
        ImMessageBody body;
        body.type = kind.type;
        body.localPath = write(QString::fromLatin1(kind.name) + ".bin", content);
        if (body.hasThumbnail())
            body.thumbnailLocalPath = write(QString::fromLatin1(kind.name) + "-thumb.bin", thumbnail);
        body.width = kind.width;
        body.height = kind.height;
        body.duration = kind.duration;
        ImMessage message;
        message.conversationChatter = b.user;
        message.to = b.user;
        message.bodies = {body};
        auto sent = std::make_shared<SendResult>();
        sent->message =
            a.client->asyncSendMessage(message, {}, [sent](const ImMessage &m, const ImErrorOpt &e) {
                sent->done = true;
                sent->message = m;
                sent->error = e;
            });
        QINDRA_PUMP_UNTIL(sent->done && b.recorder.hasReceived(sent->message.messageId));
        ASSERT_FALSE(sent->error) << sent->error->description.toStdString();
        const ImMessageBody arrived = b.recorder.received.last().bodies.value(0);
        EXPECT_EQ(arrived.type, kind.type);
        EXPECT_EQ(arrived.fileLength, content.size());
        EXPECT_EQ(arrived.duration, kind.duration);
        EXPECT_EQ(arrived.width, kind.width);
        EXPECT_EQ(arrived.height, kind.height);
        EXPECT_TRUE(arrived.localPath.isEmpty());

        const auto fetch = [&](bool thumb) {
            std::optional<ImMessage> fetched;
            auto done = [&](const ImMessage &m, const ImErrorOpt &e) {
                EXPECT_FALSE(e) << e->description.toStdString();
                fetched = m;
            };
            if (thumb)
                b.client->asyncFetchMessageThumbnail(b.recorder.received.last(), {}, done);
            else
                b.client->asyncFetchMessageAttachment(b.recorder.received.last(), {}, done);
            EXPECT_TRUE(support::pumpUntil([&] { return fetched.has_value(); }));
            return fetched.value_or(ImMessage());
        };
        const ImMessageBody file = fetch(false).bodies.value(0);
        EXPECT_EQ(file.attachmentDownloadStatus, ImMessageBody::Downloaded);
        QFile got(file.localPath);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << file.localPath.toStdString();
        EXPECT_EQ(got.readAll(), content);
        EXPECT_NE(file.localPath, body.localPath);
        if (body.hasThumbnail()) {
            const ImMessageBody thumb = fetch(true).bodies.value(0);
            EXPECT_EQ(thumb.thumbnailDownloadStatus, ImMessageBody::Downloaded);
            QFile gotThumb(thumb.thumbnailLocalPath);
            ASSERT_TRUE(gotThumb.open(QIODevice::ReadOnly));
            EXPECT_EQ(gotThumb.readAll(), thumbnail);
        }
    }
}

// What a call listener heard: each state with its reason.
struct CallRecorder : platform::ImCallListener
{
    QList<QPair<int, int>> heard; // status, reason
    QString sessionId;
    void callSessionStatusChanged(const platform::ImCallSession &session, int reason,
                                  const ImErrorOpt &) override
    {
        heard << qMakePair(session.status, reason);
        sessionId = session.sessionId;
    }
    QPair<int, int> last() const { return heard.isEmpty() ? qMakePair(-1, -1) : heard.last(); }
};

struct CallCase
{
    const char *name;
    enum Ending { CallerHangsUpAfterAnswer, CalleeRejects, CallerCancels, NobodyAnswers, CalleeBusy } ending;
    int endReason;
    bool calleeHearsIt;
};

class ImClientCallTest : public ImClientConversationTest
{
};

// Calls answered, rejected, cancelled, unanswered and refused busy: both sides end in the ended
// state with the same reason, and a callee already in a call hears nothing of the second. A client
// that reported the wrong reason, or let a second call ring through a running one, fails here.
TEST_P(ImClientCallTest, CallsEndWithTheReasonBothSidesAgreeOn)
{
    using platform::ImCallSession;
    const CallCase cases[] = {
        {"answered-then-hung-up", CallCase::CallerHangsUpAfterAnswer, ImCallSession::Hangup, true},
        {"rejected", CallCase::CalleeRejects, ImCallSession::Reject, true},
        {"cancelled", CallCase::CallerCancels, ImCallSession::Hangup, true},
        {"unanswered", CallCase::NobodyAnswers, ImCallSession::NoResponse, true},
        {"busy", CallCase::CalleeBusy, ImCallSession::Busy, false},
    };
    Side &a = side("2003");
    Side &b = side("3004");
    Side &c = side("2101");
    signIn(a);
    signIn(b);
    signIn(c);
    for (const CallCase &call : cases) {
        SCOPED_TRACE(call.name);
        CallRecorder caller, callee, other;
        a.client->addCallListener(&caller);
        b.client->addCallListener(&callee);
        c.client->addCallListener(&other);
        if (call.ending == CallCase::CalleeBusy) {
            // The callee is talking to the third account already.
            const QString running = c.client->makeVoiceCall(b.user, 50).session.sessionId;
            QINDRA_PUMP_UNTIL(callee.last().first == ImCallSession::IncomingWaiting);
            ASSERT_FALSE(b.client->answerCall(callee.sessionId));
            QINDRA_PUMP_UNTIL(other.last().first == ImCallSession::Connected);
            callee.heard.clear();
            ASSERT_FALSE(running.isEmpty());
        }
        const ImClient::CallStart start = a.client->makeVoiceCall(b.user, 5);
        ASSERT_FALSE(start.error) << start.error->description.toStdString();
        const QString id = start.session.sessionId;
        if (call.calleeHearsIt) {
            QINDRA_PUMP_UNTIL(callee.last().first == ImCallSession::IncomingWaiting);
        }
        switch (call.ending) {
        case CallCase::CallerHangsUpAfterAnswer:
            ASSERT_FALSE(b.client->answerCall(callee.sessionId));
            QINDRA_PUMP_UNTIL(caller.last().first == ImCallSession::Connected &&
                              callee.last().first == ImCallSession::Connected);
            EXPECT_FALSE(a.client->endCall(id, ImCallSession::Hangup));
            break;
        case CallCase::CalleeRejects:
            EXPECT_FALSE(b.client->endCall(callee.sessionId, ImCallSession::Reject));
            break;
        case CallCase::CallerCancels:
            EXPECT_FALSE(a.client->endCall(id, ImCallSession::Hangup));
            break;
        case CallCase::NobodyAnswers:
            advance(5000);
            break;
        case CallCase::CalleeBusy:
            break;
        }
        QINDRA_PUMP_UNTIL(caller.last().first == ImCallSession::Disconnected &&
                          (!call.calleeHearsIt || callee.last().first == ImCallSession::Disconnected));
        EXPECT_EQ(caller.last().second, call.endReason);
        if (call.calleeHearsIt) {
            EXPECT_EQ(callee.last().second, call.endReason);
        } else {
            support::pumpEvents();
            EXPECT_TRUE(callee.heard.isEmpty());
            // The running call is untouched; it ends here.
            ASSERT_FALSE(c.client->endCall(other.sessionId, ImCallSession::Hangup));
            QINDRA_PUMP_UNTIL(callee.last().first == ImCallSession::Disconnected);
        }
        a.client->removeCallListener(&caller);
        b.client->removeCallListener(&callee);
        c.client->removeCallListener(&other);
        support::pumpEvents();
    }
}

// What only the server can do to a conversation, or a misbehaving account tries on it.
class XmppConversationTest : public ImClientConversationTest
{
protected:
    // Writes a file message to `to` as a plain XMPP client could: its origin id and the file's address
    // are whatever the writer chose.
    void sendRawFileMessage(Side &from, const Side &to, const QString &originId, int type,
                            const QString &address)
    {
        // With every figure a file of its kind has, so that only the id and the address are odd.
        const QJsonObject body{{QStringLiteral("type"), type},
                               {QStringLiteral("remotePath"), address},
                               {QStringLiteral("thumbnailRemotePath"), address},
                               {QStringLiteral("width"), 4},
                               {QStringLiteral("height"), 3},
                               {QStringLiteral("duration"), 2},
                               {QStringLiteral("fileLength"), 44}};
        const QString payload =
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("bodies"), QJsonArray{body}}})
                                  .toJson(QJsonDocument::Compact));
        raw(from).sendXml(QStringLiteral("<message type='chat' to='%1@%2' id='%3'>"
                                         "<payload xmlns='urn:qindra:im:0'>%4</payload>"
                                         "<origin-id xmlns='urn:xmpp:sid:0' id=\"%5\"/></message>")
                              .arg(to.user, server().domain(), QUuid::createUuid().toString(QUuid::Id128),
                                   payload.toHtmlEscaped(), originId.toHtmlEscaped()));
    }

    // Fetches the file, or the thumbnail, of a message `s` received; the message as the fetch left it.
    std::pair<ImMessage, ImErrorOpt> fetchFile(Side &s, const ImMessage &message, bool thumbnail)
    {
        std::optional<std::pair<ImMessage, ImErrorOpt>> result;
        const auto done = [&](const ImMessage &m, const ImErrorOpt &e) { result = std::make_pair(m, e); };
        if (thumbnail)
            s.client->asyncFetchMessageThumbnail(message, {}, done);
        else
            s.client->asyncFetchMessageAttachment(message, {}, done);
        EXPECT_TRUE(support::pumpUntil([&] { return result.has_value(); }));
        return result.value_or(std::make_pair(ImMessage(), ImErrorOpt()));
    }

    static const ImMessage *receivedMessage(const Side &s, const QString &id)
    {
        for (const ImMessage &m : s.recorder.received)
            if (m.messageId == id)
                return &m;
        return nullptr;
    }

    static QString filesFolderOf(const QString &user)
    {
        return QFileInfo(platform::ImStore::pathForUser(user)).absolutePath() + QStringLiteral("/files");
    }

    // Sends a picture from `from` to `to` and answers the address the upload service gave its file,
    // with the file's bytes.
    std::pair<QString, QByteArray> uploadedPicture(Side &from, const Side &to)
    {
        const QByteArray bytes = "picture " + QUuid::createUuid().toByteArray();
        return {uploadedFile(from, to, ImMessageBody::Image, QStringLiteral("sent.jpg"), bytes), bytes};
    }

    // Sends `bytes` as a file of `type` from `from` to `to`, kept in Documents as `fileName`; answers the
    // address the upload service gave the file.
    QString uploadedFile(Side &from, const Side &to, int type, const QString &fileName,
                         const QByteArray &bytes)
    {
        const QString path = platform::AppHome::documentsPath() + QLatin1Char('/') + fileName;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        ImMessage message;
        message.conversationChatter = to.user;
        message.to = to.user;
        ImMessageBody body;
        body.type = type;
        body.localPath = path;
        message.bodies = {body};
        auto sent = std::make_shared<SendResult>();
        sent->message =
            from.client->asyncSendMessage(message, {}, [sent](const ImMessage &m, const ImErrorOpt &e) {
                sent->done = true;
                sent->message = m;
                sent->error = e;
            });
        EXPECT_TRUE(support::pumpUntil([&] { return sent->done; }));
        EXPECT_FALSE(sent->error);
        return kept(from, to.user, sent->message.messageId).value_or(ImMessage()).bodies.value(0).remotePath;
    }

    // A folder for a test that puts the app home inside it; it outlives the test's clients.
    QTemporaryDir m_parentOfHome;
};

// A bounce of the peer's server for forbidden content fails the message with 1014 and reports it;
// the same bounce written by a third account changes nothing, and a copy of the peer's message under
// the same id with another extension is the third account's own message, in its own conversation. A
// client that took any error stanza for its message, kept the peer's resend twice, or let the copy
// replace (or hide) the peer's message, fails here.
TEST_P(XmppConversationTest, OnlyThePeerBouncesAndAnIdIsKeptOnce)
{
    Side &a = side("2003");
    Side &b = side("3004");
    Side &c = side("2101");
    signIn(a);
    signIn(b);
    signIn(c);
    SendResult *kept1 = send(a, b, uniqueText("kept"));
    SendResult *refused = send(a, b, uniqueText("refused"));
    QINDRA_PUMP_UNTIL(kept1->done && refused->done && b.recorder.hasReceived(kept1->message.messageId));
    const QString bounce =
        QStringLiteral("<message type='error' to='%1@%2/qindra' id='%3'><error type='modify'>"
                       "<policy-violation xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
                       "</error></message>");
    raw(c).sendXml(bounce.arg(a.user, server().domain(), kept1->message.messageId));
    raw(b).sendXml(bounce.arg(a.user, server().domain(), refused->message.messageId));
    QINDRA_PUMP_UNTIL(!a.recorder.failedToSend.isEmpty());
    EXPECT_EQ(
        a.recorder.failedToSend,
        (QList<QPair<QString, int>>{{refused->message.messageId, ImError::MessageContainsForbiddenWords}}));
    EXPECT_EQ(kept(a, b.user, refused->message.messageId)->deliveryState, ImMessage::Failure);
    EXPECT_EQ(kept(a, b.user, kept1->message.messageId)->deliveryState, ImMessage::Delivered);

    // The third account repeats the id of a's message to b with an extension of its own; b keeps a's
    // message as it was, and the copy a sends again arrives once.
    const ImMessage original = b.recorder.received.last();
    const QString copy = QStringLiteral("<message type='chat' to='%1@%2' id='%3'><body>x</body>"
                                        "<payload xmlns='urn:qindra:im:0'>{\"bodies\":[{\"type\":1,"
                                        "\"text\":\"forged\"}],\"ext\":{\"name\":\"forged\"}}</payload>"
                                        "</message>");
    raw(c).sendXml(copy.arg(b.user, server().domain(), original.messageId));
    raw(a).sendXml(copy.arg(b.user, server().domain(), original.messageId));
    SendResult *after = send(a, b, uniqueText("after"));
    QINDRA_PUMP_UNTIL(b.recorder.hasReceived(after->message.messageId));
    QStringList copies;
    for (const ImMessage &m : b.recorder.received) {
        if (m.messageId == original.messageId)
            copies << m.conversationChatter;
    }
    EXPECT_EQ(copies, (QStringList{a.user, c.user}));
    const std::optional<ImMessage> stored = kept(b, a.user, original.messageId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bodies.value(0).text, original.bodies.value(0).text);
    EXPECT_EQ(stored->ext, original.ext);
    EXPECT_EQ(kept(b, c.user, original.messageId).value_or(ImMessage()).bodies.value(0).text,
              QStringLiteral("forged"));
}

// The server goes away while a message is on its way: without the server's acknowledgement the
// message fails once its time is up, the client signs in again by itself when the server is back,
// and a resend of the failed message is delivered once.
TEST_P(XmppConversationTest, AMessageFailsWhileTheServerIsDownAndIsResentAfterwards)
{
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    ASSERT_TRUE(server().stop());
    SendResult *lost = send(a, b, uniqueText("lost"));
    support::pumpEvents();
    advance(XmppImClient::kSendTimeoutMSecs);
    QINDRA_PUMP_UNTIL(lost->done);
    ASSERT_TRUE(lost->error);
    EXPECT_EQ(lost->error->code, ImError::SendTimedOut);
    EXPECT_EQ(lost->message.deliveryState, ImMessage::Failure);
    EXPECT_EQ(kept(a, b.user, lost->message.messageId)->deliveryState, ImMessage::Failure);

    ASSERT_TRUE(server().restart()) << server().error().toStdString();
    // The automatic sign-ins retry with growing pauses. The clock moves a second at a time and only
    // while no sign-in is under way, so a slow machine never lets a sign-in's own deadline overtake it.
    const auto bothBack = [&] { return a.client->isLoggedIn() && b.client->isLoggedIn(); };
    const auto signingIn = [&] {
        return a.recorder.autoSignInsStarted > a.recorder.autoSignInsFinished ||
               b.recorder.autoSignInsStarted > b.recorder.autoSignInsFinished;
    };
    for (int step = 0, seconds = 0; step < 600 && seconds < 130 && !bothBack(); ++step) {
        if (!signingIn()) {
            advance(1000);
            ++seconds;
        }
        support::pumpUntil(bothBack, 150);
    }
    ASSERT_TRUE(bothBack());
    auto resent = std::make_shared<SendResult>();
    a.client->asyncResendMessage(*kept(a, b.user, lost->message.messageId), {},
                                 [resent](const ImMessage &m, const ImErrorOpt &e) {
                                     resent->done = true;
                                     resent->message = m;
                                     resent->error = e;
                                 });
    QINDRA_PUMP_UNTIL(resent->done && b.recorder.hasGot(lost->message.messageId));
    EXPECT_FALSE(resent->error);
    EXPECT_EQ(kept(a, b.user, lost->message.messageId)->deliveryState, ImMessage::Delivered);
}

// A burst of messages, some sent while the server's acknowledgement of those before is still on its
// way: each turns Delivered without any time-out passing and reaches the peer once, and both sessions
// stay up. A client that asked for no acknowledgement, or asked no more once its first request was
// answered, leaves messages Delivering; one whose acknowledgements of the server's stanzas count more
// than the server sent has its session closed by the server.
TEST_P(XmppConversationTest, ABurstOfMessagesIsAcknowledgedWhole)
{
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    QList<SendResult *> burst;
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < 5; ++i)
            burst << send(a, b, uniqueText("burst"));
        // One pass of the event loop: these go out with a request, whose answer is not back yet.
        QCoreApplication::processEvents();
    }
    const auto allThere = [&] {
        return std::all_of(burst.begin(), burst.end(), [&](const SendResult *r) {
            return r->done && b.recorder.hasGot(r->message.messageId);
        });
    };
    QINDRA_PUMP_UNTIL(allThere());
    for (const SendResult *r : burst) {
        EXPECT_FALSE(r->error);
        EXPECT_EQ(kept(a, b.user, r->message.messageId)->deliveryState, ImMessage::Delivered);
        EXPECT_EQ(copiesOf(b, r->message.messageId), 1);
    }
    EXPECT_TRUE(stillSignedIn(a));
    EXPECT_TRUE(stillSignedIn(b));
}

// The connection drops under a burst of messages that the server has not acknowledged yet: once the
// client has signed in again by itself, each goes out again and ends Delivered, and the peer has each
// once; none fails, none stays Delivering. A client that kept waiting for the answer to a request made
// on the lost connection asks nothing on the new one, and its messages stay Delivering.
TEST_P(XmppConversationTest, MessagesOnTheirWayWhenTheConnectionDropsAreSentAgain)
{
    Side &a = side("2003");
    signIn(a);
    const int socket = server().clientSocket(); // a's: the only connection yet
    ASSERT_GE(socket, 0);
    Side &b = side("3004");
    signIn(b);
    QList<SendResult *> burst;
    for (int i = 0; i < 5; ++i)
        burst << send(a, b, uniqueText("before"));
    QINDRA_PUMP_UNTIL(std::all_of(burst.begin(), burst.end(), [](const SendResult *r) { return r->done; }));
    for (int i = 0; i < 5; ++i)
        burst << send(a, b, uniqueText("cut off"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(droppedAndBack(a, socket));
    QINDRA_PUMP_UNTIL(std::all_of(burst.begin(), burst.end(), [&](const SendResult *r) {
        return r->done && b.recorder.hasGot(r->message.messageId);
    }));
    for (const SendResult *r : burst) {
        EXPECT_FALSE(r->error);
        EXPECT_EQ(kept(a, b.user, r->message.messageId)->deliveryState, ImMessage::Delivered);
        EXPECT_EQ(copiesOf(b, r->message.messageId), 1);
    }
}

// How the receipts waiting at the receiver leave.
enum class ReceiptsGo { AfterTheirDelay, AtSignOff };

// Messages that arrive together are acknowledged to their sender together, a moment later, in one
// stanza each way, and every one of them counts at the sender; a receiver that signs off first sends
// them before it goes. A sender that read only the first receipt of a stanza, a receiver that never
// sent those waiting, or one that dropped them at sign-off, leaves messages without their delivery mark.
TEST_P(XmppConversationTest, ReceiptsOfMessagesThatArriveTogetherGoBackTogether)
{
    for (const ReceiptsGo how : {ReceiptsGo::AfterTheirDelay, ReceiptsGo::AtSignOff}) {
        SCOPED_TRACE(how == ReceiptsGo::AfterTheirDelay ? "after their delay" : "at sign-off");
        Side &a = side("2003");
        Side &b = side("3004");
        signIn(a);
        signIn(b);
        QList<SendResult *> burst;
        ASSERT_NO_FATAL_FAILURE(sendReceived(a, b, 5, "together", burst));
        const auto deliveryMarks = [&] { return marked(a, b, burst, &ImMessage::isDeliveryAcked); };
        // Pings of b and then of a: a receipt b had sent by now would have reached a before the answer.
        ASSERT_TRUE(stillSignedIn(b));
        ASSERT_TRUE(stillSignedIn(a));
        EXPECT_EQ(deliveryMarks(), 0) << "a receipt went for each message";
        if (how == ReceiptsGo::AfterTheirDelay)
            advance(XmppImClient::kReceiptDelayMSecs);
        else
            signOff(b);
        QINDRA_PUMP_UNTIL(deliveryMarks() == burst.size());
        m_sides.clear();
    }
}

// Messages read together are marked read to their sender together, a moment later, in one stanza
// (one entry of the reader's archive), and every mark of it counts at the sender; a reader that signs
// off first sends them before it goes. A mark alone in its stanza, as earlier versions send it, still
// counts. A reader that sent a stanza per mark (and so buried the archive a new device catches up
// from), a sender that read only the first mark of a stanza, or a reader that dropped the marks
// waiting at sign-off, fails here.
TEST_P(XmppConversationTest, ReadMarksOfMessagesReadTogetherGoBackTogether)
{
    const QString markers = QStringLiteral("urn:xmpp:chat-markers:0");
    constexpr int kReadTogether = 40;
    for (const ReceiptsGo how : {ReceiptsGo::AfterTheirDelay, ReceiptsGo::AtSignOff}) {
        SCOPED_TRACE(how == ReceiptsGo::AfterTheirDelay ? "after their delay" : "at sign-off");
        Side &a = side("2003");
        Side &b = side("3004");
        signIn(a);
        signIn(b);
        QList<SendResult *> sent;
        ASSERT_NO_FATAL_FAILURE(sendReceived(a, b, kReadTogether, "read together", sent));
        const std::optional<int> marksBefore = server().archivedWith(b.user, "displayed", markers);
        ASSERT_TRUE(marksBefore) << server().error().toStdString();
        // The chat shows them all at once and acknowledges each.
        for (const SendResult *r : sent)
            b.client->sendReadAckForMessage(*kept(b, a.user, r->message.messageId));
        const auto readMarks = [&] { return marked(a, b, sent, &ImMessage::isReadAcked); };
        // Pings of b and then of a: a mark b had sent by now would have reached a before the answer.
        ASSERT_TRUE(stillSignedIn(b));
        ASSERT_TRUE(stillSignedIn(a));
        EXPECT_EQ(readMarks(), 0) << "a mark went for each message";
        if (how == ReceiptsGo::AfterTheirDelay)
            advance(XmppImClient::kReadMarkDelayMSecs);
        else
            signOff(b);
        QINDRA_PUMP_UNTIL(readMarks() == kReadTogether);
        QStringList heard; // read responses for these messages (a catch-up may repeat older ones)
        for (const ImReadReceipt &response : a.recorder.readResponses) {
            if (std::any_of(sent.begin(), sent.end(),
                            [&](const SendResult *r) { return r->message.messageId == response.chatId; }))
                heard << response.chatId;
        }
        EXPECT_EQ(heard.size(), kReadTogether);
        EXPECT_EQ(server().archivedWith(b.user, "displayed", markers), *marksBefore + 1);
        m_sides.clear();
    }

    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    SendResult *one = send(a, b, uniqueText("marked alone"));
    QINDRA_PUMP_UNTIL(one->done && b.recorder.hasReceived(one->message.messageId));
    raw(b).sendXml(QStringLiteral("<message type='chat' to='%1@%2' id='%3'><displayed xmlns='%4' id='%5'/>"
                                  "<store xmlns='urn:xmpp:hints'/></message>")
                       .arg(a.user, server().domain(), QUuid::createUuid().toString(QUuid::WithoutBraces),
                            markers, one->message.messageId));
    QINDRA_PUMP_UNTIL(kept(a, b.user, one->message.messageId)->isReadAcked);
    ASSERT_FALSE(a.recorder.readResponses.isEmpty());
    EXPECT_EQ(a.recorder.readResponses.last().chatId, one->message.messageId);
}

// A message still on its way when the process ended is found in the store at the next sign-in: it
// fails, which offers the resend, instead of staying Delivering for good; messages that were settled
// keep their state, and the resend under the same id reaches the peer once. A client that left the
// message Delivering, or failed every message of the store, fails here.
TEST_P(XmppConversationTest, AMessageLeftOnItsWayByAnEndedProcessFailsAtTheNextSignIn)
{
    ImMessage inFlight =
        ImMessage::textMessage(QStringLiteral("2003"), QStringLiteral("3004"), uniqueText("in flight"));
    inFlight.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    inFlight.to = inFlight.conversationChatter = QStringLiteral("3004");
    inFlight.timestamp = 1000;
    inFlight.deliveryState = ImMessage::Delivering;
    ImMessage settled = inFlight;
    settled.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settled.timestamp = 900;
    settled.deliveryState = ImMessage::Delivered;
    {
        platform::ImStore store;
        ASSERT_TRUE(store.open(platform::ImStore::pathForUser(QStringLiteral("2003"))));
        ASSERT_TRUE(store.saveMessage(settled));
        ASSERT_TRUE(store.saveMessage(inFlight));
    }
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    ASSERT_TRUE(kept(a, b.user, inFlight.messageId));
    EXPECT_EQ(kept(a, b.user, inFlight.messageId)->deliveryState, ImMessage::Failure);
    EXPECT_EQ(kept(a, b.user, settled.messageId)->deliveryState, ImMessage::Delivered);

    auto resent = std::make_shared<SendResult>();
    a.client->asyncResendMessage(*kept(a, b.user, inFlight.messageId), {},
                                 [resent](const ImMessage &m, const ImErrorOpt &e) {
                                     resent->done = true;
                                     resent->message = m;
                                     resent->error = e;
                                 });
    QINDRA_PUMP_UNTIL(resent->done && b.recorder.hasReceived(inFlight.messageId));
    EXPECT_FALSE(resent->error);
    EXPECT_EQ(resent->message.messageId, inFlight.messageId);
    EXPECT_EQ(kept(a, b.user, inFlight.messageId)->deliveryState, ImMessage::Delivered);
}

// A group message reaches the other members of the class room, named by the account that said it:
// a member who takes another member's name as its nickname in the room still speaks as itself. A
// client that named the sender by nickname, or by a field of the message, fails here.
TEST_P(XmppConversationTest, AGroupMessageReachesTheMembersWithItsRealSender)
{
    const QString group = QStringLiteral("142563001011"); // 2001 teaches the class, 3001 is a parent
    Side &teacher = side("2001");
    Side &parent = side("3001");
    signIn(teacher);
    signIn(parent);
    QINDRA_PUMP_UNTIL(!teacher.client->groupList().isEmpty() && !parent.client->groupList().isEmpty());

    // The rooms are joined a moment after sign-in; what is said before that is not for the member.
    const auto say = [&](Side &from, const QString &text) {
        ImMessage message = ImMessage::textMessage(from.user, group, text, ImMessage::GroupChat);
        message.ext = {{"name", "伪造"}, {"id", 9999}};
        return from.client->asyncSendMessage(message, {}, {}).messageId;
    };
    const auto heardBy = [&](Side &side, const QString &id) { return side.recorder.hasReceived(id); };
    QINDRA_PUMP_UNTIL(raw(teacher).isInRoom(group) && raw(parent).isInRoom(group));
    const QString first = say(teacher, uniqueText("全班好"));
    QINDRA_PUMP_UNTIL(heardBy(parent, first));
    const ImMessage arrived = parent.recorder.received.last();
    EXPECT_EQ(arrived.messageType, ImMessage::GroupChat);
    EXPECT_EQ(arrived.conversationChatter, group);
    EXPECT_EQ(arrived.groupSenderName, teacher.user);
    EXPECT_EQ(arrived.ext.value("name").toString(), "伪造"); // the extension travels as it is
    // Found by id: a message of an earlier run that the room's archive brought back carries the server's
    // time, which lies after the test's manual clock, and so sorts last.
    const auto keptIn = [&](Side &side) -> std::optional<ImMessage> {
        for (const ImMessage &m :
             side.client->loadMessagesBefore(group, ImMessage::GroupChat, LLONG_MAX, 1000))
            if (m.messageId == first)
                return m;
        return std::nullopt;
    };
    EXPECT_TRUE(keptIn(parent));
    QINDRA_PUMP_UNTIL(keptIn(teacher) && keptIn(teacher)->deliveryState == ImMessage::Delivered);
    EXPECT_FALSE(heardBy(teacher, first)); // the room's echo of its own message is not news

    // The parent takes the teacher's name as nickname and speaks.
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    raw(parent).sendXml(QStringLiteral("<presence to='%1/nick-%2'/>").arg(room, teacher.user));
    const QString masked = uniqueText("masked");
    raw(parent).sendXml(
        QStringLiteral("<message type='groupchat' to='%1' id='m-%2'><body>%3</body></message>")
            .arg(room, QUuid::createUuid().toString(QUuid::WithoutBraces), masked));
    const auto maskedHeard = [&]() -> std::optional<ImMessage> {
        for (const ImMessage &m : teacher.recorder.received)
            if (m.bodies.value(0).text == masked)
                return m;
        return std::nullopt;
    };
    QINDRA_PUMP_UNTIL(maskedHeard());
    EXPECT_EQ(maskedHeard()->groupSenderName, parent.user);
}

// What is said in a class room while a member is away reaches the member at the next sign-in, from
// the room's archive: in order, with the real account of the speaker, in the offline report and in
// the group's conversation, and only once. A client that joined its rooms without reading their
// archive, or handed what it had already read over again, fails here.
TEST_P(XmppConversationTest, AGroupMemberWhoWasAwayCatchesUpFromTheRoomsArchive)
{
    const QString group = QStringLiteral("142563001011"); // 2001 teaches the class, 3001 is a parent
    Side &teacher = side("2001");
    Side &parent = side("3001");
    signIn(teacher);
    signIn(parent);
    QINDRA_PUMP_UNTIL(!teacher.client->groupList().isEmpty() && !parent.client->groupList().isEmpty());
    signOff(parent);

    QStringList said;
    for (int i = 0; i < 3; ++i) {
        ImMessage message =
            ImMessage::textMessage(teacher.user, group, uniqueText("留言"), ImMessage::GroupChat);
        bool done = false;
        teacher.client->asyncSendMessage(message, {}, [&](const ImMessage &sent, const ImErrorOpt &error) {
            done = true;
            EXPECT_FALSE(error);
            said << sent.messageId;
        });
        QINDRA_PUMP_UNTIL(done);
    }
    const auto caughtUpFromGroup = [&] {
        QStringList ids;
        for (const ImMessage &m : parent.recorder.offlineBatches.last()) {
            if (m.conversationChatter == group) {
                ids << m.messageId;
                EXPECT_EQ(m.groupSenderName, teacher.user);
                EXPECT_EQ(m.messageType, ImMessage::GroupChat);
            }
        }
        return ids;
    };
    signIn(parent);
    EXPECT_EQ(caughtUpFromGroup(), said);
    QStringList stored;
    for (const ImMessage &m :
         parent.client->loadMessagesBefore(group, ImMessage::GroupChat, LLONG_MAX, 1000)) {
        if (said.contains(m.messageId))
            stored << m.messageId;
    }
    EXPECT_EQ(stored, said);

    signOff(parent);
    signIn(parent);
    EXPECT_TRUE(caughtUpFromGroup().isEmpty());
}

// A fresh store (a new phone, say) catches up from the archive's newest page back: after one page
// the newest messages are kept and reported, in order; older ones come from the archive when the chat
// asks for messages before the oldest kept, and then the whole conversation reads in the order it
// was sent. A client that read the archive from its start, every page before the newest messages
// showed, fails here.
TEST_P(XmppConversationTest, AFreshStoreShowsTheNewestPageFirstAndFetchesOlderOnScroll)
{
    constexpr int kSent = 150; // the archive answers 100 a page
    Side &a = side("2101");
    Side &b = side("3002");
    signIn(a);
    std::vector<SendResult *> results;
    for (int i = 0; i < kSent; ++i)
        results.push_back(send(a, b, uniqueText("history")));
    QINDRA_PUMP_UNTIL(std::all_of(results.begin(), results.end(), [](SendResult *r) { return r->done; }));
    QStringList sent;
    for (SendResult *result : results) {
        ASSERT_FALSE(result->error);
        sent << result->message.messageId;
    }
    const auto idsOf = [&](const QList<ImMessage> &messages) {
        QStringList ids;
        for (const ImMessage &m : messages) {
            if (m.conversationChatter == a.user)
                ids << m.messageId;
        }
        return ids;
    };

    signIn(b);
    ASSERT_EQ(b.recorder.offlineBatches.size(), 1);
    EXPECT_EQ(idsOf(b.recorder.offlineBatches.last()), sent.mid(kSent - 100));
    const QList<ImMessage> kept = b.client->loadMessagesBefore(a.user, ImMessage::Chat, LLONG_MAX, 100);
    ASSERT_EQ(idsOf(kept), sent.mid(kSent - 100));
    EXPECT_EQ(b.client->conversationForChatter(a.user, ImMessage::Chat).unreadMessagesCount, 100);

    // The chat scrolled to its top asks for what is before its oldest row.
    EXPECT_TRUE(b.client->loadMessagesBefore(a.user, ImMessage::Chat, kept.first().timestamp, 20).isEmpty());
    QINDRA_PUMP_UNTIL(b.recorder.offlineBatches.size() == 2);
    const QStringList older = idsOf(b.recorder.offlineBatches.last());
    ASSERT_GE(older.size(), kSent - 100);
    EXPECT_EQ(older.mid(older.size() - (kSent - 100)), sent.mid(0, kSent - 100));
    EXPECT_EQ(idsOf(b.client->loadMessagesBefore(a.user, ImMessage::Chat, LLONG_MAX, kSent)), sent);
    EXPECT_EQ(b.client->conversationForChatter(a.user, ImMessage::Chat).unreadMessagesCount, 100)
        << "history scrolled back to is not news";
}

// What a parent says to a teacher over raw stanzas, quicker than through the client, kept in order;
// and the teacher's archive emptied at the end, so that no later test of this program reads it.
class XmppArchiveTest : public XmppConversationTest
{
protected:
    void TearDown() override
    {
        if (!m_cleared.isEmpty()) {
            EXPECT_TRUE(server().clearArchive(m_cleared)) << server().error().toStdString();
        }
        XmppConversationTest::TearDown();
    }

    // `count` texts of `from` to `to`; the server has archived them once the call returns.
    void say(Side &from, const QString &to, int count)
    {
        m_cleared = to;
        for (int i = 0; i < count; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            raw(from).sendXml(QStringLiteral("<message type='chat' to='%1@%2' id='%3'><body>第%4条</body>"
                                             "<origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
                                  .arg(to, server().domain(), id)
                                  .arg(said.size()));
            said << id;
            // A ping now and then, so that no wait for the server's answer grows long.
            if ((i + 1) % 200 == 0 || i + 1 == count) {
                ASSERT_TRUE(stillSignedIn(from));
            }
        }
    }

    // `count` read marks and receipts between `user` and `peer`, newest in `user`'s archive.
    void acknowledge(const QString &user, const QString &peer, int count)
    {
        m_cleared = user;
        ASSERT_TRUE(server().archiveAcknowledgements(user, peer, count)) << server().error().toStdString();
    }

    static QStringList idsWith(const QString &chatter, const QList<ImMessage> &messages)
    {
        QStringList ids;
        for (const ImMessage &m : messages) {
            if (m.conversationChatter == chatter)
                ids << m.messageId;
        }
        return ids;
    }

    QStringList said; // in the order sent

private:
    QString m_cleared;
};

// A teacher's archive of 3,000 entries: a thousand messages of a parent, a thousand read marks and
// receipts with four messages among them, a hundred messages, and then, newest, 900 read marks and
// receipts with two messages among them. A new device of the teacher is handed the newest page of
// messages at sign-in, in the order they were sent, and keeps them; the chat scrolled back to its top
// gets the page of messages before them, from behind the older marks. A catch-up that took a page of
// the archive for a page of messages shows (nearly) nothing; a history that stopped at the first page
// with a message in it brings one; pages handed over newest first come out of order.
TEST_P(XmppArchiveTest, ANewDeviceFindsTheNewestMessagesBehindThousandsOfMarks)
{
    const QString teacher = QStringLiteral("2102");
    Side &parent = side("3003");
    signIn(parent);
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 1000));
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(acknowledge(teacher, parent.user, 249));
        ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 1));
    }
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 100));
    ASSERT_NO_FATAL_FAILURE(acknowledge(teacher, parent.user, 450));
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 1));
    ASSERT_NO_FATAL_FAILURE(acknowledge(teacher, parent.user, 448));
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 1));

    Side &fresh = side(teacher);
    signIn(fresh);
    ASSERT_EQ(fresh.recorder.offlineBatches.size(), 1);
    const QStringList caughtUp = idsWith(parent.user, fresh.recorder.offlineBatches.last());
    ASSERT_GE(caughtUp.size(), XmppImClient::kArchiveMessagesWanted);
    EXPECT_EQ(caughtUp, said.mid(said.size() - caughtUp.size()));
    const QList<ImMessage> shown =
        fresh.client->loadMessagesBefore(parent.user, ImMessage::Chat, LLONG_MAX, int(caughtUp.size()));
    ASSERT_EQ(idsWith(parent.user, shown), caughtUp);

    // The chat scrolled to its top asks for what is before its oldest row.
    EXPECT_TRUE(fresh.client->loadMessagesBefore(parent.user, ImMessage::Chat, shown.first().timestamp, 20)
                    .isEmpty());
    QINDRA_PUMP_UNTIL(fresh.recorder.offlineBatches.size() == 2);
    const QStringList older = idsWith(parent.user, fresh.recorder.offlineBatches.last());
    ASSERT_GE(older.size(), XmppImClient::kArchiveMessagesWanted);
    const qsizetype end = said.size() - caughtUp.size();
    EXPECT_EQ(older, said.mid(end - older.size(), older.size()));
    EXPECT_EQ(idsWith(parent.user, fresh.client->loadMessagesBefore(parent.user, ImMessage::Chat, LLONG_MAX,
                                                                    int(caughtUp.size() + older.size()))),
              said.mid(end - older.size()));
}

// A read of the archive is bounded: behind more marks and receipts than its pages take, a new device's
// catch-up is reported with what its first read found (the one message before them) instead of
// waiting while it reads on through whatever a peer put there; later reads, each as bounded, bring
// the newest page of messages behind them by themselves, and the chat scrolled back reaches the
// rest. A catch-up without a bound reads the whole archive before its report; one that stops for good
// at its bound never shows the messages behind the marks.
TEST_P(XmppArchiveTest, AReadOfTheArchiveStopsAtItsBound)
{
    const QString teacher = QStringLiteral("2001");
    constexpr int kPageEntries = 100; // what the server answers a page
    Side &parent = side("3002");
    signIn(parent);
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 100));
    ASSERT_NO_FATAL_FAILURE(
        acknowledge(teacher, parent.user, XmppImClient::kMaxArchivePagesPerRead * kPageEntries));
    ASSERT_NO_FATAL_FAILURE(say(parent, teacher, 1));

    // Reading a long archive to its bound takes the server a while: the waits are longer than usual.
    constexpr int kReadLimitMSecs = 90000;
    Side &fresh = side(teacher);
    bool in = false;
    fresh.client->asyncLogin(teacher, password(teacher),
                             [&](const QVariantMap &, const ImErrorOpt &e) { in = !e; });
    ASSERT_TRUE(
        support::pumpUntil([&] { return in && !fresh.recorder.offlineBatches.isEmpty(); }, kReadLimitMSecs));
    // The first report holds what the first read found; the reads after it may have begun by now, on
    // a busy machine, so the chat's newest message is all that is asked of what the store shows. One
    // row is asked for: asking for more than the store holds sends for older history, whose pages
    // would then be reported among the reads' below.
    EXPECT_EQ(idsWith(parent.user, fresh.recorder.offlineBatches.first()), said.mid(said.size() - 1));
    const QStringList shown =
        idsWith(parent.user, fresh.client->loadMessagesBefore(parent.user, ImMessage::Chat, LLONG_MAX, 1));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), said.last());

    // The messages behind the marks come by themselves, oldest first, up to the newest page of them.
    const auto behind = [&] {
        QStringList ids;
        for (const QList<ImMessage> &batch : fresh.recorder.offlineBatches.mid(1))
            ids << idsWith(parent.user, batch);
        return ids;
    };
    const qsizetype wanted = XmppImClient::kArchiveMessagesWanted - 1;
    ASSERT_TRUE(support::pumpUntil([&] { return behind().size() >= wanted; }, kReadLimitMSecs));
    EXPECT_EQ(behind(), said.mid(said.size() - 1 - wanted, wanted));

    // The chat scrolled back reaches the rest.
    ASSERT_TRUE(support::pumpUntil(
        [&] {
            return idsWith(parent.user, fresh.client->loadMessagesBefore(parent.user, ImMessage::Chat,
                                                                         LLONG_MAX, int(said.size()))) ==
                   said;
        },
        kReadLimitMSecs));
}

// Chat rooms: a user joins an open room once (a second join says so), hears who else joins and
// leaves by account, and what is said there arrives in the room's conversation; a room that does
// not exist cannot be joined.
TEST_P(XmppConversationTest, ChatRoomsAreJoinedOnceAndCarryTheirMessages)
{
    const QString roomId = QStringLiteral("lobby-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    ASSERT_TRUE(server().createOpenRoom(roomId)) << server().error().toStdString();
    struct Occupancy : ImChatListener
    {
        QStringList events;
        void chatroomOccupantDidJoin(const platform::ImChatroom &, const QString &user) override
        {
            events << "join:" + user;
        }
        void chatroomOccupantDidLeave(const platform::ImChatroom &, const QString &user) override
        {
            events << "leave:" + user;
        }
    } occupancy;
    Side &a = side("2003");
    Side &b = side("3004");
    signIn(a);
    signIn(b);
    a.client->addChatListener(&occupancy);

    const auto join = [&](Side &s, const QString &id) {
        auto answer = std::make_shared<std::optional<ImErrorOpt>>();
        s.client->asyncJoinChatroom(
            id, [answer](const platform::ImChatroom &, const ImErrorOpt &error) { *answer = error; });
        EXPECT_TRUE(support::pumpUntil([&] { return answer->has_value(); }));
        return answer->value_or(ImError{});
    };
    EXPECT_FALSE(join(a, roomId));
    const ImErrorOpt again = join(a, roomId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, ImError::ChatroomAlreadyJoined);
    const ImErrorOpt missing = join(b, QStringLiteral("no-such-room"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, ImError::NotFound);

    EXPECT_FALSE(join(b, roomId));
    QINDRA_PUMP_UNTIL(occupancy.events.contains("join:" + b.user));
    ImMessage message = ImMessage::textMessage(b.user, roomId, uniqueText("大家好"), ImMessage::ChatRoom);
    const QString id = b.client->asyncSendMessage(message, {}, {}).messageId;
    QINDRA_PUMP_UNTIL(a.recorder.hasReceived(id));
    EXPECT_EQ(a.recorder.received.last().messageType, ImMessage::ChatRoom);
    EXPECT_EQ(a.recorder.received.last().groupSenderName, b.user);

    bool left = false;
    b.client->asyncLeaveChatroom(roomId, [&](const platform::ImChatroom &, const ImErrorOpt &error) {
        EXPECT_FALSE(error);
        left = true;
    });
    QINDRA_PUMP_UNTIL(left && occupancy.events.contains("leave:" + b.user));
    EXPECT_EQ(occupancy.events, (QStringList{"join:" + b.user, "leave:" + b.user}));
    a.client->removeChatListener(&occupancy);
}

// A chat room's subject as its moderator sets it reaches whoever joins afterwards with the join, and
// a user the moderator kicks hears that it was removed from that room, is no longer in it (a join is a
// new one) and hears nothing of others leaving. Would catch a join that always reports no subject, a
// kick taken for a plain leave, and a kicked room still counted as joined (and joined again on
// reconnecting).
TEST_P(XmppConversationTest, AModeratorSetsTheSubjectAndKicks)
{
    const QString roomId = QStringLiteral("hall-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    Side &a = side("2003");
    Side &b = side("3004");
    ASSERT_TRUE(server().createOpenRoom(roomId, a.user)) << server().error().toStdString();
    struct Removals : ImChatListener
    {
        QList<QPair<QString, int>> removed; // room id, reason
        QStringList left;
        void didBeRemovedFromChatroom(const platform::ImChatroom &room, int reason) override
        {
            removed << qMakePair(room.chatroomId, reason);
        }
        void chatroomOccupantDidLeave(const platform::ImChatroom &, const QString &user) override
        {
            left << user;
        }
    } removals;
    signIn(a);
    signIn(b);
    b.client->addChatListener(&removals);

    struct Joined
    {
        std::optional<ImErrorOpt> error;
        platform::ImChatroom room;
    };
    const auto join = [&](Side &s) {
        auto answer = std::make_shared<Joined>();
        s.client->asyncJoinChatroom(roomId, [answer](const platform::ImChatroom &room, const ImErrorOpt &e) {
            answer->error = e;
            answer->room = room;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return answer->error.has_value(); }));
        return *answer;
    };
    const auto joined = [](const Joined &j) { return j.error && !*j.error; };
    const Joined owner = join(a);
    ASSERT_TRUE(joined(owner));
    EXPECT_EQ(owner.room.chatroomSubject, QString());

    const QString subject = QStringLiteral("三年级二班 <家长> & 老师");
    raw(a).sendXml(QStringLiteral("<message type='groupchat' to='%1@%2'><subject>%3</subject></message>")
                       .arg(roomId, server().roomsDomain(), subject.toHtmlEscaped()));
    // The server handles a session's stanzas in order: once it answers a ping, the room has the subject.
    bool answered = false;
    raw(a).ping([&](bool yes) { answered = yes; });
    QINDRA_PUMP_UNTIL(answered);
    const Joined member = join(b);
    ASSERT_TRUE(joined(member));
    EXPECT_EQ(member.room.chatroomId, roomId);
    EXPECT_EQ(member.room.chatroomSubject, subject);

    raw(a).sendXml(QStringLiteral("<iq type='set' id='kick-1' to='%1@%2'>"
                                  "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                                  "<item nick='%3' role='none'><reason>不再需要</reason></item></query></iq>")
                       .arg(roomId, server().roomsDomain(), b.user));
    QINDRA_PUMP_UNTIL(!removals.removed.isEmpty());
    EXPECT_EQ(removals.removed, (QList<QPair<QString, int>>{{roomId, 0}}));
    EXPECT_TRUE(removals.left.isEmpty());
    // Removed, so a join is a new one that the room takes again.
    const Joined again = join(b);
    EXPECT_TRUE(joined(again));
    EXPECT_EQ(again.room.chatroomSubject, subject);
    b.client->removeChatListener(&removals);
}

// The owner of a class room renames it and then takes a member out of it: the member hears the new
// name as the group's new information (the subject the room sends at the join is no change), then that
// it left the group, removed by the owner, and the group is gone from its list; the device keeps the
// group's new name for its conversation left behind. Would catch a group that never hears its new
// name, a join taken for a renaming, a removal that leaves the group listed, and a group whose name
// nothing kept. The member is put back at the end.
TEST_P(XmppConversationTest, AClassRoomsOwnerRenamesItAndRemovesAMember)
{
    const QString group = QStringLiteral("142563001011"); // 3001 is a parent here and in one more class
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    const QString member = QStringLiteral("3001@") + server().domain();
    struct GroupEar : ImChatListener
    {
        QStringList updates;
        QList<QPair<QString, int>> left;
        void groupDidUpdateInfo(const platform::ImGroup &g, const ImErrorOpt &) override
        {
            updates << g.groupId + QLatin1Char(':') + g.groupSubject;
        }
        void didLeaveGroup(const platform::ImGroup &g, int reason, const ImErrorOpt &) override
        {
            left << qMakePair(g.groupId, reason);
        }
    } ear;
    Side &owner = side(server().admin());
    Side &parent = side("3001");
    parent.client->addChatListener(&ear);
    signIn(owner);
    signIn(parent);
    QINDRA_PUMP_UNTIL(!parent.client->groupList().isEmpty());
    const auto settle = [&](Side &s) {
        bool answered = false;
        raw(s).ping([&](bool yes) { answered = yes; });
        QINDRA_PUMP_UNTIL(answered);
    };
    settle(parent); // the member is in the room
    EXPECT_TRUE(ear.updates.isEmpty());
    const QString listedName = [&] {
        for (const platform::ImGroup &g : parent.client->groupList())
            if (g.groupId == group)
                return g.groupSubject;
        return QString();
    }();
    ASSERT_FALSE(listedName.isEmpty());
    EXPECT_EQ(parent.client->lastKnownGroupName(group), listedName);

    raw(owner).sendXml(QStringLiteral("<presence to='%1/owner'><x xmlns='http://jabber.org/protocol/muc'>"
                                      "<history maxstanzas='0'/></x></presence>")
                           .arg(room));
    settle(owner);
    raw(owner).sendXml(
        QStringLiteral("<message type='groupchat' to='%1'><subject>三年级二班（新）</subject></message>")
            .arg(room));
    QINDRA_PUMP_UNTIL(!ear.updates.isEmpty());
    EXPECT_EQ(ear.updates, QStringList{group + QStringLiteral(":三年级二班（新）")});

    const auto setAffiliation = [&](const char *affiliation) {
        raw(owner).sendXml(
            QStringLiteral("<iq type='set' id='%1' to='%2'>"
                           "<query xmlns='http://jabber.org/protocol/muc#admin'>"
                           "<item affiliation='%3' jid='%4'/></query></iq>")
                .arg(uniqueText("aff").remove(QLatin1Char(' ')), room, QLatin1String(affiliation), member));
        settle(owner);
    };
    setAffiliation("none");
    QINDRA_PUMP_UNTIL(!ear.left.isEmpty());
    EXPECT_EQ(ear.left, (QList<QPair<QString, int>>{{group, int(platform::ImGroup::RemovedByOwner)}}));
    const QList<platform::ImGroup> groups = parent.client->groupList();
    EXPECT_FALSE(std::any_of(groups.begin(), groups.end(),
                             [&](const platform::ImGroup &g) { return g.groupId == group; }));
    EXPECT_FALSE(groups.isEmpty()); // the parent's other class stays
    EXPECT_EQ(parent.client->lastKnownGroupName(group), QStringLiteral("三年级二班（新）"));

    setAffiliation("member");
    raw(owner).sendXml(QStringLiteral("<message type='groupchat' to='%1'><subject/></message>").arg(room));
    settle(owner);
    parent.client->removeChatListener(&ear);
}

// Listens for a group whose room refused the client's join.
struct RefusedJoins : ImChatListener
{
    QStringList groupIds;
    void groupDidUpdateInfo(const platform::ImGroup &group, const ImErrorOpt &error) override
    {
        if (error)
            groupIds << group.groupId;
    }
};

// A member of a class room takes another member's account name as its nickname in the room before that
// member's app joins: straight away, or by renaming itself once in. The room refuses it the name, which is
// kept for its account, so the other member's app joins under it and hears what the class says live.
// Were the name free to take, the victim's join would be refused as long as the squatter stayed, and no
// group message would reach it live.
TEST_P(XmppConversationTest, ASquattedNicknameChangesNothingTheMemberSees)
{
    struct Squat
    {
        const char *name;
        bool inFirstUnderItsOwnName;
    };
    Side &squatter = side("3004");
    Side &speaker = side("2003");
    Side &victim = side("3006");
    RefusedJoins refused;
    victim.client->addChatListener(&refused);
    signIn(squatter);
    signIn(speaker);
    for (const Squat &squat : {Squat{"JoinsUnderTheMembersName", false}, Squat{"RenamesItselfToIt", true}}) {
        SCOPED_TRACE(squat.name);
        const QString group = uniqueRoom("squat");
        const QString room = group + QLatin1Char('@') + server().roomsDomain();
        ASSERT_TRUE(server().createClassRoom(group, QStringLiteral("被占的班"),
                                             {squatter.user, speaker.user, victim.user}))
            << server().error().toStdString();
        // The squatter's and the speaker's apps do not join it: the test's own presences do.
        ASSERT_TRUE(server().removeBookmark(squatter.user, group));
        ASSERT_TRUE(server().removeBookmark(speaker.user, group));
        if (squat.inFirstUnderItsOwnName)
            joinAs(squatter, room, squatter.user);
        joinAs(squatter, room, victim.user);
        joinAs(speaker, room, speaker.user);

        signIn(victim);
        const std::optional<ImMessage> heard = heardLive(speaker, victim, group, "全班好");
        EXPECT_TRUE(heard) << "the member heard nothing live in its class room";
        EXPECT_EQ(heard.value_or(ImMessage()).groupSenderName, speaker.user);
        EXPECT_FALSE(refused.groupIds.contains(group));

        signOff(victim);
        for (Side *s : {&squatter, &speaker})
            for (const QString &nick : {squatter.user, victim.user, speaker.user})
                raw(*s).sendXml(QStringLiteral("<presence type='unavailable' to='%1/%2'/>").arg(room, nick));
        EXPECT_TRUE(server().removeBookmark(victim.user, group));
    }
    victim.client->removeChatListener(&refused);
}

// A class room refuses a member's join (here it is not a member for a while): the app tells the group's
// listeners, and asks again after a pause, so the member hears the class live once the room lets it in,
// without signing in again. An app that let the refusal pass silently would hear nothing until its next
// sign-in.
TEST_P(XmppConversationTest, AGroupJoinTheRoomRefusesIsReportedAndTriedAgain)
{
    Side &speaker = side("2003");
    Side &member = side("3006");
    RefusedJoins refused;
    member.client->addChatListener(&refused);
    const QString group = uniqueRoom("refusing");
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    ASSERT_TRUE(server().createClassRoom(group, QStringLiteral("拒绝的班"), {speaker.user, member.user}))
        << server().error().toStdString();
    ASSERT_TRUE(server().removeBookmark(speaker.user, group));
    ASSERT_TRUE(server().setClassRoomMember(group, member.user, false));
    signIn(speaker);
    joinAs(speaker, room, speaker.user);

    signIn(member);
    QINDRA_PUMP_UNTIL(refused.groupIds.contains(group));
    EXPECT_EQ(refused.groupIds.count(group), 1);

    ASSERT_TRUE(server().setClassRoomMember(group, member.user, true));
    advance(5 * 60 * 1000);
    EXPECT_TRUE(heardLive(speaker, member, group, "再试")) << "the join was not tried again";
    EXPECT_EQ(refused.groupIds.count(group), 1);

    signOff(member);
    raw(speaker).sendXml(QStringLiteral("<presence type='unavailable' to='%1/%2'/>").arg(room, speaker.user));
    EXPECT_TRUE(server().removeBookmark(member.user, group));
    member.client->removeChatListener(&refused);
}

// A member's connection drops and the app signs in again by itself: the server forgot the member's place in
// its class rooms with the old stream, so the app joins them again and the member hears the class live as
// before. An app that joined only the groups it had not known before would hear nothing live until the
// next sign-in by hand.
TEST_P(XmppConversationTest, AGroupMemberWhoseConnectionDropsHearsTheClassLiveAgain)
{
    Side &member = side("3006");
    Side &speaker = side("2003");
    const QString group = uniqueRoom("dropped");
    const QString room = group + QLatin1Char('@') + server().roomsDomain();
    ASSERT_TRUE(server().createClassRoom(group, QStringLiteral("断线的班"), {speaker.user, member.user}))
        << server().error().toStdString();
    ASSERT_TRUE(server().removeBookmark(speaker.user, group));
    signIn(member);
    const int socket = server().clientSocket(); // the member's: the only connection yet
    ASSERT_GE(socket, 0);
    signIn(speaker);
    joinAs(speaker, room, speaker.user);
    EXPECT_TRUE(heardLive(speaker, member, group, "断线前"));

    ASSERT_TRUE(droppedAndBack(member, socket));
    EXPECT_TRUE(heardLive(speaker, member, group, "断线后")) << "the member is no longer in its class room";

    signOff(member);
    raw(speaker).sendXml(QStringLiteral("<presence type='unavailable' to='%1/%2'/>").arg(room, speaker.user));
    EXPECT_TRUE(server().removeBookmark(member.user, group));
}

// A file address in a message from a third account that points anywhere but the server's own
// file service over http(s) is never fetched, and nothing lands in the store's files.
TEST_P(XmppConversationTest, OnlyFilesOfTheServerAreFetched)
{
    Side &a = side("2003");
    Side &c = side("2101");
    signIn(a);
    signIn(c);
    for (const QString &address :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x.jpg"),
          QStringLiteral("http://user@127.0.0.1:1/x.jpg"), QStringLiteral("http://example.org/x.jpg")}) {
        SCOPED_TRACE(address.toStdString());
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        raw(c).sendXml(QStringLiteral("<message type='chat' to='%1@%2' id='%3'><body>x</body>"
                                      "<payload xmlns='urn:qindra:im:0'>{\"bodies\":[{\"type\":2,"
                                      "\"remotePath\":\"%4\",\"thumbnailRemotePath\":\"%4\"}]}</payload>"
                                      "</message>")
                           .arg(a.user, server().domain(), id, address));
        QINDRA_PUMP_UNTIL(a.recorder.hasReceived(id));
        ImErrorOpt error;
        bool done = false;
        a.client->asyncFetchMessageAttachment(a.recorder.received.last(), {},
                                              [&](const ImMessage &, const ImErrorOpt &e) {
                                                  error = e;
                                                  done = true;
                                              });
        QINDRA_PUMP_UNTIL(done);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, ImError::NotFound);
    }
    EXPECT_TRUE(QDir(QFileInfo(platform::ImStore::pathForUser(a.user)).absolutePath() + "/files")
                    .entryList(QDir::Files)
                    .isEmpty());
}

// The id of a message is its sender's choice: ".." steps out of the app home or out of the folder of
// files, an absolute path, dots, steps as long as an id may be. Whatever it is, the files of
// the message and their thumbnails land in the receiver's folder of files under a digest name, with
// the bytes of the server's file, and nothing is written anywhere else, in the home or next to it.
// Ids the client does not keep (empty, too long) are never fetched.
TEST_P(XmppConversationTest, ASendersIdNeverNamesAFile)
{
    // The home lies one folder down, so that steps out of it land where this test looks.
    const QTemporaryDir &parent = m_parentOfHome;
    ASSERT_TRUE(parent.isValid());
    const QString home = parent.path() + QStringLiteral("/home");
    platform::AppHome::setRoot(home);
    Side &a = side("2003");
    Side &c = side("2101");
    signIn(a);
    signIn(c);
    const auto [address, bytes] = uploadedPicture(c, a);
    ASSERT_FALSE(address.isEmpty());

    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    const QList<QPair<QString, int>> keptIds = {
        {QStringLiteral("../../../../../") + tag + QStringLiteral("-p"), ImMessageBody::Image},
        {QStringLiteral("../../../../../") + tag + QStringLiteral("-v"), ImMessageBody::Voice},
        {QStringLiteral("../../../../../") + tag + QStringLiteral("-m"), ImMessageBody::Video},
        {QStringLiteral("../") + tag, ImMessageBody::Image},
        {QStringLiteral("/") + tag, ImMessageBody::Voice},
        {QStringLiteral(".."), ImMessageBody::Image},
        // 127 characters, the longest an id may have, that climb no higher than the others.
        {QStringLiteral("./").repeated(54) + QStringLiteral("../../../../../") + tag.left(4),
         ImMessageBody::Video}};
    static const QRegularExpression digestName(QStringLiteral("^[0-9a-f]{64}(-thumbnail)?\\.(jpg|amr|mp4)$"));
    const QString files = filesFolderOf(a.user);
    for (const auto &[id, type] : keptIds) {
        SCOPED_TRACE(id.toStdString());
        sendRawFileMessage(c, a, id, type, address);
        QINDRA_PUMP_UNTIL(receivedMessage(a, id) != nullptr);
        const ImMessage message = *receivedMessage(a, id);
        for (const bool thumbnail : {false, true}) {
            if (thumbnail && !message.bodies.value(0).hasThumbnail())
                continue;
            const auto [fetched, error] = fetchFile(a, message, thumbnail);
            ASSERT_FALSE(error) << error->description.toStdString();
            const ImMessageBody body = fetched.bodies.value(0);
            const QFileInfo kept(thumbnail ? body.thumbnailLocalPath : body.localPath);
            EXPECT_EQ(kept.absolutePath(), files);
            EXPECT_TRUE(digestName.match(kept.fileName()).hasMatch()) << kept.fileName().toStdString();
            QFile got(kept.filePath());
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            EXPECT_EQ(got.readAll(), bytes);
        }
    }
    for (const QString &id : {QString(), QStringLiteral("x").repeated(129)}) {
        sendRawFileMessage(c, a, id, ImMessageBody::Image, address);
        SendResult *after = send(c, a, uniqueText("after"));
        QINDRA_PUMP_UNTIL(a.recorder.hasReceived(after->message.messageId));
        EXPECT_FALSE(receivedMessage(a, id)) << id.size();
    }

    // Nothing next to the home; in the home, no file of such a kind outside the folders of files but
    // the picture the sender sent, and none in the receiver's that a digest did not name.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("home")});
    QDirIterator walk(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo found(walk.next());
        if (!QStringList{"jpg", "amr", "mp4"}.contains(found.suffix()) ||
            found.filePath() == platform::AppHome::documentsPath() + QStringLiteral("/sent.jpg") ||
            found.absolutePath() == filesFolderOf(c.user))
            continue;
        EXPECT_EQ(found.absolutePath(), files) << found.filePath().toStdString();
        EXPECT_TRUE(digestName.match(found.fileName()).hasMatch()) << found.filePath().toStdString();
    }
}

// A file's address is its sender's choice too. Files come only from the server of the upload service,
// by its scheme, host and port: another port of the same host (any service of the machine), the
// trusted host written as a user name before another, a user name on the trusted host, another
// loopback host, another name of the host, another scheme, a local file and a data address all fail
// as not found without a request, so the servers standing by on those addresses hear nothing, and
// nothing is kept.
TEST_P(XmppConversationTest, FilesComeOnlyFromTheUploadServicesOwnServer)
{
    support::TestHttpServer otherPort;
    support::TestHttpServer otherHost(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(otherPort.isListening() && otherHost.isListening());
    for (support::TestHttpServer *standby : {&otherPort, &otherHost})
        standby->setDefaultResponse(
            support::TestResponse::text("bytes of the writer's choice", 200, "image/jpeg"));
    Side &a = side("2003");
    Side &c = side("2101");
    signIn(a);
    signIn(c);
    const QString trusted = QStringLiteral("127.0.0.1:%1").arg(server().httpPort());
    const QString port = QString::number(otherPort.port());
    for (const QString &address :
         {otherPort.address() + QStringLiteral("/x.jpg"),
          QStringLiteral("http://%1@127.0.0.1:%2/x.jpg").arg(trusted, port),
          QStringLiteral("http://reader@%1/file_share/x.jpg").arg(trusted),
          otherHost.address() + QStringLiteral("/x.jpg"),
          QStringLiteral("http://localhost:%1/x.jpg").arg(port),
          QStringLiteral("https://%1/file_share/x.jpg").arg(trusted), QStringLiteral("file:///etc/hostname"),
          QStringLiteral("data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==")}) {
        SCOPED_TRACE(address.toStdString());
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        sendRawFileMessage(c, a, id, ImMessageBody::Image, address);
        QINDRA_PUMP_UNTIL(receivedMessage(a, id) != nullptr);
        for (const bool thumbnail : {false, true}) {
            const auto [fetched, error] = fetchFile(a, *receivedMessage(a, id), thumbnail);
            EXPECT_TRUE(error);
            EXPECT_EQ(error.value_or(ImError{}).code, ImError::NotFound);
        }
    }
    EXPECT_EQ(otherPort.requestCount(), 0);
    EXPECT_EQ(otherHost.requestCount(), 0);
    EXPECT_TRUE(QDir(filesFolderOf(a.user)).entryList(QDir::Files).isEmpty());
}

// A file goes up under the type of its bytes, which the upload service hands it out with: a picture
// that is a PNG is no "image/jpeg", whatever kind of message carries it or name it has. Would catch a
// type made from the message's kind alone.
TEST_P(XmppConversationTest, AFileGoesUpUnderTheTypeOfItsBytes)
{
    Side &a = side("2003");
    Side &c = side("2101");
    signIn(a);
    signIn(c);
    const auto encoded = [](const char *format) {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::cyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    struct FileKind
    {
        const char *fileName;
        int type;
        QByteArray bytes;
        QByteArray served;
    };
    const FileKind kinds[] = {
        {"png-picture.jpg", ImMessageBody::Image, encoded("PNG"), "image/png"},
        {"jpeg-picture.jpg", ImMessageBody::Image, encoded("JPEG"), "image/jpeg"},
        {"clip.amr", ImMessageBody::Voice, QByteArray("#!AMR\n") + QByteArray(320, '\x3c'), "audio/amr"},
        {"unknown.amr", ImMessageBody::Voice, QByteArray::fromHex("00ff00fe") + QByteArray(300, '\x01'),
         "application/octet-stream"}};
    for (const FileKind &kind : kinds) {
        SCOPED_TRACE(kind.fileName);
        const QUrl address(uploadedFile(c, a, kind.type, QString::fromLatin1(kind.fileName), kind.bytes));
        ASSERT_TRUE(address.isValid() && !address.isEmpty());
        const platform::HttpRequestPtr get = platform::HttpRequest::create(address);
        get->start();
        QINDRA_PUMP_UNTIL(!get->isInProgress());
        ASSERT_EQ(get->responseStatusCode(), 200);
        EXPECT_EQ(get->responseData(), kind.bytes);
        EXPECT_EQ(get->responseHeader("Content-Type").toLower(), kind.served);
    }
}

// A file's address on a server trusted with files, whose answer is a 302 to another server: another
// loopback host or another port of the trusted one, each of which would hand out bytes. The thumbnail
// of a picture and a voice clip both fail as not found, the other servers hear nothing, and nothing is
// kept. Would catch a fetch that checks only the first address and follows the redirect anywhere.
TEST_P(XmppConversationTest, ARedirectNeverLeadsAFetchToAnotherServer)
{
    support::TestHttpServer trusted;
    support::TestHttpServer otherPort;
    support::TestHttpServer otherHost(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(trusted.isListening() && otherPort.isListening() && otherHost.isListening());
    for (support::TestHttpServer *elsewhere : {&otherPort, &otherHost})
        elsewhere->setDefaultResponse(
            support::TestResponse::text("bytes of the writer's choice", 200, "application/octet-stream"));
    Side &a = side("2003", {*platform::ServerOrigin::of(QUrl(trusted.address()))});
    Side &c = side("2101");
    signIn(a);
    signIn(c);

    struct RedirectedFile
    {
        const char *name;
        int type;
        bool thumbnail;
        support::TestHttpServer *landing;
    };
    const RedirectedFile files[] = {{"PictureThumbnailToAnotherHost", ImMessageBody::Image, true, &otherHost},
                                    {"PictureThumbnailToAnotherPort", ImMessageBody::Image, true, &otherPort},
                                    {"VoiceClipToAnotherHost", ImMessageBody::Voice, false, &otherHost},
                                    {"VoiceClipToAnotherPort", ImMessageBody::Voice, false, &otherPort}};
    for (const RedirectedFile &file : files) {
        SCOPED_TRACE(file.name);
        const QString path = QLatin1Char('/') + QString::fromLatin1(file.name);
        support::TestResponse moved = support::TestResponse::text({}, 302);
        moved.headers = {{"Location", (file.landing->address() + path).toLatin1()}};
        trusted.setResponse(path, moved);
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        sendRawFileMessage(c, a, id, file.type, trusted.address() + path);
        QINDRA_PUMP_UNTIL(receivedMessage(a, id) != nullptr);
        const auto [fetched, error] = fetchFile(a, *receivedMessage(a, id), file.thumbnail);
        EXPECT_TRUE(error);
        EXPECT_EQ(error.value_or(ImError{}).code, ImError::NotFound);
        EXPECT_EQ(trusted.requestsTo(path).size(), 1) << "the trusted server was not asked";
    }
    EXPECT_EQ(otherPort.requestCount(), 0);
    EXPECT_EQ(otherHost.requestCount(), 0);
    EXPECT_TRUE(QDir(filesFolderOf(a.user)).entryList(QDir::Files).isEmpty());
}

// Call signals from a third account for a running call's session change nothing: neither its
// acceptance nor its end.
TEST_P(XmppConversationTest, CallSignalsFromAThirdAccountChangeNothing)
{
    using platform::ImCallSession;
    Side &a = side("2003");
    Side &b = side("3004");
    Side &c = side("2101");
    signIn(a);
    signIn(b);
    signIn(c);
    CallRecorder caller, callee;
    a.client->addCallListener(&caller);
    b.client->addCallListener(&callee);
    const QString id = a.client->makeVideoCall(b.user, 50).session.sessionId;
    QINDRA_PUMP_UNTIL(callee.last().first == ImCallSession::IncomingWaiting);
    for (const char *signal : {"proceed", "reject", "retract", "finish"}) {
        raw(c).sendXml(QStringLiteral("<message type='chat' to='%1@%3'><%2 xmlns='urn:xmpp:jingle-message:0' "
                                      "id='%4'/></message>")
                           .arg(a.user, QLatin1String(signal), server().domain(), id));
        raw(c).sendXml(QStringLiteral("<message type='chat' to='%1@%3'><%2 xmlns='urn:xmpp:jingle-message:0' "
                                      "id='%4'/></message>")
                           .arg(b.user, QLatin1String(signal), server().domain(), id));
    }
    // A message from the same account after its signals shows they were all handled.
    SendResult *after = send(c, a, uniqueText("after the signals"));
    SendResult *afterB = send(c, b, uniqueText("after the signals"));
    QINDRA_PUMP_UNTIL(a.recorder.hasReceived(after->message.messageId) &&
                      b.recorder.hasReceived(afterB->message.messageId));
    EXPECT_EQ(caller.last(), qMakePair(int(ImCallSession::Ringing), 0));
    EXPECT_EQ(callee.last(), qMakePair(int(ImCallSession::IncomingWaiting), 0));
    EXPECT_FALSE(b.client->answerCall(callee.sessionId));
    QINDRA_PUMP_UNTIL(caller.last().first == ImCallSession::Connected);
    EXPECT_FALSE(a.client->endCall(id, ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(callee.last().first == ImCallSession::Disconnected);
    a.client->removeCallListener(&caller);
    b.client->removeCallListener(&callee);
}

INSTANTIATE_TEST_SUITE_P(Server, XmppConversationTest, ::testing::Values(Backend::Xmpp),
                         [](const auto &) { return "Xmpp"; });
INSTANTIATE_TEST_SUITE_P(Server, XmppArchiveTest, ::testing::Values(Backend::Xmpp),
                         [](const auto &) { return "Xmpp"; });

INSTANTIATE_TEST_SUITE_P(Backends, ImClientCallTest, ::testing::Values(Backend::Local, Backend::Xmpp),
                         [](const auto &info) { return info.param == Backend::Local ? "Local" : "Xmpp"; });
INSTANTIATE_TEST_SUITE_P(Backends, ImClientConversationTest, ::testing::Values(Backend::Local, Backend::Xmpp),
                         [](const auto &info) { return info.param == Backend::Local ? "Local" : "Xmpp"; });

} // namespace
