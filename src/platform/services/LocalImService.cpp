/*
 * Holds what the clients of the in-process messaging service share, in hash tables keyed by user,
 * remote address, chat room or call session. It stores and answers lookups but calls no client, so
 * acting on a returned pointer is the caller's part. Client pointers are borrowed: a client has to
 * be detached before it is destroyed, which clears it from the sign-in table and from both sides
 * of its calls.
 */
#include "platform/services/LocalImService.h"

#include <QFileInfo>

#include "platform/foundation/Scheduler.h"

namespace platform {

LocalImService::LocalImService() = default;

LocalImService::~LocalImService()
{
    // Tasks scheduled under this object must not fire once its tables are gone.
    Scheduler::instance().cancelAll(this);
}

void LocalImService::addAccount(const QString &username, const QString &password)
{
    // Adding a name that exists replaces its password.
    m_accounts.insert(username, password);
}

void LocalImService::removeAccount(const QString &username)
{
    m_accounts.remove(username);
}

bool LocalImService::hasAccount(const QString &username) const
{
    return m_accounts.contains(username);
}

bool LocalImService::checkPassword(const QString &username, const QString &password) const
{
    const auto account = m_accounts.constFind(username);
    // An unknown user and a wrong password both give false; the end check must come before the
    // dereference.
    return account != m_accounts.constEnd() && *account == password;
}

void LocalImService::attach(const QString &username, LocalImClient *client)
{
    // Detaching first keeps a client under one name at most, and also drops it from calls it took
    // part in. Another client already attached under `username` is replaced without being told.
    detach(client);
    m_clients.insert(username, client);
}

void LocalImService::detach(LocalImClient *client)
{
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (it.value() == client)
            it = m_clients.erase(it);
        else
            ++it;
    }
    // Calls outlive the client: they stay in the table with that side set to null.
    for (Call &call : m_calls) {
        if (call.callerClient == client)
            call.callerClient = nullptr;
        if (call.calleeClient == client)
            call.calleeClient = nullptr;
    }
}

LocalImClient *LocalImService::clientOf(const QString &username) const
{
    return m_clients.value(username, nullptr);
}

void LocalImService::hold(const QString &username, const ImMessage &message)
{
    m_held[username].append(message);
}

QList<ImMessage> LocalImService::takeHeld(const QString &username)
{
    // Taking removes the list, so held messages are handed over once; a user with none gets an
    // empty list.
    return m_held.take(username);
}

QString LocalImService::publishFile(const QString &localPath)
{
    if (localPath.isEmpty() || !QFileInfo::exists(localPath))
        return {};
    // The running number keeps addresses distinct for equal names: publishing a.png twice gives
    // files/1/a.png and then files/2/a.png.
    const QString remote =
        QStringLiteral("local-im://files/%1/%2").arg(m_nextFile++).arg(QFileInfo(localPath).fileName());
    // Only the path is kept, not the bytes, so the file has to stay where it is.
    m_files.insert(remote, QFileInfo(localPath).absoluteFilePath());
    return remote;
}

QString LocalImService::fileAt(const QString &remotePath) const
{
    return m_files.value(remotePath);
}

void LocalImService::setChatroomSubject(const QString &chatroomId, const QString &subject)
{
    m_chatroomSubjects.insert(chatroomId, subject);
}

QString LocalImService::chatroomSubject(const QString &chatroomId) const
{
    return m_chatroomSubjects.value(chatroomId);
}

QStringList LocalImService::occupants(const QString &chatroomId) const
{
    return m_occupants.value(chatroomId);
}

void LocalImService::join(const QString &chatroomId, const QString &username)
{
    QStringList &list = m_occupants[chatroomId];
    if (!list.contains(username))
        list.append(username);
}

void LocalImService::leave(const QString &chatroomId, const QString &username)
{
    m_occupants[chatroomId].removeAll(username);
}

LocalImService::Call *LocalImService::call(const QString &sessionId)
{
    const auto it = m_calls.find(sessionId);
    // The pointer leads into the hash, so don't keep it across addCall or removeCall.
    return it == m_calls.end() ? nullptr : &it.value();
}

LocalImService::Call &LocalImService::addCall(const Call &call)
{
    return m_calls.insert(call.sessionId, call).value();
}

void LocalImService::removeCall(const QString &sessionId)
{
    // A task number of 0 means no timeout is pending; a pending one is cancelled before its call
    // disappears.
    if (Call *ended = call(sessionId); ended && ended->timeoutTask)
        Scheduler::instance().cancel(ended->timeoutTask);
    m_calls.remove(sessionId);
}

bool LocalImService::isInCall(const QString &username) const
{
    for (const Call &call : m_calls) {
        // A disconnected call may still be in the table, but no longer makes its sides busy.
        if (call.status != ImCallSession::Disconnected &&
            (call.caller == username || call.callee == username))
            return true;
    }
    return false;
}

} // namespace platform
