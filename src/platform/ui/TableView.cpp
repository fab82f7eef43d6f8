/*
 * Shows sections of rows in a scrolling view and places cells just for the rows in sight. A load
 * asks the data source and delegate for counts, titles and heights and builds m_layout;
 * layoutVisible then lets go of cells out of sight, obtains missing ones and places cells,
 * headers, footers and the index. Changes to rows and sections gather in m_updates until the
 * outermost batch ends, and applyUpdates carries cells and heights over to the new numbering.
 * Touches become selection, index jumps or the delete button. Rows are measured in content
 * coordinates, so points of the view need the content offset added.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QVariantAnimation>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
// The cap holds for each reuse identifier by itself; recycleCell deletes the cells that have
// waited longest beyond it.
constexpr int kMaxPooledRowCellsPerIdentifier = 64;
constexpr qreal kIndexMinWidth = 15;
constexpr qreal kIndexMaxLineHeight = 16;
constexpr qreal kIndexInkMargin = 4;
// A sideways release faster than this decides by its direction alone, however much of the delete
// button shows.
constexpr qreal kSwipeRevealSpeed = 300;

const QColor kGroupedBackground = rgb(239, 239, 244);
// How close under the table's top edge a group may open and still be taken as opening at it.
constexpr qreal kGroupTopLineReach = 2;
const QColor kPlainHeaderBackground = rgb(247, 247, 247);
const QColor kGroupedHeaderText = rgb(109, 109, 114);

// Guards the optional calls: false with no data source or when it does not implement `op`, and the
// caller then keeps its default.
template <typename Op> bool answers(const TableViewDataSource *source, Op op)
{
    return source && source->responds(op);
}
} // namespace

// The header or footer the table draws for a section title.
class TableView::HeaderFooterView : public View
{
public:
    HeaderFooterView(TableView::Style style, QWidget *parent) : View(parent), m_style(style)
    {
        // Mouse events go through to the table, whose mousePressEvent checks by itself whether a
        // header lies under the press.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Called each time the view is taken from the pool, which headers and footers share, so
    // everything that depends on the section is set here.
    void setContent(const QString &title, bool footer)
    {
        m_title = title;
        m_footer = footer;
        setBackgroundColor(m_style == TableView::Style::Plain ? kPlainHeaderBackground
                                                              : QColor(Qt::transparent));
        update();
    }

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        if (m_title.isEmpty())
            return;
        QPainter painter(this);
        const bool plain = m_style == TableView::Style::Plain;
        const QFont font = Label::systemFont(plain ? 14 : 13, plain && !m_footer);
        painter.setFont(font);
        const qreal lineHeight = QFontMetricsF(font).lineSpacing();
        if (plain) {
            painter.setPen(m_footer ? kGroupedHeaderText : QColor(Qt::black));
            painter.drawText(QRectF(15, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, width() - 30));
        } else if (m_footer) {
            painter.setPen(kGroupedHeaderText);
            // A grouped footer wraps within its height; the titles in the other two cases are one
            // line, cut with an ellipsis.
            painter.drawText(QRectF(15, 7, width() - 30, height() - 7),
                             Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, m_title);
        } else {
            painter.setPen(kGroupedHeaderText);
            // The title stands 7 points above the header's lower edge whatever its height: in a
            // header of 40 with a line of 16 it runs from 17 to 33.
            painter.drawText(QRectF(15, height() - 7 - lineHeight, width() - 30, lineHeight),
                             Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, width() - 30));
        }
    }

private:
    TableView::Style m_style;
    QString m_title;
    bool m_footer = false;
};

// The column of section titles at the right edge; a press or a slide along it jumps to the section.
class TableView::SectionIndexView : public View
{
public:
    explicit SectionIndexView(TableView *table) : View(table), m_table(table)
    {
        markAsDecoration(this);
        setObjectName(QStringLiteral("sectionIndex"));
    }

    // At most 16 points a title, less when the titles would not fit: 27 titles in a height of 400
    // get 384 / 27, about 14.2 each. Counting at least one title avoids a division by zero.
    qreal lineHeight() const
    {
        const int count = qMax<int>(1, int(m_table->m_indexTitles.size()));
        return qMin(kIndexMaxLineHeight, (height() - 16) / count);
    }
    QRectF titleRect(int index) const
    {
        const int count = int(m_table->m_indexTitles.size());
        const qreal line = lineHeight();
        // The block of titles is centred in the height. indexAt does the same sum, and the two
        // must stay alike or a touch would pick another title than the one drawn under it.
        const qreal top = (height() - count * line) / 2;
        return QRectF(0, top + index * line, width(), line);
    }
    // Gives -1 without titles, which jumpToIndexTitle turns away. A point above the first title or
    // below the last counts as that title, so a slide past either end stays on it.
    int indexAt(qreal y) const
    {
        const int count = int(m_table->m_indexTitles.size());
        if (count == 0)
            return -1;
        const qreal line = lineHeight();
        const qreal top = (height() - count * line) / 2;
        return qBound(0, int(std::floor((y - top) / line)), count - 1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        QPainter painter(this);
        QFont font = Label::systemFont(11, true);
        painter.setFont(font);
        painter.setPen(m_table->m_sectionIndexColor);
        // Only the titles near the area asked for (a glyph may reach a little past its line): a strip
        // of the column shown again (under a search bar, beside results laid over the list) would
        // otherwise shape every title each time.
        const QRectF asked = QRectF(event->rect()).adjusted(0, -kIndexInkMargin, 0, kIndexInkMargin);
        for (int i = 0; i < m_table->m_indexTitles.size(); ++i) {
            const QRectF title = titleRect(i);
            if (title.intersects(asked))
                painter.drawText(title, Qt::AlignCenter, m_table->m_indexTitles.at(i));
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Qt does not hand an accepted press on to the parent, where the table would take it for
        // the row beneath the index.
        event->accept();
        m_table->jumpToIndexTitle(indexAt(event->position().y()));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_table->jumpToIndexTitle(indexAt(event->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

private:
    TableView *m_table;
};

TableView::TableView(Style style, QWidget *parent) : TableView(QRectF(), style, parent) {}

TableView::TableView(const QRectF &frame, Style style, QWidget *parent)
    : ScrollView(frame, parent), m_style(style),
      m_sectionHeaderHeight(layout::TableLayout::defaultHeaderHeight(style)),
      m_sectionFooterHeight(layout::TableLayout::defaultFooterHeight(style)),
      m_separatorColor(rgb(200, 199, 204)), m_separatorInset(15, 0, 0, 0),
      m_sectionIndexColor(rgb(0, 122, 255)), m_deleteTitle(QStringLiteral("Delete"))
{
    setUpTable();
}

TableView::~TableView()
{
    // Cleared before the base class and the child widgets are destroyed, so that nothing they set
    // off on the way calls out. The base class's setter is named because the table's own would
    // also ask for a new layout.
    m_dataSource = nullptr;
    m_delegate = nullptr;
    ScrollView::setDelegate(nullptr);
}

void TableView::setUpTable()
{
    setBackgroundColor(m_style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    // The table fills its rectangle with its background: the screen under it is not painted.
    setCoversWhenOpaque(true);
    setAlwaysBounceVertical(true);
    // Made at once and only hidden while there are no titles, so the other methods use it without
    // a null check.
    m_indexView = new SectionIndexView(this);
    m_indexView->hide();
}

// Asks the data source nothing yet: the model is marked as not loaded and is read at the next
// layout or the first query. Cells already shown stay until then.
void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsLayout();
}

// The scroll view is given the delegate as well. A loaded model is read again, since row, header
// and footer heights may come from the delegate; before the first load there is nothing to renew.
void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    if (m_loaded) {
        m_loaded = false;
        setNeedsLayout();
    }
}

// A negative height counts as 0. This is the height of rows for which the delegate gives none.
// Before the first load it is only stored, as appendSection reads it when the model is built.
void TableView::setRowHeight(qreal height)
{
    m_rowHeight = qMax<qreal>(0, height);
    if (m_loaded)
        reloadData();
}

void TableView::setSectionHeaderHeight(qreal height)
{
    m_sectionHeaderHeight = qMax<qreal>(0, height);
    if (m_loaded)
        reloadData();
}

void TableView::setSectionFooterHeight(qreal height)
{
    m_sectionFooterHeight = qMax<qreal>(0, height);
    if (m_loaded)
        reloadData();
}

// The table takes the view over and deletes the one it replaces; null just removes the old one.
// Passing the current view again asks for a new layout, which is how a caller tells the table that
// the view's height has changed.
void TableView::setTableHeaderView(QWidget *view)
{
    if (view == m_tableHeaderView) {
        setNeedsLayout();
        layoutIfNeeded();
        return;
    }
    if (m_tableHeaderView) {
        m_tableHeaderView->hide();
        m_tableHeaderView->deleteLater();
    }
    m_tableHeaderView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
    layoutIfNeeded();
}

// Follows the rules of setTableHeaderView. The footer lies below the last section, so
// placeTableViews moves it whenever the sections grow or shrink.
void TableView::setTableFooterView(QWidget *view)
{
    if (view == m_tableFooterView) {
        setNeedsLayout();
        layoutIfNeeded();
        return;
    }
    if (m_tableFooterView) {
        m_tableFooterView->hide();
        m_tableFooterView->deleteLater();
    }
    m_tableFooterView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Cells are handed their separator settings in placeCell, so a layout pass is what brings a
    // change to the rows already shown.
    layoutVisible();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutVisible();
}

void TableView::setSeparatorInset(const QMarginsF &inset)
{
    m_separatorInset = inset;
    layoutVisible();
}

void TableView::setLastSeparatorHidden(bool hidden)
{
    m_lastSeparatorHidden = hidden;
    layoutVisible();
}

void TableView::setSectionIndexColor(const QColor &color)
{
    m_sectionIndexColor = color;
    m_indexView->update();
}

// ---- model ----

void TableView::ensureLoaded() const
{
    // A const query may be the first use of the table, and it has to find a model; hence the load
    // from a const method.
    if (!m_loaded)
        const_cast<TableView *>(this)->reloadData();
}

// Adds one section to m_layout and its titles to m_sectionTitles; both must grow together, as they
// are read with the same section number. `known` may hold heights by row from the model before;
// null, or an empty entry, means that the row is measured.
void TableView::appendSection(int section, const std::vector<std::optional<qreal>> *known)
{
    SectionTitles titles;
    const int rows = qMax(0, m_dataSource->tableViewNumberOfRowsInSection(this, section));
    if (answers(m_dataSource, DelegateOperation::TitleForHeader))
        titles.header = m_dataSource->tableViewTitleForHeaderInSection(this, section);
    if (answers(m_dataSource, DelegateOperation::TitleForFooter))
        titles.footer = m_dataSource->tableViewTitleForFooterInSection(this, section);

    std::optional<qreal> header;
    std::optional<qreal> footer;
    if (m_delegate && m_delegate->responds(DelegateOperation::HeightForHeader))
        header = m_delegate->tableViewHeightForHeaderInSection(this, section);
    if (m_delegate && m_delegate->responds(DelegateOperation::HeightForFooter))
        footer = m_delegate->tableViewHeightForFooterInSection(this, section);
    // The delegate's answer travels as an optional, which keeps a height of 0 apart from no answer
    // at all. Whether the section has a title counts too.
    const qreal headerHeight =
        layout::TableLayout::headerHeight(m_style, !titles.header.isEmpty(), header, m_sectionHeaderHeight);
    const qreal footerHeight =
        layout::TableLayout::footerHeight(m_style, !titles.footer.isEmpty(), footer, m_sectionFooterHeight);

    // Rows start at the table's common height, which stands when the delegate does not give
    // heights or returns none for a row.
    std::vector<qreal> heights(size_t(rows), m_rowHeight);
    if (m_delegate && m_delegate->responds(DelegateOperation::HeightForRow))
        for (int row = 0; row < rows; ++row) {
            if (known && size_t(row) < known->size() && (*known)[size_t(row)]) {
                heights[size_t(row)] = *(*known)[size_t(row)];
                continue;
            }
            // Counts the rows whose height the delegate was asked for; rows with a known height do
            // not add to it.
            ++m_rowsMeasured;
            heights[size_t(row)] = m_delegate->tableViewHeightForRowAtIndexPath(this, IndexPath(section, row))
                                       .value_or(m_rowHeight);
        }
    m_layout.appendSection(headerHeight, heights, footerHeight);
    m_sectionTitles.push_back(titles);
}

// Builds the whole model anew from the data source, which must already be in its new state.
// Sections beyond the end of `known` are measured in full. With no data source the model stays
// empty.
void TableView::buildModel(const KnownHeights &known)
{
    m_layout.clear();
    m_sectionTitles.clear();
    m_indexTitles.clear();
    m_indexWidth = kIndexMinWidth;
    if (!m_dataSource)
        return;
    // A data source that does not answer for the number of sections has one.
    int count = 1;
    if (answers(m_dataSource, DelegateOperation::NumberOfSections))
        count = qMax(0, m_dataSource->numberOfSectionsInTableView(this));
    m_sectionTitles.reserve(size_t(count));
    for (int section = 0; section < count; ++section)
        appendSection(section, size_t(section) < known.size() ? &known[size_t(section)] : nullptr);
    if (answers(m_dataSource, DelegateOperation::SectionIndexTitles))
        m_indexTitles = m_dataSource->sectionIndexTitlesForTableView(this);
    // Measured once for each model and not in every layout pass, since it depends on the titles
    // alone.
    m_indexWidth = measureIndexWidth(m_indexTitles);
}

int TableView::numberOfSections() const
{
    ensureLoaded();
    return m_layout.numberOfSections();
}

int TableView::numberOfRowsInSection(int section) const
{
    ensureLoaded();
    return m_layout.numberOfRowsInSection(section);
}

// Sections begin below the table header view. Its height is read from the frame at each call, so a
// resized header counts without a reload.
qreal TableView::headerOffset() const
{
    return m_tableHeaderView ? frameOf(m_tableHeaderView).height() : 0;
}

// The layout with its sections placed below the table header at the current width. Either may have
// changed since the last call, so positions are asked for through here; row counts and header
// heights do not depend on it and are read from m_layout directly.
const layout::TableLayout &TableView::placedLayout() const
{
    m_layout.place(headerOffset(), width());
    return m_layout;
}

QRectF TableView::rectForSection(int section) const
{
    ensureLoaded();
    return placedLayout().rectForSection(section);
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    ensureLoaded();
    return placedLayout().rectForHeaderInSection(section);
}

QRectF TableView::rectForFooterInSection(int section) const
{
    ensureLoaded();
    return placedLayout().rectForFooterInSection(section);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    ensureLoaded();
    return placedLayout().rectForRowAtIndexPath(indexPath);
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point) const
{
    ensureLoaded();
    return placedLayout().indexPathForRowAtPoint(point);
}

QList<IndexPath> TableView::indexPathsForRowsInRect(const QRectF &rect) const
{
    ensureLoaded();
    return placedLayout().indexPathsForRowsInRect(rect);
}

// ---- cells ----

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    // Null when no cell of this kind is waiting, and the data source then makes one. The cell that
    // was let go last is taken first, so within a layout pass those still shown are the first to
    // be used again.
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

// Asks the data source for a row's cell and makes it a child of the table. The cell may be new,
// dequeued or one that the data source holds on to, so it is taken out of the pool and of the idle
// cells: left there, it could be given to a second row while it shows the first.
TableViewCell *TableView::obtainCell(const IndexPath &indexPath)
{
    TableViewCell *cell = m_dataSource->tableViewCellForRowAtIndexPath(this, indexPath);
    if (!cell) {
        qWarning("TableView: the data source gave no cell for row %d of section %d; showing an empty one",
                 indexPath.row(), indexPath.section());
        // Keeps the promise to the callers that the result is never null.
        cell = new TableViewCell(TableViewCell::Style::Default, QString(), this);
    }
    if (!cell->reuseIdentifier().isEmpty()) {
        m_reusePool[cell->reuseIdentifier()].removeOne(cell);
    } else {
        // A cell the data source keeps for itself may idle under another row than the one it now
        // returns it for. An entry under this very row is left for the take below.
        for (auto it = m_idleCells.begin(); it != m_idleCells.end();) {
            if (it.value() == cell && it.key() != indexPath)
                it = m_idleCells.erase(it);
            else
                ++it;
        }
        // A fresh cell for a row whose old one sits idle: the data source has let the old one go.
        const QPointer<TableViewCell> old = m_idleCells.take(indexPath);
        if (old && old != cell)
            old->deleteLater();
    }
    // A cell from elsewhere joins the table hidden, and layoutVisible shows it once it has its
    // frame.
    if (cell->parentWidget() != this) {
        cell->hide();
        cell->setParent(this);
    }
    // The data source has just filled the cell: it is laid out again once placed, also when its size
    // does not change (a detail text set on a cell already as wide as the table was never placed).
    cell->setNeedsLayout();
    QPointer<TableViewCell> guard(cell);
    // The handler remembers the cell and not its row, which may have another number by the time
    // the button is pressed; commitDelete looks the row up then.
    cell->setDeleteHandler([this, guard] {
        if (guard)
            commitDelete(guard);
    });
    return cell;
}

// Takes back a cell that its row no longer needs; the caller removes it from m_visibleCells. With
// a reuse identifier it goes to the pool for any row of its kind. Without one it idles under its
// own row until the data source is asked for that row again.
void TableView::recycleCell(TableViewCell *cell, const IndexPath &indexPath)
{
    if (!cell)
        return;
    if (m_recyclingPasses > 0)
        m_recycledShown << cell;
    else
        cell->hide();
    cell->setHighlighted(false);
    // These two name a cell on behalf of a row. Kept, they would let a later touch or swipe act on
    // a cell that shows a different row by then.
    if (cell == m_confirmingCell)
        m_confirmingCell = nullptr;
    if (cell == m_swipeCell)
        m_swipeCell = nullptr;
    if (cell->reuseIdentifier().isEmpty()) {
        m_idleCells.insert(indexPath, cell);
        return;
    }
    QList<TableViewCell *> &pool = m_reusePool[cell->reuseIdentifier()];
    pool << cell;
    while (pool.size() > kMaxPooledRowCellsPerIdentifier)
        pool.takeFirst()->deleteLater();
}

// Brings a cell in line with its row: frame, separators, editing controls and selection. It relies
// on the model only and may be run any number of times for the same cell; layoutVisible does so
// for each row in sight.
void TableView::placeCell(TableViewCell *cell, const IndexPath &indexPath)
{
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    // Keeps the right edge of the cell free where the section index lies over it.
    cell->setTrailingReserve(m_indexTitles.isEmpty() ? 0 : indexWidth());
    const bool last = indexPath.row() == m_layout.numberOfRowsInSection(indexPath.section()) - 1;
    const bool lastOfTable = last && indexPath.section() == m_layout.numberOfSections() - 1;
    // The last separator can be hidden in plain tables alone; in a grouped one it closes the frame
    // of the group.
    if (m_separatorStyle == SeparatorStyle::None ||
        (m_style == Style::Plain && lastOfTable && m_lastSeparatorHidden)) {
        cell->setSeparator(false, m_separatorColor, 0, 0, false);
    } else if (m_style == Style::Grouped) {
        // A group is framed by full-width lines above its first row and below its last. A group that
        // opens at the table's top edge leaves that line to what lies above the table (a bar's line):
        // drawn, it would show as a second line a point under the first.
        const bool atTopEdge = cell->frame().top() < kGroupTopLineReach;
        cell->setSeparator(true, m_separatorColor, last ? 0 : m_separatorInset.left(),
                           last ? 0 : m_separatorInset.right(), indexPath.row() == 0 && !atTopEdge);
    } else {
        cell->setSeparator(true, m_separatorColor, m_separatorInset.left(), m_separatorInset.right(), false);
    }
    updateCellEditing(cell, indexPath);
    // Selection is kept by row in the table and copied to the cell here, so a row that was
    // scrolled away shows it again when it returns in another cell.
    cell->setSelected(choosesMultiple() ? m_chosen.contains(indexPath) : indexPath == m_selected);
    cell->layoutIfNeeded();
}

// While several rows can be chosen, the delete control is ruled out and canDeleteRow is not asked.
// Otherwise it is asked only in editing mode, which spares the data source the question at each
// layout.
void TableView::updateCellEditing(TableViewCell *cell, const IndexPath &indexPath)
{
    if (choosesMultiple())
        cell->setEditing(true, false, true);
    else
        cell->setEditing(m_editing, m_editing && canDeleteRow(indexPath));
}

// Needs three things: the data source implements both the permission and the commit, it permits
// this row, and a delegate that answers for the editing style says Delete. Without the commit a
// delete button would have nothing to call.
bool TableView::canDeleteRow(const IndexPath &indexPath) const
{
    if (!answers(m_dataSource, DelegateOperation::CanEditRow) ||
        !answers(m_dataSource, DelegateOperation::CommitEditingStyle) ||
        !m_dataSource->tableViewCanEditRowAtIndexPath(const_cast<TableView *>(this), indexPath))
        return false;
    if (m_delegate && m_delegate->responds(DelegateOperation::EditingStyleForRow))
        return m_delegate->tableViewEditingStyleForRowAtIndexPath(const_cast<TableView *>(this), indexPath) ==
               TableViewCell::EditingStyle::Delete;
    return true;
}

// Null for a row out of sight too, even though the row exists; callers must not take null as a
// sign that there is no such row.
TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    ensureLoaded();
    return m_visibleCells.value(indexPath, nullptr);
}

// Searches the visible cells, so it gives the row's present number, also after a batch has moved
// it. A cell that has been let go yields an invalid path.
IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

QList<TableViewCell *> TableView::visibleCells() const
{
    ensureLoaded();
    return m_visibleCells.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    ensureLoaded();
    return m_visibleCells.keys();
}

// The delegate's views stay in the map, hidden, when their section leaves the view, so being in
// the map is not enough. isVisibleTo judges within the table and holds even while the table itself
// is not on screen.
QWidget *TableView::headerViewForSection(int section) const
{
    const QPointer<QWidget> view = m_headerViews.value(section);
    return view && view->isVisibleTo(this) ? view.data() : nullptr;
}

QWidget *TableView::footerViewForSection(int section) const
{
    const QPointer<QWidget> view = m_footerViews.value(section);
    return view && view->isVisibleTo(this) ? view.data() : nullptr;
}

// A cell let go and taken again for another row within one pass stays shown: hiding and showing it
// again would post an event for it and for each of its children, which is much of what a row scrolled
// into view costs. What the pass did not take again is hidden as it ends, before anything is painted.
void TableView::beginRecycling()
{
    ++m_recyclingPasses;
}

void TableView::endRecycling()
{
    // Passes nest: reloadData opens one around that of layoutVisible. Only the end of the
    // outermost hides what is left, so cells let go by the reload can be taken up by the layout
    // within it.
    if (--m_recyclingPasses > 0)
        return;
    const QList<QPointer<TableViewCell>> recycled = std::exchange(m_recycledShown, {});
    for (const QPointer<TableViewCell> &cell : recycled)
        if (cell &&
            std::find(m_visibleCells.cbegin(), m_visibleCells.cend(), cell.data()) == m_visibleCells.cend())
            cell->hide();
}

// ---- layout ----

void TableView::reloadData()
{
    ++m_wholeReloads;
    // Set before the data source is asked anything. A query it makes on the table meanwhile goes
    // through ensureLoaded and would otherwise start a second load inside this one.
    m_loaded = true;
    // Closed while the cell still belongs to its row, and without a slide, as the cell is let go
    // just below.
    hideDeleteConfirmation(false);
    beginRecycling();
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        recycleCell(it.value(), it.key());
    m_visibleCells.clear();
    retireSupplementaryViews();
    // In the new model the old paths may name other rows or none, so nothing kept by path
    // survives: selection, chosen rows, the press and changes still waiting in a batch.
    m_selected = IndexPath();
    m_chosen.clear();
    m_pressed = IndexPath();
    m_updates = layout::TableUpdate();
    m_updatesAnimated = false;
    buildModel();
    // Sets the new content size first, as the furthest offset checked below follows from it. While
    // a drag or its run-out is under way the offset is left alone.
    placeTableViews();
    // A list that got shorter does not leave the view beyond its end.
    if (!isDragging() && !isDecelerating()) {
        const QPointF maximum = maximumContentOffset();
        if (contentOffset().y() > maximum.y())
            setContentOffset(QPointF(contentOffset().x(), maximum.y()));
    }
    layoutVisible();
    endRecycling();
}

// Stacks the table header, the sections and the table footer and sets the content size to their
// sum: a header of 100, sections of 440 and a footer of 50 put the footer at 540 and give a
// content height of 590. Both views take the table's width and keep their height.
void TableView::placeTableViews()
{
    const qreal headerHeight = headerOffset();
    if (m_tableHeaderView)
        setFrameOf(m_tableHeaderView, QRectF(0, 0, width(), headerHeight));
    qreal footerHeight = 0;
    if (m_tableFooterView) {
        footerHeight = frameOf(m_tableFooterView).height();
        setFrameOf(m_tableFooterView,
                   QRectF(0, headerHeight + m_layout.sectionsHeight(), width(), footerHeight));
    }
    setContentSize(QSizeF(width(), headerHeight + m_layout.sectionsHeight() + footerHeight));
}

void TableView::layoutSubviews()
{
    // The model comes first, so that the scroll view lays itself out with the content size already
    // set.
    ensureLoaded();
    ScrollView::layoutSubviews();
}

void TableView::contentOffsetDidChange()
{
    // A change of offset before the first load does not set the load off.
    if (m_loaded)
        layoutVisible();
}

void TableView::layoutVisible()
{
    // The flag turns away nested calls. Setting the content size or a call to the data source can
    // move the offset, which leads back here through contentOffsetDidChange while m_visibleCells
    // is being changed.
    if (!m_loaded || m_layingOut)
        return;
    m_layingOut = true;
    beginRecycling();
    placeTableViews();
    const QRectF visible(contentOffset(), size());
    // Without a data source no row is needed, which also keeps obtainCell from being called with
    // none to ask.
    const QList<IndexPath> needed = m_dataSource ? indexPathsForRowsInRect(visible) : QList<IndexPath>();
    const QSet<IndexPath> neededSet(needed.cbegin(), needed.cend());
    // Rows out of sight are let go before new ones are obtained, so that their cells can be
    // dequeued at once. With rows of 44 from the top and a view of 440, scrolling from 20 to 60
    // frees the cell of row 0 just when row 11 comes in.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (!neededSet.contains(it.key())) {
            recycleCell(it.value(), it.key());
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &indexPath : needed) {
        if (m_visibleCells.contains(indexPath))
            continue;
        TableViewCell *cell = obtainCell(indexPath);
        // Entered before the delegate hears of the cell, so that a lookup by path or by cell from
        // its handler finds it.
        m_visibleCells.insert(indexPath, cell);
        placeCell(cell, indexPath);
        // New cells go beneath their siblings, or they would cover the pinned headers and the
        // index.
        cell->lower();
        // Told after the cell is placed and before it is shown, so what the delegate changes is
        // there from the first paint.
        if (m_delegate && m_delegate->responds(DelegateOperation::WillDisplayCell))
            m_delegate->tableViewWillDisplayCell(this, cell, indexPath);
        cell->show();
    }
    // Rows that stayed are placed as well: the width, a height above them, the separators or the
    // selection may have changed without any scrolling.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        placeCell(it.value(), it.key());

    // Headers and footers follow the cells and the index comes last, as each is raised above what
    // was laid out before it.
    const QList<int> sections = placedLayout().sectionsBetween(visible.top(), visible.bottom());
    layoutSupplementary(Supplementary::Header, sections);
    layoutSupplementary(Supplementary::Footer, sections);

    if (!m_indexTitles.isEmpty()) {
        // The index is a child in content coordinates and would scroll away; it is put back at the
        // offset in each pass so that it stands still at the right edge.
        m_indexView->setFrame(QRectF(contentOffset().x() + width() - indexWidth(), contentOffset().y(),
                                     indexWidth(), height()));
        m_indexView->show();
        m_indexView->raise();
        m_indexView->update();
    } else {
        m_indexView->hide();
    }
    endRecycling();
    m_layingOut = false;
}

// Works for headers and footers alike: first lets go of views whose section is out of sight or
// gives them no height, then places one for each section listed. Title views made by the table
// return to the pool. Views from the delegate are only hidden and stay in the map, so they come
// back without the delegate being asked again.
void TableView::layoutSupplementary(Supplementary kind, const QList<int> &sections)
{
    const bool header = kind == Supplementary::Header;
    QHash<int, QPointer<QWidget>> &views = header ? m_headerViews : m_footerViews;
    const QSet<int> wanted(sections.cbegin(), sections.cend());
    for (auto it = views.begin(); it != views.end();) {
        QWidget *view = it.value();
        const bool keep = view && wanted.contains(it.key()) &&
                          (header ? m_layout.headerHeightOfSection(it.key())
                                  : m_layout.footerHeightOfSection(it.key())) > 0;
        if (keep) {
            ++it;
            continue;
        }
        if (auto *titleView = dynamic_cast<HeaderFooterView *>(view)) {
            titleView->hide();
            m_titleViewPool << titleView;
            it = views.erase(it);
            continue;
        }
        if (view)
            view->hide();
        ++it;
    }
    // Plain headers stick below the top edge until the end of their section pushes them up.
    const qreal pinnedTop =
        contentOffset().y() + contentInset().top() -
        (pullToRefreshControl() && pullToRefreshControl()->isAnimating() ? PullToRefreshControl::kHeight : 0);
    const layout::TableLayout &geometry = placedLayout();
    for (int section : sections) {
        const qreal height =
            header ? geometry.headerHeightOfSection(section) : geometry.footerHeightOfSection(section);
        if (height <= 0)
            continue;
        QWidget *view = supplementaryView(kind, section);
        if (!view)
            continue;
        QRectF frame = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
        if (header && m_style == Style::Plain) {
            const qreal end = geometry.sectionTop(section) + geometry.sectionHeight(section);
            // For a section from 0 to 500 with a header of 28: at a pinned top of 300 the header
            // sits at 300, and at 490 it is held at 472, pushed up by the section's end. Above the
            // section's start it keeps its own place.
            frame.moveTop(qMin(qMax(frame.top(), pinnedTop), end - height));
        }
        setFrameOf(view, frame);
        view->show();
        view->raise();
    }
}

// Finds or makes the view for a section. The delegate's view goes before the title; with neither,
// the result is null and nothing is shown. The view stays in the map until a reload or a batch of
// changes retires it.
QWidget *TableView::supplementaryView(Supplementary kind, int section)
{
    const bool header = kind == Supplementary::Header;
    QHash<int, QPointer<QWidget>> &views = header ? m_headerViews : m_footerViews;
    // An entry whose view has been deleted reads as null here and is made anew.
    if (QWidget *existing = views.value(section))
        return existing;
    QWidget *view = nullptr;
    if (m_delegate &&
        m_delegate->responds(header ? DelegateOperation::ViewForHeader : DelegateOperation::ViewForFooter))
        view = header ? m_delegate->tableViewViewForHeaderInSection(this, section)
                      : m_delegate->tableViewViewForFooterInSection(this, section);
    QHash<int, QPointer<QWidget>> &stale = header ? m_staleHeaderViews : m_staleFooterViews;
    // The delegate's view from before the reload is kept until the delegate has answered, as it
    // may return the same one. It is deleted only when the answer is a different view or none.
    const QPointer<QWidget> old = stale.take(section);
    if (old && old != view)
        old->deleteLater();
    if (view) {
        if (view->parentWidget() != this) {
            view->hide();
            view->setParent(this);
        }
    } else {
        const SectionTitles &titles = m_sectionTitles[size_t(section)];
        const QString title = header ? titles.header : titles.footer;
        if (title.isEmpty())
            return nullptr;
        HeaderFooterView *titleView =
            m_titleViewPool.isEmpty() ? new HeaderFooterView(m_style, this) : m_titleViewPool.takeLast();
        titleView->setContent(title, !header);
        view = titleView;
    }
    views.insert(section, view);
    return view;
}

// Empties both maps when the model changes. Title views can serve any section and go to the pool;
// views from the delegate wait under their section number for the next call of supplementaryView.
void TableView::retireSupplementaryViews()
{
    auto retire = [this](QHash<int, QPointer<QWidget>> &views, QHash<int, QPointer<QWidget>> &stale) {
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            QWidget *view = it.value();
            if (!view)
                continue;
            view->hide();
            if (auto *titleView = dynamic_cast<HeaderFooterView *>(view))
                m_titleViewPool << titleView;
            else
                stale.insert(it.key(), view);
        }
        views.clear();
    };
    retire(m_headerViews, m_staleHeaderViews);
    retire(m_footerViews, m_staleFooterViews);
}

// The widest title rounded up plus 6, at least 15: a title 11.3 wide gives 18, one 7.2 wide gives
// 15. The font must be the one the index is painted with.
qreal TableView::measureIndexWidth(const QStringList &titles)
{
    const QFontMetricsF metrics(Label::systemFont(11, true));
    qreal widest = 0;
    for (const QString &title : titles)
        widest = qMax(widest, metrics.horizontalAdvance(title));
    return qMax(kIndexMinWidth, std::ceil(widest) + 6);
}

// Given in the view's own coordinates, without the content offset that layoutVisible adds to place
// the index. Empty without titles.
QRectF TableView::sectionIndexFrame() const
{
    ensureLoaded();
    if (m_indexTitles.isEmpty())
        return QRectF();
    return QRectF(width() - indexWidth(), 0, indexWidth(), height());
}

QRectF TableView::rectForSectionIndexTitle(int index) const
{
    ensureLoaded();
    if (index < 0 || index >= m_indexTitles.size())
        return QRectF();
    return m_indexView->titleRect(index).translated(sectionIndexFrame().topLeft());
}

// Titles stand for sections one to one unless the data source maps them, as it must when there are
// fewer titles than sections. Its answer is brought into the range of sections. The jump is not
// animated, so the list keeps up with a finger sliding along the index.
void TableView::jumpToIndexTitle(int index)
{
    if (index < 0 || index >= m_indexTitles.size() || m_layout.numberOfSections() == 0)
        return;
    int section = index;
    if (answers(m_dataSource, DelegateOperation::SectionForSectionIndexTitle))
        section = m_dataSource->tableViewSectionForSectionIndexTitle(this, m_indexTitles.at(index), index);
    scrollToSection(qBound(0, section, m_layout.numberOfSections() - 1), false);
}

// ---- scrolling ----

void TableView::scrollToSection(int section, bool animated)
{
    ensureLoaded();
    if (!m_layout.containsSection(section))
        return;
    // The top inset is taken off so that the section starts below it: a section at 900 with an
    // inset of 64 asks for an offset of 836. Near the end of the content the offset is clamped,
    // and the section then stands lower.
    const QPointF target = clampedOffset(
        QPointF(contentOffset().x(), placedLayout().sectionTop(section) - contentInset().top()));
    setContentOffset(QPointF(contentOffset().x(), target.y()), animated);
}

// Works out the offset that brings the row to the wanted place and clamps it to the content. None
// scrolls the least that shows the whole row: in a view of 400 at offset 100, a row from 480 to
// 524 moves the offset to 124, and a row already in full view moves nothing.
void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!m_layout.containsRow(indexPath)) {
        qWarning() << "TableView: cannot scroll to" << indexPath << "- no such row";
        return;
    }
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    // A pinned header covers the top of the view in plain tables.
    const qreal pinned = m_style == Style::Plain ? m_layout.headerHeightOfSection(indexPath.section()) : 0;
    const qreal top = contentOffset().y();
    qreal y = top;
    switch (position) {
    case ScrollPosition::Top:
        y = rect.top() - pinned;
        break;
    case ScrollPosition::Middle:
        y = rect.center().y() - height() / 2;
        break;
    case ScrollPosition::Bottom:
        y = rect.bottom() - height();
        break;
    case ScrollPosition::None:
        // The upper edge is checked first, so it wins when the row is taller than the view.
        if (rect.top() - pinned < top)
            y = rect.top() - pinned;
        else if (rect.bottom() > top + height())
            y = rect.bottom() - height();
        break;
    }
    const QPointF target = clampedOffset(QPointF(contentOffset().x(), y));
    setContentOffset(QPointF(contentOffset().x(), target.y()), animated);
}

// ---- selection ----

void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    if (!allows && m_selected.isValid())
        deselectRowAtIndexPath(m_selected, false);
}

// Selection by code: the delegate is not told, and selectRowByUser adds that part for taps.
// Outside multiple choice one row at most is selected, and a path without a row, such as an
// invalid one, clears the selection.
void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    ensureLoaded();
    if (choosesMultiple()) {
        // Adds the row to the rows chosen, as a tap would, without telling the delegate.
        if (m_layout.containsRow(indexPath) && !m_chosen.contains(indexPath)) {
            m_chosen.append(indexPath);
            if (TableViewCell *cell = m_visibleCells.value(indexPath))
                cell->setSelected(true, animated);
        }
        if (position != ScrollPosition::None && m_layout.containsRow(indexPath))
            scrollToRowAtIndexPath(indexPath, position, animated);
        return;
    }
    if (!m_layout.containsRow(indexPath)) {
        if (m_selected.isValid())
            deselectRowAtIndexPath(m_selected, animated);
        return;
    }
    if (m_selected.isValid() && m_selected != indexPath)
        if (TableViewCell *old = m_visibleCells.value(m_selected))
            old->setSelected(false, animated);
    m_selected = indexPath;
    if (TableViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

// In multiple choice the chosen rows are looked at first. A row not among them falls through to
// the single selection, which is kept beside them.
void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    if (choosesMultiple() && m_chosen.removeAll(indexPath) > 0) {
        if (TableViewCell *cell = m_visibleCells.value(indexPath))
            cell->setSelected(false, animated);
        return;
    }
    if (indexPath != m_selected || !m_selected.isValid())
        return;
    m_selected = IndexPath();
    if (TableViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(false, animated);
}

// The delegate hears of the row left before the row taken, and each time the table's state has
// already changed. A tap on the selected row reports the selection again without a deselection.
// Nothing follows the last call, as the delegate may reload the table in it.
void TableView::selectRowByUser(const IndexPath &indexPath)
{
    const IndexPath previous = m_selected;
    if (previous.isValid() && previous != indexPath) {
        deselectRowAtIndexPath(previous, false);
        if (m_delegate && m_delegate->responds(DelegateOperation::DidDeselectRow))
            m_delegate->tableViewDidDeselectRowAtIndexPath(this, previous);
    }
    selectRowAtIndexPath(indexPath, false);
    if (m_delegate && m_delegate->responds(DelegateOperation::DidSelectRow))
        m_delegate->tableViewDidSelectRowAtIndexPath(this, indexPath);
}

void TableView::setAllowsMultipleSelectionDuringEditing(bool allows)
{
    if (allows == m_allowsMultipleSelectionDuringEditing)
        return;
    // The chosen rows belong to the old setting; they are cleared before the cells are given the
    // controls of the new one.
    clearChosen();
    m_allowsMultipleSelectionDuringEditing = allows;
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        updateCellEditing(it.value(), it.key());
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    if (choosesMultiple())
        return m_chosen;
    return m_selected.isValid() ? QList<IndexPath>{m_selected} : QList<IndexPath>{};
}

void TableView::toggleChosenByUser(const IndexPath &indexPath)
{
    const bool chosen = !m_chosen.contains(indexPath);
    // Appended, so the chosen rows are listed in the order they were chosen and not in the order
    // of the table.
    if (chosen)
        m_chosen.append(indexPath);
    else
        m_chosen.removeAll(indexPath);
    if (TableViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(chosen, false);
    if (!m_delegate)
        return;
    if (chosen && m_delegate->responds(DelegateOperation::DidSelectRow))
        m_delegate->tableViewDidSelectRowAtIndexPath(this, indexPath);
    else if (!chosen && m_delegate->responds(DelegateOperation::DidDeselectRow))
        m_delegate->tableViewDidDeselectRowAtIndexPath(this, indexPath);
}

// Cells are unmarked while the list still names them. Rows out of sight need nothing, since
// placeCell sets the mark when they come back.
void TableView::clearChosen()
{
    for (const IndexPath &indexPath : std::as_const(m_chosen))
        if (TableViewCell *cell = m_visibleCells.value(indexPath))
            cell->setSelected(false, false);
    m_chosen.clear();
}

// ---- touches ----

void TableView::touchBegan(QWidget *target, const QPointF &)
{
    // Each touch starts afresh; a flag left from the one before would make this tap do nothing.
    m_swallowTap = false;
    if (!m_confirmingCell)
        return;
    QWidget *button = m_confirmingCell->deleteButton();
    if (button && (target == button || button->isAncestorOf(target)))
        return;
    // A touch anywhere else first puts the delete button away; that touch selects nothing.
    m_swallowTap = true;
    // A touch on the open row leaves its button in place for now, as it may become a swipe that
    // slides the row back. If it does not, mouseReleaseEvent closes it.
    if (!(target == m_confirmingCell || m_confirmingCell->isAncestorOf(target)))
        hideDeleteConfirmation(true);
}

// Forgets the press once the touch has become something else, such as a swipe, so that the release
// selects nothing.
void TableView::touchesCancelled()
{
    if (TableViewCell *cell = m_visibleCells.value(m_pressed))
        cell->setHighlighted(false);
    m_pressed = IndexPath();
}

// A drag that starts on the index moves along its titles and must not scroll the table as well.
bool TableView::allowsDragFrom(QWidget *target) const
{
    return !(target == m_indexView || m_indexView->isAncestorOf(target));
}

// Only remembers and highlights the row; what the tap does is decided at the release.
void TableView::mousePressEvent(QMouseEvent *event)
{
    ScrollView::mousePressEvent(event);
    m_pressed = IndexPath();
    if (event->button() != Qt::LeftButton || m_swallowTap)
        return;
    const QPointF position = event->position() + contentOffset();
    // A pinned header covers the rows passing under it; a press on it is not theirs.
    for (const QPointer<QWidget> &header : std::as_const(m_headerViews))
        if (header && header->isVisibleTo(this) && frameOf(header).contains(position))
            return;
    const IndexPath indexPath = indexPathForRowAtPoint(position);
    if (!indexPath.isValid())
        return;
    m_pressed = indexPath;
    // Decides about the highlight alone. The press is kept for rows that cannot be selected too,
    // as the release may hit their delete control or detail button.
    const bool selectable =
        m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing || choosesMultiple());
    if (TableViewCell *cell = m_visibleCells.value(indexPath); cell && selectable)
        cell->setHighlighted(true);
}

// Settles a tap in a fixed order: closing an open delete button, then the row's delete control,
// then its detail button, and selection last. The first that applies uses the tap up.
void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_swallowTap) {
        m_swallowTap = false;
        hideDeleteConfirmation(true);
        return;
    }
    const IndexPath indexPath = m_pressed;
    m_pressed = IndexPath();
    if (!indexPath.isValid() || !m_layout.containsRow(indexPath))
        return;
    TableViewCell *cell = m_visibleCells.value(indexPath);
    if (cell)
        cell->setHighlighted(false);
    const QPointF position = event->position() + contentOffset();
    // The finger must leave within the row it came down on; sliding off calls the tap off.
    if (!rectForRowAtIndexPath(indexPath).contains(position))
        return;
    if (cell) {
        // Widgets are mapped by their place on screen, so the position goes in without the content
        // offset added above.
        const QPointF local = cell->mapFrom(this, event->position());
        if (m_editing && cell->deleteControlRect().contains(local)) {
            showDeleteConfirmation(cell, indexPath, true);
            return;
        }
        const bool detail = cell->accessoryType() == TableViewCell::AccessoryType::DetailButton ||
                            cell->accessoryType() == TableViewCell::AccessoryType::DetailDisclosureButton;
        if (detail && !m_editing && !cell->accessoryView() &&
            cell->accessoryRect().adjusted(-8, 0, 8, 0).contains(local)) {
            // The delegate may reload the table in its handler and the cell may be gone
            // afterwards, so the signal is sent only if it still lives. The detail button answers
            // 8 points beyond its sides, and a custom accessory view does not count as one.
            QPointer<TableViewCell> guard(cell);
            if (m_delegate && m_delegate->responds(DelegateOperation::AccessoryButtonTapped))
                m_delegate->tableViewAccessoryButtonTappedForRowWithIndexPath(this, indexPath);
            if (guard)
                Q_EMIT guard->accessoryButtonTapped();
            return;
        }
    }
    if (m_allowsSelection && choosesMultiple())
        toggleChosenByUser(indexPath);
    else if (m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing))
        selectRowByUser(indexPath);
}

// ---- editing ----

void TableView::setEditing(bool editing, bool animated)
{
    Q_UNUSED(animated);
    if (editing == m_editing)
        return;
    // Chosen rows last for one stretch of editing; the single selection is not touched.
    if (!editing)
        clearChosen();
    m_editing = editing;
    hideDeleteConfirmation(false);
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        updateCellEditing(it.value(), it.key());
        // A change of mode also changes which record the mark follows: the chosen rows, or the one
        // selected row.
        it.value()->setSelected(choosesMultiple() ? m_chosen.contains(it.key()) : it.key() == m_selected);
    }
}

IndexPath TableView::indexPathShowingDeleteConfirmation() const
{
    return m_confirmingCell ? indexPathForCell(m_confirmingCell) : IndexPath();
}

void TableView::hideDeleteConfirmation(bool animated)
{
    if (!m_confirmingCell)
        return;
    TableViewCell *cell = m_confirmingCell;
    // Cleared before the slide starts, so the row counts as closed at once, even while its button
    // is still moving away.
    m_confirmingCell = nullptr;
    animateSwipe(cell, 0, animated);
}

// Opens a row on its delete button and closes the one open before, so that no two rows stand open.
// An empty title from the delegate falls back to the table's own.
void TableView::showDeleteConfirmation(TableViewCell *cell, const IndexPath &indexPath, bool animated)
{
    if (m_confirmingCell && m_confirmingCell != cell)
        hideDeleteConfirmation(animated);
    QString title;
    if (m_delegate && m_delegate->responds(DelegateOperation::TitleForDeleteConfirmation))
        title = m_delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath);
    cell->setDeleteTitle(title.isEmpty() ? m_deleteTitle : title);
    m_confirmingCell = cell;
    // The width is read only now, after the title has been set.
    animateSwipe(cell, cell->deleteButtonWidth(), animated);
}

void TableView::animateSwipe(TableViewCell *cell, qreal to, bool animated)
{
    if (!animated || !Animation::isEnabled() || !cell->isVisible()) {
        cell->setSwipeOffset(to);
        return;
    }
    // The cell is the parent, so the animation goes with it if it is deleted in mid-slide;
    // otherwise it deletes itself when it stops. It starts from the present offset and so carries
    // on from where a finger let go.
    auto *animation = new QVariantAnimation(cell);
    animation->setStartValue(cell->swipeOffset());
    animation->setEndValue(to);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, cell,
            [cell](const QVariant &value) { cell->setSwipeOffset(value.toReal()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Decides whether a drag belongs to a row. True hands it to swipeMoved and swipeEnded, which act
// on m_swipeCell. `delta` gives the direction: a closed row opens to the left only.
bool TableView::shouldBeginSwipe(const QPointF &start, const QPointF &delta)
{
    const IndexPath indexPath = indexPathForRowAtPoint(start);
    TableViewCell *cell = m_visibleCells.value(indexPath);
    if (!cell)
        return false;
    if (m_confirmingCell) {
        // Only the open row slides (back); a swipe elsewhere just closes it, which the touch did.
        if (cell != m_confirmingCell)
            return false;
        m_swipeCell = cell;
        // The row is already open, so the drag counts from its present offset and not from 0.
        m_swipeBase = cell->swipeOffset();
        // The touch on the open row was marked as a tap to swallow; it is a swipe now, and
        // swipeEnded settles the row instead.
        m_swallowTap = false;
        return true;
    }
    if (m_editing || delta.x() >= 0 || !canDeleteRow(indexPath))
        return false;
    QString title;
    if (m_delegate && m_delegate->responds(DelegateOperation::TitleForDeleteConfirmation))
        title = m_delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath);
    cell->setDeleteTitle(title.isEmpty() ? m_deleteTitle : title);
    touchesCancelled();
    m_swipeCell = cell;
    m_swipeBase = 0;
    return true;
}

void TableView::swipeMoved(const QPointF &delta)
{
    if (!m_swipeCell)
        return;
    // With a button of 80 in a table of 320 the limit is 160. A drag of 50 to the left opens a
    // closed row by 50, and 30 to the right takes an open one from 80 to 50. The row does not move
    // right of its place.
    const qreal limit = qMax(m_swipeCell->deleteButtonWidth() * 1.5, width() / 2);
    m_swipeCell->setSwipeOffset(qBound<qreal>(0, m_swipeBase - delta.x(), limit));
}

void TableView::swipeEnded(const QPointF &, const QPointF &velocity)
{
    TableViewCell *cell = m_swipeCell;
    m_swipeCell = nullptr;
    if (!cell)
        return;
    const qreal revealed = cell->swipeOffset();
    // A fast release goes by its direction, a slow one by whether more than half the button shows.
    // With a button of 80 a slow release at 30 closes and one at 50 opens, while a velocity of
    // -400 opens even at 30.
    const bool reveal = velocity.x() < -kSwipeRevealSpeed ||
                        (velocity.x() <= kSwipeRevealSpeed && revealed > cell->deleteButtonWidth() / 2);
    const IndexPath indexPath = indexPathForCell(cell);
    // The path is invalid when the row went away during the swipe; there is then nothing to
    // confirm, and the cell slides shut.
    if (reveal && indexPath.isValid()) {
        m_confirmingCell = nullptr;
        showDeleteConfirmation(cell, indexPath, true);
    } else {
        if (cell == m_confirmingCell)
            m_confirmingCell = nullptr;
        animateSwipe(cell, 0, true);
    }
}

// Runs when the delete button is pressed. The row is looked up from the cell and the permission is
// asked for again, as both may have changed since the button appeared.
void TableView::commitDelete(TableViewCell *cell)
{
    const IndexPath indexPath = indexPathForCell(cell);
    if (m_confirmingCell == cell)
        m_confirmingCell = nullptr;
    m_swallowTap = false;
    if (!indexPath.isValid() || !canDeleteRow(indexPath))
        return;
    // The data source may change the table within the call, which can let go of the cell or delete
    // it.
    QPointer<TableViewCell> guard(cell);
    m_dataSource->tableViewCommitEditingStyle(this, TableViewCell::EditingStyle::Delete, indexPath);
    // The row stays when the data source kept it; its button goes away.
    if (guard && guard->swipeOffset() > 0)
        animateSwipe(guard, 0, true);
}

// ---- batch updates ----

void TableView::beginUpdates()
{
    // Batches may nest; changes are applied when the depth is back at 0, and an endUpdates too
    // many does not take it below.
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth == 0)
        applyUpdates();
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    m_updates.insertRows(indexPaths);
    addUpdate(animation);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    m_updates.deleteRows(indexPaths);
    addUpdate(animation);
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    m_updates.reloadRows(indexPaths);
    addUpdate(animation);
}

void TableView::insertSections(const QList<int> &sections, RowAnimation animation)
{
    m_updates.insertSections(sections);
    addUpdate(animation);
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation animation)
{
    m_updates.deleteSections(sections);
    addUpdate(animation);
}

void TableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    m_updates.reloadSections(sections);
    addUpdate(animation);
}

// One animated change makes the whole batch animated. Outside a batch the change is applied at
// once, so the data source must already hold it when the method is called.
void TableView::addUpdate(RowAnimation animation)
{
    m_updatesAnimated |= animation != RowAnimation::None;
    if (m_updateDepth == 0)
        applyUpdates();
}

// Moves from the old model to the new one and keeps the cells and heights of the rows that stay.
// m_layout still describes the old state up to buildModel, while the data source must already
// describe the new one.
void TableView::applyUpdates()
{
    // The batch is taken out before anything is called, so that changes made from within those
    // calls start a batch of their own and are not lost.
    const layout::TableUpdate updates = m_updates;
    const bool animated = m_updatesAnimated;
    m_updates = layout::TableUpdate();
    m_updatesAnimated = false;
    if (updates.isEmpty())
        return;
    // There is no earlier model to carry over, so a plain load does.
    if (!m_loaded || !m_dataSource) {
        reloadData();
        return;
    }
    const std::vector<int> oldCounts = m_layout.rowCounts();
    int newSectionCount = 1;
    if (answers(m_dataSource, DelegateOperation::NumberOfSections))
        newSectionCount = qMax(0, m_dataSource->numberOfSectionsInTableView(this));
    std::vector<int> newCounts;
    for (int section = 0; section < newSectionCount; ++section)
        newCounts.push_back(qMax(0, m_dataSource->tableViewNumberOfRowsInSection(this, section)));
    // The counts before, the changes and the counts after must agree: 10 rows less 2 deleted plus
    // 1 inserted must be 9. If they do not, rows cannot be matched, and a full reload brings the
    // table back in line.
    const QString problem = updates.problem(oldCounts, newCounts);
    if (!problem.isEmpty()) {
        qWarning().noquote() << "TableView: invalid update:" << problem << "- reloading the whole table";
        reloadData();
        return;
    }
    // Gives the new path of an old row, invalid if it was deleted: with row 1 of five deleted, row
    // 3 becomes row 2.
    const auto map = updates.newIndexPaths(int(oldCounts.size()));
    // The rows that stay keep their heights where the batch puts them; only the inserted and reloaded
    // ones are measured (a burst appended to a long list costs the burst, not the list).
    KnownHeights known(newCounts.size());
    for (size_t section = 0; section < newCounts.size(); ++section)
        known[section].resize(size_t(newCounts[section]));
    for (int section = 0; section < int(oldCounts.size()); ++section)
        for (int row = 0; row < oldCounts[size_t(section)]; ++row) {
            const IndexPath from(section, row);
            const IndexPath to = map(from);
            if (!to.isValid() || updates.reloads(from) || size_t(to.section()) >= known.size() ||
                size_t(to.row()) >= known[size_t(to.section())].size())
                continue;
            // Must be read before buildModel clears the layout. Entries left empty are the rows
            // that the delegate is asked about.
            known[size_t(to.section())][size_t(to.row())] = m_layout.rectForRowAtIndexPath(from).height();
        }

    hideDeleteConfirmation(false);
    QMap<IndexPath, TableViewCell *> cells;
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        const IndexPath to = map(it.key());
        // A reloaded row gives up its cell although it stays, so that layoutVisible asks the data
        // source for it again.
        if (!to.isValid() || updates.reloads(it.key()))
            recycleCell(it.value(), it.key());
        else
            cells.insert(to, it.value());
    }
    m_visibleCells = cells;
    // Idle cells are renumbered after the loop above, which may have added cells under their old
    // paths; done earlier, those would keep the wrong number.
    QHash<IndexPath, QPointer<TableViewCell>> idle;
    for (auto it = m_idleCells.cbegin(); it != m_idleCells.cend(); ++it)
        if (const IndexPath to = map(it.key()); to.isValid() && it.value())
            idle.insert(to, it.value());
    m_idleCells = idle;
    // The selection follows its row to the new place and becomes invalid when the row was deleted.
    // The chosen rows are not carried over.
    m_selected = map(m_selected);
    clearChosen();
    m_pressed = IndexPath();
    retireSupplementaryViews();
    buildModel(known);
    placeTableViews();
    // A shorter table would otherwise stay scrolled beyond its end; during a drag the offset is
    // left to the finger.
    if (!isDragging() && contentOffset().y() > maximumContentOffset().y())
        setContentOffset(QPointF(contentOffset().x(), maximumContentOffset().y()));
    // Both ways run the same layout pass; a table that is not visible has nothing to animate and
    // is laid out directly.
    if (animated && Animation::isEnabled() && isVisible())
        Animation::animate(0.3, [this] { layoutVisible(); });
    else
        layoutVisible();
}

} // namespace platform::ui
