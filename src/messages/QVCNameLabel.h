#pragma once

#include <QString>

#include "core/messages/QVChatUserLookup.h"
#include "platform/ui/Label.h"

// A label that shows a chat user's name, given the IM user name: from the chat-user cache (the
// bureau's records), else empty until the user lookup answers. A cached user is asked of the bureau
// once a session all the same, and the label follows a newer record of its user when the cache takes
// one. Given a cached user it drops a lookup still pending for an earlier user, so a reused row never
// shows the previous user's name.
class QVCNameLabel : public platform::ui::Label
{
public:
    explicit QVCNameLabel(QWidget *parent = nullptr);
    explicit QVCNameLabel(const QRectF &frame, QWidget *parent = nullptr);
    ~QVCNameLabel() override;

    void setUserNameWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A name that is not looked up (a group's, the system messages'): the label forgets the user it showed
    // before, so neither a lookup still pending for that user nor a later record of it replaces the name.
    void setNameWithoutLookup(const QString &name);

private:
    void observeChatUsers();
    // Shows no user any more: a pending lookup is dropped and a later record of it changes nothing.
    void forgetUser();

    QVChatUserLookup m_lookup;
    QString m_userId;
};
