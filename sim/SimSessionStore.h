#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

namespace sim {

// Who a session belongs to: the account, the identity it signed in as (user type 0 teacher,
// 1 parent, -100 account without a school role) and the record of that identity.
struct SimSession
{
    QString id;
    QString username;
    int userType = 0;
    qint64 schoolId = 0;
    qint64 userId = 0;
};

// The server's sessions, in memory only: a restart signs everybody out. A session not used for
// the idle limit expires, and there are at most maxSessions() of them (a new one ends the session
// unused longest), so a long-running server does not keep every sign-in it ever saw, however fast
// clients sign in.
class SimSessionStore
{
public:
    // Milliseconds on a clock that only moves forward.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kDefaultIdleLimitMSecs = 12 * 60 * 60 * 1000;
    // A few hundred bytes each: a few megabytes in all.
    static constexpr int kDefaultMaxSessions = 10000;

    SimSessionStore();

    // The clock that idle times are measured on; a monotonic clock of the process by default.
    void setClock(Clock clock);
    // How long a session lives without a request; must be positive.
    void setIdleLimit(qint64 msecs);
    qint64 idleLimit() const { return m_idleLimit; }
    // How many sessions may be open at once; must be positive. Lowering it ends the sessions unused
    // longest at once.
    void setMaxSessions(int sessions);
    int maxSessions() const { return m_maxSessions; }

    // Opens a session with a fresh unguessable id.
    SimSession create(const QString &username, int userType, qint64 schoolId, qint64 userId);
    // The open session with `id`; finding it counts as a use. An expired session is ended here.
    std::optional<SimSession> find(const QString &id);
    // Whether the session `id` is open, without counting the question as a use.
    bool isOpen(const QString &id) const;
    // Ends one session, and with it its IM credential; false when it was not open.
    bool end(const QString &id);

    // The instant-messaging account of a session: its user's record id in decimal, as the IM server
    // names the account.
    static QString imAccountOf(const SimSession &session);
    // A fresh unguessable IM credential for the open session `id`, replacing the one it had; empty
    // when the session is not open. The store keeps only its digest, never the credential itself.
    QString issueImToken(const QString &id);
    // Whether `token` is the IM credential of an open session whose IM account is `account`. The
    // question does not count as a use of the session: an IM sign-in keeps no bureau session alive.
    bool checkImToken(const QString &account, const QString &token) const;
    // Ends every session, as a server restart or a mass expiry would.
    void clear();
    // Open sessions, counting expired ones not yet swept.
    int count() const;

private:
    struct Entry
    {
        SimSession session;
        qint64 lastUsed = 0;
        quint64 useOrder = 0;     // its key in m_byUse
        QByteArray imTokenDigest; // its key in m_byImToken; empty while it has no IM credential
    };

    bool expired(const Entry &entry, qint64 now) const { return now - entry.lastUsed >= m_idleLimit; }
    void sweep(qint64 now);
    void touch(Entry &entry, qint64 now);
    // Ends sessions, unused longest first, until at most `sessions` are left.
    void trimTo(int sessions);
    // Drops what indexes `entry`, before it is erased.
    void unindex(const Entry &entry);

    QHash<QString, Entry> m_sessions;
    // The ids of the open sessions, unused longest first: each use moves one to the end.
    std::map<quint64, QString> m_byUse;
    // The sessions by the digest of their IM credential.
    QHash<QByteArray, QString> m_byImToken;
    quint64 m_nextUse = 0;
    int m_maxSessions = kDefaultMaxSessions;
    Clock m_clock;
    qint64 m_idleLimit = kDefaultIdleLimitMSecs;
    qint64 m_lastSweep = 0;
};

} // namespace sim
