#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QPointF>
#include <QRectF>

#include "platform/layout/IndexPath.h"

namespace platform::layout {

// Where the sections, headers, footers and rows of a table lie, without any widget: a table view fills
// it from its data source at each reload and asks it where things are. Sections stack from the origin
// down (a table header view sits above it); each section is its header, its rows, then its footer.
// Lookups take a binary search, so a list of ten thousand rows answers in a few steps.
class TableLayout
{
public:
    enum class Style { Plain, Grouped };

    // The section header and footer heights a table of the style uses when no delegate answers.
    static qreal defaultHeaderHeight(Style style);
    static qreal defaultFooterHeight(Style style);
    // The height of a section's header or footer: the delegate's answer when there is one, else the
    // fallback in plain tables only for a titled section, while grouped tables always keep sections
    // apart (a titled footer at least 30 high). Never negative.
    static qreal headerHeight(Style style, bool titled, std::optional<qreal> answered, qreal fallback);
    static qreal footerHeight(Style style, bool titled, std::optional<qreal> answered, qreal fallback);

    void clear();
    // Adds a section below the others; a negative height counts as 0.
    void appendSection(qreal headerHeight, const std::vector<qreal> &rowHeights, qreal footerHeight);

    // The y where the first section starts and the width of every rect; both follow the table's
    // frame and table header view.
    void place(qreal origin, qreal width);
    qreal origin() const { return m_origin; }
    qreal width() const { return m_width; }

    int numberOfSections() const { return int(m_sections.size()); }
    // 0 for a section that does not exist.
    int numberOfRowsInSection(int section) const;
    std::vector<int> rowCounts() const;
    bool containsSection(int section) const;
    bool containsRow(const IndexPath &indexPath) const;
    // All sections, without the origin.
    qreal sectionsHeight() const { return m_sectionsHeight; }

    qreal sectionTop(int section) const;
    qreal sectionHeight(int section) const;
    qreal headerHeightOfSection(int section) const;
    qreal footerHeightOfSection(int section) const;

    // Null rects for places that do not exist.
    QRectF rectForSection(int section) const;
    QRectF rectForHeaderInSection(int section) const;
    QRectF rectForFooterInSection(int section) const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;

    // The section at the height: the first above its top, the last below its end, -1 when there are none.
    int sectionAtY(qreal y) const;
    // The row under the point; none over a header, a footer, beyond the width or past the end.
    IndexPath indexPathForRowAtPoint(const QPointF &point) const;
    // Rows of some height that reach into the rect, top to bottom.
    QList<IndexPath> indexPathsForRowsInRect(const QRectF &rect) const;
    // Sections that reach in between top and bottom, top to bottom.
    QList<int> sectionsBetween(qreal top, qreal bottom) const;

private:
    struct Section
    {
        qreal top = 0; // from the origin
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        std::vector<qreal> rowOffsets; // from the first row's top; one more than the rows
        int rows() const { return int(rowOffsets.size()) - 1; }
        qreal rowsHeight() const { return rowOffsets.back(); }
        qreal height() const { return headerHeight + rowsHeight() + footerHeight; }
    };

    qreal start(int section) const { return m_origin + m_sections[size_t(section)].top; }

    std::vector<Section> m_sections;
    qreal m_sectionsHeight = 0;
    qreal m_origin = 0;
    qreal m_width = 0;
};

} // namespace platform::layout
