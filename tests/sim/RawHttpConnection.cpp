/*
 * Gathers everything the socket receives in one buffer and cuts whole answers off its front. The
 * waits pump events, which lets the readyRead handler fill that buffer meanwhile.
 */
#include "RawHttpConnection.h"

#include <QHostAddress>

#include "support/Pump.h"

RawHttpConnection::RawHttpConnection(quint16 port)
{
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket,
                     [this] { m_received += m_socket.readAll(); });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection ends the wait too, since the socket then leaves both of these states.
    support::pumpUntil([this] {
        return m_socket.state() != QAbstractSocket::ConnectingState &&
               m_socket.state() != QAbstractSocket::HostLookupState;
    });
}

void RawHttpConnection::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
}

std::optional<RawHttpConnection::Answer> RawHttpConnection::nextAnswer()
{
    std::optional<Answer> answer;
    support::pumpUntil([&] { return (answer = takeAnswer()).has_value(); });
    return answer;
}

bool RawHttpConnection::waitForClose()
{
    return support::pumpUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
}

std::optional<RawHttpConnection::Answer> RawHttpConnection::takeAnswer()
{
    const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    Answer answer;
    answer.head = m_received.left(headEnd);
    const QList<QByteArray> lines = answer.head.split('\n');
    answer.status = lines.first().split(' ').value(1).toInt();
    qsizetype length = 0;
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // An incomplete body leaves the buffer untouched, so the next try parses the same head again.
    // A 40-byte head with Content-Length 5 needs 49 bytes.
    if (m_received.size() < headEnd + 4 + length)
        return std::nullopt;
    answer.body = m_received.mid(headEnd + 4, length);
    // Bytes beyond this answer stay for the next call, as several answers may arrive together.
    m_received.remove(0, headEnd + 4 + length);
    return answer;
}
