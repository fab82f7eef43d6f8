#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A person's feed page without widgets: the 16:9 head block over the posts and how it follows the
// list's scroll, the bar that fades from clear to white, the status bar and back image past the head,
// whose page it is, and what its chat and call buttons hand on.
//
// y is the list's vertical content offset (negative when pulled down), W the screen width and H the
// head block's height, 0.5625 × W. Pulled down, the block grows to fill the gap; scrolled up past
// H − 90 it stays with its lowest 90 points under the bar. The bar fades in over the 64 points that
// end at H; the status bar turns dark past H − 20.
class QVUserWeiboLayout
{
public:
    static constexpr qreal kHeadRatio = 0.5625;
    static constexpr qreal kPinnedVisible = 90;
    static constexpr qreal kFadeDistance = 64;
    static constexpr qreal kDarkStatusMargin = 20;
    static constexpr int kParentType = 2;  // a parent's page: posts by "studentId"
    static constexpr int kTeacherType = 3; // a teacher's page: posts by "teacherId"
    static constexpr int kVoiceCall = 0;

    explicit QVUserWeiboLayout(qreal screenWidth);

    qreal headHeight() const { return m_headHeight; }
    QRectF headRect() const { return QRectF(0, 0, m_width, m_headHeight); }
    // The head block's frame at the offset.
    QRectF headFrame(qreal y) const;
    // How far the bar has faded to white, 0 (clear) to 1 (white); never outside 0…1.
    qreal barFade(qreal y) const;
    // The title's grey (1 − fade) at full alpha, the bar's white at alpha fade.
    QColor titleColor(qreal y) const;
    QColor barColor(qreal y) const;
    bool darkStatusBar(qreal y) const;
    QString backImageName(qreal y) const;

    // Whether the page belongs to the signed-in user: the same id and the same role (a parent's page
    // for a parent, a teacher's page for a teacher), since a teacher and a parent may share an id.
    static bool isOwnPage(const QVariant &weiboUserId, int weiboType, qint64 viewerId, int viewerType);
    // The IM user name of the page's person: the id as decimal text.
    static QString chatter(const QVariant &weiboUserId);
    // The object of the "callOutWithChatter" notice for a voice call to the person.
    static QVariantMap callObject(const QVariant &weiboUserId);
    // The large variant of a head-picture address.
    static QString largePictureUrl(const QString &headUrl);

private:
    qreal m_width;
    qreal m_headHeight;
};
