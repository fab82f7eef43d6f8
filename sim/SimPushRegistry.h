#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "SimSessionStore.h"

namespace sim {

// The push provider's book of devices: each account's app registers the tags it wants pushes under,
// with the session it is signed in with. A registration counts only while that session is open, so a
// user who signed out (or whose session expired) gets no pushes, and so does one who registered no tags
// (pushes switched off). A newer registration of the same account replaces the older one.
class SimPushRegistry
{
public:
    // The account a session's identity signs in to instant messaging as (teachers and parents are
    // named by their record's id); empty for an identity without one.
    static QString accountOf(const SimSession &session);

    // Replaces the tags of the session's account; false for an identity without an account.
    bool setTags(const SimSession &session, const QSet<QString> &tags);
    QSet<QString> tagsOf(const QString &account) const;
    // The accounts registered under `tag` whose session is still open, in order of their names.
    QStringList accountsFor(const QString &tag, const SimSessionStore &sessions) const;

private:
    struct Registration
    {
        QString sessionId;
        QSet<QString> tags;
    };
    QHash<QString, Registration> m_byAccount;
};

} // namespace sim
