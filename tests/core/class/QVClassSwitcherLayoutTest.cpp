#include <gtest/gtest.h>

#include "core/class/QVClassSelectLayout.h"
#include "core/class/QVClassTopMenuLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct ClassSwitcherLayoutGridCase
{
    const char *scenario;
    int entries;
    int rows;
    qreal openHeight;    // the panel when open
    qreal contentHeight; // all rows
};

class QVClassTopMenuLayoutTest : public ::testing::TestWithParam<ClassSwitcherLayoutGridCase>
{
};

// The switcher's grid at 375 points: three to a row, the panel at most five rows high and the rest
// scrolled to. A panel that grew with every row would cover the screen for seventeen classes; one
// that counted rows from the entries without rounding up would cut the last entry off.
TEST_P(QVClassTopMenuLayoutTest, OpensAtMostFiveRows)
{
    const ClassSwitcherLayoutGridCase &c = GetParam();
    const QVClassTopMenuLayout layout(375, c.entries);
    EXPECT_EQ(layout.rows(), c.rows);
    EXPECT_DOUBLE_EQ(layout.maxContentHeight(), c.openHeight);
    EXPECT_DOUBLE_EQ(layout.contentHeight(), c.contentHeight);
    const qreal width = (375 - 60 - 20) / 3.0;
    EXPECT_DOUBLE_EQ(layout.buttonWidth(), width);
    for (int i = 0; i < c.entries; ++i) {
        const QRectF frame = layout.buttonFrame(i);
        EXPECT_DOUBLE_EQ(frame.x(), 10 + (width + 30) * (i % 3)) << "entry " << i;
        EXPECT_DOUBLE_EQ(frame.y(), 10 + (i / 3) * 35.0) << "entry " << i;
        EXPECT_DOUBLE_EQ(frame.height(), 25);
    }
    // The tap filter: a tap below the open panel closes, one inside does not.
    EXPECT_FALSE(layout.tapCloses(c.openHeight - 1));
    EXPECT_TRUE(layout.tapCloses(c.openHeight));
}

INSTANTIATE_TEST_SUITE_P(Grids, QVClassTopMenuLayoutTest,
                         ::testing::Values(ClassSwitcherLayoutGridCase{"one", 1, 1, 45, 45},
                                           ClassSwitcherLayoutGridCase{"three", 3, 1, 45, 45},
                                           ClassSwitcherLayoutGridCase{"four", 4, 2, 80, 80},
                                           ClassSwitcherLayoutGridCase{"fifteen", 15, 5, 185, 185},
                                           ClassSwitcherLayoutGridCase{"seventeen", 17, 6, 185, 220}),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct DropCase
{
    const char *scenario;
    int viewType;
    int entries;
    qreal listX;
    qreal unfoldedHeight;
};

class QVClassSelectLayoutTest : public ::testing::TestWithParam<DropCase>
{
};

// The drop-down at 320 points: the list's side by type and its unfolded height, at most eight rows.
TEST_P(QVClassSelectLayoutTest, UnfoldsOnItsSide)
{
    const DropCase &c = GetParam();
    const QVClassSelectLayout layout(320, c.viewType, c.entries);
    EXPECT_DOUBLE_EQ(layout.listX(), c.listX);
    EXPECT_EQ(layout.foldedListFrame(), QRectF(c.listX, 64, 120, 0.1));
    EXPECT_EQ(layout.unfoldedListFrame(), QRectF(c.listX, 64, 120, c.unfoldedHeight));
}

INSTANTIATE_TEST_SUITE_P(Types, QVClassSelectLayoutTest,
                         ::testing::Values(DropCase{"classesRight", 0, 2, 190, 70},
                                           DropCase{"classesLeft", 1, 3, 10, 105},
                                           DropCase{"actions", 2, 2, 190, 70},
                                           DropCase{"tenScroll", 0, 10, 190, 280},
                                           DropCase{"none", 0, 0, 190, 0}),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct TapCase
{
    const char *scenario;
    int viewType;
    int entries;
    QPointF point;
    bool folds;
};

class QVClassSelectTapTest : public ::testing::TestWithParam<TapCase>
{
};

// Which taps fold the menu: only the menu's own column between the bar and the list's unfolded end
// keeps it open, so rows get their touches; the dimmed area, the other side and the bar fold it.
// With ten entries the list ends at 344, so a tap in the column below that folds.
TEST_P(QVClassSelectTapTest, FoldsOutsideTheList)
{
    const TapCase &c = GetParam();
    EXPECT_EQ(QVClassSelectLayout(320, c.viewType, c.entries).tapFolds(c.point), c.folds);
}

INSTANTIATE_TEST_SUITE_P(Taps, QVClassSelectTapTest,
                         ::testing::Values(TapCase{"onARowRight", 0, 2, {250, 100}, false},
                                           TapCase{"belowTheRowsRight", 0, 2, {250, 140}, true},
                                           TapCase{"dimmedLeftOfTheList", 0, 2, {100, 100}, true},
                                           TapCase{"onTheBar", 0, 2, {250, 40}, true},
                                           TapCase{"onARowLeft", 1, 3, {60, 150}, false},
                                           TapCase{"rightSideForALeftMenu", 1, 3, {200, 150}, true},
                                           TapCase{"tenEntriesLastRow", 0, 10, {250, 340}, false},
                                           TapCase{"tenEntriesBelowTheList", 0, 10, {250, 345}, true}),
                         [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
