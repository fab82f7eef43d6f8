#include "SimPushSender.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUuid>

namespace sim {

namespace {
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

SimPushSender::SimPushSender(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->write(QStringLiteral("<stream:stream xmlns='jabber:component:accept' "
                                       "xmlns:stream='http://etherx.jabber.org/streams' to='%1'>")
                            .arg(escaped(m_settings.component))
                            .toUtf8());
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &SimPushSender::readStream);
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { fail(QStringLiteral("the IM server closed the connection")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        fail(QStringLiteral("cannot reach the IM server: %1").arg(m_socket->errorString()));
    });
}

SimPushSender::~SimPushSender()
{
    m_socket->disconnect(this);
}

QByteArray SimPushSender::handshakeDigest(const QString &streamId, const QByteArray &secret)
{
    return QCryptographicHash::hash(streamId.toUtf8() + secret, QCryptographicHash::Sha1).toHex();
}

QString SimPushSender::messageFor(const QString &account, const QJsonObject &payload)
{
    const QString alert =
        payload.value(QStringLiteral("aps")).toObject().value(QStringLiteral("alert")).toString();
    const QString json = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return QStringLiteral("<message from='%1' to='%2@%3' type='normal' id='push-%4-%5'><body>%6</body>"
                          "<push xmlns='%7'>%8</push></message>")
        .arg(escaped(m_settings.component), escaped(account), escaped(m_settings.userDomain))
        .arg(++m_sent)
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), escaped(alert),
             QLatin1String(kPushNamespace), escaped(json));
}

void SimPushSender::start()
{
    m_socket->connectToHost(m_settings.host, m_settings.port);
}

void SimPushSender::send(const QString &account, const QJsonObject &payload)
{
    const QString message = messageFor(account, payload);
    if (m_ready)
        m_socket->write(message.toUtf8());
    else
        m_waiting.append(message);
}

void SimPushSender::readStream()
{
    m_reader.addData(m_socket->readAll());
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement && m_reader.name() == QLatin1String("stream") &&
            !m_ready) {
            const QString id = m_reader.attributes().value(QStringLiteral("id")).toString();
            m_socket->write("<handshake>" + handshakeDigest(id, m_settings.secret) + "</handshake>");
        } else if (token == QXmlStreamReader::StartElement && m_reader.name() == QLatin1String("handshake")) {
            m_ready = true;
            for (const QString &message : std::as_const(m_waiting))
                m_socket->write(message.toUtf8());
            m_waiting.clear();
            emit ready();
        } else if (token == QXmlStreamReader::StartElement && m_reader.name() == QLatin1String("error") &&
                   m_reader.namespaceUri() == QLatin1String("http://etherx.jabber.org/streams")) {
            fail(QStringLiteral("the IM server refused the push component"));
            m_socket->abort();
            return;
        }
    }
    if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        fail(QStringLiteral("the IM server's stream is not XML: %1").arg(m_reader.errorString()));
}

void SimPushSender::fail(const QString &reason)
{
    m_ready = false;
    emit failed(reason);
}

} // namespace sim
