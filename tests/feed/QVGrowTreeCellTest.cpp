#include <algorithm>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "class/ClassScreenFixture.h"
#include "core/QVTextMeasurer.h"
#include "core/feed/QVGrowRecordLayout.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeCellDelegate.h"
#include "feed/QVGrowTreeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

using platform::ui::IndexPath;
using scenario_cases::PrintTo;

struct Presses : QVGrowTreeCellDelegate
{
    void growCellOpenLabelPressedWithState(QVGrowTreeCell *, bool opened) override { states << opened; }
    void growMoreButtonPressedInCell(QVGrowTreeCell *) override { ++more; }
    QList<bool> states;
    int more = 0;
};

struct FillCase
{
    const char *scenario;
    bool summary;
    int pictures;
    QStringList labels;
    int userType;
};

class GrowTreeCellTest : public class_test::ClassScreenFixture, public ::testing::WithParamInterface<FillCase>
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 17));
    }
    void TearDown() override
    {
        QVTextMeasurer::resetCurrent();
        ClassScreenFixture::TearDown();
    }
    platform::DateFormatter formatter{QStringLiteral("yyyy年MM月dd日 HH:mm")};

    // The parent's growth timeline, shown with the seed's 18 records (null when they never came).
    QVGrowContnetViewController *openParentTimeline()
    {
        signIn("13800000002", 1);
        auto *page = new QVGrowTreeViewController();
        page->setTitle(QStringLiteral("成长记录"));
        show(page);
        QVGrowContnetViewController *timeline = page->growContentVCs().at(0);
        if (!support::pumpUntil([&] { return timeline->timeline().recordCount() == 18; }))
            return nullptr;
        support::pumpEvents();
        return timeline;
    }
};

QVariantMap growRecord(bool summary, int pictures, const QStringList &labels)
{
    return {{"id", 9502},           {"schoolId", 101},
            {"studentId", 4001},    {"time", 1773477000000.0},
            {"summary", summary},   {"pic", pictures},
            {"labelNames", labels}, {"description", QString(40, QChar(0x5b66))}};
}

// One fill shows what the record holds and nothing a previous fill left: the dot red with the mark
// for a summary and white without, a grid of exactly its pictures (none without), its chips, the
// card as tall as the measures say, and "more" for teachers only.
TEST_P(GrowTreeCellTest, FillsFromTheRecordAlone)
{
    const FillCase &c = GetParam();
    platform::UserDefaults::standardUserDefaults().setInteger(c.userType,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    QVGrowTreeCell cell;
    // Filled first with the opposite record, as a reused row is.
    cell.setViewWithInfo(growRecord(!c.summary, 7 - c.pictures, {"学习", "生活", "运动", "艺术"}), formatter,
                         true);
    const QVariantMap record = growRecord(c.summary, c.pictures, c.labels);
    cell.setViewWithInfo(record, formatter, false);

    EXPECT_EQ(cell.dotView()->backgroundColor(), c.summary ? QColor(243, 0, 0) : QColor(Qt::white));
    EXPECT_EQ(cell.summaryMarkView()->isHidden(), !c.summary);
    EXPECT_EQ(cell.pictureGridView()->isHidden(), c.pictures == 0);
    EXPECT_EQ(cell.pictureUrls().size(), c.pictures);
    if (c.pictures > 0) {
        EXPECT_TRUE(cell.pictureUrls().last().endsWith(
            QStringLiteral("/student/4001/grow/9502/%1.jpg").arg(c.pictures - 1)));
    }
    QStringList chips;
    for (platform::ui::Label *chip : cell.labelChips())
        chips << chip->text();
    EXPECT_EQ(chips, c.labels);
    EXPECT_EQ(cell.cardView()->height(), QVGrowRecordLayout(record, 375, false).cardHeight());
    EXPECT_EQ(cell.contentBlockView()->height(), 34 + 12);
    EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("2026年03月14日 16:30"));
    EXPECT_EQ(cell.moreButton()->isHidden(), c.userType != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, GrowTreeCellTest,
    ::testing::Values(FillCase{"SummaryForAParent", true, 0, {}, 1},
                      FillCase{"PicturesAndLabelsForATeacher", false, 7, {"学习", "品德"}, 0},
                      FillCase{"OnePictureForAParent", false, 1, {"运动"}, 1}),
    [](const ::testing::TestParamInfo<FillCase> &info) { return std::string(info.param.scenario); });

struct MarkCase
{
    const char *scenario;
    qreal screenWidth;
    int userType;
};

class GrowSummaryMarkWidthTest : public class_test::ClassScreenFixture,
                                 public ::testing::WithParamInterface<MarkCase>
{
};

// A summary's mark stays on its card and clear of a teacher's "more" at every phone width: on a
// 320-point phone the card is narrow enough for "more" to cover a mark kept at its usual place.
TEST_P(GrowSummaryMarkWidthTest, MarkStaysClearOfMore)
{
    const MarkCase &c = GetParam();
    platform::UserDefaults::standardUserDefaults().setInteger(c.userType,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    platform::ui::Window window(QSizeF(c.screenWidth, 568));
    window.makeKeyAndVisible();
    platform::DateFormatter formatter{QStringLiteral("yyyy年MM月dd日 HH:mm")};
    QVGrowTreeCell cell;
    cell.setViewWithInfo(growRecord(true, 0, {}), formatter, false);
    const QRectF mark = cell.summaryMarkView()->frame();
    EXPECT_FALSE(cell.summaryMarkView()->isHidden());
    EXPECT_LE(mark.right(), cell.cardView()->width());
    EXPECT_GE(mark.left(), cell.timeLabel()->frame().left());
    if (!cell.moreButton()->isHidden()) {
        EXPECT_LE(mark.right(), cell.moreButton()->frame().left()) << "the mark lies under \"more\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, GrowSummaryMarkWidthTest,
                         ::testing::Values(MarkCase{"TeacherAt320", 320, 0}, MarkCase{"TeacherAt375", 375, 0},
                                           MarkCase{"ParentAt320", 320, 1}, MarkCase{"TeacherAt414", 414, 0}),
                         [](const ::testing::TestParamInfo<MarkCase> &info) {
                             return std::string(info.param.scenario);
                         });

// A row filled again keeps its views: the text, the picture tiles and the chips stay the same widgets,
// those the new record does not use are hidden, and only the pictures shown keep loading. (Views made
// anew at each fill cost a row scrolled into view most of its time, and the tiles put aside went on
// loading pictures nobody would see.)
TEST_F(GrowTreeCellTest, RefillKeepsItsViewsAndDropsHiddenLoads)
{
    struct Load
    {
        QUrl url;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Load>> loads;
    platform::ui::ImageView::setUrlLoader([&loads](const QUrl &url, std::function<void(const QImage &)>) {
        auto load = std::make_shared<Load>(Load{url});
        loads.push_back(load);
        return std::function<void()>([load] { load->cancelled = true; });
    });
    const auto loading = [&loads] {
        QStringList urls;
        for (const auto &load : loads)
            if (!load->cancelled)
                urls << load->url.toString();
        return urls;
    };
    const auto shownTiles = [](QVGrowTreeCell &cell) {
        QList<platform::ui::Button *> shown;
        for (auto *tile : cell.pictureGridView()->findChildren<platform::ui::Button *>())
            if (!tile->isHidden())
                shown << tile;
        return shown;
    };

    QVGrowTreeCell cell;
    cell.setViewWithInfo(growRecord(false, 7, {"学习", "生活", "运动"}), formatter, false);
    const platform::ui::Label *text = cell.contentLabel();
    const QList<platform::ui::Button *> tiles = shownTiles(cell);
    const QList<platform::ui::Label *> chips = cell.labelChips();
    ASSERT_EQ(tiles.size(), 7);
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(loading(), cell.pictureUrls());

    QVariantMap fewer = growRecord(true, 2, {"品德"});
    fewer.insert("id", 9503);
    cell.setViewWithInfo(fewer, formatter, false);
    EXPECT_EQ(cell.contentLabel(), text);
    EXPECT_EQ(shownTiles(cell), tiles.mid(0, 2));
    EXPECT_EQ(cell.labelChips(), chips.mid(0, 1));
    EXPECT_EQ(cell.labelChips().at(0)->text(), QStringLiteral("品德"));
    EXPECT_TRUE(chips.at(1)->isHidden());
    EXPECT_EQ(loading(), cell.pictureUrls()) << "only the record's own pictures load";

    cell.setViewWithInfo(growRecord(false, 7, {"学习", "生活", "运动"}), formatter, false);
    EXPECT_EQ(shownTiles(cell), tiles);
    EXPECT_EQ(cell.labelChips(), chips);
    EXPECT_EQ(loading(), cell.pictureUrls());
}

// The text's tap reports whether the row showed the whole text; "more" reports itself.
TEST_F(GrowTreeCellTest, ReportsPresses)
{
    Presses presses;
    QVGrowTreeCell cell;
    cell.setDelegate(&presses);
    cell.setViewWithInfo(growRecord(false, 0, {}), formatter, false);
    cell.contentLabelViewPressed();
    cell.setViewWithInfo(growRecord(false, 0, {}), formatter, true);
    cell.contentLabelViewPressed();
    cell.moreButtonPressed();
    EXPECT_EQ(presses.states, (QList<bool>{false, true}));
    EXPECT_EQ(presses.more, 1);
}

// Every row the table hands out shows its own record, also after rows were reused while scrolling
// down and back up; a row kept per position and handed back as it was would show a record that an
// earlier reuse put into it. Row heights are kept per row: a height kept per month gave every row
// of a month the first one's.
TEST_F(GrowTreeCellTest, EveryRowShowsItsOwnRecord)
{
    QVGrowContnetViewController *timeline = openParentTimeline();
    ASSERT_NE(timeline, nullptr);
    platform::ui::TableView *table = timeline->myTableView();
    EXPECT_TRUE(timeline->hasCachedHeight(0, 0));
    const auto checkVisible = [&] {
        const QList<IndexPath> rows = table->indexPathsForVisibleRows();
        EXPECT_FALSE(rows.isEmpty());
        for (const IndexPath &row : rows) {
            auto *cell = qobject_cast<QVGrowTreeCell *>(table->cellForRowAtIndexPath(row));
            ASSERT_NE(cell, nullptr);
            const QVariantMap record = timeline->timeline().recordAt(row.section(), row.row());
            EXPECT_EQ(cell->record(), record) << row.section() << "-" << row.row();
            // Its height is its own record's too, not one kept for another row of the month.
            const QVGrowRecordLayout layout(record, timeline->view()->bounds().width(),
                                            timeline->timeline().isOpened(record));
            EXPECT_NEAR(table->rectForRowAtIndexPath(row).height(), layout.rowHeight(), 0.01)
                << row.section() << "-" << row.row();
        }
    };
    checkVisible();
    const qreal bottom = table->maximumContentOffset().y();
    ASSERT_GT(bottom, table->height()) << "the rows should fill more than a screen";
    for (qreal y = 0; y <= bottom; y += 150) {
        table->setContentOffset(QPointF(0, y));
        support::pumpEvents();
        checkVisible();
    }
    for (qreal y = bottom; y >= 0; y -= 150) {
        table->setContentOffset(QPointF(0, y));
        support::pumpEvents();
        checkVisible();
    }
}

// The time line stays under every row, however far the list scrolls: a row the table brought in went
// below the line, and the line crossed the row's dot (a summary's red dot among them).
TEST_F(GrowTreeCellTest, TimeLineStaysUnderTheRows)
{
    QVGrowContnetViewController *timeline = openParentTimeline();
    ASSERT_NE(timeline, nullptr);
    platform::ui::TableView *table = timeline->myTableView();
    platform::ui::View *line = timeline->timeLineView();
    ASSERT_NE(line, nullptr);
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0; y <= bottom + 150; y += 150) {
        table->setContentOffset(QPointF(0, qMin(y, bottom)));
        support::pumpEvents();
        const QObjectList order = line->parentWidget()->children();
        for (const IndexPath &row : table->indexPathsForVisibleRows()) {
            QWidget *cell = table->cellForRowAtIndexPath(row);
            ASSERT_EQ(cell->parentWidget(), line->parentWidget());
            EXPECT_LT(order.indexOf(line), order.indexOf(cell)) << "at " << y << ", row " << row.row();
        }
    }
}

// A page added below leaves the rows shown as they were: the table is not reloaded, only the page's
// records are measured and a row on screen keeps its cell; the added rows, in the last month shown
// and in months of their own, each show their own record at their own height, measured beforehand on a
// worker. (A reload per page refilled every row on screen and asked for the height of every row of the
// list; a page measured as its rows were inserted laid out all its texts in the frame it arrived on.)
TEST_F(GrowTreeCellTest, PageAddedBelowKeepsTheRowsShown)
{
    // Older records after the seed's: 25 in one month, so that one page ends inside it and the next
    // adds to it, then 10 in a month of their own.
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 may = QDateTime(QDate(2019, 5, 28), QTime(12, 0)).toMSecsSinceEpoch();
    const qint64 march = QDateTime(QDate(2019, 3, 20), QTime(12, 0)).toMSecsSinceEpoch();
    for (int i = 0; i < 35; ++i)
        simServer().data().insert(
            "grow", QJsonObject{{"studentId", 4001},
                                {"schoolId", 101},
                                {"type", 0},
                                {"time", double(i < 25 ? may - i * day : march - (i - 25) * day)},
                                {"description",
                                 QStringLiteral("第%1条：%2").arg(i).arg(QString(i % 7 * 9, QChar(0x5b66)))},
                                {"pic", i % 5},
                                {"summary", false},
                                {"labelNames", QJsonArray{"学习"}}});
    signIn("13800000002", 1);
    auto *page = new QVGrowTreeViewController();
    page->setTitle(QStringLiteral("成长记录"));
    show(page);
    QVGrowContnetViewController *timeline = page->growContentVCs().at(0);
    QINDRA_PUMP_UNTIL(timeline->timeline().loadedElementCount() == QVGrowTimeline::kRows);
    platform::ui::TableView *table = timeline->myTableView();
    support::pumpEvents();
    const platform::ui::TableViewCell *top = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_NE(top, nullptr);
    const qint64 reloads = table->wholeReloads();
    int lastSectionGrew = 0, sectionsAdded = 0;
    while (timeline->myTableView()->infiniteScrollControl()->isLoadMoreEnabled()) {
        const int records = timeline->timeline().recordCount();
        const int sections = table->numberOfSections();
        const int lastRows = table->numberOfRowsInSection(sections - 1);
        const qint64 measured = table->rowsMeasured();
        const int measuredHere = timeline->rowHeightsMeasured();
        const int loaded = timeline->timeline().loadedElementCount();
        timeline->requestWeiboDataWhenPullBottom();
        QINDRA_PUMP_UNTIL(timeline->timeline().loadedElementCount() > loaded ||
                          !timeline->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
        EXPECT_EQ(table->wholeReloads(), reloads);
        EXPECT_EQ(table->rowsMeasured() - measured, timeline->timeline().recordCount() - records);
        // The page's rows came measured from a worker: the list laid out none of their texts itself.
        EXPECT_EQ(timeline->rowHeightsMeasured(), measuredHere);
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 0)), top);
        ASSERT_EQ(table->numberOfSections(), timeline->timeline().groups().size());
        lastSectionGrew += table->numberOfRowsInSection(sections - 1) > lastRows;
        sectionsAdded += table->numberOfSections() > sections;
    }
    EXPECT_GT(lastSectionGrew, 0);
    EXPECT_GT(sectionsAdded, 0);

    const qreal width = timeline->view()->bounds().width();
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0;; y = std::min(y + 300, bottom)) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
        for (const IndexPath &row : table->indexPathsForVisibleRows()) {
            auto *cell = qobject_cast<QVGrowTreeCell *>(table->cellForRowAtIndexPath(row));
            ASSERT_NE(cell, nullptr);
            const QVariantMap record = timeline->timeline().recordAt(row.section(), row.row());
            EXPECT_EQ(cell->record(), record) << row.section() << "-" << row.row();
            EXPECT_NEAR(table->rectForRowAtIndexPath(row).height(),
                        QVGrowRecordLayout(record, width, false).rowHeight(), 0.01)
                << row.section() << "-" << row.row();
        }
        if (y >= bottom)
            break;
    }
}

// A list answer that replaces the rows measures them afresh: a record that gained pictures since it was
// first shown gets its new height after a refresh. (Heights kept from the first answer, as a page added
// below keeps those of the rows above it, would cut its pictures off.)
TEST_F(GrowTreeCellTest, RefreshMeasuresRowsAfresh)
{
    QVGrowContnetViewController *timeline = openParentTimeline();
    ASSERT_NE(timeline, nullptr);
    platform::ui::TableView *table = timeline->myTableView();
    const QVariantMap first = timeline->timeline().recordAt(0, 0);
    const qreal width = timeline->view()->bounds().width();
    const qreal before = table->rectForRowAtIndexPath(IndexPath(0, 0)).height();
    ASSERT_NEAR(before, QVGrowRecordLayout(first, width, false).rowHeight(), 0.01);

    std::optional<QJsonObject> record = simServer().data().record("grow", first.value("id").toLongLong());
    ASSERT_TRUE(record);
    const int pictures = record->value("pic").toInt() == 0 ? 4 : 0;
    record->insert("pic", pictures);
    ASSERT_TRUE(simServer().data().update("grow", *record));
    timeline->refreshCurrentGrowData();
    QINDRA_PUMP_UNTIL(QVGrowRecordLayout::pictureCount(timeline->timeline().recordAt(0, 0)) == pictures);
    table->layoutIfNeeded();
    const qreal after = QVGrowRecordLayout(timeline->timeline().recordAt(0, 0), width, false).rowHeight();
    ASSERT_NE(after, before);
    EXPECT_NEAR(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), after, 0.01);
}

} // namespace
