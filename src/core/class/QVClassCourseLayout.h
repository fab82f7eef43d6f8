#pragma once

#include <QRectF>
#include <QSizeF>

// Where the class courses page puts its shelves and books, for a page `width` points wide and `count`
// courses: three books to a shelf, each book standing on its shelf, the books sized from the width
// with the cover's proportions (95 by 131). Widget-free, so the geometry is tested alone.
class QVClassCourseLayout
{
public:
    static constexpr qreal kSideMargin = 22;
    static constexpr qreal kBookGap = 35;
    static constexpr qreal kTopMargin = 20;
    static constexpr int kBooksPerShelf = 3;
    static constexpr qreal kShelfX = 10;
    static constexpr qreal kShelfHeight = 34;
    // The shelf picture stretches only right of this cap.
    static constexpr int kShelfLeftCap = 100;
    static constexpr qreal kCoverWidth = 95;
    static constexpr qreal kCoverHeight = 131;

    QVClassCourseLayout(qreal width, int count);

    qreal bookWidth() const;
    qreal bookHeight() const;
    // From one shelf to the next.
    qreal shelfPitch() const;
    // None for no course.
    int shelfCount() const;
    QRectF shelfFrame(int shelf) const;
    QRectF bookFrame(int index) const;
    // The name written on a plain cover, within the book, and its font size.
    QRectF plainCoverLabelFrame() const;
    qreal plainCoverFontSize() const;
    // The white plate of the plain cover picture that the name is written on, within the book: the
    // picture's plate at (15, 79), 76 by 34 of its 95 by 131, scaled with the book.
    QRectF plainCoverPlateFrame() const;
    // Empty for no course: the page then keeps the size it has.
    QSizeF contentSize() const;

private:
    qreal m_width;
    int m_count;
};
