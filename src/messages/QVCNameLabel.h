#pragma once

#include <QString>

#include "core/messages/QVChatUserLookup.h"
#include "platform/ui/Label.h"

// A label that shows a chat user's name, given the IM user name: from the chat-user cache, else
// empty until the user lookup answers. Given a cached user it drops a lookup still pending for an
// earlier user, so a reused row never shows the previous user's name.
class QVCNameLabel : public platform::ui::Label
{
public:
    explicit QVCNameLabel(QWidget *parent = nullptr);
    explicit QVCNameLabel(const QRectF &frame, QWidget *parent = nullptr);

    void setUserNameWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A name that is not looked up (a group's, the system messages'): drops a lookup still pending for an
    // earlier user, whose answer would otherwise replace it.
    void setNameWithoutLookup(const QString &name);

private:
    QVChatUserLookup m_lookup;
};
