#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include "core/messages/QVChatUserFollower.h"
#include "platform/ui/Button.h"

// A button that shows a chat user's head photo, given the IM user name: the photo of the cached
// record of the bureau (with the placeholder "chatListCellHead" until it arrives), else the current
// image until the user lookup answers; it follows its user as QVChatUserFollower says.
class QVCUserHeadButton : public platform::ui::Button
{
public:
    static constexpr const char *kPlaceholderImageName = "chatListCellHead";

    explicit QVCUserHeadButton(QWidget *parent = nullptr);
    explicit QVCUserHeadButton(const QRectF &frame, QWidget *parent = nullptr);

    void setHeadImageWithUserId(const QString &userId);
    void requestUserInfoWithUserId(const QString &userId);
    // A picture that is not a user's (a group's, the system messages'): the button forgets the user it
    // showed before, so neither a lookup still pending for that user nor a later record of it replaces it.
    void setImageWithoutLookup(const QImage &image);
    QString headImageUrlWithUserInfo(const QVariantMap &record) const;
    // The address last given to the image loader; empty before any.
    QString headImageUrl() const { return m_headImageUrl; }

private:
    void fillWithHead();
    void showHeadImageOf(const QVariantMap &record);

    QString m_headImageUrl;
    QVChatUserFollower m_user{[this](const QVariantMap &record) { showHeadImageOf(record); }};
};
