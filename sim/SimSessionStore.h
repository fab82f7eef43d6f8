#pragma once

#include <functional>
#include <map>
#include <optional>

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
    // Ends one session; false when it was not open.
    bool end(const QString &id);
    // Ends every session, as a server restart or a mass expiry would.
    void clear();
    // Open sessions, counting expired ones not yet swept.
    int count() const;

private:
    struct Entry
    {
        SimSession session;
        qint64 lastUsed = 0;
        quint64 useOrder = 0; // its key in m_byUse
    };

    bool expired(const Entry &entry, qint64 now) const { return now - entry.lastUsed >= m_idleLimit; }
    void sweep(qint64 now);
    void touch(Entry &entry, qint64 now);
    // Ends sessions, unused longest first, until at most `sessions` are left.
    void trimTo(int sessions);

    QHash<QString, Entry> m_sessions;
    // The ids of the open sessions, unused longest first: each use moves one to the end.
    std::map<quint64, QString> m_byUse;
    quint64 m_nextUse = 0;
    int m_maxSessions = kDefaultMaxSessions;
    Clock m_clock;
    qint64 m_idleLimit = kDefaultIdleLimitMSecs;
    qint64 m_lastSweep = 0;
};

} // namespace sim
