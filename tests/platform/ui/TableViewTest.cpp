#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

#include "Finger.h"
#include "platform/ui/TableView.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::ui::DelegateOperation;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

using scenario_cases::PrintTo;

// A list of texts in sections that is both data source and delegate, and records what it was told.
class ListSource : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate
{
public:
    QList<QStringList> sections;
    QStringList headerTitles;
    QStringList indexTitles;
    int indexOffset = 0; // index title i jumps to section i - indexOffset
    std::function<qreal(const IndexPath &)> rowHeight;
    std::function<qreal(int)> headerHeight;
    bool editable = false;
    QString deleteTitle;
    std::optional<int> forcedRowCount;

    int cellsCreated = 0;
    int cellRequests = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deselected;
    QList<IndexPath> committed;

    static QStringList rows(int count, const QString &prefix = QStringLiteral("第%1行"))
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << prefix.arg(i);
        return texts;
    }

    // `count` sections of `rowsEach` rows, headed A, B, C and on.
    void addLetteredSections(int count, int rowsEach)
    {
        for (int i = 0; i < count; ++i) {
            sections << rows(rowsEach);
            headerTitles << QString(QChar('A' + i));
        }
    }

    bool responds(DelegateOperation op) const override
    {
        if (op == DelegateOperation::HeightForRow)
            return bool(rowHeight);
        if (op == DelegateOperation::HeightForHeader)
            return bool(headerHeight);
        return true;
    }
    int numberOfSectionsInTableView(TableView *) override { return int(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView *, int section) override
    {
        return forcedRowCount ? *forcedRowCount : int(sections.value(section).size());
    }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        ++cellRequests;
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
            ++cellsCreated;
        }
        cell->textLabel()->setText(sections.value(indexPath.section()).value(indexPath.row()));
        return cell;
    }
    QString tableViewTitleForHeaderInSection(TableView *, int section) override
    {
        return headerTitles.value(section);
    }
    QStringList sectionIndexTitlesForTableView(TableView *) override { return indexTitles; }
    int tableViewSectionForSectionIndexTitle(TableView *, const QString &, int index) override
    {
        return index - indexOffset;
    }
    bool tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &) override { return editable; }
    void tableViewCommitEditingStyle(TableView *table, TableViewCell::EditingStyle,
                                     const IndexPath &path) override
    {
        committed << path;
        sections[path.section()].removeAt(path.row());
        table->deleteRowsAtIndexPaths({path}, TableView::RowAnimation::Fade);
    }
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        return rowHeight(path);
    }
    std::optional<qreal> tableViewHeightForHeaderInSection(TableView *, int section) override
    {
        return headerHeight(section);
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected << path; }
    void tableViewDidDeselectRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        deselected << path;
    }
    QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView *,
                                                                       const IndexPath &) override
    {
        return deleteTitle;
    }
};

// A phone-sized window with a full-screen table in it, shown offscreen.
class TableFixture : public ::testing::Test
{
protected:
    void show(TableView::Style style = TableView::Style::Plain, qreal tableHeaderHeight = 0)
    {
        window = std::make_unique<View>(QRectF(0, 0, 375, 667));
        table = new TableView(QRectF(0, 0, 375, 667), style);
        window->addSubview(table);
        if (tableHeaderHeight > 0)
            table->setTableHeaderView(new View(QRectF(0, 0, 375, tableHeaderHeight)));
        table->setDataSource(&source);
        table->setDelegate(&source);
        table->reloadData();
        window->show();
        support::pumpEvents();
        finger = std::make_unique<testing_ui::Finger>(window.get());
    }

    QPointF centerOfRow(const IndexPath &path) const
    {
        return table->rectForRowAtIndexPath(path).center() - table->contentOffset();
    }

    // Every row in view has a cell that shows that row's text at that row's place, and nothing else.
    void expectVisibleCellsMatchData() const
    {
        const QList<IndexPath> paths = table->indexPathsForVisibleRows();
        const QList<IndexPath> expected =
            table->indexPathsForRowsInRect(QRectF(table->contentOffset(), table->size()));
        EXPECT_EQ(paths, expected);
        for (const IndexPath &path : paths) {
            TableViewCell *cell = table->cellForRowAtIndexPath(path);
            ASSERT_NE(cell, nullptr) << path.row();
            EXPECT_EQ(cell->textLabel()->text(), source.sections.value(path.section()).value(path.row()))
                << "row " << path.row() << " of section " << path.section();
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(path));
            EXPECT_TRUE(cell->isVisible());
        }
        for (int section = 0; section < source.sections.size(); ++section)
            EXPECT_EQ(table->numberOfRowsInSection(section), source.sections.at(section).size());
    }

    ListSource source;
    std::unique_ptr<View> window;
    TableView *table = nullptr;
    std::unique_ptr<testing_ui::Finger> finger;
};

} // namespace

namespace {

// Rows with a text on the left and a detail on the right, filled by the data source.
class DetailSource : public platform::ui::TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 2; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("detail"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("detail"));
        cell->textLabel()->setText(QStringLiteral("检查更新"));
        cell->detailTextLabel()->setText(indexPath.row() == 0 ? QStringLiteral("当前版本 V1.0.0")
                                                              : QString());
        return cell;
    }
};

} // namespace

// A cell filled by the data source is laid out for what it was given, at every table width: a new
// cell is as wide as a 320-point table already, so a table that only laid out cells whose size
// changed left the detail text of every row on such a phone at no width at all.
TEST(TableCellFillTest, FilledCellsAreLaidOutAtEveryWidth)
{
    for (const qreal width : {320.0, 375.0}) {
        DetailSource source;
        View window(QRectF(0, 0, width, 200));
        auto *table = new TableView(QRectF(0, 0, width, 200), TableView::Style::Plain);
        window.addSubview(table);
        table->setDataSource(&source);
        table->reloadData();
        window.show();
        support::pumpEvents();
        TableViewCell *cell = table->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(cell, nullptr);
        const QRectF detail = cell->detailTextLabel()->frame();
        EXPECT_GE(detail.width(), cell->detailTextLabel()->sizeThatFits(QSizeF(1e6, 0)).width() - 0.5)
            << width;
        EXPECT_LE(detail.right(), cell->contentView()->width()) << width;
        EXPECT_LE(cell->textLabel()->frame().right(), detail.left()) << width;
    }
}

// A plain table whose footer opens with a line of its own leaves the last row's foot to it; every other
// row keeps its separator, and a grouped table still closes its group with a line and opens it with
// one, unless the group opens at the table's very top, under whatever line lies above the table.
struct TableSeparatorCase
{
    const char *name;
    TableView::Style style;
    bool lastHidden;
    // The height of the first section's header; below zero, the table's own.
    qreal headerHeight;
    bool lastDrawsLine;
    bool firstDrawsTopLine;
};

void PrintTo(const TableSeparatorCase &separatorCase, std::ostream *os)
{
    *os << separatorCase.name;
}

class TableSeparatorTest : public ::testing::TestWithParam<TableSeparatorCase>
{
};

TEST_P(TableSeparatorTest, LinesAtTheEndsOfTheRows)
{
    const TableSeparatorCase &c = GetParam();
    DetailSource source;
    View window(QRectF(0, 0, 320, 300));
    auto *table = new TableView(QRectF(0, 0, 320, 300), c.style);
    window.addSubview(table);
    table->setLastSeparatorHidden(c.lastHidden);
    if (c.headerHeight >= 0)
        table->setSectionHeaderHeight(c.headerHeight);
    table->setDataSource(&source);
    table->reloadData();
    window.show();
    support::pumpEvents();
    TableViewCell *first = table->cellForRowAtIndexPath({0, 0});
    TableViewCell *last = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(first->separatorRect().isEmpty());
    EXPECT_EQ(!last->separatorRect().isEmpty(), c.lastDrawsLine);
    EXPECT_EQ(!first->topSeparatorRect().isEmpty(), c.firstDrawsTopLine);
    EXPECT_TRUE(last->topSeparatorRect().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableSeparatorTest,
    ::testing::Values(
        TableSeparatorCase{"PlainLeavingItsFoot", TableView::Style::Plain, true, -1, false, false},
        TableSeparatorCase{"Plain", TableView::Style::Plain, false, -1, true, false},
        TableSeparatorCase{"Grouped", TableView::Style::Grouped, true, -1, true, true},
        TableSeparatorCase{"GroupedAtTheTopEdge", TableView::Style::Grouped, false, 0.5, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Scrolling a 10,000-row list from top to bottom a screen at a time keeps only a screenful of cells
// alive and hands the same cells out again; a leak in the reuse pool or a cell made per row shows as a
// growing count, and a reused cell left with its old text shows as a mismatch.
TEST_F(TableFixture, ReuseKeepsLiveCellsToAScreenful)
{
    source.sections = {ListSource::rows(10000)};
    show();
    const int screenful = int(std::ceil(667.0 / 44)) + 1;
    int mostLive = 0;
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0;; y = qMin(y + 667, bottom)) {
        table->setContentOffset(QPointF(0, y));
        mostLive = qMax(mostLive, int(table->findChildren<TableViewCell *>().size()));
        expectVisibleCellsMatchData();
        if (y >= bottom)
            break;
    }
    EXPECT_EQ(table->contentSize().height(), 10000 * 44);
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(IndexPath(0, 9999)));
    EXPECT_LE(mostLive, screenful + 1);
    EXPECT_LE(source.cellsCreated, screenful + 1);
    EXPECT_GT(source.cellRequests, 10 * screenful);
}

namespace {

// Counts the events of the given types delivered anywhere in the application.
class DeliveredEventCounter : public QObject
{
public:
    explicit DeliveredEventCounter(QSet<QEvent::Type> types) : m_types(std::move(types))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_types.contains(event->type()))
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QEvent::Type> m_types;
};

} // namespace

// A row scrolled into view reuses a cell that scrolled out: the cell is not hidden and shown again, and
// its layout is not a posted call of its own, each of which would post an event per cell (and per child)
// and wake the event loop for it: most of what a scroll cost.
TEST_F(TableFixture, AScrolledScreenPostsNoEventPerCell)
{
    source.sections = {ListSource::rows(2000)};
    show();
    DeliveredEventCounter posted({QEvent::UpdateLater, QEvent::MetaCall, QEvent::ShowToParent});
    constexpr int kScreens = 20;
    for (int screen = 1; screen <= kScreens; ++screen) {
        table->setContentOffset(QPointF(0, screen * 667));
        support::pumpEvents();
        expectVisibleCellsMatchData();
    }
    EXPECT_LE(posted.count, 2 * kScreens);
}

// A pass that lets cells go and takes fewer again hides the rest: a list reloaded shorter shows no
// cell of a row it no longer has.
TEST_F(TableFixture, CellsNotTakenAgainAreHidden)
{
    source.sections = {ListSource::rows(100)};
    show();
    table->setContentOffset(QPointF(0, 44 * 20));
    source.sections = {ListSource::rows(3)};
    table->reloadData();
    support::pumpEvents();
    expectVisibleCellsMatchData();
    int shown = 0;
    for (TableViewCell *cell : table->findChildren<TableViewCell *>())
        shown += cell->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

struct PlacementCase
{
    const char *name;
    TableView::Style style;
    qreal tableHeaderHeight;
    QList<int> rowsPerSection;
    QStringList headerTitles;
    std::function<qreal(const IndexPath &)> rowHeight;
    std::function<qreal(int)> headerHeight;
    IndexPath row;
    qreal expectedY;
    qreal expectedHeight;
};

class TableRowPlacementTest : public TableFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

// Rows land at the sum of everything above them: the table header, section headers and footers by
// style, and every row height the delegate gives; the cell shown for the row sits exactly there and a
// point in it finds the row again.
TEST_P(TableRowPlacementTest, RowLandsAtItsOffset)
{
    const PlacementCase &c = GetParam();
    for (int i = 0; i < c.rowsPerSection.size(); ++i)
        source.sections << ListSource::rows(c.rowsPerSection.at(i),
                                            QStringLiteral("%1-") + QString::number(i));
    source.headerTitles = c.headerTitles;
    source.rowHeight = c.rowHeight;
    source.headerHeight = c.headerHeight;
    show(c.style, c.tableHeaderHeight);

    EXPECT_EQ(table->rectForRowAtIndexPath(c.row), QRectF(0, c.expectedY, 375, c.expectedHeight)) << c.name;
    table->scrollToRowAtIndexPath(c.row, TableView::ScrollPosition::Top, false);
    TableViewCell *cell = table->cellForRowAtIndexPath(c.row);
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_EQ(cell->frame(), QRectF(0, c.expectedY, 375, c.expectedHeight)) << c.name;
    EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, c.expectedY + c.expectedHeight / 2)), c.row)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableRowPlacementTest,
    ::testing::Values(
        PlacementCase{
            "uniform rows", TableView::Style::Plain, 0, {20}, {}, {}, {}, IndexPath(0, 10), 440, 44},
        PlacementCase{"mixed heights",
                      TableView::Style::Plain,
                      0,
                      {5},
                      {},
                      [](const IndexPath &p) { return 30.0 + 20 * p.row(); },
                      {},
                      IndexPath(0, 3),
                      150,
                      90},
        PlacementCase{"titled plain sections",
                      TableView::Style::Plain,
                      0,
                      {3, 3, 3},
                      {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                      {},
                      {},
                      IndexPath(2, 1),
                      374,
                      44},
        PlacementCase{"untitled plain section has no header",
                      TableView::Style::Plain,
                      0,
                      {3, 3},
                      {QString(), QStringLiteral("二")},
                      {},
                      {},
                      IndexPath(1, 0),
                      154,
                      44},
        PlacementCase{"grouped sections are spaced",
                      TableView::Style::Grouped,
                      0,
                      {2, 2},
                      {},
                      {},
                      {},
                      IndexPath(1, 1),
                      212,
                      44},
        PlacementCase{"table header and delegate header heights",
                      TableView::Style::Plain,
                      100,
                      {3, 2},
                      {},
                      {},
                      [](int section) { return section == 1 ? 40.0 : 0.0; },
                      IndexPath(1, 0),
                      272,
                      44},
        PlacementCase{"row after a hidden row",
                      TableView::Style::Plain,
                      0,
                      {3},
                      {},
                      [](const IndexPath &p) { return p.row() == 1 ? 0.0 : 44.0; },
                      {},
                      IndexPath(0, 2),
                      44,
                      44},
        PlacementCase{"deep row of a long mixed list",
                      TableView::Style::Plain,
                      0,
                      {2000},
                      {},
                      [](const IndexPath &p) { return p.row() % 3 == 0 ? 60.0 : 44.0; },
                      {},
                      IndexPath(0, 1500),
                      74000,
                      60}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// A plain table's section header stays at the top edge while its rows pass under it and is pushed up
// by the end of its section; a header that did not move would hide rows or float off its section, and
// one that let taps through would select a row the user cannot see.
TEST_F(TableFixture, PlainHeadersStickUntilPushedUp)
{
    source.sections = {ListSource::rows(10), ListSource::rows(10)};
    source.headerTitles = {QStringLiteral("甲班"), QStringLiteral("乙班")};
    show();
    table->setContentOffset(QPointF(0, 100));
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(platform::ui::frameOf(table->headerViewForSection(0)).top(), 100);

    table->setContentOffset(QPointF(0, 450));
    EXPECT_EQ(platform::ui::frameOf(table->headerViewForSection(0)).top(), 462 - 22);
    EXPECT_EQ(platform::ui::frameOf(table->headerViewForSection(1)).top(), 462);

    table->setContentOffset(QPointF(0, 500));
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(platform::ui::frameOf(table->headerViewForSection(1)).top(), 500);

    // A tap on the pinned header does not select the row passing under it.
    finger->tap(QPointF(100, 10));
    EXPECT_TRUE(source.selected.isEmpty());
    finger->tap(QPointF(100, 40));
    EXPECT_EQ(source.selected.size(), 1);
}

// Inserting and deleting rows keeps the cells of the rows that stay (moved to their new places, not
// made again), shows the new rows, and carries the selection along; a batch names deletions by old
// places and insertions by new ones.
TEST_F(TableFixture, InsertAndDeleteKeepCellsConsistent)
{
    source.sections = {ListSource::rows(30)};
    show();
    QPointer<TableViewCell> thirdRow = table->cellForRowAtIndexPath(IndexPath(0, 2));
    table->selectRowAtIndexPath(IndexPath(0, 5), false);

    source.sections[0].insert(0, QStringLiteral("新通知"));
    table->insertRowsAtIndexPaths({IndexPath(0, 0)}, TableView::RowAnimation::Automatic);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 3)), thirdRow.data());
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 6));
    expectVisibleCellsMatchData();

    source.sections[0].removeAt(4);
    source.sections[0].removeAt(1);
    table->deleteRowsAtIndexPaths({IndexPath(0, 1), IndexPath(0, 4)});
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 4));
    expectVisibleCellsMatchData();

    table->beginUpdates();
    source.sections[0].removeAt(0);
    table->deleteRowsAtIndexPaths({IndexPath(0, 0)});
    source.sections[0].insert(2, QStringLiteral("插入的行"));
    table->insertRowsAtIndexPaths({IndexPath(0, 2)});
    table->endUpdates();
    expectVisibleCellsMatchData();

    // Deleting the selected row clears the selection.
    const IndexPath selected = table->indexPathForSelectedRow();
    source.sections[0].removeAt(selected.row());
    table->deleteRowsAtIndexPaths({selected});
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    expectVisibleCellsMatchData();
}

struct BadUpdateCase
{
    const char *name;
    std::function<void(ListSource &, TableView &)> act;
    bool warns;
};

class TableBadUpdateTest : public TableFixture, public ::testing::WithParamInterface<BadUpdateCase>
{
};

// A data source whose counts do not add up with what it told the table gets a warning naming the
// mismatch and a full reload, never a crash or cells showing the wrong rows.
TEST_P(TableBadUpdateTest, ReloadsInsteadOfCrashing)
{
    source.sections = {ListSource::rows(20), ListSource::rows(5)};
    show();
    table->setContentOffset(QPointF(0, 200));
    support::ExpectWarning warning(QStringLiteral("TableView: invalid update"));
    GetParam().act(source, *table);
    EXPECT_EQ(warning.count(), GetParam().warns ? 1 : 0) << GetParam().name;
    expectVisibleCellsMatchData();
}

INSTANTIATE_TEST_SUITE_P(Cases, TableBadUpdateTest,
                         ::testing::Values(BadUpdateCase{"two rows added, one announced",
                                                         [](ListSource &s, TableView &t) {
                                                             s.sections[0] << QStringLiteral("甲")
                                                                           << QStringLiteral("乙");
                                                             t.insertRowsAtIndexPaths({IndexPath(0, 20)});
                                                         },
                                                         true},
                                           BadUpdateCase{"deleting a row that never was",
                                                         [](ListSource &s, TableView &t) {
                                                             s.sections[0].removeLast();
                                                             t.deleteRowsAtIndexPaths({IndexPath(0, 40)});
                                                         },
                                                         true},
                                           BadUpdateCase{"section removed without telling",
                                                         [](ListSource &s, TableView &t) {
                                                             s.sections.removeLast();
                                                             t.reloadRowsAtIndexPaths({IndexPath(0, 1)});
                                                         },
                                                         true},
                                           BadUpdateCase{"deleted section announced",
                                                         [](ListSource &s, TableView &t) {
                                                             s.sections.removeFirst();
                                                             t.deleteSections({0});
                                                         },
                                                         false}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// A negative row count is read as an empty section.
TEST_F(TableFixture, NegativeRowCountIsEmpty)
{
    source.sections = {ListSource::rows(3)};
    source.forcedRowCount = -4;
    show();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table->visibleCells().isEmpty());
}

// Taps select rows and tell the delegate, deselecting the one before; a drag that starts on a row
// scrolls and selects nothing; selection from code and a table that allows none stay silent.
TEST_F(TableFixture, SelectionCallbacks)
{
    source.sections = {ListSource::rows(50)};
    show();
    finger->tap(centerOfRow(IndexPath(0, 2)));
    EXPECT_EQ(source.selected, (QList<IndexPath>{IndexPath(0, 2)}));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isSelected());

    finger->tap(centerOfRow(IndexPath(0, 5)));
    EXPECT_EQ(source.deselected, (QList<IndexPath>{IndexPath(0, 2)}));
    EXPECT_EQ(source.selected.last(), IndexPath(0, 5));
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 2))->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 5));

    const QPointF start = centerOfRow(IndexPath(0, 7));
    finger->drag(start, start - QPointF(0, 200));
    EXPECT_EQ(source.selected.size(), 2);
    EXPECT_GT(table->contentOffset().y(), 100);
    for (TableViewCell *cell : table->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());

    table->selectRowAtIndexPath(IndexPath(0, 9), false);
    table->deselectRowAtIndexPath(IndexPath(0, 9), true);
    EXPECT_EQ(source.selected.size(), 2);
    EXPECT_EQ(source.deselected.size(), 1);
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    table->setAllowsSelection(false);
    finger->tap(centerOfRow(table->indexPathsForVisibleRows().at(3)));
    EXPECT_EQ(source.selected.size(), 2);
}

// A swipe to the left on an editable row reveals the delete button with the delegate's title; its tap
// commits the deletion of exactly that row. Rows that cannot be edited do not slide, a short swipe
// springs back, and a tap elsewhere puts the button away without selecting anything.
TEST_F(TableFixture, SwipeToDeleteCommitsTheRow)
{
    source.sections = {ListSource::rows(20)};
    source.deleteTitle = QStringLiteral("删除");
    show();
    const qreal y = centerOfRow(IndexPath(0, 3)).y();
    finger->drag(QPointF(300, y), QPointF(150, y));
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid()) << "row is not editable";
    EXPECT_EQ(table->contentOffset().y(), 0);

    source.editable = true;
    finger->drag(QPointF(300, y), QPointF(280, y), 4, 500);
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid()) << "short swipe";

    finger->drag(QPointF(300, y), QPointF(150, y));
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), IndexPath(0, 3));
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 3));
    auto *button = cell->findChild<QWidget *>(QStringLiteral("deleteConfirmationButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());

    finger->tap(centerOfRow(IndexPath(0, 8)));
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
    EXPECT_TRUE(source.selected.isEmpty());

    finger->drag(QPointF(300, y), QPointF(150, y));
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), IndexPath(0, 3));
    const QPointF buttonCenter = button->mapTo(window.get(), QPointF(button->rect().center()));
    finger->tap(buttonCenter);
    EXPECT_EQ(source.committed, (QList<IndexPath>{IndexPath(0, 3)}));
    EXPECT_EQ(source.sections[0].size(), 19);
    EXPECT_FALSE(source.sections[0].contains(QStringLiteral("第3行")));
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
    EXPECT_TRUE(source.selected.isEmpty());
    expectVisibleCellsMatchData();
}

// In editing mode the red control of an editable row opens the same delete button.
TEST_F(TableFixture, EditingModeDeletes)
{
    source.sections = {ListSource::rows(10)};
    source.editable = true;
    show();
    table->setEditing(true);
    const qreal y = centerOfRow(IndexPath(0, 1)).y();
    finger->tap(QPointF(19, y));
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), IndexPath(0, 1));
    QWidget *button = table->cellForRowAtIndexPath(IndexPath(0, 1))
                          ->findChild<QWidget *>(QStringLiteral("deleteConfirmationButton"));
    finger->tap(button->mapTo(window.get(), QPointF(button->rect().center())));
    EXPECT_EQ(source.committed, (QList<IndexPath>{IndexPath(0, 1)}));
    EXPECT_TRUE(source.selected.isEmpty());
    expectVisibleCellsMatchData();
}

// A list for choosing several rows: in editing mode with multiple selection every row shows the round
// mark instead of the delete control (also an editable row), each tap toggles that row alone and tells
// the delegate, and leaving editing mode forgets the choice. A table that kept single selection would
// deselect the first row at the second tap.
TEST_F(TableFixture, MultipleSelectionDuringEditingTogglesRows)
{
    source.sections = {ListSource::rows(10)};
    source.editable = true;
    show();
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true);
    TableViewCell *first = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->showsSelectionMark());
    finger->tap(centerOfRow(IndexPath(0, 1)));
    finger->tap(centerOfRow(IndexPath(0, 4)));
    finger->tap(centerOfRow(IndexPath(0, 6)));
    EXPECT_EQ(source.selected, (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 4), IndexPath(0, 6)}));
    EXPECT_TRUE(source.deselected.isEmpty());
    EXPECT_TRUE(source.committed.isEmpty());
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
    EXPECT_EQ(table->indexPathsForSelectedRows(),
              (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 4), IndexPath(0, 6)}));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 1))->isSelected());

    finger->tap(centerOfRow(IndexPath(0, 4)));
    EXPECT_EQ(source.deselected, (QList<IndexPath>{IndexPath(0, 4)}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 6)}));
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 4))->isSelected());

    // From code a row joins the choice (or leaves it) without a word to the delegate.
    table->selectRowAtIndexPath(IndexPath(0, 8), false);
    EXPECT_EQ(table->indexPathsForSelectedRows(),
              (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 6), IndexPath(0, 8)}));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 8))->isSelected());
    table->deselectRowAtIndexPath(IndexPath(0, 1), false);
    EXPECT_EQ(table->indexPathsForSelectedRows(), (QList<IndexPath>{IndexPath(0, 6), IndexPath(0, 8)}));
    EXPECT_EQ(source.selected.size(), 3);
    EXPECT_EQ(source.deselected.size(), 1);

    table->setEditing(false);
    EXPECT_TRUE(table->indexPathsForSelectedRows().isEmpty());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 6))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath(0, 6))->showsSelectionMark());
    EXPECT_EQ(source.deselected.size(), 1) << "leaving editing mode tells the delegate nothing";
}

struct IndexCase
{
    const char *name;
    int indexOffset;
    int tappedTitle;
    int expectedSection; // -1: the end of the list
};

class TableSectionIndexTest : public TableFixture, public ::testing::WithParamInterface<IndexCase>
{
};

// A tap on a title of the index at the right edge brings that section's header to the top (the data
// source may map titles to sections); near the end the list stops at its last screen.
TEST_P(TableSectionIndexTest, TapJumpsToSection)
{
    const IndexCase &c = GetParam();
    source.addLetteredSections(26, 5);
    source.indexTitles = source.headerTitles;
    if (c.indexOffset > 0)
        source.indexTitles.prepend(QStringLiteral("#"));
    source.indexOffset = c.indexOffset;
    show();
    table->setContentOffset(QPointF(0, 300));
    ASSERT_EQ(table->sectionIndexTitles().size(), 26 + c.indexOffset);
    const QRectF title = table->rectForSectionIndexTitle(c.tappedTitle);
    ASSERT_TRUE(table->sectionIndexFrame().contains(title.center()));
    finger->tap(table->mapTo(window.get(), title.center()));
    const qreal expected = c.expectedSection < 0 ? table->maximumContentOffset().y()
                                                 : table->rectForSection(c.expectedSection).top();
    EXPECT_EQ(table->contentOffset().y(), expected) << c.name;
    EXPECT_TRUE(source.selected.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TableSectionIndexTest,
                         ::testing::Values(IndexCase{"first", 0, 0, 0}, IndexCase{"middle", 0, 12, 12},
                                           IndexCase{"last clamps", 0, 25, -1},
                                           IndexCase{"mapped by the data source", 1, 13, 12}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

struct IndexLineCase
{
    const char *scenario;
    TableView::Style style;
    bool index;
};

class TableIndexLineTest : public TableFixture, public ::testing::WithParamInterface<IndexLineCase>
{
};

// The column of a section index is the index's alone: the rows' lines, inset ones and the full-width
// line under a section's last row, stop where the rows' content stops, and run to the edge without an
// index. Read from the drawn picture as well as from the line's place.
TEST_P(TableIndexLineTest, RowLinesKeepOutOfTheIndexColumn)
{
    const IndexLineCase &c = GetParam();
    source.addLetteredSections(4, 3);
    if (c.index)
        source.indexTitles = source.headerTitles;
    show(c.style);
    const qreal lineEnd = c.index ? table->sectionIndexFrame().left() : table->width();
    ASSERT_GT(lineEnd, 300);
    const QImage drawn = table->grab().toImage();
    int lines = 0;
    for (TableViewCell *cell : table->visibleCells()) {
        const QRectF line =
            cell->separatorRect().translated(cell->frame().topLeft() - table->contentOffset());
        if (line.isEmpty() || line.bottom() > table->height())
            continue;
        ++lines;
        EXPECT_NEAR(line.right(), lineEnd, 0.5) << cell->textLabel()->text().toStdString();
        const int y = int(line.top());
        EXPECT_EQ(drawn.pixelColor(int(line.left()) + 40, y), table->separatorColor());
        EXPECT_EQ(drawn.pixelColor(int(lineEnd) - 2, y), table->separatorColor());
        if (c.index) {
            EXPECT_NE(drawn.pixelColor(int(lineEnd) + 3, y), table->separatorColor());
        }
    }
    EXPECT_GE(lines, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableIndexLineTest,
    ::testing::Values(IndexLineCase{"plain, no index", TableView::Style::Plain, false},
                      IndexLineCase{"plain with an index", TableView::Style::Plain, true},
                      IndexLineCase{"grouped with an index", TableView::Style::Grouped, true}));

// A reload that shortens the list, made while the view was scrolled far down, brings the view back
// within the new content and shows the new rows; a stale offset would leave an empty screen.
TEST_F(TableFixture, ReloadOfShorterListReturnsWithinContent)
{
    source.sections = {ListSource::rows(100)};
    show();
    table->setContentOffset(QPointF(0, 2000));
    source.sections = {ListSource::rows(8, QStringLiteral("新%1"))};
    table->reloadData();
    // The list got shorter than the screen: the view returns to its top and shows every row.
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(table->visibleCells().size(), 8);
    expectVisibleCellsMatchData();
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 8)), nullptr);
    EXPECT_EQ(table->indexPathForCell(table->cellForRowAtIndexPath(IndexPath(0, 7))), IndexPath(0, 7));
}

namespace {

struct BatchCase
{
    const char *name;
    // Changes the rows and tells the table, as a data source does.
    std::function<void(ListSource &, TableView &)> act;
    int measured; // row heights the update may ask for
};

void PrintTo(const BatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableBatchMeasureTest : public TableFixture, public ::testing::WithParamInterface<BatchCase>
{
};

// A batch update asks the delegate only for the rows it inserts or reloads; the rows that stay keep
// their heights at their new places, so every row lies where a whole reload puts it. Heights follow the
// row's text, so a height kept at the row's old place (or under its old index) shows as a row out of
// place. A table that measured every row again at each update (a chat taking in a burst one message at
// a time re-measured its whole history per message) fails the count.
TEST_P(TableBatchMeasureTest, MeasuresOnlyTheRowsItBrings)
{
    const BatchCase &c = GetParam();
    source.sections = {ListSource::rows(2000), ListSource::rows(30, QStringLiteral("乙%1"))};
    int measured = 0;
    source.rowHeight = [&](const IndexPath &path) -> qreal {
        ++measured;
        return 20 + 7 * (source.sections.value(path.section()).value(path.row()).size() % 5);
    };
    show();
    table->setContentOffset(QPointF(0, 1500));
    const qint64 reloadsBefore = table->wholeReloads();
    const qint64 countedBefore = table->rowsMeasured();
    measured = 0;

    c.act(source, *table);

    EXPECT_EQ(measured, c.measured);
    EXPECT_EQ(table->rowsMeasured() - countedBefore, c.measured) << "the table's own count";
    EXPECT_EQ(table->wholeReloads(), reloadsBefore) << "the table was rebuilt";
    expectVisibleCellsMatchData();
    QList<QRectF> placed;
    for (int section = 0; section < source.sections.size(); ++section)
        for (int row = 0; row < source.sections[section].size(); ++row)
            placed << table->rectForRowAtIndexPath(IndexPath(section, row));
    table->reloadData();
    int row = 0;
    for (int section = 0; section < source.sections.size(); ++section)
        for (int r = 0; r < source.sections[section].size(); ++r, ++row)
            ASSERT_EQ(placed.value(row), table->rectForRowAtIndexPath(IndexPath(section, r)))
                << "section " << section << " row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableBatchMeasureTest,
    ::testing::Values(
        BatchCase{"AppendedAtTheEnd",
                  [](ListSource &s, TableView &t) {
                      QList<IndexPath> paths;
                      for (int i = 0; i < 40; ++i) {
                          s.sections[0] << QStringLiteral("新消息%1").arg(QString(i % 4, QLatin1Char('x')));
                          paths << IndexPath(0, int(s.sections[0].size()) - 1);
                      }
                      t.insertRowsAtIndexPaths(paths);
                  },
                  40},
        BatchCase{"InsertedAtTheTop",
                  [](ListSource &s, TableView &t) {
                      s.sections[0].insert(0, QStringLiteral("置顶通知"));
                      s.sections[0].insert(0, QStringLiteral("更早的"));
                      t.insertRowsAtIndexPaths({IndexPath(0, 0), IndexPath(0, 1)});
                  },
                  2},
        BatchCase{"DeletedAndInsertedInOneBatch",
                  [](ListSource &s, TableView &t) {
                      t.beginUpdates();
                      s.sections[0].removeAt(10);
                      s.sections[0].removeAt(3);
                      t.deleteRowsAtIndexPaths({IndexPath(0, 3), IndexPath(0, 10)});
                      s.sections[0].insert(5, QStringLiteral("插入"));
                      t.insertRowsAtIndexPaths({IndexPath(0, 5)});
                      s.sections[1].removeFirst();
                      t.deleteRowsAtIndexPaths({IndexPath(1, 0)});
                      t.endUpdates();
                  },
                  1},
        BatchCase{"OneRowReloaded",
                  [](ListSource &s, TableView &t) {
                      s.sections[0][1200] = QStringLiteral("已读");
                      t.reloadRowsAtIndexPaths({IndexPath(0, 1200)});
                  },
                  1},
        BatchCase{"SectionInsertedAbove",
                  [](ListSource &s, TableView &t) {
                      s.sections.insert(0, ListSource::rows(3, QStringLiteral("甲%1")));
                      t.insertSections({0});
                  },
                  3}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
