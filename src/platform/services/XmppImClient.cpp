#include "platform/services/XmppImClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strophe.h>
#include <sys/socket.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/SafeSave.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/net/LoopbackGuard.h"
#include "platform/services/ImSessionFile.h"
#include "platform/services/StropheLibrary.h"
#include "platform/services/XmppStanzaText.h"

namespace platform {

namespace {
constexpr int kStepIntervalMSecs = 50;
// Steps in a row that handle no stanza before a pump stops: each reads at most 4 KB, so four of them
// take a whole TLS record (16 KB at most) off the TLS layer, where no socket event would tell of it.
constexpr int kIdleStepsToStop = 4;
// Steps one pump runs at most before it lets the event loop breathe and goes on later.
constexpr int kMaxStepsPerPump = 64;
constexpr int kMaxReconnectDelayMSecs = 60000;
constexpr int kLoginDeadlineMSecs = 20000;
// How long the end of the app waits for the server to see the user leave, in steps of at most this.
constexpr qint64 kTerminationWaitMSecs = 2000;
constexpr unsigned long kTerminationStepMSecs = 20;
const char *const kBookmarksNode = "urn:xmpp:bookmarks:1";

// The client that is running libstrophe right now: its socket and certificate callbacks carry no
// user data, and everything runs on the main thread.
XmppImClient *g_active = nullptr;

class ActiveClient
{
public:
    explicit ActiveClient(XmppImClient *client) : m_previous(g_active) { g_active = client; }
    ~ActiveClient() { g_active = m_previous; }
    ActiveClient(const ActiveClient &) = delete;
    ActiveClient &operator=(const ActiveClient &) = delete;

private:
    XmppImClient *m_previous;
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

struct XmppImClient::Callbacks
{
    static void connection(xmpp_conn_t *, xmpp_conn_event_t event, int error,
                           xmpp_stream_error_t *streamError, void *userdata)
    {
        auto *client = static_cast<XmppImClient *>(userdata);
        if (client->m_destroying)
            return;
        if (event == XMPP_CONN_CONNECT) {
            client->connected();
            return;
        }
        if (event == XMPP_CONN_RAW_CONNECT)
            return;
        StreamEnd end = StreamEnd::Unsaid;
        if (streamError)
            end = streamError->type == XMPP_SE_CONFLICT         ? StreamEnd::Conflict
                  : streamError->type == XMPP_SE_NOT_AUTHORIZED ? StreamEnd::NotAuthorized
                                                                : StreamEnd::OtherError;
        client->disconnected(error, end);
    }

    static int socket(xmpp_conn_t *, void *socket)
    {
        const int fd = *static_cast<int *>(socket);
        // Stanzas are small and answered at once: without this each one waits for the peer's
        // delayed acknowledgement before the next leaves.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (g_active)
            g_active->watchSocket(fd);
        return 0;
    }

    static int certificate(const xmpp_tlscert_t *, const char *const)
    {
        // The trusted certificate did not verify the server's: refuse.
        if (g_active)
            g_active->m_certificateRefused = true;
        return 0;
    }

    static int bookmarks(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        static_cast<XmppImClient *>(userdata)->receivedBookmarks(stanza);
        return 0;
    }

    static int ping(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        // Answers the server's pings so it keeps the session.
        if (!xmpp_stanza_get_child_by_name_and_ns(stanza, "ping", "urn:xmpp:ping"))
            return 1;
        const char *type = xmpp_stanza_get_type(stanza);
        if (!type || qstrcmp(type, "get") != 0)
            return 1;
        const QString id = stanzaAttribute(stanza, "id");
        const QString from = stanzaAttribute(stanza, "from");
        auto *client = static_cast<XmppImClient *>(userdata);
        client->sendXml(
            from.isEmpty()
                ? QStringLiteral("<iq type='result' id='%1'/>").arg(escaped(id))
                : QStringLiteral("<iq type='result' id='%1' to='%2'/>").arg(escaped(id), escaped(from)));
        return 1;
    }

    static int message(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        static_cast<XmppImClient *>(userdata)->receivedStanza(stanza);
        return 1;
    }

    static int presence(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        static_cast<XmppImClient *>(userdata)->receivedPresence(stanza);
        return 1;
    }

    static int anyStanza(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        auto *client = static_cast<XmppImClient *>(userdata);
        ++client->m_handledStanzas;
        // The server counts the stanzas it sent us from its <enabled/> on; our answers to its
        // requests say how many of them we have handled.
        const char *name = xmpp_stanza_get_name(stanza);
        if (client->m_streamManaged && name &&
            (qstrcmp(name, "message") == 0 || qstrcmp(name, "presence") == 0 || qstrcmp(name, "iq") == 0))
            ++client->m_receivedStanzas;
        return 1;
    }

    static int streamManagement(xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata)
    {
        auto *client = static_cast<XmppImClient *>(userdata);
        const char *name = xmpp_stanza_get_name(stanza);
        if (!name)
            return 1;
        if (qstrcmp(name, "enabled") == 0) {
            client->m_streamManaged = true;
            client->m_receivedStanzas = 0;
            client->m_keptStanzas = 0;
            client->m_ackHeld = false;
            client->m_ackAnswerDue = false;
        } else if (qstrcmp(name, "r") == 0 && client->m_streamManaged) {
            client->receivedAckRequest();
        } else if (qstrcmp(name, "a") == 0) {
            // The server's acknowledgement: how many of our stanzas on this stream it has handled.
            bool ok = false;
            const quint32 handled = stanzaAttribute(stanza, "h").toUInt(&ok);
            if (ok)
                client->receivedAck(handled);
        }
        return 1;
    }
};

XmppImClient::XmppImClient(Settings settings)
    : StoredImClient([this](std::function<void()> call) { later(std::move(call)); }),
      m_settings(std::move(settings)), m_context(std::make_unique<QObject>())
{
    m_stepTimer = new QTimer(m_context.get());
    m_stepTimer->setInterval(kStepIntervalMSecs);
    QObject::connect(m_stepTimer, &QTimer::timeout, m_context.get(), [this] { pump(); });
    m_autoLogin = !rememberedUser().isEmpty();
}

XmppImClient::~XmppImClient()
{
    // Releasing the connection reports its end, which nobody hears any more.
    m_destroying = true;
    Scheduler::instance().cancelAll(this);
    unwatchSocket();
    if (m_conn) {
        xmpp_conn_release(m_conn);
        m_conn = nullptr;
    }
    if (m_ctx)
        xmpp_ctx_free(m_ctx);
}

bool XmppImClient::openContext(QString *error)
{
    if (m_ctx)
        return true;
    if (!strophe::load(error))
        return false;
    xmpp_initialize();
    // No logger: the sign-in exchange and the password never reach a log.
    m_ctx = xmpp_ctx_new(nullptr, nullptr);
    if (!m_ctx && error)
        *error = QStringLiteral("libstrophe could not make its context");
    return m_ctx != nullptr;
}

QString XmppImClient::userJid(const QString &username) const
{
    return username + QLatin1Char('@') + m_settings.domain;
}

QString XmppImClient::roomJid(const QString &groupId) const
{
    return groupId + QLatin1Char('@') + m_settings.roomsDomain;
}

void XmppImClient::ping(std::function<void(bool answered)> done)
{
    if (!isLoggedIn() || !m_conn) {
        later([done] {
            if (done)
                done(false);
        });
        return;
    }
    const QString id = QStringLiteral("ping%1").arg(m_nextId++);
    m_pings.insert(id, std::move(done));
    xmpp_id_handler_add(
        m_conn,
        [](xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata) {
            auto *client = static_cast<XmppImClient *>(userdata);
            const std::function<void(bool)> done = client->m_pings.take(stanzaAttribute(stanza, "id"));
            if (done)
                done(stanzaAttribute(stanza, "type") == QLatin1String("result"));
            return 0;
        },
        id.toUtf8().constData(), this);
    sendXml(QStringLiteral("<iq type='get' to='%1' id='%2'><ping xmlns='urn:xmpp:ping'/></iq>")
                .arg(escaped(m_settings.domain), id));
}

QString XmppImClient::sessionFilePath()
{
    return AppHome::libraryPath() + QStringLiteral("/XmppImClient/session.json");
}

// Registration

ImErrorOpt XmppImClient::registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                            const Options &options)
{
    if (!appKey.contains(QLatin1Char('#')))
        return ImError{ImError::General, QStringLiteral("the application key has no '#'")};
    m_appKey = appKey;
    m_apnsCertName = apnsCertName;
    m_options = options;
    return std::nullopt;
}

bool XmppImClient::isRegistered() const
{
    return !m_appKey.isEmpty();
}

// Sign-in and sign-off

void XmppImClient::asyncLogin(const QString &username, const QString &password, LoginCompletion completion)
{
    const auto failLater = [this, completion](ImError error) {
        later([completion, error] {
            if (completion)
                completion({}, error);
        });
    };
    if (!isRegistered())
        return failLater({ImError::NotRegistered, QStringLiteral("no application key registered")});
    if (username.isEmpty() || username.contains(QLatin1Char('@')) || username.contains(QLatin1Char('/')))
        return failLater({ImError::InvalidUsername, QStringLiteral("invalid user name")});
    if (password.isEmpty())
        return failLater({ImError::InvalidPassword, QStringLiteral("empty password")});
    if (m_phase != Phase::Idle)
        return failLater({ImError::General, QStringLiteral("a sign-in or sign-off is under way")});
    m_isAutoLogin = false;
    m_loginCompletion = std::move(completion);
    connectAs(username, password);
}

void XmppImClient::connectAs(const QString &username, const QString &password)
{
    Scheduler::instance().cancel(m_reconnectTask);
    m_reconnectTask = 0;
    dropConnection();
    m_phase = Phase::SigningIn;
    QString libraryError;
    if (!openContext(&libraryError)) {
        // Without the library no sign-in can work: this one fails with the reason, and nothing retries.
        later([this, libraryError] {
            m_phase = Phase::Idle;
            finishLogin(ImError{ImError::General, libraryError});
        });
        return;
    }
    m_pendingUser = username;
    m_password = password;
    m_triedPassword = password;

    m_conn = xmpp_conn_new(m_ctx);
    // Stream management is ours rather than libstrophe's, which asks the server for an acknowledgement
    // after every stanza it sends: we ask once our messages have gone out (see requestAck()).
    xmpp_conn_set_flags(m_conn, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_cafile(m_conn, QFile::encodeName(m_settings.trustedCertificate).constData());
    xmpp_conn_set_certfail_handler(m_conn, &Callbacks::certificate);
    xmpp_conn_set_sockopt_callback(m_conn, &Callbacks::socket);
    const QByteArray jid = (userJid(username) + QLatin1Char('/') + QLatin1String(kResource)).toUtf8();
    xmpp_conn_set_jid(m_conn, jid.constData());
    xmpp_conn_set_pass(m_conn, password.toUtf8().constData());
    xmpp_handler_add(m_conn, &Callbacks::ping, "urn:xmpp:ping", "iq", nullptr, this);
    xmpp_handler_add(m_conn, &Callbacks::message, nullptr, "message", nullptr, this);
    xmpp_handler_add(m_conn, &Callbacks::presence, nullptr, "presence", nullptr, this);
    xmpp_handler_add(m_conn, &Callbacks::streamManagement, "urn:xmpp:sm:3", nullptr, nullptr, this);
    xmpp_handler_add(m_conn, &Callbacks::anyStanza, nullptr, nullptr, nullptr, this);

    m_certificateRefused = false;
    m_timedOut = false;
    m_reachedServer = false;
    // A server that accepts the connection but never answers as XMPP fails the sign-in in time.
    Scheduler::instance().cancel(m_loginDeadline);
    m_loginDeadline = Scheduler::instance().after(this, kLoginDeadlineMSecs, [this] {
        m_loginDeadline = 0;
        if (m_phase != Phase::SigningIn || !m_conn)
            return;
        // Gives up at once instead of waiting for the server to close a stream it never opened.
        m_timedOut = true;
        disconnected(0, StreamEnd::Unsaid);
    });
    const QByteArray host = m_settings.host.toUtf8();
    ActiveClient active(this);
    if (LoopbackGuard::refuses(m_settings.host, "an XMPP connection") ||
        xmpp_connect_client(m_conn, host.constData(), m_settings.port, &Callbacks::connection, this) !=
            XMPP_EOK) {
        later([this] { disconnected(1, StreamEnd::Unsaid); });
        return;
    }
    m_stepTimer->start();
    later([this] { pump(); });
}

void XmppImClient::connected()
{
    Scheduler::instance().cancel(m_loginDeadline);
    m_loginDeadline = 0;
    m_reconnectAttempt = 0;
    if (m_currentUser != m_pendingUser)
        closeStore();
    m_currentUser = m_pendingUser;
    m_phase = Phase::SignedIn;
    // Signed in, the socket's notifiers and our own sends drive the connection: libstrophe's own
    // time-outs matter only while it connects and while it closes the stream.
    m_stepTimer->stop();
    // The stream is new: its stanzas are counted from the request to manage it on.
    m_streamManaged = false;
    m_ackAwaited = false;
    m_sentStanzas = 0;
    sendXml(QStringLiteral("<enable xmlns='urn:xmpp:sm:3' resume='true'/>"));
    openStore();
    sendXml(QStringLiteral("<presence/>"));
    requestBookmarks();
    // Messages that waited through a drop go out again under their ids; the receiver keeps one copy.
    transmitPending();
    sendReceipts();
    sendReadMarks();
    rejoinChatrooms();
    startCatchUp();
    setConnectionState(ImConnectionState::Connected);
    finishLogin(std::nullopt);
}

void XmppImClient::finishLogin(const ImErrorOpt &error)
{
    const QVariantMap info = error ? QVariantMap() : loginInfo();
    if (m_isAutoLogin) {
        m_chatListeners.forEach([&](ImChatListener *l) { l->didAutoLoginWithInfo(info, error); });
    } else {
        if (!error && m_autoLogin)
            rememberSession();
        LoginCompletion completion = std::move(m_loginCompletion);
        m_loginCompletion = nullptr;
        if (completion)
            completion(info, error);
        m_chatListeners.forEach([&](ImChatListener *l) { l->didLoginWithInfo(info, error); });
    }
    m_isAutoLogin = false;
}

void XmppImClient::disconnected(int error, StreamEnd end)
{
    const Phase phase = m_phase;
    const bool certificateRefused = m_certificateRefused;
    const bool timedOut = m_timedOut;
    const bool reachedServer = m_reachedServer;
    m_certificateRefused = false;
    m_timedOut = false;
    m_reachedServer = false;
    Scheduler::instance().cancel(m_loginDeadline);
    m_loginDeadline = 0;
    m_phase = Phase::Idle;
    for (PendingSend &pending : m_pendingSends)
        pending.sequence = 0;
    m_streamManaged = false;
    m_ackAwaited = false;
    // What came before the end is kept; its receipts wait for the next connection.
    takeInArrivals();
    m_occupants.clear();
    m_roomsAwaitingSubject.clear();
    for (const Scheduler::TaskId task : std::as_const(m_groupRejoins))
        Scheduler::instance().cancel(task);
    m_groupRejoins.clear();
    m_groupJoinRefusals.clear();
    m_catchingUp = false;
    m_caughtUp.clear();
    const QList<std::function<void(bool)>> pings = m_pings.values();
    m_pings.clear();
    for (const auto &done : pings)
        later([done] {
            if (done)
                done(false);
        });
    // libstrophe has closed the socket: stop watching it before the event loop looks at it again, and
    // stop stepping, as the ended connection has nothing left to do (a sign-in starts both again).
    unwatchSocket();
    m_stepTimer->stop();
    later([this] { dropConnection(); });
    setConnectionState(ImConnectionState::Disconnected);

    if (phase == Phase::SigningIn) {
        m_pendingUser.clear();
        ImError failure{ImError::AuthenticationFailed, QStringLiteral("unknown user or wrong password")};
        if (certificateRefused)
            failure = {ImError::ServerNotReachable,
                       QStringLiteral("the server's certificate is not trusted")};
        else if (!reachedServer || timedOut || end == StreamEnd::OtherError ||
                 (error != 0 && end != StreamEnd::NotAuthorized))
            // A stream error other than "not authorized" is the server's trouble (one that could not
            // check a credential says so), not a refusal.
            failure = {ImError::ServerNotReachable, QStringLiteral("the server cannot be reached")};
        const bool wasAuto = m_isAutoLogin;
        finishLogin(failure);
        if (wasAuto && failure.code == ImError::AuthenticationFailed && !m_currentUser.isEmpty() &&
            m_password == m_triedPassword) {
            // Signing in again after a drop was refused: the account is gone, or its password or
            // credential holds no more (the session it came with has ended). Trying it again could only
            // be refused: the device is signed out, as when the server ends the session so.
            signOutAsRemoved();
            return;
        }
        // Otherwise a session that was signed in on this run keeps trying: the server may be back, and
        // a password renewed meanwhile is tried next.
        if (wasAuto && (failure.code == ImError::ServerNotReachable || !m_currentUser.isEmpty()))
            scheduleReconnect();
        return;
    }
    if (phase == Phase::SigningOff) {
        closeStore();
        m_currentUser.clear();
        m_password.clear();
        const QList<LogoffCompletion> completions = std::move(m_logoffCompletions);
        m_logoffCompletions.clear();
        for (const LogoffCompletion &completion : completions)
            if (completion)
                completion({}, std::nullopt);
        m_chatListeners.forEach([](ImChatListener *l) { l->didLogoffWithError(std::nullopt); });
        return;
    }
    if (phase != Phase::SignedIn)
        return;
    if (end == StreamEnd::Conflict) {
        // The same account signed in with the same resource elsewhere: this device is signed out.
        closeStore();
        m_currentUser.clear();
        m_password.clear();
        m_groups.clear();
        m_chatListeners.forEach([](ImChatListener *l) { l->didLoginFromOtherDevice(); });
        return;
    }
    if (end == StreamEnd::NotAuthorized) {
        if (m_password != m_triedPassword) {
            // The credential this session signed in with holds no more, but a newer one came since (a
            // later bureau session's): the client signs in again with that, as after a drop. Should the
            // server refuse it too, the account is signed out as removed then.
            m_pendingUser = m_currentUser;
            scheduleReconnect();
            return;
        }
        // The server ended the session as not authorized: the account was removed, or its password or
        // credential holds no more. Signing in with it again could only be refused.
        signOutAsRemoved();
        return;
    }
    // A dropped connection: sign in again by itself, with growing pauses.
    m_pendingUser = m_currentUser;
    scheduleReconnect();
}

void XmppImClient::signOutAsRemoved()
{
    // Nothing tries again, and the automatic sign-in of the next start is forgotten too.
    Scheduler::instance().cancel(m_reconnectTask);
    m_reconnectTask = 0;
    forgetSession();
    closeStore();
    m_currentUser.clear();
    m_password.clear();
    m_groups.clear();
    m_chatListeners.forEach([](ImChatListener *l) { l->didRemovedFromServer(); });
}

void XmppImClient::renewPassword(const QString &username, const QString &password)
{
    const QString account = m_currentUser.isEmpty() ? m_pendingUser : m_currentUser;
    if (password.isEmpty() || username.isEmpty() || username != account)
        return;
    m_password = password;
}

void XmppImClient::scheduleReconnect()
{
    const QString user = m_pendingUser.isEmpty() ? m_currentUser : m_pendingUser;
    if (user.isEmpty() || m_password.isEmpty())
        return;
    const int delay = std::min(kMaxReconnectDelayMSecs, 1000 << std::min(m_reconnectAttempt, 6));
    ++m_reconnectAttempt;
    Scheduler::instance().cancel(m_reconnectTask);
    m_reconnectTask = Scheduler::instance().after(this, delay, [this, user] {
        m_reconnectTask = 0;
        if (m_phase != Phase::Idle)
            return;
        m_isAutoLogin = true;
        const QVariantMap info{{QStringLiteral("username"), user}};
        m_chatListeners.forEach([&](ImChatListener *l) { l->willAutoLoginWithInfo(info, std::nullopt); });
        connectAs(user, m_password);
    });
}

void XmppImClient::asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion)
{
    Q_UNUSED(unbindDeviceToken);
    Scheduler::instance().cancel(m_reconnectTask);
    m_reconnectTask = 0;
    forgetSession();
    if (m_phase == Phase::SignedIn && m_conn) {
        takeInArrivals();
        sendReceipts();
        sendReadMarks();
        m_phase = Phase::SigningOff;
        m_logoffCompletions.append(std::move(completion));
        sendXml(QStringLiteral("<presence type='unavailable'/>"));
        xmpp_disconnect(m_conn);
        // libstrophe waits a while for the server's end of the stream, then closes it itself.
        m_stepTimer->start();
        later([this] { pump(); });
        return;
    }
    if (m_phase == Phase::SigningOff) {
        m_logoffCompletions.append(std::move(completion));
        return;
    }
    const bool wasSignedIn = !m_currentUser.isEmpty();
    m_phase = Phase::Idle;
    closeStore();
    m_currentUser.clear();
    m_password.clear();
    m_groups.clear();
    later([this] { dropConnection(); });
    later([this, completion, wasSignedIn] {
        if (completion)
            completion({}, std::nullopt);
        if (wasSignedIn)
            m_chatListeners.forEach([](ImChatListener *l) { l->didLogoffWithError(std::nullopt); });
    });
}

bool XmppImClient::isLoggedIn() const
{
    return m_phase == Phase::SignedIn && !m_currentUser.isEmpty();
}

bool XmppImClient::isStepping() const
{
    return m_stepTimer->isActive();
}

QVariantMap XmppImClient::loginInfo() const
{
    if (m_currentUser.isEmpty())
        return {};
    return {{QStringLiteral("username"), m_currentUser}};
}

bool XmppImClient::isAutoLoginEnabled() const
{
    return m_autoLogin;
}

void XmppImClient::setIsAutoLoginEnabled(bool enabled)
{
    m_autoLogin = enabled;
    if (enabled && isLoggedIn())
        rememberSession();
    else if (!enabled)
        forgetSession();
}

ImErrorOpt XmppImClient::importDataToNewDatabase()
{
    return std::nullopt;
}

void XmppImClient::loadDataFromDatabase() {}

// Groups

void XmppImClient::asyncFetchMyGroupsList(GroupListCompletion completion)
{
    if (!isLoggedIn()) {
        later([completion] {
            if (completion)
                completion({}, ImError{ImError::NotLoggedIn, QStringLiteral("not signed in")});
        });
        return;
    }
    m_groupCompletions.append(std::move(completion));
    requestBookmarks();
}

void XmppImClient::requestBookmarks()
{
    if (!m_conn)
        return;
    const QByteArray id = QStringLiteral("bookmarks%1").arg(m_nextId++).toUtf8();
    xmpp_id_handler_add(m_conn, &Callbacks::bookmarks, id.constData(), this);
    sendXml(QStringLiteral("<iq type='get' id='%1'><pubsub xmlns='http://jabber.org/protocol/pubsub'>"
                           "<items node='%2'/></pubsub></iq>")
                .arg(QString::fromUtf8(id), QLatin1String(kBookmarksNode)));
}

void XmppImClient::receivedBookmarks(xmpp_stanza_t *result)
{
    QList<ImGroup> groups;
    ImErrorOpt error;
    const QString type = stanzaAttribute(result, "type");
    if (type == QLatin1String("result")) {
        xmpp_stanza_t *pubsub =
            xmpp_stanza_get_child_by_name_and_ns(result, "pubsub", "http://jabber.org/protocol/pubsub");
        xmpp_stanza_t *items = pubsub ? xmpp_stanza_get_child_by_name(pubsub, "items") : nullptr;
        for (xmpp_stanza_t *item = items ? xmpp_stanza_get_children(items) : nullptr; item;
             item = xmpp_stanza_get_next(item)) {
            const QString jid = stanzaAttribute(item, "id");
            const QString suffix = QLatin1Char('@') + m_settings.roomsDomain;
            if (!jid.endsWith(suffix))
                continue;
            xmpp_stanza_t *conference =
                xmpp_stanza_get_child_by_name_and_ns(item, "conference", kBookmarksNode);
            groups.append(
                {jid.chopped(suffix.size()), conference ? stanzaAttribute(conference, "name") : QString()});
        }
    } else if (type == QLatin1String("error")) {
        // No bookmark node yet: the account is in no group.
        xmpp_stanza_t *errorElement = xmpp_stanza_get_child_by_name(result, "error");
        if (!errorElement || !xmpp_stanza_get_child_by_name(errorElement, "item-not-found"))
            error = ImError{ImError::General, QStringLiteral("the group list could not be read")};
    }
    if (!error) {
        m_groups = groups;
        keepGroupNames(groups);
        // Joins, without their history, the rooms the user is neither in nor joining: a new group's, and
        // after a sign-in every group's, the one after a dropped connection too (the server forgot the
        // user's place in its rooms with the old stream). One whose refusal waits to be asked again waits.
        for (const ImGroup &group : groups)
            if (!m_occupants.contains(group.groupId) && !m_roomsAwaitingSubject.contains(group.groupId) &&
                !m_groupRejoins.contains(group.groupId))
                joinRoom(group.groupId);
    }
    if (!m_groupsKnown) {
        // The first list after a sign-in: each group's room archive is read after the account's own.
        m_groupsKnown = true;
        for (const ImGroup &group : std::as_const(m_groups))
            m_roomsToCatchUp.append(group.groupId);
        catchUpNextRoom();
    }
    const QList<GroupListCompletion> completions = std::move(m_groupCompletions);
    m_groupCompletions.clear();
    for (const GroupListCompletion &completion : completions)
        if (completion)
            completion(m_groups, error);
    m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateGroupList(m_groups, error); });
}

QList<ImGroup> XmppImClient::groupList() const
{
    return m_groups;
}

QStringList XmppImClient::ignoredGroupIds() const
{
    return {};
}

// Push: nothing travels over XMPP; the options are kept for the app.

ImPushOptions XmppImClient::pushOptions() const
{
    return m_pushOptions;
}

void XmppImClient::setPushOptions(const ImPushOptions &options)
{
    m_pushOptions = options;
}

// The XMPP server keeps no push options of its own: the client's copy is all there is.
void XmppImClient::updatePushOptions(const ImPushOptions &options)
{
    m_pushOptions = options;
}

void XmppImClient::applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
}

void XmppImClient::applicationDidFailToRegisterForRemoteNotifications(const QString &) {}

// Life cycle

void XmppImClient::applicationDidFinishLaunchingWithOptions(const QVariantMap &)
{
    const QString user = rememberedUser();
    if (!m_autoLogin || user.isEmpty() || m_phase != Phase::Idle)
        return;
    later([this, user] {
        if (m_phase != Phase::Idle)
            return;
        const QVariantMap info{{QStringLiteral("username"), user}};
        if (m_settings.autoLoginPassword.isEmpty()) {
            const ImError error{ImError::InvalidPassword,
                                QStringLiteral("no password for the automatic sign-in")};
            m_chatListeners.forEach([&](ImChatListener *l) { l->willAutoLoginWithInfo(info, error); });
            return;
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->willAutoLoginWithInfo(info, std::nullopt); });
        m_isAutoLogin = true;
        connectAs(user, m_settings.autoLoginPassword);
    });
}

void XmppImClient::applicationEvent(ImApplicationEvent event)
{
    if (event == ImApplicationEvent::WillTerminate) {
        signOffForTermination();
        return;
    }
    // Client State Indication: the server holds back what is not urgent while the app is away.
    if (!isLoggedIn())
        return;
    if (event == ImApplicationEvent::DidEnterBackground)
        sendXml(QStringLiteral("<inactive xmlns='urn:xmpp:csi:0'/>"));
    else if (event == ImApplicationEvent::WillEnterForeground || event == ImApplicationEvent::DidBecomeActive)
        sendXml(QStringLiteral("<active xmlns='urn:xmpp:csi:0'/>"));
}

// The app ends: the server hears the user leave (an unavailable presence and the end of the stream)
// and the store closes, while the remembered session stays for the automatic sign-in of the next
// start. The event loop does not run again, so the connection is stepped here, for a bounded while.
void XmppImClient::signOffForTermination()
{
    Scheduler::instance().cancel(m_reconnectTask);
    m_reconnectTask = 0;
    if (m_phase == Phase::SignedIn && m_conn && m_ctx) {
        takeInArrivals();
        sendReceipts();
        sendReadMarks();
        // From here nothing more is taken in (see receivedStanza()): a burst still coming is left to
        // the server, and the end waits at most for the server to see the user leave.
        m_phase = Phase::SigningOff;
        sendXml(QStringLiteral("<presence type='unavailable'/>"));
        xmpp_disconnect(m_conn);
        ActiveClient active(this);
        QElapsedTimer waited;
        waited.start();
        while (m_phase == Phase::SigningOff && m_conn && waited.elapsed() < kTerminationWaitMSecs)
            xmpp_run_once(m_ctx, kTerminationStepMSecs);
    }
    closeStore();
    m_currentUser.clear();
    m_password.clear();
    m_groups.clear();
    m_phase = Phase::Idle;
}

// The connection on the event loop

void XmppImClient::sendXml(const QString &xml)
{
    if (!m_conn)
        return;
    if (xml.startsWith(QLatin1String("<message")) || xml.startsWith(QLatin1String("<presence")) ||
        xml.startsWith(QLatin1String("<iq")))
        ++m_sentStanzas;
    const QByteArray data = xml.toUtf8();
    xmpp_send_raw(m_conn, data.constData(), size_t(data.size()));
    later([this] { pump(); });
}

void XmppImClient::pump()
{
    // The app is ending on a signal: nothing more is read, so that the event loop comes to the signal
    // now rather than after the burst that keeps arriving (the end signs off and keeps what was read).
    if (m_pumping || !m_ctx || TerminationSignals::requested())
        return;
    m_pumping = true;
    // The request for an acknowledgement of the messages sent in this pass leaves with them.
    if (m_ackRequestDue) {
        m_ackRequestDue = false;
        requestAck();
    }
    ActiveClient active(this);
    // Steps on while they handle stanzas: what TLS has already decrypted raises no socket event, so
    // the pump stops only after steps that found nothing more.
    int idleSteps = 0;
    for (int step = 0; step < kMaxStepsPerPump && m_conn && idleSteps < kIdleStepsToStop &&
                       !TerminationSignals::requested();
         ++step) {
        noteReachedServer();
        const quint64 handledBefore = m_handledStanzas;
        xmpp_run_once(m_ctx, 0);
        idleSteps = m_handledStanzas == handledBefore ? idleSteps + 1 : 0;
    }
    m_pumping = false;
    // What this pass brought is kept together, and only then acknowledged.
    takeInArrivals();
    if (m_conn && idleSteps < kIdleStepsToStop)
        later([this] { pump(); });
    if (m_conn && xmpp_conn_is_disconnected(m_conn))
        unwatchSocket();
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(
            m_conn && (xmpp_conn_is_connecting(m_conn) || xmpp_conn_send_queue_len(m_conn) > 0));
}

void XmppImClient::noteReachedServer()
{
    // libstrophe reports a refused or unanswered connection as it reports a refused password (no
    // error, no stream error), so the socket itself tells: it has a peer once the connection is made.
    // Asked before each step, while the socket is still open: the steps that follow the connection
    // (the TLS handshake, the stream, the sign-in) take several.
    if (m_reachedServer || m_socket < 0 || m_phase != Phase::SigningIn)
        return;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    m_reachedServer = ::getpeername(m_socket, reinterpret_cast<sockaddr *>(&peer), &length) == 0;
}

void XmppImClient::watchSocket(int fd)
{
    unwatchSocket();
    m_socket = fd;
    m_readNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, m_context.get());
    m_writeNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, m_context.get());
    QObject::connect(m_readNotifier, &QSocketNotifier::activated, m_context.get(), [this] { pump(); });
    QObject::connect(m_writeNotifier, &QSocketNotifier::activated, m_context.get(), [this] { pump(); });
}

void XmppImClient::unwatchSocket()
{
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_socket = -1;
}

void XmppImClient::dropConnection()
{
    if (m_phase != Phase::Idle)
        return;
    unwatchSocket();
    m_stepTimer->stop();
    if (m_conn) {
        xmpp_conn_release(m_conn);
        m_conn = nullptr;
    }
}

void XmppImClient::setConnectionState(ImConnectionState state)
{
    if (m_connectionState == state)
        return;
    m_connectionState = state;
    m_chatListeners.forEach([state](ImChatListener *l) { l->didConnectionStateChanged(state); });
}

void XmppImClient::later(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(call), Qt::QueuedConnection);
}

// The remembered session

void XmppImClient::rememberSession()
{
    if (m_currentUser.isEmpty())
        return;
    AppHome::makeUserOnlyPath(QFileInfo(sessionFilePath()).absolutePath());
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("username"), m_currentUser}})
                                .toJson(QJsonDocument::Compact);
    SafeSave::write(sessionFilePath(), data);
}

void XmppImClient::forgetSession()
{
    QFile::remove(sessionFilePath());
}

QString XmppImClient::rememberedUser() const
{
    return ImSessionFile::rememberedUser(sessionFilePath());
}

} // namespace platform
