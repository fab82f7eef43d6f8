#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include "core/messages/QVChatUserLookup.h"
#include "platform/ui/Button.h"

// A button that shows a chat user's head photo, given the IM user name: the photo of the cached
// record of the bureau (with the placeholder "chatListCellHead" until it arrives), else the current
// image until the user lookup answers. A cached user is asked of the bureau once a session all the
// same, and the button follows a newer record of its user when the cache takes one. Given a cached
// user it drops a lookup still pending for an earlier user.
class QVCUserHeadButton : public platform::ui::Button
{
public:
    static constexpr const char *kPlaceholderImageName = "chatListCellHead";

    explicit QVCUserHeadButton(QWidget *parent = nullptr);
    explicit QVCUserHeadButton(const QRectF &frame, QWidget *parent = nullptr);
    ~QVCUserHeadButton() override;

    void setHeadImageWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A picture that is not a user's (a group's, the system messages'): the button forgets the user it
    // showed before, so neither a lookup still pending for that user nor a later record of it replaces it.
    void setImageWithoutLookup(const QImage &image);
    QString headImageUrlWithUserInfo(const QVariantMap &record) const;
    // The address last given to the image loader; empty before any.
    QString headImageUrl() const { return m_headImageUrl; }

private:
    void observeChatUsers();
    // Shows no user any more: a pending lookup is dropped and a later record of it changes nothing.
    void forgetUser();
    void showHeadImageOf(const QVariantMap &record);

    QVChatUserLookup m_lookup;
    QString m_userId;
    QString m_headImageUrl;
};
