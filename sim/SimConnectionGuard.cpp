#include "SimConnectionGuard.h"

#include <cctype>

#include <QTcpSocket>

#include <sys/socket.h>

#include "SimHttpListener.h"
#include "SimResponse.h"

namespace sim {

namespace {
// The end of the header block that starts at `from` (just after the request line): the offset
// after its closing empty line, or -1 while it is incomplete. Bare LF line ends count, as Qt
// takes them.
qsizetype headerBlockEnd(const QByteArray &head, qsizetype from)
{
    if (head.mid(from, 1) == "\n")
        return from + 1;
    if (head.mid(from, 2) == "\r\n")
        return from + 2;
    for (qsizetype at = head.indexOf('\n', from); at >= 0; at = head.indexOf('\n', at + 1)) {
        if (head.mid(at + 1, 1) == "\n")
            return at + 2;
        if (head.mid(at + 1, 2) == "\r\n")
            return at + 3;
    }
    return -1;
}
} // namespace

SimConnectionGuard::SimConnectionGuard(QTcpSocket *socket, const SimRequestLimits &limits,
                                       std::shared_ptr<SimGuardShared> shared)
    : QObject(socket), m_socket(socket), m_limits(limits), m_shared(std::move(shared))
{
    connect(socket, &QTcpSocket::readyRead, this, &SimConnectionGuard::inspect);
}

SimConnectionGuard::~SimConnectionGuard()
{
    requestDone();
}

void SimConnectionGuard::requestDone()
{
    m_shared->bodyBytesInFlight -= m_bodyCounted;
    m_bodyCounted = 0;
}

void SimConnectionGuard::inspect()
{
    // Qt opens a read transaction at the first byte of a request and commits it when the request is
    // whole; without one, the unread bytes start a new request.
    if (!m_socket->isTransactionStarted()) {
        m_headerChecked = false;
        m_http10 = false;
        requestDone();
    }
    if (m_headerChecked)
        return;

    // Qt has read at most the limits' worth of this request (the head passed no check yet), so
    // rewinding to its first byte and reading forward again is cheap.
    const qint64 unread = m_socket->bytesAvailable();
    qint64 total = unread;
    QByteArray head;
    const qint64 window = m_limits.maxRequestLine + m_limits.maxHeaderBytes + 4;
    if (m_socket->isTransactionStarted()) {
        m_socket->rollbackTransaction();
        total = m_socket->bytesAvailable();
        head = m_socket->peek(qMin(total, window));
        m_socket->startTransaction();
        m_socket->skip(total - unread);
    } else {
        head = m_socket->peek(qMin(total, window));
    }
    if (std::optional<SimResponse> refusal = verdict(head))
        refuse(std::move(*refusal));
}

std::optional<SimResponse> SimConnectionGuard::verdict(const QByteArray &head)
{
    const auto tooLarge = [](int status) {
        return SimResponse::text(QStringLiteral("request too large"), status);
    };
    // Qt skips blank lines before a request; they count towards the request line here, or a
    // client could send them without end.
    qsizetype lineStart = 0;
    const auto blank = [](char c) { return c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == ' '; };
    while (lineStart < head.size() && blank(head.at(lineStart)))
        ++lineStart;
    const qsizetype lineEnd = head.indexOf('\n', lineStart);
    qsizetype lineLength = lineEnd < 0 ? head.size() : lineEnd;
    if (lineEnd > 0 && head.at(lineEnd - 1) == '\r')
        --lineLength;
    if (lineLength > m_limits.maxRequestLine)
        return tooLarge(414);
    if (lineEnd < 0)
        return std::nullopt;
    // "METHOD target HTTP/1.1", after the blank lines Qt skips. Qt's parser takes any version, and
    // what the server writes (lengths, keeping the connection) is HTTP/1.x: a request in another
    // version, or in none (HTTP/0.9's two words), could not read the answer as it is meant, nor tell
    // when it ends.
    const QList<QByteArray> words = head.mid(lineStart, lineLength - lineStart).simplified().split(' ');
    const QByteArray version = words.size() == 3 ? words.at(2).toUpper() : QByteArray();
    if (version.size() != 8 || !version.startsWith("HTTP/1.") || !std::isdigit(uchar(version.at(7))))
        return SimResponse::text(QStringLiteral("HTTP/1.x only"), 505);

    const qsizetype blockStart = lineEnd + 1;
    const qsizetype blockEnd = headerBlockEnd(head, blockStart);
    if ((blockEnd < 0 ? head.size() : blockEnd) - blockStart > m_limits.maxHeaderBytes)
        return tooLarge(431);
    if (blockEnd < 0)
        return std::nullopt;

    qint64 bodyBytes = 0;
    QByteArray cookieHeader;
    const QList<QByteArray> lines = head.mid(blockStart, blockEnd - blockStart).split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            return tooLarge(411);
        if (name == "content-length") {
            bool ok = false;
            const qulonglong length = value.toULongLong(&ok);
            if (ok && length > qulonglong(m_limits.maxBodyBytes))
                return tooLarge(413);
            if (ok)
                bodyBytes = qint64(length);
        }
        // Several Cookie headers amount to one list.
        if (name == "cookie")
            cookieHeader += cookieHeader.isEmpty() ? value : "; " + value;
    }

    if (bodyBytes > m_limits.maxBodyBytesBeforeAccess && m_shared->admission) {
        if (words.size() >= 2)
            if (std::optional<SimResponse> refusal =
                    m_shared->admission(words.at(0), words.at(1), cookieHeader))
                return refusal;
    }
    // The budget bounds many bodies read at once; one body alone is bounded by maxBodyBytes. Telling
    // a lone body the server allows to come back later would refuse it for good, however often the
    // client tried again.
    if (m_shared->bodyBytesInFlight > 0 &&
        m_shared->bodyBytesInFlight + bodyBytes > m_limits.maxBodyBytesInFlight) {
        SimResponse busy = SimResponse::text(QStringLiteral("too many uploads at once"), 503);
        busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
        return busy;
    }
    m_bodyCounted = bodyBytes;
    m_shared->bodyBytesInFlight += bodyBytes;
    m_headerChecked = true;
    m_http10 = version == "HTTP/1.0";
    return std::nullopt;
}

void SimConnectionGuard::refuse(SimResponse response)
{
    // Qt's parser sees nothing more of this connection: its readyRead handler is cut off and what
    // was buffered is dropped, so the partial request it holds stops growing.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    m_socket->skip(m_socket->bytesAvailable());

    response.headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    SimHttpListener::respond(m_socket, response);

    // The answer says the connection ends, so the server ends it. Closing now would reset the
    // connection over the bytes the client is still sending, and a reset can wipe the answer before
    // the client reads it: only the server's side is shut, once the answer has gone out, so the
    // client reads the answer and then the end. Its bytes are read and dropped until it closes its
    // side, up to a limit.
    connect(m_socket, &QTcpSocket::readyRead, this, &SimConnectionGuard::drain);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SimConnectionGuard::shutOnceWritten);
    m_socket->flush();
    shutOnceWritten();
}

void SimConnectionGuard::shutOnceWritten()
{
    if (m_shut || m_socket->bytesToWrite() > 0 || m_socket->socketDescriptor() < 0)
        return;
    m_shut = true;
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
}

void SimConnectionGuard::drain()
{
    m_drained += m_socket->skip(m_socket->bytesAvailable());
    if (m_drained > kDrainLimit)
        m_socket->abort();
}

} // namespace sim
