#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IndexPathPrinter.h"
#include "platform/layout/TableLayout.h"

using platform::layout::IndexPath;
using platform::layout::TableLayout;

namespace {

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// ---- header and footer heights by style ----

struct HeightCase
{
    const char *name;
    TableLayout::Style style;
    bool titled;
    std::optional<qreal> answered;
    qreal fallback;
    qreal header;
    qreal footer;
};

void PrintTo(const HeightCase &c, std::ostream *out)
{
    *out << c.name;
}

class TableLayoutHeightTest : public ::testing::TestWithParam<HeightCase>
{
};

// Plain sections without a title take no room for a header or footer, grouped ones always do; a titled
// grouped footer needs room for its text; the delegate's answer wins but never goes below zero. A plain
// list that suddenly showed empty 22-point bands between sections would fail here.
TEST_P(TableLayoutHeightTest, FollowsTheStyle)
{
    const HeightCase &c = GetParam();
    EXPECT_EQ(TableLayout::headerHeight(c.style, c.titled, c.answered, c.fallback), c.header);
    EXPECT_EQ(TableLayout::footerHeight(c.style, c.titled, c.answered, c.fallback), c.footer);
}

constexpr auto kPlain = TableLayout::Style::Plain;
constexpr auto kGrouped = TableLayout::Style::Grouped;

INSTANTIATE_TEST_SUITE_P(
    Styles, TableLayoutHeightTest,
    ::testing::Values(HeightCase{"plainUntitled", kPlain, false, std::nullopt, 22, 0, 0},
                      HeightCase{"plainTitled", kPlain, true, std::nullopt, 22, 22, 22},
                      HeightCase{"plainAnsweredWithoutTitle", kPlain, false, 15, 22, 15, 15},
                      HeightCase{"plainAnswerBelowZero", kPlain, true, -4, 22, 0, 0},
                      HeightCase{"groupedUntitled", kGrouped, false, std::nullopt, 10, 10, 10},
                      HeightCase{"groupedTitledFooterRoomForText", kGrouped, true, std::nullopt, 10, 10, 30},
                      HeightCase{"groupedTitledTallFallback", kGrouped, true, std::nullopt, 40, 40, 40},
                      HeightCase{"groupedAnsweredZero", kGrouped, true, 0, 35, 0, 0},
                      HeightCase{"groupedAnswerBelowZero", kGrouped, false, -3, 35, 0, 0}),
    caseName<HeightCase>);

TEST(TableLayoutTest, DefaultSectionHeightsByStyle)
{
    EXPECT_EQ(TableLayout::defaultHeaderHeight(kPlain), 22);
    EXPECT_EQ(TableLayout::defaultFooterHeight(kPlain), 22);
    EXPECT_EQ(TableLayout::defaultHeaderHeight(kGrouped), 35);
    EXPECT_EQ(TableLayout::defaultFooterHeight(kGrouped), 10);
}

// ---- geometry ----

// Three sections under a 50-point table header, 320 wide:
//   0: header 50-72, rows 72-116 and 116-160, no footer
//   1: no rows, header 160-182, footer 182-204
//   2: no header, rows 204-234, 234 (zero high) and 234-284, footer 284-294
TableLayout threeSections()
{
    TableLayout layout;
    layout.appendSection(22, {44, 44}, 0);
    layout.appendSection(22, {}, 22);
    layout.appendSection(0, {30, 0, 50}, 10);
    layout.place(50, 320);
    return layout;
}

TEST(TableLayoutTest, SectionsStackBelowTheOrigin)
{
    const TableLayout layout = threeSections();
    EXPECT_EQ(layout.numberOfSections(), 3);
    EXPECT_EQ(layout.rowCounts(), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(layout.numberOfRowsInSection(3), 0);
    EXPECT_EQ(layout.numberOfRowsInSection(-1), 0);
    EXPECT_EQ(layout.sectionsHeight(), 244);
    EXPECT_EQ(layout.sectionTop(2), 204);
    EXPECT_EQ(layout.sectionHeight(1), 44);
    EXPECT_EQ(layout.rectForSection(1), QRectF(0, 160, 320, 44));
    EXPECT_EQ(layout.rectForHeaderInSection(1), QRectF(0, 160, 320, 22));
    EXPECT_EQ(layout.rectForFooterInSection(1), QRectF(0, 182, 320, 22));
    EXPECT_EQ(layout.rectForFooterInSection(0), QRectF(0, 160, 320, 0));
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(0, 1)), QRectF(0, 116, 320, 44));
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(2, 1)), QRectF(0, 234, 320, 0));
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(2, 2)), QRectF(0, 234, 320, 50));
    EXPECT_TRUE(layout.rectForRowAtIndexPath(IndexPath(2, 3)).isNull());
    EXPECT_TRUE(layout.rectForRowAtIndexPath(IndexPath(1, 0)).isNull());
    EXPECT_TRUE(layout.rectForRowAtIndexPath(IndexPath()).isNull());
    EXPECT_TRUE(layout.rectForSection(3).isNull());
    EXPECT_TRUE(layout.rectForHeaderInSection(-1).isNull());
    EXPECT_TRUE(layout.rectForFooterInSection(3).isNull());
}

// Moving the origin (a taller table header) moves everything with it; the width follows the table.
TEST(TableLayoutTest, PlacingMovesEveryRect)
{
    TableLayout layout = threeSections();
    layout.place(0, 200);
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(0, 0)), QRectF(0, 22, 200, 44));
    EXPECT_EQ(layout.indexPathForRowAtPoint(QPointF(10, 22)), IndexPath(0, 0));
    EXPECT_EQ(layout.indexPathForRowAtPoint(QPointF(250, 30)), IndexPath());
}

// Negative heights from a delegate take no room instead of folding rows over each other.
TEST(TableLayoutTest, NegativeHeightsCountAsZero)
{
    TableLayout layout;
    layout.appendSection(-5, {10, -3, 7}, -1);
    layout.place(0, 100);
    EXPECT_EQ(layout.headerHeightOfSection(0), 0);
    EXPECT_EQ(layout.footerHeightOfSection(0), 0);
    EXPECT_EQ(layout.sectionsHeight(), 17);
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(0, 2)), QRectF(0, 10, 100, 7));
}

TEST(TableLayoutTest, EmptyLayoutFindsNothing)
{
    TableLayout layout;
    layout.place(30, 320);
    EXPECT_EQ(layout.sectionAtY(0), -1);
    EXPECT_EQ(layout.indexPathForRowAtPoint(QPointF(10, 40)), IndexPath());
    EXPECT_TRUE(layout.indexPathsForRowsInRect(QRectF(0, 0, 320, 1000)).isEmpty());
    EXPECT_TRUE(layout.sectionsBetween(0, 1000).isEmpty());
    EXPECT_EQ(layout.sectionsHeight(), 0);
}

// Clearing starts the stack again from the origin.
TEST(TableLayoutTest, ClearStartsAgain)
{
    TableLayout layout = threeSections();
    layout.clear();
    layout.appendSection(0, {44}, 0);
    EXPECT_EQ(layout.numberOfSections(), 1);
    EXPECT_EQ(layout.sectionsHeight(), 44);
    EXPECT_EQ(layout.rectForRowAtIndexPath(IndexPath(0, 0)), QRectF(0, 50, 320, 44));
}

struct PointCase
{
    const char *name;
    QPointF point;
    IndexPath expected;
};

void PrintTo(const PointCase &c, std::ostream *out)
{
    *out << c.name;
}

class TableLayoutPointTest : public ::testing::TestWithParam<PointCase>
{
};

// A row owns its top edge but not its bottom one; headers, footers, empty sections, zero-high rows and
// everything outside the width belong to no row. A tap on a section header that selected the row under
// it, or a tap on a row's top line that selected the row above, would fail here.
TEST_P(TableLayoutPointTest, FindsTheRowUnderThePoint)
{
    EXPECT_EQ(threeSections().indexPathForRowAtPoint(GetParam().point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TableLayoutPointTest,
    ::testing::Values(PointCase{"aboveTheOrigin", QPointF(10, 0), IndexPath()},
                      PointCase{"inTheFirstHeader", QPointF(10, 71.5), IndexPath()},
                      PointCase{"firstRowTopEdge", QPointF(10, 72), IndexPath(0, 0)},
                      PointCase{"justAboveTheSecondRow", QPointF(10, 115.5), IndexPath(0, 0)},
                      PointCase{"secondRowTopEdge", QPointF(10, 116), IndexPath(0, 1)},
                      PointCase{"lastRowBottomEdge", QPointF(10, 160), IndexPath()},
                      PointCase{"emptySectionFooter", QPointF(10, 190), IndexPath()},
                      PointCase{"headerlessSectionTop", QPointF(10, 204), IndexPath(2, 0)},
                      PointCase{"zeroHighRowIsSkipped", QPointF(10, 234), IndexPath(2, 2)},
                      PointCase{"inTheLastFooter", QPointF(10, 284), IndexPath()},
                      PointCase{"pastTheEnd", QPointF(10, 400), IndexPath()},
                      PointCase{"leftOfTheTable", QPointF(-0.5, 100), IndexPath()},
                      PointCase{"leftEdge", QPointF(0, 100), IndexPath(0, 0)},
                      PointCase{"rightEdge", QPointF(320, 100), IndexPath()},
                      PointCase{"justInsideTheRightEdge", QPointF(319.5, 100), IndexPath(0, 0)}),
    caseName<PointCase>);

struct RectCase
{
    const char *name;
    QRectF rect;
    QList<IndexPath> rows;
    QList<int> sections;
};

void PrintTo(const RectCase &c, std::ostream *out)
{
    *out << c.name;
}

class TableLayoutRectTest : public ::testing::TestWithParam<RectCase>
{
};

// The rows and sections a visible rect needs, top to bottom: what touches the rect only at an edge is not
// in it, and zero-high rows are never shown. A table that made a cell for the row just below the screen
// (or lost the row whose last point is on screen) would fail here.
TEST_P(TableLayoutRectTest, FindsWhatReachesIntoTheRect)
{
    const RectCase &c = GetParam();
    const TableLayout layout = threeSections();
    EXPECT_EQ(layout.indexPathsForRowsInRect(c.rect), c.rows);
    EXPECT_EQ(layout.sectionsBetween(c.rect.top(), c.rect.bottom()), c.sections);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, TableLayoutRectTest,
    ::testing::Values(RectCase{"endsAtTheFirstSection", QRectF(0, 0, 320, 50), {}, {}},
                      RectCase{"headerOnly", QRectF(0, 50, 320, 22), {}, {0}},
                      RectCase{"firstRowTopLine", QRectF(0, 72, 320, 1), {IndexPath(0, 0)}, {0}},
                      RectCase{"endsAtARowTop", QRectF(0, 115, 320, 1), {IndexPath(0, 0)}, {0}},
                      RectCase{"startsAtARowBottom", QRectF(0, 116, 320, 0.5), {IndexPath(0, 1)}, {0}},
                      RectCase{"emptySectionOnly", QRectF(0, 160, 320, 1), {}, {1}},
                      RectCase{"acrossSections",
                               QRectF(0, 150, 320, 90),
                               {IndexPath(0, 1), IndexPath(2, 0), IndexPath(2, 2)},
                               {0, 1, 2}},
                      RectCase{"everything",
                               QRectF(0, 0, 320, 1000),
                               {IndexPath(0, 0), IndexPath(0, 1), IndexPath(2, 0), IndexPath(2, 2)},
                               {0, 1, 2}},
                      RectCase{"pastTheEnd", QRectF(0, 294, 320, 100), {}, {}}),
    caseName<RectCase>);

} // namespace
