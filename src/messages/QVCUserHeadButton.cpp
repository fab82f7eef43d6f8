#include "messages/QVCUserHeadButton.h"

#include <QUrl>

#include "core/messages/QVChatUserManager.h"
#include "platform/ui/Image.h"

QVCUserHeadButton::QVCUserHeadButton(QWidget *parent) : Button(parent)
{
    fillWithHead();
}

QVCUserHeadButton::QVCUserHeadButton(const QRectF &frame, QWidget *parent) : Button(frame, parent)
{
    fillWithHead();
}

void QVCUserHeadButton::fillWithHead()
{
    // A head covers the whole button whatever its picture's own size: the placeholder is drawn smaller
    // than the photos that replace it, and would otherwise sit shrunk in the middle of its square.
    setContentHorizontalAlignment(ContentHorizontalAlignment::Fill);
    setContentVerticalAlignment(ContentVerticalAlignment::Fill);
    imageView()->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
}

void QVCUserHeadButton::setHeadImageWithUserId(const QString &userId)
{
    m_user.follow(userId);
}

void QVCUserHeadButton::requestUserInfoWithUserId(const QString &userId)
{
    m_user.lookUp(userId);
}

void QVCUserHeadButton::setImageWithoutLookup(const QImage &image)
{
    m_user.forget();
    m_headImageUrl.clear();
    setImage(image, StateNormal);
}

QString QVCUserHeadButton::headImageUrlWithUserInfo(const QVariantMap &record) const
{
    return QVChatUserManager::headImageUrlWithUserInfo(record);
}

void QVCUserHeadButton::showHeadImageOf(const QVariantMap &record)
{
    m_headImageUrl = headImageUrlWithUserInfo(record);
    setImageWithUrl(QUrl(m_headImageUrl), StateNormal,
                    platform::ui::Image::named(QString::fromLatin1(kPlaceholderImageName)));
}
