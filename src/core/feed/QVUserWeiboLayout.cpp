/*
 * Turns a scroll offset into frames, colours and an image name for a person's feed page, and tells
 * whose page it is. The scroll methods depend only on the offset and the two sizes fixed in the
 * constructor, so they can be called in any order. Both colours derive from barFade and the image
 * name from darkStatusBar, so each pair switches together.
 */
#include "core/feed/QVUserWeiboLayout.h"

#include <algorithm>

#include "core/VariantValue.h"

namespace {
constexpr int kUserWeiboViewerTeacher = 0;
constexpr int kUserWeiboViewerParent = 1;
} // namespace

QVUserWeiboLayout::QVUserWeiboLayout(qreal screenWidth)
    : m_width(screenWidth), m_headHeight(screenWidth * kHeadRatio)
{
}

QRectF QVUserWeiboLayout::headFrame(qreal y) const
{
    // For W = 400, H is 225: at y = -50 the frame starts at -50 and is 275 high, so its bottom
    // edge stays at 225, where the posts begin.
    if (y < 0)
        return QRectF(0, y, m_width, m_headHeight - y);
    const qreal pinFrom = m_headHeight - kPinnedVisible;
    // For H = 225 pinning starts at 135, where this frame equals headRect(), so nothing jumps.
    if (y >= pinFrom)
        return QRectF(0, y - pinFrom, m_width, m_headHeight);
    return headRect();
}

qreal QVUserWeiboLayout::barFade(qreal y) const
{
    return std::clamp((y - (m_headHeight - kFadeDistance)) / kFadeDistance, 0.0, 1.0);
}

QColor QVUserWeiboLayout::titleColor(qreal y) const
{
    const qreal grey = 1 - barFade(y);
    return QColor::fromRgbF(float(grey), float(grey), float(grey), 1.0f);
}

QColor QVUserWeiboLayout::barColor(qreal y) const
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, float(barFade(y)));
}

bool QVUserWeiboLayout::darkStatusBar(qreal y) const
{
    return y > m_headHeight - kDarkStatusMargin;
}

QString QVUserWeiboLayout::backImageName(qreal y) const
{
    return darkStatusBar(y) ? QStringLiteral("app_back_h") : QStringLiteral("app_back");
}

bool QVUserWeiboLayout::isOwnPage(const QVariant &weiboUserId, int weiboType, qint64 viewerId, int viewerType)
{
    const QString text = VariantValue::textValue(weiboUserId).trimmed();
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // A failed conversion leaves id at 0, which without the ok test would match a viewerId of 0.
    if (!ok || id != viewerId)
        return false;
    return (weiboType == kParentType && viewerType == kUserWeiboViewerParent) ||
           (weiboType == kTeacherType && viewerType == kUserWeiboViewerTeacher);
}

QString QVUserWeiboLayout::chatter(const QVariant &weiboUserId)
{
    return VariantValue::textValue(weiboUserId);
}

QVariantMap QVUserWeiboLayout::callObject(const QVariant &weiboUserId)
{
    return {{QStringLiteral("chatter"), chatter(weiboUserId)}, {QStringLiteral("type"), kVoiceCall}};
}

QString QVUserWeiboLayout::largePictureUrl(const QString &headUrl)
{
    QString large = headUrl;
    large.replace(QStringLiteral(".jpg"), QStringLiteral("@l.jpg"));
    return large;
}
