#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include "platform/layout/TableLayout.h"
#include "platform/layout/TableUpdate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

class TableView;

// Supplies a table's rows. The counts and the cells are required; the rest is optional and asked for
// only after responds(). Not owned by the table.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual bool responds(DelegateOperation) const { return true; }

    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView *tableView, int section) = 0;
    // Usually a cell from TableView::dequeueReusableCellWithIdentifier, else a new one; the table
    // takes it as its child.
    virtual TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView,
                                                          const IndexPath &indexPath) = 0;
    virtual QString tableViewTitleForHeaderInSection(TableView *, int) { return QString(); }
    virtual QString tableViewTitleForFooterInSection(TableView *, int) { return QString(); }
    // Titles of the index down the right edge (an alphabetical list); none by default.
    virtual QStringList sectionIndexTitlesForTableView(TableView *) { return {}; }
    virtual int tableViewSectionForSectionIndexTitle(TableView *, const QString &title, int index)
    {
        Q_UNUSED(title);
        return index;
    }
    // A row can be deleted (swipe, editing mode) only when this answers true.
    virtual bool tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    // The user confirmed a deletion; the data source removes the row and calls deleteRowsAtIndexPaths.
    virtual void tableViewCommitEditingStyle(TableView *, TableViewCell::EditingStyle, const IndexPath &) {}
};

// Told what the user does with a table, and asked for heights and section views. Everything is
// optional; a height that is not answered (std::nullopt) falls back to the table's property.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return {};
    }
    virtual std::optional<qreal> tableViewHeightForHeaderInSection(TableView *, int) { return {}; }
    virtual std::optional<qreal> tableViewHeightForFooterInSection(TableView *, int) { return {}; }
    // A view for a section's header or footer instead of its title. The table shows it while the section
    // is in view and deletes it when it stops using it (a later call for the section answers another).
    virtual QWidget *tableViewViewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual QWidget *tableViewViewForFooterInSection(TableView *, int) { return nullptr; }
    virtual void tableViewWillDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual TableViewCell::EditingStyle tableViewEditingStyleForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return TableViewCell::EditingStyle::Delete;
    }
    // Empty keeps the table's deleteConfirmationTitle().
    virtual QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return QString();
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *, const IndexPath &) {}
};

// A scrolling list of rows in sections. Only the rows in view have cells (cells that scroll away are
// kept for reuse), so a list of ten thousand rows costs a screenful of cells; heights are asked for
// every row at each reload so positions are exact, and for the rows a batch update inserts or reloads. Plain
// tables pin each section's header to the top while its rows pass under it; grouped tables show sections as
// blocks on a grey background.
class TableView : public ScrollView
{
    Q_OBJECT

public:
    using Style = layout::TableLayout::Style;
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    TableView(const QRectF &frame, Style style, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate *delegate);

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);
    qreal sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(qreal height);

    // Views above the first section and below the last; they take the table's width and keep their
    // height. The table owns them; setting another deletes the old one.
    QWidget *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget *view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    QMarginsF separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMarginsF &inset);
    // Whether the last row of a plain table leaves its foot to what follows it: a footer that opens
    // with a line of its own would otherwise show two lines there.
    bool lastSeparatorHidden() const { return m_lastSeparatorHidden; }
    void setLastSeparatorHidden(bool hidden);
    QColor sectionIndexColor() const { return m_sectionIndexColor; }
    void setSectionIndexColor(const QColor &color);
    QString deleteConfirmationTitle() const { return m_deleteTitle; }
    void setDeleteConfirmationTitle(const QString &title) { m_deleteTitle = title; }

    // A cell set aside under the identifier, reset by prepareForReuse, or null when none is free.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    // Asks the data source for everything again; the selection is cleared.
    void reloadData();
    void reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths,
                                RowAnimation animation = RowAnimation::None);
    void reloadSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    // Row and section changes the data source has already made. Inside beginUpdates/endUpdates, deletions
    // and reloads name the old places and insertions the new ones, as on a phone. Counts that do not add
    // up are reported with a warning and answered by a full reload.
    void insertRowsAtIndexPaths(const QList<IndexPath> &indexPaths,
                                RowAnimation animation = RowAnimation::None);
    void deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths,
                                RowAnimation animation = RowAnimation::None);
    void insertSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    void deleteSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    // Outside beginUpdates/endUpdates each change above is applied at once. Applying a batch asks the
    // delegate for the heights of the inserted and reloaded rows only: the rows that stay keep theirs.
    void beginUpdates();
    void endUpdates();

    // What the table has done since it was made, so that callers can see what an update costs: the row
    // heights it asked its delegate for, and its whole reloads.
    qint64 rowsMeasured() const { return m_rowsMeasured; }
    qint64 wholeReloads() const { return m_wholeReloads; }

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // Geometry in content coordinates.
    QRectF rectForSection(int section) const;
    QRectF rectForHeaderInSection(int section) const;
    QRectF rectForFooterInSection(int section) const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForRowAtPoint(const QPointF &point) const;
    QList<IndexPath> indexPathsForRowsInRect(const QRectF &rect) const;

    // The cell showing the row, or null when the row is not in view.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The header or footer view shown for the section now, or null.
    QWidget *headerViewForSection(int section) const;
    QWidget *footerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    void scrollToSection(int section, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    // In editing mode every row shows a round mark instead of the delete control, and a tap toggles
    // the row's selection (the delegate hears of each select and deselect) without touching the other
    // rows. Leaving editing mode, a reload or a batch update clears these selections silently.
    bool allowsMultipleSelectionDuringEditing() const { return m_allowsMultipleSelectionDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    // The selected rows in the order they were chosen: the multiple selection while it applies, else
    // the one selected row, if any.
    QList<IndexPath> indexPathsForSelectedRows() const;
    // Selection from code tells the delegate nothing, as on a phone.
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated,
                              ScrollPosition position = ScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // The row whose delete button shows (after a swipe or the editing control), or none.
    IndexPath indexPathShowingDeleteConfirmation() const;
    void hideDeleteConfirmation(bool animated = true);

    // Titles of the section index as shown now, and the index's frame in the table's own coordinates.
    QStringList sectionIndexTitles() const { return m_indexTitles; }
    QRectF sectionIndexFrame() const;
    QRectF rectForSectionIndexTitle(int index) const;

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    bool shouldBeginSwipe(const QPointF &start, const QPointF &delta) override;
    void swipeMoved(const QPointF &delta) override;
    void swipeEnded(const QPointF &delta, const QPointF &velocity) override;
    void touchBegan(QWidget *target, const QPointF &contentPosition) override;
    void touchesCancelled() override;
    bool allowsDragFrom(QWidget *target) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class SectionIndexView;
    class HeaderFooterView;
    friend class SectionIndexView;

    struct SectionTitles
    {
        QString header;
        QString footer;
    };
    enum class Supplementary { Header, Footer };

    void setUpTable();
    // The heights known for the rows of each section (none: ask the delegate).
    using KnownHeights = std::vector<std::vector<std::optional<qreal>>>;
    void ensureLoaded() const;
    void buildModel(const KnownHeights &known = {});
    void appendSection(int section, const std::vector<std::optional<qreal>> *known);
    // The geometry, placed below the table header view and across the table's width as they are now.
    const layout::TableLayout &placedLayout() const;
    void layoutVisible();
    void layoutSupplementary(Supplementary kind, const QList<int> &sections);
    QWidget *supplementaryView(Supplementary kind, int section);
    void retireSupplementaryViews();
    void placeCell(TableViewCell *cell, const IndexPath &indexPath);
    TableViewCell *obtainCell(const IndexPath &indexPath);
    void recycleCell(TableViewCell *cell, const IndexPath &indexPath);
    void beginRecycling();
    void endRecycling();
    void applyUpdates();
    void addUpdate(RowAnimation animation);
    qreal headerOffset() const;
    bool canDeleteRow(const IndexPath &indexPath) const;
    void updateCellEditing(TableViewCell *cell, const IndexPath &indexPath);
    void showDeleteConfirmation(TableViewCell *cell, const IndexPath &indexPath, bool animated);
    void animateSwipe(TableViewCell *cell, qreal to, bool animated);
    void commitDelete(TableViewCell *cell);
    void selectRowByUser(const IndexPath &indexPath);
    bool choosesMultiple() const { return m_editing && m_allowsMultipleSelectionDuringEditing; }
    void toggleChosenByUser(const IndexPath &indexPath);
    void clearChosen();
    void jumpToIndexTitle(int index);
    // The index column's width, measured once per change of its titles: every placed cell reserves it,
    // and shaping the titles again for each of them cost more than the rows themselves.
    qreal indexWidth() const { return m_indexWidth; }
    static qreal measureIndexWidth(const QStringList &titles);
    void placeTableViews();

    Style m_style;
    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    qreal m_rowHeight = 44;
    qreal m_sectionHeaderHeight;
    qreal m_sectionFooterHeight;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor;
    QMarginsF m_separatorInset;
    bool m_lastSeparatorHidden = false;
    QColor m_sectionIndexColor;
    QString m_deleteTitle;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_allowsMultipleSelectionDuringEditing = false;
    QList<IndexPath> m_chosen; // the multiple selection in editing mode
    bool m_editing = false;

    bool m_loaded = false;
    bool m_layingOut = false;
    mutable layout::TableLayout m_layout;
    std::vector<SectionTitles> m_sectionTitles;
    QStringList m_indexTitles;
    qreal m_indexWidth = 0;
    SectionIndexView *m_indexView = nullptr;

    QMap<IndexPath, TableViewCell *> m_visibleCells;
    QHash<QString, QList<TableViewCell *>> m_reusePool;
    // Cells let go during a pass of layout and still shown: hidden when the pass ends, unless the pass
    // took them again for other rows.
    int m_recyclingPasses = 0;
    QList<QPointer<TableViewCell>> m_recycledShown;
    // Cells without a reuse identifier that scrolled away, by row: the data source may hand them out
    // again (a fixed form keeps its cells); a new cell for the row replaces the old one.
    QHash<IndexPath, QPointer<TableViewCell>> m_idleCells;
    QHash<int, QPointer<QWidget>> m_headerViews;
    QHash<int, QPointer<QWidget>> m_footerViews;
    QHash<int, QPointer<QWidget>> m_staleHeaderViews;
    QHash<int, QPointer<QWidget>> m_staleFooterViews;
    QList<HeaderFooterView *> m_titleViewPool;

    IndexPath m_selected;
    IndexPath m_pressed;
    bool m_swallowTap = false;
    QPointer<TableViewCell> m_swipeCell;
    qreal m_swipeBase = 0;
    QPointer<TableViewCell> m_confirmingCell;

    int m_updateDepth = 0;
    layout::TableUpdate m_updates;
    bool m_updatesAnimated = false;

    qint64 m_rowsMeasured = 0;
    qint64 m_wholeReloads = 0;
};

} // namespace platform::ui
