#pragma once

#include <QString>

#include "core/messages/QVChatUserFollower.h"
#include "platform/ui/Label.h"

// A label that shows a chat user's name, given the IM user name: from the chat-user cache (the
// bureau's records), else empty until the user lookup answers; it follows its user as
// QVChatUserFollower says, so a reused row never shows the previous user's name.
class QVCNameLabel : public platform::ui::Label
{
public:
    explicit QVCNameLabel(QWidget *parent = nullptr);
    explicit QVCNameLabel(const QRectF &frame, QWidget *parent = nullptr);

    void setUserNameWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A name that is not looked up (a group's, the system messages'): the label forgets the user it showed
    // before, so neither a lookup still pending for that user nor a later record of it replaces the name.
    void setNameWithoutLookup(const QString &name);

private:
    void showNameOf(const QVariantMap &record);

    QVChatUserFollower m_user{[this](const QVariantMap &record) { showNameOf(record); }};
};
