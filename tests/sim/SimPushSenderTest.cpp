// The push sender against a stand-in of the IM server's component port, on loopback: pushes given
// before the port opens, while the server is away, or written on a stream that ended before the server
// acknowledged them all arrive; the pauses between tries grow and start over once the server is back;
// what waits is bounded, and what is dropped is said. The pauses run on the test's own delays, never on
// real time.
#include <functional>
#include <memory>
#include <vector>

#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "SimPushSender.h"
#include "support/Pump.h"

namespace {

const QByteArray kComponentSecret = "a-secret-of-the-component-port";
const QString kStreamId = QStringLiteral("stream-7");

// The component port of an IM server: answers the stream header, takes the handshake made with the
// secret, records the body of every push per stream, and answers the pings that follow them unless
// told to hold them (a server that went away before it handled them).
class ComponentPort : public QObject
{
public:
    bool listen(quint16 port)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &ComponentPort::accept, Qt::UniqueConnection);
        return m_server.listen(QHostAddress::LocalHost, port);
    }
    // Stops listening and ends every stream, as a server that stops.
    void stop()
    {
        m_server.close();
        dropStreams();
    }
    void dropStreams()
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
            if (socket)
                socket->abort();
        m_sockets.clear();
    }
    // Ends every stream with a stream error, as a server that shuts down.
    void endStreamsWithError()
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            if (!socket)
                continue;
            socket->write("<stream:error><system-shutdown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>"
                          "</stream:error></stream:stream>");
            socket->disconnectFromHost();
        }
        m_sockets.clear();
    }

    bool answerPings = true;
    // The bodies of the pushes each stream brought, a list per stream accepted.
    QList<QStringList> streams;

private:
    struct Stream
    {
        QXmlStreamReader reader;
        int depth = 0;
        bool inBody = false;
        int index = -1;
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            m_sockets.append(socket);
            auto stream = std::make_shared<Stream>();
            connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket, stream] { read(*socket, *stream); });
        }
    }

    void read(QTcpSocket &socket, Stream &stream)
    {
        stream.reader.addData(socket.readAll());
        while (!stream.reader.atEnd()) {
            const QXmlStreamReader::TokenType token = stream.reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --stream.depth;
                stream.inBody = false;
            } else if (token == QXmlStreamReader::Characters && stream.inBody && stream.index >= 0) {
                streams[stream.index].append(stream.reader.text().toString());
            } else if (token == QXmlStreamReader::StartElement) {
                ++stream.depth;
                const QStringView name = stream.reader.name();
                if (stream.depth == 1) {
                    socket.write("<stream:stream xmlns='jabber:component:accept' "
                                 "xmlns:stream='http://etherx.jabber.org/streams' id='" +
                                 kStreamId.toUtf8() + "'>");
                } else if (stream.depth == 2 && name == QLatin1String("handshake")) {
                    const QString digest = stream.reader.readElementText();
                    --stream.depth;
                    if (digest.toUtf8() != sim::SimPushSender::handshakeDigest(kStreamId, kComponentSecret)) {
                        socket.write("<stream:error><not-authorized "
                                     "xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>");
                        socket.disconnectFromHost();
                        return;
                    }
                    stream.index = int(streams.size());
                    streams.append(QStringList());
                    socket.write("<handshake/>");
                } else if (stream.depth == 2 && name == QLatin1String("iq") && answerPings) {
                    socket.write("<iq type='result' id='" +
                                 stream.reader.attributes().value(QStringLiteral("id")).toUtf8() + "'/>");
                } else if (stream.depth == 3 && name == QLatin1String("body")) {
                    stream.inBody = true;
                }
            }
        }
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// The sender's pauses, run when the test says.
struct ManualDelays
{
    std::vector<int> asked;
    std::vector<std::function<void()>> waiting;

    sim::SimPushSender::Delay delay()
    {
        return [this](int msecs, std::function<void()> task) {
            asked.push_back(msecs);
            waiting.push_back(std::move(task));
        };
    }
    void runAll()
    {
        std::vector<std::function<void()>> tasks;
        tasks.swap(waiting);
        for (const std::function<void()> &task : tasks)
            task();
    }
};

QJsonObject pushWithAlert(const QString &alert)
{
    return QJsonObject{{QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), alert}}},
                       {QStringLiteral("type"), QStringLiteral("broadcast")}};
}

// A loopback port that nothing listens on just now.
quint16 closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

class SimPushSenderTest : public ::testing::Test
{
protected:
    void SetUp() override { m_port = closedPort(); }

    sim::SimPushSender &sender(int maxWaiting = sim::SimPushSender::kDefaultMaxWaiting)
    {
        sim::SimPushSender::Settings settings;
        settings.port = m_port;
        settings.component = QStringLiteral("push.im.test");
        settings.userDomain = QStringLiteral("im.test");
        settings.secret = kComponentSecret;
        settings.maxWaiting = maxWaiting;
        m_sender = std::make_unique<sim::SimPushSender>(settings);
        m_sender->setDelay(m_delays.delay());
        QObject::connect(m_sender.get(), &sim::SimPushSender::failed,
                         [this](const QString &reason) { m_failures.append(reason); });
        QObject::connect(m_sender.get(), &sim::SimPushSender::dropped,
                         [this](int count) { m_dropped += count; });
        return *m_sender;
    }
    void send(const QString &alert) { m_sender->send(QStringLiteral("3001"), pushWithAlert(alert)); }
    // Waits until the sender has given up its connection and asked for a pause.
    void waitForPause()
    {
        ASSERT_TRUE(support::pumpUntil([&] { return !m_delays.waiting.empty(); }))
            << "no try again was asked";
    }

    quint16 m_port = 0;
    ComponentPort m_server;
    ManualDelays m_delays;
    QStringList m_failures;
    int m_dropped = 0;
    std::unique_ptr<sim::SimPushSender> m_sender;
};

enum class Trouble {
    NotYetListening, // the port opens after the sender starts
    ServerStopped,   // the server stops and starts again
    StreamDropped,   // the connection ends, the server stays
    StreamError      // the server ends the stream with an error
};

struct TroubleCase
{
    const char *name;
    Trouble trouble;
};

void PrintTo(const TroubleCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimPushSenderTroubleTest : public SimPushSenderTest, public ::testing::WithParamInterface<TroubleCase>
{
};

// Every push given arrives on the stream that follows the trouble: those given before it (written on a
// stream the server never acknowledged, or never written at all) and those given while the server was
// away. A sender that connected once and gave up, or that forgot what it had written, fails here.
TEST_P(SimPushSenderTroubleTest, EveryPushArrivesOnceTheServerIsBack)
{
    const Trouble trouble = GetParam().trouble;
    sim::SimPushSender &pushes = sender();
    if (trouble != Trouble::NotYetListening) {
        ASSERT_TRUE(m_server.listen(m_port));
    }
    m_server.answerPings = false;
    pushes.start();
    send(QStringLiteral("一"));

    if (trouble == Trouble::NotYetListening) {
        ASSERT_NO_FATAL_FAILURE(waitForPause());
        // Still nobody there at the first try again.
        m_delays.runAll();
        ASSERT_NO_FATAL_FAILURE(waitForPause());
        EXPECT_FALSE(pushes.isReady());
        ASSERT_TRUE(m_server.listen(m_port));
    } else {
        QINDRA_PUMP_UNTIL(m_server.streams.size() == 1 && m_server.streams[0].contains(QStringLiteral("一")));
        if (trouble == Trouble::ServerStopped)
            m_server.stop();
        else if (trouble == Trouble::StreamDropped)
            m_server.dropStreams();
        else
            m_server.endStreamsWithError();
        ASSERT_NO_FATAL_FAILURE(waitForPause());
        EXPECT_FALSE(pushes.isReady());
        send(QStringLiteral("二"));
        if (trouble == Trouble::ServerStopped) {
            ASSERT_TRUE(m_server.listen(m_port));
        }
    }
    EXPECT_EQ(m_failures.size(), 1) << m_failures.join(u'\n').toStdString();
    EXPECT_FALSE(m_failures.join(u'\n').contains(QString::fromLatin1(kComponentSecret)));

    m_server.answerPings = true;
    m_delays.runAll();
    QINDRA_PUMP_UNTIL(pushes.isReady() && pushes.waitingCount() == 0);
    const QStringList expected = trouble == Trouble::NotYetListening
                                     ? QStringList{QStringLiteral("一")}
                                     : QStringList{QStringLiteral("一"), QStringLiteral("二")};
    EXPECT_EQ(m_server.streams.constLast(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimPushSenderTroubleTest,
                         ::testing::Values(TroubleCase{"NotYetListening", Trouble::NotYetListening},
                                           TroubleCase{"ServerStopped", Trouble::ServerStopped},
                                           TroubleCase{"StreamDropped", Trouble::StreamDropped},
                                           TroubleCase{"StreamError", Trouble::StreamError}),
                         [](const auto &info) { return std::string(info.param.name); });

// The pauses between tries double up to their cap while nobody listens, and start over from the first
// once the server was reached: a sender that hammered the port, or waited ever longer after each
// restart of the server, fails here. The trouble is said once while it lasts.
TEST_F(SimPushSenderTest, PausesGrowToTheirCapAndStartOverOnceReached)
{
    sim::SimPushSender &pushes = sender();
    pushes.start();
    for (int i = 0; i < 7; ++i) {
        ASSERT_NO_FATAL_FAILURE(waitForPause());
        if (i < 6)
            m_delays.runAll();
    }
    EXPECT_EQ(m_delays.asked, (std::vector<int>{250, 500, 1000, 2000, 4000, 8000, 8000}));
    EXPECT_EQ(m_failures.size(), 1);

    ASSERT_TRUE(m_server.listen(m_port));
    m_delays.runAll();
    QINDRA_PUMP_UNTIL(pushes.isReady());
    m_server.dropStreams();
    ASSERT_NO_FATAL_FAILURE(waitForPause());
    EXPECT_EQ(m_delays.asked.back(), sim::SimPushSender::kFirstRetryMSecs);
}

// A push the server acknowledged is not sent again on the next stream: after a restart a parent would
// see every earlier notice again.
TEST_F(SimPushSenderTest, AnAcknowledgedPushIsNotSentAgain)
{
    sim::SimPushSender &pushes = sender();
    ASSERT_TRUE(m_server.listen(m_port));
    pushes.start();
    send(QStringLiteral("一"));
    QINDRA_PUMP_UNTIL(pushes.isReady() && pushes.waitingCount() == 0);
    m_server.dropStreams();
    ASSERT_NO_FATAL_FAILURE(waitForPause());
    send(QStringLiteral("二"));
    m_delays.runAll();
    QINDRA_PUMP_UNTIL(pushes.isReady() && pushes.waitingCount() == 0);
    ASSERT_EQ(m_server.streams.size(), 2);
    EXPECT_EQ(m_server.streams[1], QStringList{QStringLiteral("二")});
}

// While the server is away at most the bound waits: the oldest pushes go first, and their number is
// said; the newest arrive once the server is back.
TEST_F(SimPushSenderTest, AtMostTheBoundWaitsAndWhatIsDroppedIsSaid)
{
    sim::SimPushSender &pushes = sender(3);
    pushes.start();
    for (const char *alert : {"一", "二", "三", "四", "五"})
        send(QString::fromUtf8(alert));
    EXPECT_EQ(pushes.waitingCount(), 3);
    EXPECT_EQ(m_dropped, 2);
    ASSERT_NO_FATAL_FAILURE(waitForPause());
    ASSERT_TRUE(m_server.listen(m_port));
    m_delays.runAll();
    QINDRA_PUMP_UNTIL(pushes.isReady() && pushes.waitingCount() == 0);
    EXPECT_EQ(m_server.streams.constLast(),
              (QStringList{QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五")}));
}

// The bound holds on a stream that is up too, while the server has not yet acknowledged what went out:
// the oldest pushes go and are said, every new one still goes out at once, and the next stream brings
// again only those kept. A sender that dropped a written push without counting it off its written ones
// held back every later push (or read past its list) until the stream ended.
TEST_F(SimPushSenderTest, TheBoundHoldsWhileTheStreamIsUp)
{
    sim::SimPushSender &pushes = sender(3);
    ASSERT_TRUE(m_server.listen(m_port));
    m_server.answerPings = false;
    pushes.start();
    QINDRA_PUMP_UNTIL(pushes.isReady());
    const QStringList alerts{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                             QStringLiteral("四"), QStringLiteral("五")};
    for (const QString &alert : alerts) {
        send(alert);
        QINDRA_PUMP_UNTIL(m_server.streams.size() == 1 && m_server.streams[0].contains(alert));
    }
    EXPECT_EQ(m_server.streams[0], alerts);
    EXPECT_EQ(pushes.waitingCount(), 3);
    EXPECT_EQ(m_dropped, 2);

    m_server.dropStreams();
    ASSERT_NO_FATAL_FAILURE(waitForPause());
    m_server.answerPings = true;
    m_delays.runAll();
    QINDRA_PUMP_UNTIL(pushes.isReady() && pushes.waitingCount() == 0);
    EXPECT_EQ(m_server.streams.constLast(), alerts.mid(2));
}

} // namespace
