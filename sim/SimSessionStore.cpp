/*
 * Keeps sessions in a hash by id, with two side indexes that must stay in step with it: one
 * ordered by last use, one from credential digest to session id. Creating, finding and trimming
 * work through touch, which moves a session to the newest end, and unindex, which must run before
 * an entry is erased. Expiry is judged on reading, so a stale entry may stay until find, a sweep
 * or trimming removes it. Nothing here locks, so calls must not overlap across threads.
 */
#include "SimSessionStore.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace sim {

namespace {
// Fills whole 32-bit words, so `bytes` must be a multiple of 4, or the last bytes would stay
// uninitialized. The text is twice as long: 16 bytes give 32 hex digits.
QString randomHex(qsizetype bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    return QString::fromLatin1(random.toHex());
}

QString newSessionId()
{
    return randomHex(16);
}

// 256 bits: guessing one is out of reach however often the IM server is asked.
QString newImToken()
{
    return randomHex(32);
}

QByteArray imTokenDigest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// Milliseconds since the first call: the static timer starts once and is shared by every store
// that uses this clock.
qint64 processClock()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
} // namespace

SimSessionStore::SimSessionStore() : m_clock(processClock)
{
    m_lastSweep = m_clock();
}

void SimSessionStore::setClock(Clock clock)
{
    // An empty clock brings back the process clock.
    m_clock = clock ? std::move(clock) : Clock(processClock);
    // Times taken on the old clock mean nothing on the new one: every session starts afresh.
    const qint64 now = m_clock();
    for (Entry &entry : m_sessions)
        entry.lastUsed = now;
    m_lastSweep = now;
}

void SimSessionStore::setIdleLimit(qint64 msecs)
{
    Q_ASSERT(msecs > 0);
    // At least 1, since a limit of 0 would make a session expire in the millisecond it was used.
    m_idleLimit = qMax<qint64>(1, msecs);
}

void SimSessionStore::setMaxSessions(int sessions)
{
    Q_ASSERT(sessions > 0);
    m_maxSessions = qMax(1, sessions);
    trimTo(m_maxSessions);
}

SimSession SimSessionStore::create(const QString &username, int userType, qint64 schoolId, qint64 userId)
{
    // The sweep below is due after an eighth of the idle limit: 90 minutes for the default 12
    // hours.
    const qint64 now = m_clock();
    // Sweeping now and then keeps the store as small as the sessions in use, at a cost spread
    // over many sign-ins.
    if (now - m_lastSweep >= m_idleLimit / 8)
        sweep(now);
    // Leaves room for the new session before it is inserted, so that it can't be the one trimmed.
    trimTo(m_maxSessions - 1);
    SimSession session;
    do {
        session.id = newSessionId();
    } while (m_sessions.contains(session.id));
    session.username = username;
    session.userType = userType;
    session.schoolId = schoolId;
    session.userId = userId;
    // The entry goes in with use order 0, which no index key has, as numbering starts at 1; touch
    // then gives it its real place.
    touch(m_sessions.insert(session.id, Entry{session, now, 0, {}}).value(), now);
    return session;
}

std::optional<SimSession> SimSessionStore::find(const QString &id)
{
    if (id.isEmpty())
        return std::nullopt;
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return std::nullopt;
    const qint64 now = m_clock();
    if (expired(*it, now)) {
        unindex(*it);
        m_sessions.erase(it);
        return std::nullopt;
    }
    touch(*it, now);
    return it->session;
}

bool SimSessionStore::isOpen(const QString &id) const
{
    const auto it = m_sessions.constFind(id);
    return it != m_sessions.constEnd() && !expired(*it, m_clock());
}

bool SimSessionStore::end(const QString &id)
{
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return false;
    unindex(*it);
    m_sessions.erase(it);
    return true;
}

QString SimSessionStore::imAccountOf(const SimSession &session)
{
    return QString::number(session.userId);
}

QString SimSessionStore::issueImToken(const QString &id)
{
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end() || expired(*it, m_clock()))
        return {};
    // The old credential stops working here. Without one the digest is empty, and removing that
    // key changes nothing.
    m_byImToken.remove(it->imTokenDigest);
    QString token;
    do {
        token = newImToken();
    } while (m_byImToken.contains(imTokenDigest(token)));
    it->imTokenDigest = imTokenDigest(token);
    m_byImToken.insert(it->imTokenDigest, id);
    return token;
}

bool SimSessionStore::checkImToken(const QString &account, const QString &token) const
{
    // Looked up by digest: neither the time taken nor the answer says how close a wrong credential
    // came, or whether the account exists.
    if (token.isEmpty())
        return false;
    const auto owner = m_byImToken.constFind(imTokenDigest(token));
    if (owner == m_byImToken.constEnd())
        return false;
    const auto it = m_sessions.constFind(owner.value());
    return it != m_sessions.constEnd() && !expired(*it, m_clock()) && imAccountOf(it->session) == account;
}

void SimSessionStore::clear()
{
    m_sessions.clear();
    m_byUse.clear();
    m_byImToken.clear();
}

int SimSessionStore::count() const
{
    return int(m_sessions.size());
}

void SimSessionStore::sweep(qint64 now)
{
    // Unindexing changes only the two side indexes, so it may run while the hash is being
    // filtered.
    m_sessions.removeIf([this, now](const auto &item) {
        if (!expired(item.value(), now))
            return false;
        unindex(item.value());
        return true;
    });
    m_lastSweep = now;
}

void SimSessionStore::touch(Entry &entry, qint64 now)
{
    entry.lastUsed = now;
    // The old key must go before the number is overwritten: a session at 3, with 7 the last number
    // given, leaves 3 and returns as 8.
    m_byUse.erase(entry.useOrder);
    entry.useOrder = ++m_nextUse;
    m_byUse.emplace(entry.useOrder, entry.session.id);
}

void SimSessionStore::trimTo(int sessions)
{
    // Each pass removes the lowest key, through unindex or directly, so the loop ends. Trimming
    // five sessions to 3 ends the two with the lowest numbers.
    while (!m_byUse.empty() && m_sessions.size() > qMax(0, sessions)) {
        const QString id = m_byUse.begin()->second;
        const auto it = m_sessions.find(id);
        if (it != m_sessions.end()) {
            unindex(*it);
            m_sessions.erase(it);
        } else {
            m_byUse.erase(m_byUse.begin());
        }
    }
}

void SimSessionStore::unindex(const Entry &entry)
{
    m_byUse.erase(entry.useOrder);
    if (!entry.imTokenDigest.isEmpty())
        m_byImToken.remove(entry.imTokenDigest);
}

} // namespace sim
