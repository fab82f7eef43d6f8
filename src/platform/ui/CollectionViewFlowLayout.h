#pragma once

#include <vector>

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include "platform/layout/IndexPath.h"

namespace platform::ui {

class CollectionView;

// Places a collection's items in lines: rows that wrap at the view's width when scrolling vertically,
// columns that wrap at its height when scrolling sideways. Each section starts a new line after its
// header and its inset. The spare room of a full line is shared evenly between its items; the last
// line keeps the spacing of the line before it, so a grid stays aligned. Sizes, spacings and insets
// come from the properties, or per item and section from the collection view's delegate.
class CollectionViewFlowLayout
{
public:
    enum class ScrollDirection { Vertical, Horizontal };

    CollectionViewFlowLayout();

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF &size) { m_itemSize = size; }
    // Between lines (rows when vertical), and between items of one line.
    qreal minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(qreal spacing) { m_minimumLineSpacing = spacing; }
    qreal minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(qreal spacing) { m_minimumInteritemSpacing = spacing; }
    QMarginsF sectionInset() const { return m_sectionInset; }
    void setSectionInset(const QMarginsF &inset) { m_sectionInset = inset; }
    ScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(ScrollDirection direction) { m_scrollDirection = direction; }
    // Only the extent along the scrolling direction counts (height when vertical); headers and footers
    // span the view the other way.
    QSizeF headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(const QSizeF &size) { m_headerReferenceSize = size; }
    QSizeF footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(const QSizeF &size) { m_footerReferenceSize = size; }

    // Computes every frame for the view's data and size; the view calls it at each reload and resize.
    void prepare(CollectionView *view);

    QSizeF contentSize() const { return m_contentSize; }
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfItemsInSection(int section) const;
    QRectF frameForItem(const IndexPath &indexPath) const;
    QRectF frameForHeader(int section) const;
    QRectF frameForFooter(int section) const;
    QList<IndexPath> indexPathsForItemsInRect(const QRectF &rect) const;
    QList<int> sectionsInRect(const QRectF &rect) const;

private:
    struct Line
    {
        qreal start = 0; // along the scrolling direction
        qreal end = 0;
        int first = 0;
        int count = 0;
    };
    struct Section
    {
        QRectF header;
        QRectF footer;
        qreal start = 0;
        qreal end = 0;
        std::vector<QRectF> items;
        std::vector<Line> lines;
    };

    QSizeF m_itemSize = QSizeF(50, 50);
    qreal m_minimumLineSpacing = 10;
    qreal m_minimumInteritemSpacing = 10;
    QMarginsF m_sectionInset;
    ScrollDirection m_scrollDirection = ScrollDirection::Vertical;
    QSizeF m_headerReferenceSize;
    QSizeF m_footerReferenceSize;

    std::vector<Section> m_sections;
    QSizeF m_contentSize;
};

} // namespace platform::ui
