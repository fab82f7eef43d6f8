#pragma once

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

// The server's sessions, in memory only: a restart signs everybody out.
class SimSessionStore
{
public:
    // Opens a session with a fresh unguessable id.
    SimSession create(const QString &username, int userType, qint64 schoolId, qint64 userId);
    std::optional<SimSession> find(const QString &id) const;
    // Ends one session; false when it was not open.
    bool end(const QString &id);
    // Ends every session, as a server restart or a mass expiry would.
    void clear();
    int count() const;

private:
    QHash<QString, SimSession> m_sessions;
};

} // namespace sim
