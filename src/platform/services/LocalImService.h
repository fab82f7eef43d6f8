#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include "platform/services/ImCallSession.h"
#include "platform/services/ImMessage.h"

namespace platform {

class LocalImClient;

// The instant-messaging service of the process, shared by the local clients that sign in to it: the
// accounts, who is signed in on which client, messages waiting for a user who is away, the files of
// attachments, chat-room occupants and the calls between clients. Main thread only; it holds clients
// without owning them (a client leaves it when it is destroyed).
class LocalImService
{
public:
    // One call between two sides; a side without a client is the far end a test plays.
    struct Call
    {
        QString sessionId;
        int type = ImCallSession::Voice;
        QString caller;
        QString callee;
        LocalImClient *callerClient = nullptr;
        LocalImClient *calleeClient = nullptr;
        int status = ImCallSession::Connecting;
        quint64 timeoutTask = 0;
        // Frames each side handed over: (steady time, bytes), the last second only.
        QList<QPair<qint64, int>> framesFromCaller;
        QList<QPair<qint64, int>> framesFromCallee;
        QPair<int, int> callerFrameSize;
        QPair<int, int> calleeFrameSize;
        int lostFromCaller = 0;
        int lostFromCallee = 0;
    };

    LocalImService();
    ~LocalImService();
    LocalImService(const LocalImService &) = delete;
    LocalImService &operator=(const LocalImService &) = delete;

    void addAccount(const QString &username, const QString &password);
    void removeAccount(const QString &username);
    bool hasAccount(const QString &username) const;
    bool checkPassword(const QString &username, const QString &password) const;

    void attach(const QString &username, LocalImClient *client);
    void detach(LocalImClient *client);
    LocalImClient *clientOf(const QString &username) const;

    // Messages for a user who is signed in nowhere, handed over at the next sign-in.
    void hold(const QString &username, const ImMessage &message);
    QList<ImMessage> takeHeld(const QString &username);

    // Files: a remote address for a file on this machine, and back.
    QString publishFile(const QString &localPath);
    QString fileAt(const QString &remotePath) const;

    void setChatroomSubject(const QString &chatroomId, const QString &subject);
    QString chatroomSubject(const QString &chatroomId) const;
    QStringList occupants(const QString &chatroomId) const;
    void join(const QString &chatroomId, const QString &username);
    void leave(const QString &chatroomId, const QString &username);

    Call *call(const QString &sessionId);
    Call &addCall(const Call &call);
    void removeCall(const QString &sessionId);
    // Whether `username` is in a call that has not ended.
    bool isInCall(const QString &username) const;

private:
    QHash<QString, QString> m_accounts;
    QHash<QString, LocalImClient *> m_clients;
    QHash<QString, QList<ImMessage>> m_held;
    QHash<QString, QString> m_files;
    QHash<QString, QString> m_chatroomSubjects;
    QHash<QString, QStringList> m_occupants;
    QHash<QString, Call> m_calls;
    int m_nextFile = 1;
};

} // namespace platform
