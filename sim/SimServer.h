#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "SimData.h"
#include "SimFault.h"
#include "SimLogEntry.h"
#include "SimPushRegistry.h"
#include "SimRequestLimits.h"
#include "SimRoute.h"
#include "SimSessionStore.h"

class QHttpServerRequest;
class QTcpSocket;

namespace sim {

class SimHttpListener;

// The simulated bureau server: both roots with their "rest/" and "file/" areas over in-memory
// data from a seed, the two cookies ("code" on every request, "rsessionid" on session routes),
// sessions in memory, a route table that resource families fill, a request log, and faults that
// tests plant. Binds to 127.0.0.1 only. Runs on the thread that created it.
class SimServer : public QObject
{
    Q_OBJECT

public:
    // How many requests the in-memory log keeps by default.
    static constexpr int kDefaultRequestLogLimit = 2000;
    // The bytes of uploaded parts the whole log keeps (each entry keeps little, see SimLogEntry); past
    // it the oldest entries keep only their parts' names and sizes.
    static constexpr qsizetype kMaxLogPartBytes = 16 * 1024 * 1024;
    // The app code the app sends by default; another one can be set.
    static inline const QString kDefaultAppCode = QStringLiteral("5f1d7a0c3b9e4e2a8c6d0b7f41a2e9c3");

    // A server over `data` with every route family registered; not yet listening.
    explicit SimServer(SimData data, QObject *parent = nullptr);
    // The bytes of the stand-in file named `name` (its address or stored name): lines that name the
    // file and count up, cut to `size` bytes (SimStandInFile, which the file area serves at any size).
    static QByteArray standInFileBytes(const QString &name, qint64 size);

    // A server over the demo seed built into the binary.
    static std::unique_ptr<SimServer> withDemoSeed(QObject *parent = nullptr);
    ~SimServer() override;

    // Listens on 127.0.0.1; port 0 takes any free port. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT": what the app takes as its server address (no trailing slash).
    QString baseUrl() const;

    // How large a request may be; refused early past it (see SimRequestLimits). Applies to
    // connections made from now on.
    void setRequestLimits(const SimRequestLimits &limits);
    SimRequestLimits requestLimits() const;

    void setAppCode(const QString &code) { m_appCode = code; }
    QString appCode() const { return m_appCode; }
    // Appends one JSON line per request to `path` (secrets redacted). False with a reason when
    // the file cannot be opened.
    bool setLogFile(const QString &path, QString *error);

    // Adds a route. `pattern` is the whole path after the host, without the leading slash, for
    // example kSchoolRoot + "rest/userMenu"; see SimPathPattern. The first route that matches
    // method and path answers.
    void addRoute(const QString &method, const QString &pattern, SimHandler handler,
                  SimAccess access = SimAccess::Session);

    SimData &data() { return m_data; }
    const SimData &data() const { return m_data; }
    SimSessionStore &sessions() { return m_sessions; }

    // The server's clock, which stamps the records it creates: the system time unless a test sets
    // another source (milliseconds since 1970), such as the app's manual clock.
    void setClock(std::function<qint64()> msecsSinceEpoch) { m_clock = std::move(msecsSinceEpoch); }
    qint64 nowMSecs() const;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMSecs()); }

    // The notice "rest/halt/get" answers; none by default.
    void setSystemNotice(qint64 id, const QString &description);
    void clearSystemNotice() { m_notice.reset(); }
    std::optional<QJsonObject> systemNotice() const { return m_notice; }

    // Pushes: the server plays the push provider too. Apps register their tags (SimPushRegistry); what is
    // published goes to every account registered under the tag its audience has, through the sink (the
    // IM server's push component, or a test's recorder). Without a sink nothing is sent.
    using PushSink = std::function<void(const QString &account, const QJsonObject &payload)>;
    void setPushSink(PushSink sink) { m_pushSink = std::move(sink); }
    SimPushRegistry &pushRegistry() { return m_pushRegistry; }
    // Sends the payload {"module", "id", "aps": {"alert"}} to every account under `tag` but `author`'s
    // (who published it); returns how many accounts it went to.
    int push(const QString &tag, const QString &module, qint64 id, const QString &alert,
             const QString &author = {});

    // The instant-messaging server and this one share a secret, made where the IM server starts. With
    // one set, every sign-in answer carries an IM credential ("imToken") bound to the new session and
    // its account, and the IM server may ask whether a credential is valid (SimAccess::ImServer
    // routes). Without one no credential is issued and the IM server's questions are refused.
    void setImAuthSecret(const QByteArray &secret) { m_imAuthSecret = secret; }
    bool issuesImCredentials() const { return !m_imAuthSecret.isEmpty(); }

    // Faults: each returns or takes the id addFault gave.
    int addFault(SimFault fault);
    void removeFault(int id);
    void clearFaults();
    // Answers held back by faults with `hold`, oldest first.
    int heldCount() const;
    // Sends up to `count` held answers, oldest first (-1: all); returns how many went out. An
    // answer whose connection the client has closed meanwhile is dropped.
    int releaseHeld(int count = -1);

    // The last requests, oldest first: at most requestLogLimit() of them, so that a server that
    // runs for days keeps a bounded log.
    QList<SimLogEntry> requestLog() const { return m_log; }
    // The logged requests whose method (empty: any) and path pattern match.
    QList<SimLogEntry> requests(const QString &method, const QString &pathPattern) const;
    void clearRequestLog() { m_log.clear(); }
    void setRequestLogLimit(int entries);
    int requestLogLimit() const { return m_logLimit; }

Q_SIGNALS:
    void requestLogged(const sim::SimLogEntry &entry);

private:
    struct PlantedFault
    {
        int id;
        SimFault fault;
        SimPathPattern pattern;
    };
    // Qt reuses one request object for every request on a connection and frees it with the
    // connection, so a held answer keeps only the socket and the answer itself.
    struct HeldAnswer
    {
        QPointer<QTcpSocket> socket;
        SimResponse response;
        qint64 bodySent = 0; // the head and this much of the body went out already
        bool close = false;  // the connection ends with the answer
    };

    void dispatch(const QHttpServerRequest &httpRequest, QTcpSocket *socket);
    // The answer that refuses a request for its access alone, before its body is read (the request
    // is logged then); none when it may go on. Asked of requests whose body is large.
    std::optional<SimResponse> refusalBeforeBody(const QByteArray &method, const QByteArray &target,
                                                 const QByteArray &cookieHeader);
    bool faultMatches(const PlantedFault &planted, const SimRequest &request) const;
    bool matchesFault(const SimRequest &request) const;
    std::optional<SimFault> takeFault(const SimRequest &request);
    // The first route that serves the request's method and path; its captures go into the request.
    const SimRoute *findRoute(SimRequest &request) const;
    // The refusal the request earns for its access (a wrong or missing app code, no session on a
    // session route, no shared secret on an IM server's route, whose Authorization header is
    // `authorization`); none when it may go on. Sets the request's session.
    std::optional<SimResponse> accessRefusal(SimRequest &request, const SimRoute *route,
                                             const QByteArray &authorization);
    bool isImServer(const QByteArray &authorization) const;
    // The answer to a request that no route serves: 405 for a known path, 404 otherwise.
    SimResponse unrouted(const SimRequest &request) const;
    void record(SimLogEntry entry);

    SimData m_data;
    SimSessionStore m_sessions;
    QList<SimRoute> m_routes;
    QList<PlantedFault> m_faults;
    int m_nextFaultId = 1;
    QList<HeldAnswer> m_held;
    QList<SimLogEntry> m_log;
    int m_logLimit = kDefaultRequestLogLimit;
    std::unique_ptr<QFile> m_logFile;
    std::optional<QJsonObject> m_notice;
    QString m_appCode = kDefaultAppCode;
    QByteArray m_imAuthSecret;
    std::function<qint64()> m_clock;
    SimPushRegistry m_pushRegistry;
    PushSink m_pushSink;
    quint16 m_port = 0;
    SimHttpListener *m_listener; // owned as a child
};

} // namespace sim
