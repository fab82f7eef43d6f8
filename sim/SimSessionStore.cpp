#include "SimSessionStore.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace sim {

namespace {
QString newSessionId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}
} // namespace

SimSession SimSessionStore::create(const QString &username, int userType, qint64 schoolId, qint64 userId)
{
    SimSession session;
    do {
        session.id = newSessionId();
    } while (m_sessions.contains(session.id));
    session.username = username;
    session.userType = userType;
    session.schoolId = schoolId;
    session.userId = userId;
    m_sessions.insert(session.id, session);
    return session;
}

std::optional<SimSession> SimSessionStore::find(const QString &id) const
{
    const auto it = m_sessions.constFind(id);
    if (id.isEmpty() || it == m_sessions.constEnd())
        return std::nullopt;
    return *it;
}

bool SimSessionStore::end(const QString &id)
{
    return m_sessions.remove(id) > 0;
}

void SimSessionStore::clear()
{
    m_sessions.clear();
}

int SimSessionStore::count() const
{
    return int(m_sessions.size());
}

} // namespace sim
