#pragma once

#include <deque>
#include <functional>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QXmlStreamReader>

class QTcpSocket;

namespace sim {

// Sends the pushes the bureau sends, through the IM server: connects to it as an external component
// (XEP-0114: the stream header, then a handshake of the SHA-1 of the stream id and the shared secret)
// and sends each push as a message from the component to the user's bare address: type "normal" with
// the alert as its body, so that the server keeps it for a user who is away, and the payload as JSON in
// a <push xmlns='urn:qindra:push:0'> element. The secret is never logged.
//
// The IM server may not be there yet when the sender starts, and may go away and come back (a restart,
// a dropped stream): whenever the connection is down the sender tries again, after a pause that grows
// from kFirstRetryMSecs to kLastRetryMSecs, for as long as it runs. A component stream has no
// acknowledgements of its own, so each batch written is followed by a ping of the server: its answer
// says the server has taken everything before it. A push is kept until then and written again on the
// next stream when the connection ends first (so a push may come twice, never not at all). At most
// Settings::maxWaiting pushes are kept; past that the oldest are dropped and `dropped` says so.
class SimPushSender : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kPushNamespace = "urn:qindra:push:0";
    static constexpr int kFirstRetryMSecs = 250;
    static constexpr int kLastRetryMSecs = 8000;
    static constexpr int kDefaultMaxWaiting = 10000;

    struct Settings
    {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        QString component;  // the component's address, such as "push.im.example"
        QString userDomain; // of the users' addresses
        QByteArray secret;
        int maxWaiting = kDefaultMaxWaiting;
    };

    // Calls `task` once, `msecs` from now: a timer of the event loop unless a test sets its own.
    using Delay = std::function<void(int msecs, std::function<void()> task)>;

    explicit SimPushSender(Settings settings, QObject *parent = nullptr);
    ~SimPushSender() override;

    // The stream's handshake as the server expects it: lower-case hex SHA-1 of stream id and secret.
    static QByteArray handshakeDigest(const QString &streamId, const QByteArray &secret);
    // The message that carries `payload` to the user `account`.
    QString messageFor(const QString &account, const QJsonObject &payload);

    void setDelay(Delay delay);
    void start();
    void send(const QString &account, const QJsonObject &payload);
    bool isReady() const { return m_ready; }
    // Pushes given that the server has not yet taken.
    int waitingCount() const { return int(m_waiting.size()); }

Q_SIGNALS:
    // The server accepted the handshake.
    void ready();
    // The connection ended or was refused, and will be tried again; `reason` never holds the secret.
    // Said once while the same trouble lasts.
    void failed(const QString &reason);
    // `count` pushes were dropped, the oldest first, as more than Settings::maxWaiting waited.
    void dropped(int count);

private:
    struct Waiting
    {
        quint64 number;
        QByteArray stanza;
    };

    void connectNow();
    void readStream();
    void connectionLost(const QString &reason);
    void writeWaiting();
    void askForAcknowledgement();
    void acknowledged(quint64 number);

    Settings m_settings;
    QTcpSocket *m_socket; // owned as a child
    QXmlStreamReader m_reader;
    Delay m_delay;
    bool m_started = false;
    bool m_ready = false;
    bool m_retryPending = false;
    bool m_acknowledgementPosted = false;
    int m_depth = 0;
    int m_retryMSecs = kFirstRetryMSecs;
    QString m_lastReported;
    std::deque<Waiting> m_waiting;
    size_t m_written = 0;     // the first entries of m_waiting that went out on this stream
    quint64 m_lastNumber = 0; // of the newest push given
    quint64 m_lastAsked = 0;  // the newest push a ping on this stream follows
    quint64 m_sent = 0;
};

} // namespace sim
