#include "SimHttpListener.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>

#include <memory>

#include "SimConnectionGuard.h"
#include "SimTcpServer.h"

namespace sim {

namespace {
// Writes a made body a part at a time, whenever the connection has taken most of what was written, so
// that no more than a few parts are held at once however large the file.
void streamMadeBody(QTcpSocket *socket, const SimResponse &response, bool closeWhenSent)
{
    constexpr qint64 kPart = 256 * 1024;
    constexpr qint64 kAhead = 1024 * 1024;
    auto sent = std::make_shared<qint64>(0);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto writeMore = [socket, response, sent, connection, closeWhenSent] {
        while (*sent < response.bodySize() && socket->bytesToWrite() < kAhead) {
            const QByteArray part = response.bodyPart(*sent, kPart);
            if (part.isEmpty() || socket->write(part) != part.size()) {
                QObject::disconnect(*connection);
                socket->abort();
                return;
            }
            *sent += part.size();
        }
        if (*sent >= response.bodySize()) {
            QObject::disconnect(*connection);
            if (closeWhenSent)
                socket->disconnectFromHost();
        }
    };
    *connection = QObject::connect(socket, &QIODevice::bytesWritten, socket, writeMore);
    writeMore();
}

// "NotFound" -> "Not Found": the reason phrase from the name Qt gives the status.
QByteArray reasonPhrase(int status, const char *key)
{
    if (status == 200)
        return "OK";
    QByteArray phrase;
    for (const char *c = key; *c; ++c) {
        if (c != key && *c >= 'A' && *c <= 'Z' && c[-1] >= 'a' && c[-1] <= 'z')
            phrase += ' ';
        phrase += *c;
    }
    return phrase;
}
} // namespace

SimHttpListener::SimHttpListener(Dispatcher dispatcher, QObject *parent)
    : QAbstractHttpServer(parent), m_dispatcher(std::move(dispatcher))
{
}

quint16 SimHttpListener::listenGuarded(const QHostAddress &address, quint16 port)
{
    auto *server = new SimTcpServer(m_shared, this);
    server->setLimits(m_limits);
    if (!server->listen(address, port)) {
        server->deleteLater();
        return 0;
    }
    bind(server);
    return server->serverPort();
}

void SimHttpListener::setLimits(const SimRequestLimits &limits)
{
    m_limits = limits;
    for (QTcpServer *server : servers())
        if (auto *guarded = qobject_cast<SimTcpServer *>(server))
            guarded->setLimits(limits);
}

void SimHttpListener::respond(QTcpSocket *socket, const SimResponse &response, qint64 contentLength,
                              bool closeWhenSent)
{
    using StatusCode = QHttpServerResponder::StatusCode;
    const QMetaEnum statuses = QMetaEnum::fromType<StatusCode>();
    int status = response.status;
    const char *key = statuses.valueToKey(status);
    if (!key) {
        status = int(StatusCode::InternalServerError);
        key = statuses.valueToKey(status);
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status, key) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head +=
        "Content-Length: " + QByteArray::number(contentLength >= 0 ? contentLength : response.bodySize()) +
        "\r\n\r\n";
    socket->write(head);
    if (response.file) {
        streamMadeBody(socket, response, closeWhenSent);
        return;
    }
    socket->write(response.body);
    if (closeWhenSent)
        socket->disconnectFromHost();
}

QByteArray SimHttpListener::connectionAnswer(const QHttpServerRequest &request, QTcpSocket *socket)
{
    bool keepAlive = false;
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &option : value.split(',')) {
            if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                return "close";
            keepAlive = keepAlive || option.trimmed().compare("keep-alive", Qt::CaseInsensitive) == 0;
        }
    }
    if (keepAlive)
        return "keep-alive";
    // An HTTP/1.0 client keeps its connection only when it says so, and otherwise waits for the end of
    // the connection, however long the answer said it was.
    const auto *guard = socket->findChild<SimConnectionGuard *>(QString(), Qt::FindDirectChildrenOnly);
    return guard && guard->isHttp10() ? QByteArray("close") : QByteArray();
}

bool SimHttpListener::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_dispatcher(request, socket);
    // The body has been read and handled: it no longer counts towards the bytes in flight.
    if (auto *guard = socket->findChild<SimConnectionGuard *>(QString(), Qt::FindDirectChildrenOnly))
        guard->requestDone();
    return true;
}

void SimHttpListener::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Never reached: every request is handled by the dispatcher, which answers 404 itself.
}

} // namespace sim
