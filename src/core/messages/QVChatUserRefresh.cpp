/*
 * Limits background lookups to one per user and session. m_asked remembers who needs no further
 * request, while m_lookups owns the running lookups until they have ended and the event loop can
 * erase them. The records themselves are not handled here, because QVChatUserLookup gives them to
 * the cache.
 */
#include "core/messages/QVChatUserRefresh.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "core/QVDefaultsKeys.h"
#include "core/messages/QVChatUserLookup.h"
#include "platform/foundation/UserDefaults.h"

QVChatUserRefresh &QVChatUserRefresh::sharedInstance()
{
    static QVChatUserRefresh instance;
    return instance;
}

QVChatUserRefresh::QVChatUserRefresh() = default;

QVChatUserRefresh::~QVChatUserRefresh() = default;

bool QVChatUserRefresh::takeSession()
{
    const QString session = platform::UserDefaults::standardUserDefaults().stringForKey(
        QLatin1String(QVDefaultsKeys::kRsessionidKey));
    // An empty session counts as a change too, so a call made while signed out already clears the
    // set.
    if (session != m_session) {
        m_session = session;
        m_asked.clear();
    }
    return !session.isEmpty();
}

void QVChatUserRefresh::noteAnswered(const QString &loginUser)
{
    if (!loginUser.isEmpty() && takeSession())
        m_asked.insert(loginUser);
}

void QVChatUserRefresh::refreshUser(const QString &loginUser)
{
    // takeSession() has to run before the set is searched, as it may first throw out the users of
    // an earlier session.
    if (loginUser.isEmpty() || !takeSession() || m_asked.contains(loginUser))
        return;
    // Entered before the request starts, so further views of the same user don't start a second
    // one while it runs.
    m_asked.insert(loginUser);
    // Tells successive lookups of one user apart. If lookup 1 fails without an answer and a view
    // starts lookup 2 before the queued erase runs, the erase still carries 1, finds 2 and leaves
    // it alone.
    const quint64 generation = m_nextGeneration++;
    Running &running = m_lookups[loginUser];
    running.generation = generation;
    running.lookup = std::make_unique<QVChatUserLookup>();
    running.lookup->requestUserInfoWithUserId(
        loginUser, [this, loginUser, generation](const QVariantMap &) { retire(loginUser, generation); },
        [this, loginUser, generation](const platform::HttpError &error) {
            // A refusal is the bureau's answer for this session; only a request that got none is asked
            // again.
            if (error.code != platform::HttpError::HttpStatus)
                m_asked.remove(loginUser);
            retire(loginUser, generation);
        });
}

bool QVChatUserRefresh::isLookingUp(const QString &loginUser) const
{
    const auto found = m_lookups.find(loginUser);
    return found != m_lookups.end() && !found->second.finished;
}

void QVChatUserRefresh::retire(const QString &loginUser, quint64 generation)
{
    const auto running = m_lookups.find(loginUser);
    // Set at once so that isLookingUp() is already false while the entry waits to be erased.
    if (running != m_lookups.end() && running->second.generation == generation)
        running->second.finished = true;
    // Erasing here would destroy the lookup inside its own answer handler, which still has to pass
    // the record to the cache after this callback returns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, loginUser, generation] {
            const auto found = m_lookups.find(loginUser);
            if (found != m_lookups.end() && found->second.generation == generation)
                m_lookups.erase(found);
        },
        Qt::QueuedConnection);
}
