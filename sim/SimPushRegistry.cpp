/*
 * Keeps one registration per account, derived from the session that sets the tags. Whether that
 * session is still open is asked of the session store at each accountsFor call, so entries of
 * closed sessions stay in the hash and are merely passed over there, while tagsOf still returns
 * their tags.
 */
#include "SimPushRegistry.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int kTeacherType = 0;
constexpr int kParentType = 1;
} // namespace

QString SimPushRegistry::accountOf(const SimSession &session)
{
    if ((session.userType != kTeacherType && session.userType != kParentType) || session.userId <= 0)
        return {};
    return QString::number(session.userId);
}

bool SimPushRegistry::setTags(const SimSession &session, const QSet<QString> &tags)
{
    const QString account = accountOf(session);
    if (account.isEmpty())
        return false;
    m_byAccount.insert(account, Registration{session.id, tags});
    return true;
}

QSet<QString> SimPushRegistry::tagsOf(const QString &account) const
{
    return m_byAccount.value(account).tags;
}

QStringList SimPushRegistry::accountsFor(const QString &tag, const SimSessionStore &sessions) const
{
    QStringList accounts;
    for (auto it = m_byAccount.cbegin(); it != m_byAccount.cend(); ++it)
        if (it->tags.contains(tag) && sessions.isOpen(it->sessionId))
            accounts.append(it.key());
    // QHash has no fixed order. The names sort as text, so "10" comes before "9".
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

} // namespace sim
