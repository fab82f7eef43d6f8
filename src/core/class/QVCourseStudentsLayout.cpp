/*
 * Derives the tile sizes from the page width; the page height matters only for the smallest
 * scrolling height. Photo and name frames are relative to their tile, so they need the offset of
 * tileFrame() to be placed on the page.
 */
#include "core/class/QVCourseStudentsLayout.h"

#include "core/VariantValue.h"

QVCourseStudentsLayout::QVCourseStudentsLayout(qreal width, qreal height, int count)
    : m_width(width), m_height(height), m_count(qMax(0, count))
{
}

qreal QVCourseStudentsLayout::tileWidth() const
{
    // Five tiles share the width with six gaps: at 320, (320 - 30) / 5 = 58.
    return (m_width - (kTilesPerRow + 1) * kGap) / kTilesPerRow;
}

qreal QVCourseStudentsLayout::tileHeight() const
{
    return tileWidth() * 26 / 19;
}

int QVCourseStudentsLayout::rowCount() const
{
    // Rounds up: 11 pupils give 15 / 5 = 3 rows, none give 0.
    return (m_count + kTilesPerRow - 1) / kTilesPerRow;
}

QRectF QVCourseStudentsLayout::tileFrame(int index) const
{
    const qreal w = tileWidth();
    const qreal h = tileHeight();
    return QRectF(kGap + (index % kTilesPerRow) * (w + kGap), kGap + (index / kTilesPerRow) * (h + kGap), w,
                  h);
}

QRectF QVCourseStudentsLayout::photoFrame() const
{
    // 28 is the 5 above the photo plus kNameHeight, so the photo ends where the name begins; a new
    // name height needs this changed too.
    return QRectF(5, 5, tileWidth() - 10, tileHeight() - 28);
}

QRectF QVCourseStudentsLayout::nameFrame() const
{
    return QRectF(0, tileHeight() - kNameHeight, tileWidth(), kNameHeight);
}

QSizeF QVCourseStudentsLayout::contentSize() const
{
    qreal height = (tileHeight() + kGap) * rowCount();
    if (height < m_height - kBarHeight)
        height = m_height - kBarHeight + 1;
    return QSizeF(m_width, height);
}

QString QVCourseStudentsLayout::photoUrl(const QString &root, const QVariantMap &pupil)
{
    return QStringLiteral("%1file/%2/student/%3.jpg?time=")
        .arg(root, VariantValue::textValue(pupil.value(QStringLiteral("schoolId"))),
             VariantValue::textValue(pupil.value(QStringLiteral("studentId"))));
}
