#include "SimServer.h"

#include <algorithm>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QUrl>

#include "SimByteRanges.h"
#include "SimHttpListener.h"
#include "SimMultipartParser.h"
#include "SimStandInFile.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    QByteArray joined;
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Several Cookie headers amount to one list.
        joined += joined.isEmpty() ? value : "; " + value;
    }
    return joined;
}

QString methodName(QHttpServerRequest::Method method)
{
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

// What the request line and headers tell: everything but the body.
SimRequest decodeHead(const QString &method, const QUrl &url, const QByteArray &cookieHeader)
{
    SimRequest request;
    request.method = method;
    request.path = url.path(QUrl::FullyDecoded);
    if (request.path.startsWith(u'/'))
        request.path.remove(0, 1);
    request.query = SimRequest::parseUrlEncoded(url.query(QUrl::FullyEncoded).toUtf8());
    request.cookies = SimRequest::parseCookies(cookieHeader);
    return request;
}

// Reads the body into `request`: its form fields and parts. A request refused already
// (`accessGranted` false) gets only the fields of a small URL-encoded body, for the log; its
// multipart body is never parsed. Returns the status that refuses a body past the parser's limits,
// else 0.
int decodeBody(const QHttpServerRequest &httpRequest, SimRequest &request, bool accessGranted)
{
    const QByteArray contentType = headerValue(httpRequest, "content-type");
    const QByteArray body = httpRequest.body();
    if (contentType.toLower().startsWith("multipart/form-data")) {
        if (!accessGranted)
            return 0;
        SimMultipartResult parsed =
            SimMultipartParser::parse(body, SimMultipartParser::boundaryOf(contentType));
        if (parsed.pastLimits())
            return 413;
        if (parsed.parsed())
            request.parts = std::move(parsed.parts);
        for (const SimPart &part : std::as_const(request.parts))
            if (!part.isFile())
                request.form.append({part.name, QString::fromUtf8(part.data)});
    } else if (!body.isEmpty() && (contentType.isEmpty() ||
                                   contentType.toLower().startsWith("application/x-www-form-urlencoded"))) {
        if (accessGranted || body.size() <= SimLogEntry::kMaxKeptFormBytes)
            request.form = SimRequest::parseUrlEncoded(body);
    }
    return 0;
}

bool queryHolds(const SimRequest &request, const SimFields &wanted)
{
    for (const auto &pair : wanted)
        if (!request.query.contains(pair))
            return false;
    return true;
}

// The file area is a plain web server's folder: an address with a doubled slash after the root (a
// page's own address carries one, and its relative pictures inherit it) names the same file.
QString routedPath(const QString &path)
{
    for (const QString &root : {kSchoolRoot, kEducationRoot}) {
        const QString doubled = root + QStringLiteral("/file/");
        if (path.startsWith(doubled))
            return root + path.mid(doubled.size() - int(qstrlen("file/")));
    }
    return path;
}

// Unknown paths are refused as the area they fall in would refuse them.
SimAccess areaAccess(const QString &path)
{
    for (const QString &root : {kSchoolRoot, kEducationRoot})
        if (routedPath(path).startsWith(root + QStringLiteral("file/")))
            return SimAccess::File;
    return SimAccess::Public;
}
} // namespace

SimServer::SimServer(SimData data, QObject *parent)
    : QObject(parent), m_data(std::move(data)),
      m_listener(new SimHttpListener(
          [this](const QHttpServerRequest &request, QTcpSocket *socket) { dispatch(request, socket); }, this))
{
    m_listener->setAdmission(
        [this](const QByteArray &method, const QByteArray &target, const QByteArray &cookies) {
            return refusalBeforeBody(method, target, cookies);
        });
    registerAllRoutes(*this);
}

std::unique_ptr<SimServer> SimServer::withDemoSeed(QObject *parent)
{
    QString error;
    std::optional<SimData> data = SimData::fromFile(SimData::demoSeedPath(), &error);
    // The demo seed is part of the binary; failing to read it is a build fault.
    Q_ASSERT_X(data.has_value(), "SimServer::withDemoSeed", qPrintable(error));
    return std::make_unique<SimServer>(std::move(*data), parent);
}

SimServer::~SimServer() = default;

void SimServer::setRequestLimits(const SimRequestLimits &limits)
{
    m_listener->setLimits(limits);
}

SimRequestLimits SimServer::requestLimits() const
{
    return m_listener->limits();
}

quint16 SimServer::listen(quint16 port)
{
    m_port = m_listener->listenGuarded(QHostAddress::LocalHost, port);
    return m_port;
}

QString SimServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

bool SimServer::setLogFile(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot write the log %1: %2").arg(path, file->errorString());
        return false;
    }
    m_logFile = std::move(file);
    return true;
}

void SimServer::addRoute(const QString &method, const QString &pattern, SimHandler handler, SimAccess access)
{
    m_routes.append(SimRoute{method.toUpper(), SimPathPattern(pattern), access, std::move(handler)});
}

qint64 SimServer::nowMSecs() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void SimServer::setSystemNotice(qint64 id, const QString &description)
{
    m_notice = QJsonObject{{QStringLiteral("available"), true},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("description"), description}};
}

int SimServer::push(const QString &tag, const QString &module, qint64 id, const QString &alert,
                    const QString &author)
{
    if (!m_pushSink)
        return 0;
    const QJsonObject payload{{QStringLiteral("module"), module},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), alert}}}};
    int sent = 0;
    for (const QString &account : m_pushRegistry.accountsFor(tag, m_sessions)) {
        if (account == author)
            continue;
        m_pushSink(account, payload);
        ++sent;
    }
    return sent;
}

int SimServer::addFault(SimFault fault)
{
    const int id = m_nextFaultId++;
    SimPathPattern pattern(fault.path);
    m_faults.append(PlantedFault{id, std::move(fault), std::move(pattern)});
    return id;
}

QByteArray SimServer::standInFileBytes(const QString &name, qint64 size)
{
    return SimStandInFile(name, size).read(0, size);
}

void SimServer::removeFault(int id)
{
    m_faults.removeIf([id](const PlantedFault &planted) { return planted.id == id; });
}

void SimServer::clearFaults()
{
    m_faults.clear();
}

int SimServer::heldCount() const
{
    return int(m_held.size());
}

int SimServer::releaseHeld(int count)
{
    int released = 0;
    while (!m_held.isEmpty() && (count < 0 || released < count)) {
        const HeldAnswer held = m_held.takeFirst();
        ++released;
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        if (held.bodySent > 0) {
            held.socket->write(
                held.response.bodyPart(held.bodySent, held.response.bodySize() - held.bodySent));
            if (held.close)
                held.socket->disconnectFromHost();
        } else {
            SimHttpListener::respond(held.socket, held.response, -1, held.close);
        }
    }
    return released;
}

QList<SimLogEntry> SimServer::requests(const QString &method, const QString &pathPattern) const
{
    const SimPathPattern pattern(pathPattern);
    QList<SimLogEntry> found;
    for (const SimLogEntry &entry : m_log)
        if ((method.isEmpty() || entry.method.compare(method, Qt::CaseInsensitive) == 0) &&
            pattern.match(entry.path))
            found.append(entry);
    return found;
}

void SimServer::dispatch(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    SimLogEntry entry;
    static_cast<SimRequest &>(entry) =
        decodeHead(methodName(httpRequest.method()), httpRequest.url(), headerValue(httpRequest, "cookie"));
    entry.range = headerValue(httpRequest, "range");
    entry.ifRange = headerValue(httpRequest, "if-range");
    // Access is checked before the body is parsed: a caller without the app code or a session never
    // costs the server a parse, whatever it sends.
    const SimRoute *route = findRoute(entry);
    const std::optional<SimResponse> refusal =
        accessRefusal(entry, route, headerValue(httpRequest, "authorization"));
    const int bodyRefusal = decodeBody(httpRequest, entry, !refusal);
    const std::optional<SimFault> fault = takeFault(entry);

    if (fault && fault->dropConnection) {
        entry.status = 0;
        record(entry);
        socket->abort();
        return;
    }

    SimResponse response;
    if (fault && fault->status) {
        response = SimResponse::bytes(fault->contentType, fault->body, *fault->status);
    } else if (refusal) {
        response = *refusal;
    } else if (!route) {
        response = unrouted(entry);
    } else if (bodyRefusal) {
        response = SimResponse::text(QStringLiteral("request too large"), bodyRefusal);
    } else {
        response = route->handler(entry);
        // The file area serves parts of its files, as a download that resumes asks.
        if (entry.method == QLatin1String("GET") && areaAccess(entry.path) == SimAccess::File)
            SimByteRanges::apply(entry, response, !(fault && fault->ignoreRange));
    }
    if (fault)
        response.headers += fault->headers;
    // A client that asks for the connection to end gets its answer and then the end (once the answer
    // has gone out), whatever the route; the request has been read whole, so nothing it still sends
    // can turn the close into a reset.
    // One that asks to keep it hears that it is kept.
    const QByteArray connection = SimHttpListener::connectionAnswer(httpRequest, socket);
    const bool close = connection == "close";
    if (!connection.isEmpty())
        response.headers.append(qMakePair(QByteArray("Connection"), connection));

    entry.status = response.status;
    entry.held = fault && fault->hold;
    const qint64 cut = fault ? fault->cutAfterBytes : -1;
    entry.bytesSent = cut >= 0 ? qMin(cut, response.bodySize()) : response.bodySize();
    record(entry);
    if (cut >= 0 && cut < response.bodySize()) {
        SimResponse sent = response;
        sent.body = response.bodyPart(0, cut);
        sent.file.reset();
        SimHttpListener::respond(socket, sent, response.bodySize());
        if (entry.held) {
            m_held.append(HeldAnswer{QPointer<QTcpSocket>(socket), response, cut, close});
        } else {
            socket->flush();
            socket->disconnectFromHost();
        }
        return;
    }
    if (entry.held) {
        m_held.append(HeldAnswer{QPointer<QTcpSocket>(socket), response, 0, close});
        return;
    }
    SimHttpListener::respond(socket, response, -1, close);
}

std::optional<SimResponse> SimServer::refusalBeforeBody(const QByteArray &method, const QByteArray &target,
                                                        const QByteArray &cookieHeader)
{
    SimLogEntry entry;
    static_cast<SimRequest &>(entry) =
        decodeHead(QString::fromLatin1(method).toUpper(), QUrl::fromEncoded(target), cookieHeader);
    // A planted fault answers such a request as it would any other.
    if (matchesFault(entry))
        return std::nullopt;
    // The IM server's questions are small: one with a large body is refused unread.
    std::optional<SimResponse> refusal = accessRefusal(entry, findRoute(entry), QByteArray());
    if (refusal) {
        entry.status = refusal->status;
        entry.bytesSent = refusal->body.size();
        record(entry);
    }
    return refusal;
}

bool SimServer::faultMatches(const PlantedFault &planted, const SimRequest &request) const
{
    const QString &method = planted.fault.method;
    if (!method.isEmpty() && method != QLatin1String("*") &&
        method.compare(request.method, Qt::CaseInsensitive) != 0)
        return false;
    return planted.pattern.match(request.path) && queryHolds(request, planted.fault.query);
}

bool SimServer::matchesFault(const SimRequest &request) const
{
    for (const PlantedFault &planted : m_faults)
        if (faultMatches(planted, request))
            return true;
    return false;
}

std::optional<SimFault> SimServer::takeFault(const SimRequest &request)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        PlantedFault &planted = m_faults[i];
        if (!faultMatches(planted, request))
            continue;
        const SimFault fault = planted.fault;
        if (planted.fault.times > 0 && --planted.fault.times == 0)
            m_faults.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

const SimRoute *SimServer::findRoute(SimRequest &request) const
{
    for (const SimRoute &route : m_routes) {
        if (route.method != QLatin1String("*") && route.method != request.method)
            continue;
        std::optional<QHash<QString, QString>> captures = route.pattern.match(routedPath(request.path));
        if (!captures)
            continue;
        request.args = std::move(*captures);
        return &route;
    }
    return nullptr;
}

std::optional<SimResponse> SimServer::accessRefusal(SimRequest &request, const SimRoute *route,
                                                    const QByteArray &authorization)
{
    const SimAccess access = route ? route->access : areaAccess(request.path);
    if (access == SimAccess::ImServer) {
        if (!isImServer(authorization))
            return SimResponse::forbidden();
        return std::nullopt;
    }
    const bool codeSent = request.hasCookie(QStringLiteral("code"));
    const bool codeRight = request.cookie(QStringLiteral("code")) == m_appCode;
    if (codeSent ? !codeRight : access != SimAccess::File)
        return SimResponse::forbidden();
    if (route && access == SimAccess::Session) {
        request.session = m_sessions.find(request.cookie(QStringLiteral("rsessionid")));
        if (!request.session)
            return SimResponse::unauthorized();
    }
    return std::nullopt;
}

bool SimServer::isImServer(const QByteArray &authorization) const
{
    if (m_imAuthSecret.isEmpty())
        return false;
    const QByteArray expected = QByteArrayLiteral("Bearer ") + m_imAuthSecret;
    // Compared in full whatever differs, so the time taken tells nothing of how much was right.
    if (authorization.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(authorization.at(i) ^ expected.at(i));
    return difference == 0;
}

SimResponse SimServer::unrouted(const SimRequest &request) const
{
    const bool pathKnown = std::any_of(m_routes.cbegin(), m_routes.cend(), [&](const SimRoute &known) {
        return known.pattern.match(request.path).has_value();
    });
    return pathKnown ? SimResponse::text(QStringLiteral("method not allowed"), 405) : SimResponse::notFound();
}

void SimServer::setRequestLogLimit(int entries)
{
    Q_ASSERT(entries > 0);
    m_logLimit = qMax(1, entries);
    if (m_log.size() > m_logLimit)
        m_log.remove(0, m_log.size() - m_logLimit);
}

void SimServer::record(SimLogEntry entry)
{
    if (m_logFile) {
        // Written before the entry sheds its bytes, so the line has the MD5 of every file part.
        m_logFile->write(entry.toJsonLine(SimLogEntry::kMaxJsonLineBytes) + '\n');
        m_logFile->flush();
    }
    entry.shed();
    if (m_log.size() >= m_logLimit)
        m_log.remove(0, m_log.size() - m_logLimit + 1);
    m_log.append(std::move(entry));
    // The part bytes the whole log keeps stay within a budget: the oldest entries let theirs go.
    qsizetype kept = 0;
    for (const SimLogEntry &logged : std::as_const(m_log))
        kept += logged.partBytes();
    for (qsizetype i = 0; kept > kMaxLogPartBytes && i < m_log.size(); ++i) {
        kept -= m_log.at(i).partBytes();
        if (m_log.at(i).partBytes() > 0)
            m_log[i].dropPartBytes();
    }
    Q_EMIT requestLogged(m_log.last());
}

} // namespace sim
