/*
 * Turns a view's data and size into a table of frames, then answers every lookup from that table.
 * prepare() rebuilds the whole table, walking the sections with one running position along the
 * scrolling axis; the other methods only read it. New properties, data or view size therefore show
 * up in the frames after the next prepare(). The rect queries read the scroll direction at the
 * time of the call, so a new direction needs a prepare() before them.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace platform::ui {

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;

void CollectionViewFlowLayout::prepare(CollectionView *view)
{
    // Cleared before the source is checked, so a view without a data source ends up with no
    // sections instead of the frames of its earlier data.
    m_sections.clear();
    m_contentSize = QSizeF();
    CollectionViewDataSource *source = view->dataSource();
    CollectionViewDelegate *delegate = view->delegate();
    if (!source)
        return;
    const bool vertical = m_scrollDirection == ScrollDirection::Vertical;
    // The work is done along two axes: "main" (the scrolling direction) and "cross" (the wrapping one).
    auto mainOf = [vertical](const QSizeF &size) { return vertical ? size.height() : size.width(); };
    auto crossOf = [vertical](const QSizeF &size) { return vertical ? size.width() : size.height(); };
    // Maps the two axes back to x and y: cross 10 and main 200 give x 10, y 200 when vertical, but
    // x 200, y 10 when horizontal.
    auto rect = [vertical](qreal cross, qreal main, qreal crossLength, qreal mainLength) {
        return vertical ? QRectF(cross, main, crossLength, mainLength)
                        : QRectF(main, cross, mainLength, crossLength);
    };
    // Guards every delegate call below against a null delegate. An answer without a value falls
    // back to the layout's own property through value_or().
    auto asks = [delegate](DelegateOperation op) { return delegate && delegate->responds(op); };
    const qreal crossExtent = crossOf(view->size());

    // A source that does not answer the section count gets one section; a negative answer counts
    // as none.
    int sections = 1;
    if (source->responds(DelegateOperation::NumberOfSectionsInCollection))
        sections = qMax(0, source->numberOfSectionsInCollectionView(view));
    qreal position = 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.start = position;
        const int count = qMax(0, source->collectionViewNumberOfItemsInSection(view, s));
        QMarginsF inset = m_sectionInset;
        if (asks(DelegateOperation::InsetForSection))
            inset = delegate->collectionViewLayoutInsetForSectionAtIndex(view, s).value_or(inset);
        qreal lineSpacing = m_minimumLineSpacing;
        if (asks(DelegateOperation::MinimumLineSpacingForSection))
            lineSpacing = delegate->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(view, s).value_or(
                lineSpacing);
        qreal interitem = m_minimumInteritemSpacing;
        if (asks(DelegateOperation::MinimumInteritemSpacingForSection))
            interitem =
                delegate->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(view, s).value_or(
                    interitem);
        QSizeF headerSize = m_headerReferenceSize;
        if (asks(DelegateOperation::ReferenceSizeForHeader))
            headerSize =
                delegate->collectionViewLayoutReferenceSizeForHeaderInSection(view, s).value_or(headerSize);
        QSizeF footerSize = m_footerReferenceSize;
        if (asks(DelegateOperation::ReferenceSizeForFooter))
            footerSize =
                delegate->collectionViewLayoutReferenceSizeForFooterInSection(view, s).value_or(footerSize);

        // A default QSizeF is -1 by -1, so without the clamp a header size that was never set
        // would move the position back by 1. The footer is clamped for the same reason.
        const qreal headerMain = qMax<qreal>(0, mainOf(headerSize));
        section.header = rect(0, position, crossExtent, headerMain);
        position += headerMain;

        const qreal crossStart = vertical ? inset.left() : inset.top();
        const qreal crossEnd = vertical ? inset.right() : inset.bottom();
        // Insets wider than the view leave no room rather than a negative length; items that have
        // a width then go one to a line.
        const qreal available = qMax<qreal>(0, crossExtent - crossStart - crossEnd);
        position += vertical ? inset.top() : inset.left();

        std::vector<QSizeF> sizes(size_t(count), m_itemSize);
        if (asks(DelegateOperation::SizeForItem))
            for (int i = 0; i < count; ++i)
                sizes[size_t(i)] = delegate->collectionViewLayoutSizeForItemAtIndexPath(view, IndexPath(s, i))
                                       .value_or(m_itemSize);
        section.items.resize(size_t(count));
        // Negative means that this section has not yet had a full line of two or more items, so
        // there is no spacing to carry over. It starts afresh in each section.
        qreal previousSpacing = -1;
        int index = 0;
        while (index < count) {
            // Take as many items as fit with the minimum spacing; a line holds at least one.
            int end = index;
            qreal used = 0;
            while (end < count) {
                // With 330 available, items of 100 and a minimum of 10, the line grows to 100, 210
                // and 320; a fourth item would need 430 and starts the next line. The 0.001 keeps
                // rounding errors from pushing out an item that fits exactly.
                const qreal add = crossOf(sizes[size_t(end)]) + (end > index ? interitem : 0);
                if (end > index && used + add > available + 0.001)
                    break;
                used += add;
                ++end;
            }
            const int lineCount = end - index;
            qreal itemsLength = 0;
            qreal thickness = 0;
            for (int i = index; i < end; ++i) {
                itemsLength += crossOf(sizes[size_t(i)]);
                thickness = qMax(thickness, mainOf(sizes[size_t(i)]));
            }
            // Full means that another line follows. The section's last line is never full in this
            // sense, even when its items fill the width.
            const bool full = end < count;
            qreal spacing = interitem;
            // In the example above the three items share 330 - 300 = 30 over two gaps, 15 each. A
            // last line of two items needs 200 + 15, which fits, so it takes 15 too and its second
            // item lines up with the one above, at 115 instead of 110. Checking for more than one
            // item also avoids a division by zero.
            if (full && lineCount > 1)
                spacing = (available - itemsLength) / (lineCount - 1);
            else if (!full && lineCount > 1 && previousSpacing >= 0 &&
                     itemsLength + previousSpacing * (lineCount - 1) <= available + 0.001)
                spacing = previousSpacing;
            // A full line with a single item has no gap to measure, so it leaves the remembered
            // spacing alone.
            if (full && lineCount > 1)
                previousSpacing = spacing;
            qreal cross = crossStart;
            for (int i = index; i < end; ++i) {
                const QSizeF size = sizes[size_t(i)];
                // Items shorter than their line sit in its middle.
                const qreal main = position + (thickness - mainOf(size)) / 2;
                section.items[size_t(i)] = rect(cross, main, crossOf(size), mainOf(size));
                cross += crossOf(size) + spacing;
            }
            // The line's end leaves out the spacing after it, so a rect that falls wholly between
            // two lines matches neither.
            section.lines.push_back(Line{position, position + thickness, index, lineCount});
            position += thickness;
            index = end;
            // Spacing goes only between lines; after the last one the inset follows directly. A
            // section without items still takes up its header, insets and footer.
            if (index < count)
                position += lineSpacing;
        }
        position += vertical ? inset.bottom() : inset.right();
        const qreal footerMain = qMax<qreal>(0, mainOf(footerSize));
        section.footer = rect(0, position, crossExtent, footerMain);
        position += footerMain;
        section.end = position;
        m_sections.push_back(std::move(section));
    }
    // Across the scrolling direction the content is exactly as long as the view, even if a single
    // item is longer than that.
    m_contentSize = vertical ? QSizeF(crossExtent, position) : QSizeF(position, crossExtent);
}

int CollectionViewFlowLayout::numberOfItemsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].items.size());
}

QRectF CollectionViewFlowLayout::frameForItem(const IndexPath &indexPath) const
{
    // An invalid section counts zero items, so this one test also rejects bad section numbers
    // before they index the table.
    if (indexPath.item() < 0 || indexPath.item() >= numberOfItemsInSection(indexPath.section()))
        return QRectF();
    return m_sections[size_t(indexPath.section())].items[size_t(indexPath.item())];
}

QRectF CollectionViewFlowLayout::frameForHeader(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    return m_sections[size_t(section)].header;
}

QRectF CollectionViewFlowLayout::frameForFooter(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return QRectF();
    return m_sections[size_t(section)].footer;
}

QList<int> CollectionViewFlowLayout::sectionsInRect(const QRectF &rect) const
{
    const bool vertical = m_scrollDirection == ScrollDirection::Vertical;
    const qreal low = vertical ? rect.top() : rect.left();
    const qreal high = vertical ? rect.bottom() : rect.right();
    QList<int> sections;
    // Both comparisons are strict: for a rect from 100 to 200, a section ending at 100 or starting
    // at 200 is left out.
    for (int s = 0; s < int(m_sections.size()); ++s)
        if (m_sections[size_t(s)].end > low && m_sections[size_t(s)].start < high)
            sections << s;
    return sections;
}

QList<IndexPath> CollectionViewFlowLayout::indexPathsForItemsInRect(const QRectF &rect) const
{
    const bool vertical = m_scrollDirection == ScrollDirection::Vertical;
    const qreal low = vertical ? rect.top() : rect.left();
    const qreal high = vertical ? rect.bottom() : rect.right();
    QList<IndexPath> paths;
    for (int s : sectionsInRect(rect)) {
        const Section &section = m_sections[size_t(s)];
        auto line = std::upper_bound(section.lines.begin(), section.lines.end(), low,
                                     [](qreal value, const Line &l) { return value < l.end; });
        // Stops at the first line past the far edge. Items are still tested one by one, since a
        // line in range may hold items that lie beside the rect or are shorter than the line.
        for (; line != section.lines.end() && line->start < high; ++line)
            for (int i = line->first; i < line->first + line->count; ++i)
                if (section.items[size_t(i)].intersects(rect))
                    paths << IndexPath(s, i);
    }
    return paths;
}

} // namespace platform::ui
