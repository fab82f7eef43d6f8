#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QXmlStreamReader>

class QTcpSocket;

namespace sim {

// Sends the pushes the bureau sends, through the IM server: connects to it as an external component
// (XEP-0114: the stream header, then a handshake of the SHA-1 of the stream id and the shared secret)
// and sends each push as a message from the component to the user's bare address: type "normal" with
// the alert as its body, so that the server keeps it for a user who is away, and the payload as JSON in
// a <push xmlns='urn:qindra:push:0'> element. Pushes given before the handshake wait for it. The secret
// is never logged.
class SimPushSender : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kPushNamespace = "urn:qindra:push:0";

    struct Settings
    {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        QString component;  // the component's address, such as "push.im.example"
        QString userDomain; // of the users' addresses
        QByteArray secret;
    };

    explicit SimPushSender(Settings settings, QObject *parent = nullptr);
    ~SimPushSender() override;

    // The stream's handshake as the server expects it: lower-case hex SHA-1 of stream id and secret.
    static QByteArray handshakeDigest(const QString &streamId, const QByteArray &secret);
    // The message that carries `payload` to the user `account`.
    QString messageFor(const QString &account, const QJsonObject &payload);

    void start();
    void send(const QString &account, const QJsonObject &payload);
    bool isReady() const { return m_ready; }

Q_SIGNALS:
    // The server accepted the handshake.
    void ready();
    // The connection ended or was refused; `reason` never holds the secret.
    void failed(const QString &reason);

private:
    void readStream();
    void fail(const QString &reason);

    Settings m_settings;
    QTcpSocket *m_socket; // owned as a child
    QXmlStreamReader m_reader;
    bool m_ready = false;
    QList<QString> m_waiting;
    quint64 m_sent = 0;
};

} // namespace sim
