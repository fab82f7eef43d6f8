/*
 * Serves scripted HTTP answers over real sockets, driven by the Qt event loop. Incoming bytes
 * gather in a buffer per connection; serve() cuts complete requests from it, records them and asks
 * the route for a response, which is sent at once, held, delayed or dripped. The connection's
 * waiting flag keeps a later request in the buffer until answerDone() clears it. Tests steer the
 * held and dripping answers through releaseHeld() and dripBytes(), so the event loop has to run
 * between those calls and what the client sees.
 */
#include "support/TestHttpServer.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace support {

namespace {
// Splits before decoding, so an encoded separator stays part of its value: "a=1%262&b" gives ("a",
// "1&2") and ("b", ""). Repeated names are kept in order, and "+" stays a plus sign.
QList<QPair<QString, QString>> decodePairs(const QByteArray &text)
{
    QList<QPair<QString, QString>> pairs;
    // Splitting an empty array would yield one empty piece and so a pair with an empty name.
    if (text.isEmpty())
        return pairs;
    for (const QByteArray &piece : text.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        const QByteArray name = equals < 0 ? piece : piece.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : piece.mid(equals + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QStringList valuesOf(const QList<QPair<QString, QString>> &pairs, const QString &name)
{
    QStringList values;
    for (const auto &[key, value] : pairs)
        if (key == name)
            values << value;
    return values;
}

// Reads one quoted parameter of a Content-Disposition value. `found` tells an empty parameter
// (filename="") from an absent one, as both return an empty array.
QByteArray dispositionParameter(const QByteArray &header, const QByteArray &name, bool *found)
{
    // The parameter must follow a semicolon or the start, otherwise looking for name would also
    // match the end of filename="...".
    const QRegularExpression pattern(
        QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QString::fromLatin1(name)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header));
    *found = match.hasMatch();
    return match.captured(1).toUtf8();
}

// Walks from delimiter to delimiter. At the top of the loop `position` is at the leading dashes of
// a delimiter; the text up to the next one is a part, split at its first blank line into headers
// and data.
QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<MultipartPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two more dashes after the delimiter mark the end of the body.
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF after the delimiter
        // The line break before a delimiter belongs to the delimiter, so it is searched for along
        // with it and kept out of the part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        // A part with no delimiter after it is cut short and is not reported.
        if (next < 0)
            break;
        const QByteArray part = body.mid(position, next - position);
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        MultipartPart parsed;
        const QByteArray headerBlock = headerEnd < 0 ? part : part.left(headerEnd);
        parsed.data = headerEnd < 0 ? QByteArray() : part.mid(headerEnd + 4);
        for (const QByteArray &line : headerBlock.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = trimmed.left(colon).trimmed().toLower();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                bool found = false;
                parsed.name = QString::fromUtf8(dispositionParameter(value, "name", &found));
                parsed.fileName =
                    QString::fromUtf8(dispositionParameter(value, "filename", &parsed.hasFileName));
            } else if (key == "content-type") {
                parsed.contentType = value;
            }
        }
        parts.append(parsed);
        // Steps over the line break only, so the next turn starts on the delimiter itself.
        position = next + 2;
    }
    return parts;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

// Header names compare without regard to case and the first match wins. An absent header and an
// empty one both give an empty array.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QStringList RecordedRequest::queryValues(const QString &name) const
{
    return valuesOf(query, name);
}
QStringList RecordedRequest::formValues(const QString &name) const
{
    return valuesOf(form, name);
}
bool RecordedRequest::isMultipart() const
{
    // Only the start is compared, since the boundary parameter follows the type.
    return header("Content-Type").startsWith("multipart/form-data");
}

TestResponse TestResponse::json(const QByteArray &body, int status)
{
    TestResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    response.body = body;
    return response;
}

TestResponse TestResponse::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    TestResponse response;
    response.status = status;
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    return response;
}

// Works on a copy, so one response can be registered both held and unheld.
TestResponse TestResponse::held() const
{
    TestResponse copy = *this;
    copy.hold = true;
    return copy;
}

TestResponse TestResponse::dripped() const
{
    TestResponse copy = *this;
    copy.drip = true;
    return copy;
}

TestHttpServer::TestHttpServer(QObject *parent, const QHostAddress &host) : QObject(parent)
{
    // Set before listening, so a path without a route has an answer from the first request on.
    m_default = TestResponse::text("not found", 404);
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
    m_server.listen(host, 0);
}

TestHttpServer::~TestHttpServer()
{
    m_server.close();
    for (auto &[socket, connection] : m_connections)
        if (connection.socket) {
            // abort() emits disconnected at once; still connected, that signal would run
            // onDisconnected() and erase from the map this loop is walking.
            connection.socket->disconnect(this);
            connection.socket->abort();
        }
}

QString TestHttpServer::address() const
{
    return QStringLiteral("http://%1:%2").arg(m_server.serverAddress().toString()).arg(port());
}

void TestHttpServer::setResponse(const QString &path, const TestResponse &response)
{
    // The response is captured by value and wrapped as a handler, so respondTo() deals with one
    // kind of route. Setting the same path again replaces the earlier route.
    m_routes[path] = [response](const RecordedRequest &) { return response; };
}

void TestHttpServer::setHandler(const QString &path, Handler handler)
{
    m_routes[path] = std::move(handler);
}

QList<RecordedRequest> TestHttpServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_requests)
        if (request.path == path)
            found << request;
    return found;
}

void TestHttpServer::close()
{
    // Connections already accepted stay open and go on being served.
    m_server.close();
}

void TestHttpServer::onNewConnection()
{
    // One signal can stand for several pending connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_connections[socket] = Connection{socket, {}, false};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

void TestHttpServer::onDisconnected(QTcpSocket *socket)
{
    const qsizetype before = m_held.size();
    // A held answer can no longer be sent once its client has gone. Dropping it keeps
    // releaseHeld() from meeting a dead socket, and the open count falls by the number dropped.
    m_held.removeIf([socket](const Held &held) { return held.socket == socket; });
    m_open -= int(before - m_held.size());
    m_connections.erase(socket);
    // This runs inside the socket's own signal, so deletion waits for the event loop.
    socket->deleteLater();
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // A request may arrive in several reads, so bytes are added to what is already there.
    found->second.buffer += socket->readAll();
    serve(socket);
}

// Takes complete requests off the connection's buffer, one at a time; a held answer stops the
// connection until it is released.
void TestHttpServer::serve(QTcpSocket *socket)
{
    while (true) {
        // Looked up afresh on each turn, because the connection may have been erased since the
        // last one.
        auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        Connection &connection = found->second;
        if (connection.waiting)
            return;
        const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting on the line feed alone leaves carriage returns behind, which trimmed()
        // removes.
        const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The body is not complete yet. Nothing has been taken from the buffer, so the next read
        // parses the same head again: with the head ending at byte 80 and a Content-Length of 20,
        // at least 104 bytes are needed.
        if (connection.buffer.size() < headerEnd + 4 + length)
            return;
        request.body = connection.buffer.mid(headerEnd + 4, length);
        // What remains is the beginning of the next request, if the client has sent one already.
        connection.buffer.remove(0, headerEnd + 4 + length);

        const qsizetype question = request.target.indexOf('?');
        const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
        request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
        request.query = decodePairs(request.rawQuery);
        const QByteArray contentType = request.header("Content-Type");
        if (contentType.startsWith("application/x-www-form-urlencoded"))
            request.form = decodePairs(request.body);
        const qsizetype boundaryAt = contentType.indexOf("boundary=");
        if (contentType.startsWith("multipart/form-data") && boundaryAt >= 0) {
            QByteArray boundary = contentType.mid(boundaryAt + 9);
            // For "abc" in quotes the closing quote is at index 4, so three characters are taken
            // from index 1.
            if (boundary.startsWith('"'))
                boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
            request.parts = parseMultipart(request.body, boundary);
        }
        // Recorded before the route is asked, so a handler that looks at requests() finds this
        // request last, and a request closed without an answer is recorded too.
        m_requests.append(request);
        ++m_open;
        m_maxOpen = qMax(m_maxOpen, m_open);

        const TestResponse response = respondTo(request);
        if (response.closeWithoutAnswer) {
            --m_open;
            // abort() runs onDisconnected(), which erases the map entry, so `connection` must not
            // be used after it.
            socket->abort();
            return;
        }
        // Set before answer(), which may clear it again through answerDone(); the other order
        // would leave the connection blocked.
        connection.waiting = true;
        // Holding comes before the delay: a response with both goes out as soon as it is released.
        if (response.hold) {
            m_held.append(Held{socket, response});
            return;
        }
        if (response.realDelayMSecs > 0) {
            // The client may disconnect during the delay, and the socket is then deleted; the
            // guarded pointer turns null and the answer is dropped.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(response.realDelayMSecs, this, [this, guarded, response] {
                if (guarded)
                    answer(guarded, response);
            });
            return;
        }
        answer(socket, response);
    }
}

TestResponse TestHttpServer::respondTo(const RecordedRequest &request) const
{
    const auto route = m_routes.find(request.path);
    if (route == m_routes.end())
        return m_default;
    return route->second(request);
}

void TestHttpServer::answer(QTcpSocket *socket, const TestResponse &response)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // The request stops counting as open when its head is written, even if the body is still to
    // drip.
    --m_open;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // A response that names its own length or transfer encoding (a chunked body) is sent as given.
    bool hasLength = false;
    for (const auto &[name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
                    name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n";
    // An empty body has nothing to drip, so it takes the ordinary path and completes at once.
    // Otherwise the connection stays waiting until dripBytes() has sent the last byte.
    if (response.drip && !response.body.isEmpty()) {
        socket->write(out);
        m_drips.append(Drip{socket, response.body});
        return;
    }
    socket->write(out + response.body);
    answerDone(socket);
}

// A ten-byte body dripped four bytes at a time goes out as 4, 4 and 2, and the calls return 1, 1
// and 0 if it is the only one. Finished answers and those whose socket is gone are removed after
// the loop, so the list is not changed while it is walked.
int TestHttpServer::dripBytes(int count)
{
    for (Drip &drip : m_drips) {
        if (!drip.socket)
            continue;
        drip.socket->write(drip.rest.left(count));
        drip.rest.remove(0, count);
        if (drip.rest.isEmpty())
            answerDone(drip.socket);
    }
    m_drips.removeIf([](const Drip &drip) { return !drip.socket || drip.rest.isEmpty(); });
    return int(m_drips.size());
}

// The answer on this connection is complete: the next request on it may be served.
void TestHttpServer::answerDone(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    found->second.waiting = false;
    // Requests that arrived behind this one on the same connection.
    QTimer::singleShot(0, this, [this, guarded = QPointer<QTcpSocket>(socket)] {
        if (guarded)
            serve(guarded);
    });
}

void TestHttpServer::releaseHeld(int count)
{
    // A negative count is never decremented and runs until the list is empty; with three held, a
    // count of 2 leaves one. A request queued behind a released one is served later, so if it is
    // held too, this call does not release it.
    while (!m_held.isEmpty() && count != 0) {
        // Taken off the list before it is answered, so it cannot be answered twice.
        const Held held = m_held.takeFirst();
        answer(held.socket, held.response);
        if (count > 0)
            --count;
    }
}

} // namespace support
