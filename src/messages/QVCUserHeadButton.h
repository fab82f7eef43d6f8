#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include "core/messages/QVChatUserLookup.h"
#include "platform/ui/Button.h"

// A button that shows a chat user's head photo, given the IM user name: the photo of the cached
// record (with the placeholder "chatListCellHead" until it arrives), else the current image until the
// user lookup answers. Given a cached user it drops a lookup still pending for an earlier user.
class QVCUserHeadButton : public platform::ui::Button
{
public:
    static constexpr const char *kPlaceholderImageName = "chatListCellHead";

    explicit QVCUserHeadButton(QWidget *parent = nullptr);
    explicit QVCUserHeadButton(const QRectF &frame, QWidget *parent = nullptr);

    void setHeadImageWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A picture that is not a user's (a group's, the system messages'): drops a lookup still pending for
    // an earlier user, whose answer would otherwise replace it.
    void setImageWithoutLookup(const QImage &image);
    QString headImageUrlWithUserInfo(const QVariantMap &record) const;
    // The address last given to the image loader; empty before any.
    QString headImageUrl() const { return m_headImageUrl; }

private:
    void showHeadImageOf(const QVariantMap &record);

    QVChatUserLookup m_lookup;
    QString m_headImageUrl;
};
