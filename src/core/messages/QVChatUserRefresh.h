#pragma once

#include <map>
#include <memory>

#include <QSet>
#include <QString>

class QVChatUserLookup;

// Brings the chat-user cache up to date with the bureau. Each user the chat rows, a chat's title or
// a conversation row shows is looked up once per bureau session (the session id the requests carry),
// whether the cache has a record of the user or not: the cache keeps the answer when it is newer
// than its own record and announces it, so a name or photo changed at the bureau reaches the views
// that show it. A user whose record the bureau gave in this session (through any lookup) is not asked
// again; a lookup that got no answer at all (no connection, a time-out) is forgotten, so the next view
// of that user asks again. Nothing is asked without a session. Main thread only.
class QVChatUserRefresh
{
public:
    static QVChatUserRefresh &sharedInstance();

    void refreshUser(const QString &loginUser);
    // The bureau gave `loginUser`'s record in the current session.
    void noteAnswered(const QString &loginUser);
    // Whether a lookup of `loginUser` is under way (its answer or failure has not come yet).
    bool isLookingUp(const QString &loginUser) const;

private:
    QVChatUserRefresh();
    ~QVChatUserRefresh();
    // Starts the session's set afresh when the session changed; false without a session.
    bool takeSession();
    // Drops a finished lookup later, from the event loop: its own callback is running now.
    void retire(const QString &loginUser, quint64 generation);

    struct Running
    {
        quint64 generation = 0;
        bool finished = false;
        std::unique_ptr<QVChatUserLookup> lookup;
    };

    QString m_session;
    QSet<QString> m_asked;
    std::map<QString, Running> m_lookups;
    quint64 m_nextGeneration = 1;
};
