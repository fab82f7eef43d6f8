/*
 * Keeps pushes in a numbered queue and writes them to the IM server over a stream that is reopened
 * whenever it is lost. send queues a push and writeWaiting writes it once the handshake is
 * accepted; a ping follows, and its answer, read by readStream, removes the pushes it covers. The
 * first m_written entries of m_waiting are those written on the present stream, so whatever
 * removes from the front must lower that count too. start must be called before anything connects.
 */
#include "SimPushSender.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace sim {

namespace {
const QLatin1String kStreamNamespace("http://etherx.jabber.org/streams");
const QLatin1String kAcknowledgementPrefix("ack-");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

SimPushSender::SimPushSender(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_socket(new QTcpSocket(this))
{
    // With this as the timer's context, a sender that is destroyed takes its pending timer with
    // it.
    m_delay = [this](int msecs, std::function<void()> task) { QTimer::singleShot(msecs, this, task); };
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->write(QStringLiteral("<stream:stream xmlns='jabber:component:accept' "
                                       "xmlns:stream='http://etherx.jabber.org/streams' to='%1'>")
                            .arg(escaped(m_settings.component))
                            .toUtf8());
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &SimPushSender::readStream);
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { connectionLost(QStringLiteral("the IM server closed the connection")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        connectionLost(QStringLiteral("cannot reach the IM server: %1").arg(m_socket->errorString()));
    });
}

SimPushSender::~SimPushSender()
{
    // The socket is a child and outlives this class's members, which are gone when QObject deletes
    // it. A signal from its closing would otherwise run handlers on destroyed members.
    m_socket->disconnect(this);
}

QByteArray SimPushSender::handshakeDigest(const QString &streamId, const QByteArray &secret)
{
    return QCryptographicHash::hash(streamId.toUtf8() + secret, QCryptographicHash::Sha1).toHex();
}

QString SimPushSender::messageFor(const QString &account, const QJsonObject &payload)
{
    // An alert that is missing or not a string gives an empty body; the payload is still carried
    // whole.
    const QString alert =
        payload.value(QStringLiteral("aps")).toObject().value(QStringLiteral("alert")).toString();
    const QString json = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // The alert and the JSON go in with the last arg call, which replaces in one pass, so a "%1"
    // inside them stays text.
    return QStringLiteral("<message from='%1' to='%2@%3' type='normal' id='push-%4-%5'><body>%6</body>"
                          "<push xmlns='%7'>%8</push></message>")
        .arg(escaped(m_settings.component), escaped(account), escaped(m_settings.userDomain))
        .arg(++m_sent)
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), escaped(alert),
             QLatin1String(kPushNamespace), escaped(json));
}

void SimPushSender::setDelay(Delay delay)
{
    m_delay = std::move(delay);
}

void SimPushSender::start()
{
    if (m_started)
        return;
    m_started = true;
    connectNow();
}

void SimPushSender::connectNow()
{
    // On a retry m_retryPending is still true here, so connectionLost ignores a disconnected
    // signal that the abort raises.
    m_socket->abort();
    m_retryPending = false;
    m_ready = false;
    // Nothing has gone out on the new stream, so every push still waiting is written again.
    m_written = 0;
    m_lastAsked = 0;
    m_depth = 0;
    // Each stream is an XML document of its own, and the reader must forget the unfinished one.
    m_reader.clear();
    m_socket->connectToHost(m_settings.host, m_settings.port);
}

void SimPushSender::send(const QString &account, const QJsonObject &payload)
{
    m_waiting.push_back({++m_lastNumber, messageFor(account, payload).toUtf8()});
    int over = 0;
    // A maxWaiting of 0 or less counts as 1, so the newest push is always kept. With a limit of 3,
    // a fourth push drops the oldest, and if 2 were written m_written becomes 1.
    while (m_waiting.size() > size_t(std::max(1, m_settings.maxWaiting))) {
        m_waiting.pop_front();
        if (m_written > 0)
            --m_written;
        ++over;
    }
    if (over > 0)
        emit dropped(over);
    writeWaiting();
}

// Writes what has not gone out on this stream yet, and asks for the server's acknowledgement once the
// pushes given together have gone out.
void SimPushSender::writeWaiting()
{
    if (!m_ready || m_written == m_waiting.size())
        return;
    for (; m_written < m_waiting.size(); ++m_written)
        m_socket->write(m_waiting[m_written].stanza);
    if (m_acknowledgementPosted)
        return;
    m_acknowledgementPosted = true;
    // Queued, so it runs after the current code returns to the event loop: pushes 5, 6 and 7 sent
    // in one go share a single ping, "ack-7".
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_acknowledgementPosted = false;
            askForAcknowledgement();
        },
        Qt::QueuedConnection);
}

void SimPushSender::askForAcknowledgement()
{
    // The stream may have been lost or the queue emptied since this call was posted; the check for
    // 0 also guards the index.
    if (!m_ready || m_written == 0 || m_waiting[m_written - 1].number <= m_lastAsked)
        return;
    m_lastAsked = m_waiting[m_written - 1].number;
    m_socket->write(
        QStringLiteral("<iq type='get' from='%1' to='%2' id='%3%4'><ping xmlns='urn:xmpp:ping'/></iq>")
            .arg(escaped(m_settings.component), escaped(m_settings.userDomain), kAcknowledgementPrefix)
            .arg(m_lastAsked)
            .toUtf8());
}

void SimPushSender::acknowledged(quint64 number)
{
    // Numbers rise along the queue, so it can stop at the first larger one. With 5, 6 and 7
    // written, an answer for 6 leaves 7 and m_written at 1.
    while (!m_waiting.empty() && m_waiting.front().number <= number) {
        m_waiting.pop_front();
        if (m_written > 0)
            --m_written;
    }
}

void SimPushSender::readStream()
{
    // A read may end in the middle of an element; the reader keeps its state and goes on with the
    // next bytes.
    m_reader.addData(m_socket->readAll());
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --m_depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The stream is depth 1, its stanzas depth 2.
        if (++m_depth > 2)
            continue;
        const QStringView element = m_reader.name();
        if (m_depth == 1 && element == QLatin1String("stream")) {
            const QString id = m_reader.attributes().value(QStringLiteral("id")).toString();
            m_socket->write("<handshake>" + handshakeDigest(id, m_settings.secret) + "</handshake>");
        } else if (element == QLatin1String("handshake") && !m_ready) {
            m_ready = true;
            m_retryMSecs = kFirstRetryMSecs;
            // Forgotten once connected, so that the same trouble is reported anew if it returns
            // later.
            m_lastReported.clear();
            emit ready();
            writeWaiting();
        } else if (element == QLatin1String("iq")) {
            // A result or an error alike: the server has handled every stanza written before the ping.
            const QString id = m_reader.attributes().value(QStringLiteral("id")).toString();
            const QString type = m_reader.attributes().value(QStringLiteral("type")).toString();
            bool numbered = false;
            const quint64 number =
                id.startsWith(kAcknowledgementPrefix)
                    ? QStringView(id).mid(kAcknowledgementPrefix.size()).toULongLong(&numbered)
                    : 0;
            // An id without a whole number after the prefix, or with one above the last ping sent,
            // removes nothing.
            if (numbered && (type == QLatin1String("result") || type == QLatin1String("error")) &&
                number <= m_lastAsked)
                acknowledged(number);
        } else if (element == QLatin1String("error") && m_reader.namespaceUri() == kStreamNamespace) {
            connectionLost(QStringLiteral("the IM server ended the push component's stream with an error"));
            return;
        }
    }
    // A premature end is normal here: the stream's root element stays open as long as the
    // connection lasts.
    if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        connectionLost(QStringLiteral("the IM server's stream is not XML: %1").arg(m_reader.errorString()));
}

// Whatever ended the connection (refused, closed, a stream error), it is tried again after a pause;
// what was written and not acknowledged goes out again on the next stream.
void SimPushSender::connectionLost(const QString &reason)
{
    if (m_retryPending || !m_started)
        return;
    // Set before the abort, whose disconnected signal may call this method again; the check above
    // then returns.
    m_retryPending = true;
    m_ready = false;
    m_socket->abort();
    if (reason != m_lastReported) {
        m_lastReported = reason;
        emit failed(reason);
    }
    const int pause = m_retryMSecs;
    // The pauses run 250, 500, 1000, 2000, 4000 and then 8000 ms, until a handshake is accepted
    // and sets them back.
    m_retryMSecs = std::min(kLastRetryMSecs, m_retryMSecs * 2);
    // A delay set through setDelay may run its task after the sender is gone; the pointer is null
    // by then.
    QPointer<SimPushSender> self(this);
    m_delay(pause, [self] {
        if (self && self->m_retryPending)
            self->connectNow();
    });
}

} // namespace sim
