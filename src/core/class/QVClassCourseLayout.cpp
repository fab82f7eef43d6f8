/*
 * Computes the shelf page's geometry from width and course count. Book width comes first; height,
 * shelf pitch, frames and content size all follow from it, so a changed margin or gap moves
 * everything.
 */
#include "core/class/QVClassCourseLayout.h"

QVClassCourseLayout::QVClassCourseLayout(qreal width, int count) : m_width(width), m_count(qMax(0, count)) {}

qreal QVClassCourseLayout::bookWidth() const
{
    // At width 399, (399 - 44 - 70) / 3 = 95, giving height 131 and pitch 171.
    return (m_width - 2 * kSideMargin - (kBooksPerShelf - 1) * kBookGap) / kBooksPerShelf;
}

qreal QVClassCourseLayout::bookHeight() const
{
    return bookWidth() * kCoverHeight / kCoverWidth;
}

qreal QVClassCourseLayout::shelfPitch() const
{
    return bookHeight() + 40;
}

int QVClassCourseLayout::shelfCount() const
{
    // Zero needs its own case, since (0 - 1) / 3 + 1 would be 1. Three courses give 1, four give
    // 2.
    return m_count == 0 ? 0 : (m_count - 1) / kBooksPerShelf + 1;
}

QRectF QVClassCourseLayout::shelfFrame(int shelf) const
{
    return QRectF(kShelfX, kTopMargin + shelfPitch() * (shelf + 1) - kShelfHeight, m_width - 2 * kShelfX,
                  kShelfHeight);
}

QRectF QVClassCourseLayout::bookFrame(int index) const
{
    const int column = index % kBooksPerShelf;
    const int shelf = index / kBooksPerShelf;
    // The book's bottom lies 20 above the shelf's, so it overlaps the 34-high shelf by 14.
    return QRectF(column * (bookWidth() + kBookGap) + kSideMargin,
                  kTopMargin + shelfPitch() * (shelf + 1) - 20 - bookHeight(), bookWidth(), bookHeight());
}

QRectF QVClassCourseLayout::plainCoverLabelFrame() const
{
    const qreal h = bookHeight();
    return QRectF(15, h * 81 / kCoverHeight, bookWidth() - 15, h * 30 / kCoverHeight);
}

QRectF QVClassCourseLayout::plainCoverPlateFrame() const
{
    const qreal x = bookWidth() / kCoverWidth;
    const qreal y = bookHeight() / kCoverHeight;
    return QRectF(15 * x, 79 * y, 76 * x, 34 * y);
}

qreal QVClassCourseLayout::plainCoverFontSize() const
{
    return 16 * bookHeight() / kCoverHeight;
}

QSizeF QVClassCourseLayout::contentSize() const
{
    if (m_count == 0)
        return QSizeF();
    return QSizeF(m_width, shelfCount() * shelfPitch() + kTopMargin);
}
