/*
 * Computes where the headers, rows and footers of a sectioned table lie, and which rows or
 * sections a point or a range covers. Callers append the sections from top to bottom with their
 * heights, and give the table's origin and width through place(). Section tops and row offsets are
 * running sums that never decrease, counted from the first section and from the section's first
 * row, so the lookups can use binary search and moving the table needs no new sums. Unknown
 * sections and rows give zero, an empty rectangle or an invalid path.
 */
#include "platform/layout/TableLayout.h"

#include <algorithm>

namespace platform::layout {

namespace {
constexpr qreal kGroupedTitledFooterMinimum = 30;
}

qreal TableLayout::defaultHeaderHeight(Style style)
{
    return style == Style::Plain ? 22 : 35;
}

qreal TableLayout::defaultFooterHeight(Style style)
{
    return style == Style::Plain ? 22 : 10;
}

qreal TableLayout::headerHeight(Style style, bool titled, std::optional<qreal> answered, qreal fallback)
{
    // Without an answer, a plain table's untitled section has no header at all, while a grouped
    // one keeps the fallback.
    const qreal height =
        style == Style::Plain ? answered.value_or(titled ? fallback : 0) : answered.value_or(fallback);
    return qMax<qreal>(0, height);
}

qreal TableLayout::footerHeight(Style style, bool titled, std::optional<qreal> answered, qreal fallback)
{
    // The grouped minimum raises just the fallback: a titled footer with fallback 10 becomes 30,
    // while an answered 5 stays 5.
    qreal height = 0;
    if (style == Style::Plain)
        height = answered.value_or(titled ? fallback : 0);
    else
        height = answered.value_or(titled ? qMax<qreal>(fallback, kGroupedTitledFooterMinimum) : fallback);
    return qMax<qreal>(0, height);
}

void TableLayout::clear()
{
    m_sections.clear();
    m_sectionsHeight = 0;
}

void TableLayout::appendSection(qreal headerHeight, const std::vector<qreal> &rowHeights, qreal footerHeight)
{
    Section section;
    section.top = m_sectionsHeight;
    section.headerHeight = qMax<qreal>(0, headerHeight);
    section.footerHeight = qMax<qreal>(0, footerHeight);
    // One offset more than there are rows: heights 44, 0 and 60 give 0, 44, 44, 104, so each row's
    // height is the difference of two neighbours and the last entry is the height of all rows.
    section.rowOffsets.resize(rowHeights.size() + 1);
    section.rowOffsets[0] = 0;
    qreal y = 0;
    for (size_t row = 0; row < rowHeights.size(); ++row) {
        // A negative height counts as zero, which keeps the offsets in order for the binary
        // searches.
        y += qMax<qreal>(0, rowHeights[row]);
        section.rowOffsets[row + 1] = y;
    }
    m_sectionsHeight += section.height();
    m_sections.push_back(std::move(section));
}

void TableLayout::place(qreal origin, qreal width)
{
    m_origin = origin;
    m_width = width;
}

int TableLayout::numberOfRowsInSection(int section) const
{
    return containsSection(section) ? m_sections[size_t(section)].rows() : 0;
}

std::vector<int> TableLayout::rowCounts() const
{
    std::vector<int> counts;
    counts.reserve(m_sections.size());
    for (const Section &section : m_sections)
        counts.push_back(section.rows());
    return counts;
}

bool TableLayout::containsSection(int section) const
{
    return section >= 0 && section < int(m_sections.size());
}

bool TableLayout::containsRow(const IndexPath &indexPath) const
{
    return containsSection(indexPath.section()) && indexPath.row() >= 0 &&
           indexPath.row() < m_sections[size_t(indexPath.section())].rows();
}

qreal TableLayout::sectionTop(int section) const
{
    return containsSection(section) ? start(section) : 0;
}

qreal TableLayout::sectionHeight(int section) const
{
    return containsSection(section) ? m_sections[size_t(section)].height() : 0;
}

qreal TableLayout::headerHeightOfSection(int section) const
{
    return containsSection(section) ? m_sections[size_t(section)].headerHeight : 0;
}

qreal TableLayout::footerHeightOfSection(int section) const
{
    return containsSection(section) ? m_sections[size_t(section)].footerHeight : 0;
}

QRectF TableLayout::rectForSection(int section) const
{
    if (!containsSection(section))
        return QRectF();
    return QRectF(0, start(section), m_width, m_sections[size_t(section)].height());
}

QRectF TableLayout::rectForHeaderInSection(int section) const
{
    if (!containsSection(section))
        return QRectF();
    return QRectF(0, start(section), m_width, m_sections[size_t(section)].headerHeight);
}

QRectF TableLayout::rectForFooterInSection(int section) const
{
    if (!containsSection(section))
        return QRectF();
    const Section &s = m_sections[size_t(section)];
    return QRectF(0, start(section) + s.headerHeight + s.rowsHeight(), m_width, s.footerHeight);
}

QRectF TableLayout::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    if (!containsRow(indexPath))
        return QRectF();
    const Section &s = m_sections[size_t(indexPath.section())];
    const size_t row = size_t(indexPath.row());
    return QRectF(0, start(indexPath.section()) + s.headerHeight + s.rowOffsets[row], m_width,
                  s.rowOffsets[row + 1] - s.rowOffsets[row]);
}

int TableLayout::sectionAtY(qreal y) const
{
    if (m_sections.empty())
        return -1;
    const qreal relative = y - m_origin;
    // Finds the first section that starts after y; the one before it is the answer. With tops 0,
    // 100 and 250, 120 gives section 1. A y above the table gives 0 and one past its end gives the
    // last section, so callers must check the extent themselves.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), relative,
                               [](qreal value, const Section &section) { return value < section.top; });
    if (it == m_sections.begin())
        return 0;
    return int(std::distance(m_sections.begin(), it)) - 1;
}

IndexPath TableLayout::indexPathForRowAtPoint(const QPointF &point) const
{
    const int section = sectionAtY(point.y());
    if (section < 0 || point.x() < 0 || point.x() >= m_width)
        return IndexPath();
    const Section &s = m_sections[size_t(section)];
    const qreal y = point.y() - start(section) - s.headerHeight;
    // A point on the header or footer, or outside the table's height, belongs to no row.
    if (y < 0 || y >= s.rowsHeight())
        return IndexPath();
    // With offsets 0, 44, 44, 104, a y of 44 gives row 2, since the search passes over the empty
    // row 1.
    auto it = std::upper_bound(s.rowOffsets.begin(), s.rowOffsets.end(), y);
    const int row = int(std::distance(s.rowOffsets.begin(), it)) - 1;
    return row >= 0 && row < s.rows() ? IndexPath(section, row) : IndexPath();
}

QList<IndexPath> TableLayout::indexPathsForRowsInRect(const QRectF &rect) const
{
    QList<IndexPath> paths;
    const int first = sectionAtY(rect.top());
    if (first < 0)
        return paths;
    for (int section = first; section < int(m_sections.size()); ++section) {
        const qreal sectionStart = start(section);
        if (sectionStart >= rect.bottom())
            break;
        const Section &s = m_sections[size_t(section)];
        const qreal rowsTop = sectionStart + s.headerHeight;
        auto it = std::upper_bound(s.rowOffsets.begin(), s.rowOffsets.end(), rect.top() - rowsTop);
        // Where the rows start below the rectangle's top the search gives -1, raised to row 0; a
        // rectangle that starts in the footer gives the row count, and the loop does not run.
        int row = qMax(0, int(std::distance(s.rowOffsets.begin(), it)) - 1);
        for (; row < s.rows(); ++row) {
            const qreal top = rowsTop + s.rowOffsets[size_t(row)];
            const qreal bottom = rowsTop + s.rowOffsets[size_t(row) + 1];
            if (top >= rect.bottom())
                break;
            // Rows that only touch the rectangle's edge, and rows without height, are left out.
            if (bottom > rect.top() && bottom > top)
                paths << IndexPath(section, row);
        }
    }
    return paths;
}

QList<int> TableLayout::sectionsBetween(qreal top, qreal bottom) const
{
    QList<int> sections;
    if (m_sections.empty())
        return sections;
    for (int section = sectionAtY(top); section >= 0 && section < int(m_sections.size()); ++section) {
        if (start(section) >= bottom)
            break;
        // A section ending exactly at top is left out; one without height counts if it starts
        // strictly between the two bounds.
        if (start(section) + m_sections[size_t(section)].height() > top)
            sections << section;
    }
    return sections;
}

} // namespace platform::layout
