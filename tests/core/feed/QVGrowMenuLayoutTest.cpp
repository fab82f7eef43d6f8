#include <gtest/gtest.h>

#include "core/feed/QVGrowMenuLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QVariantMap growMenuEntry(int id)
{
    return {{"id", id}, {"title", QStringLiteral("小结%1").arg(id)}, {"time", 1700000000000.0 + id}};
}

QVariantList growMenuEntries(int count)
{
    QVariantList entries;
    for (int i = 1; i <= count; ++i)
        entries << growMenuEntry(i);
    return entries;
}

QList<int> growMenuIds(const QVariantList &entries)
{
    QList<int> ids;
    for (const QVariant &entry : entries)
        ids << entry.toMap().value("id").toInt();
    return ids;
}

struct SummaryChoiceCase
{
    const char *scenario;
    int entries;
    int row;
    QList<int> ids;
};

class GrowSummaryChoiceTest : public ::testing::TestWithParam<SummaryChoiceCase>
{
};

// Which entries a row hands back, newest first: "显示全部" nothing, the oldest alone, any other the
// entry and the older one after it. Mixing up the row and entry indexes (the list's first row is not
// an entry) or the order of the pair would filter the timeline by the wrong period.
TEST_P(GrowSummaryChoiceTest, HandsBackTheEntriesOfThePeriod)
{
    const SummaryChoiceCase &c = GetParam();
    const QVariantList rows = QVGrowMenuLayout::summaryRows(growMenuEntries(c.entries));
    ASSERT_EQ(rows.size(), c.entries + 1);
    EXPECT_EQ(rows.first().toMap().value("title").toString(), QStringLiteral("显示全部"));
    EXPECT_EQ(growMenuIds(QVGrowMenuLayout::summaryChoice(rows, c.row)), c.ids);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrowSummaryChoiceTest,
                         ::testing::Values(SummaryChoiceCase{"showAllAlone", 0, 0, {}},
                                           SummaryChoiceCase{"showAll", 12, 0, {}},
                                           SummaryChoiceCase{"onlyEntry", 1, 1, {1}},
                                           SummaryChoiceCase{"newestOfTwo", 2, 1, {1, 2}},
                                           SummaryChoiceCase{"oldestOfTwo", 2, 2, {2}},
                                           SummaryChoiceCase{"middle", 12, 5, {5, 6}},
                                           SummaryChoiceCase{"lastButOne", 12, 11, {11, 12}},
                                           SummaryChoiceCase{"oldestOfTwelve", 12, 12, {12}},
                                           SummaryChoiceCase{"pastTheEnd", 3, 4, {}}));

struct ShadeCase
{
    const char *scenario;
    int rowCount;
    int row;
    QColor color;
};

class GrowSummaryShadeTest : public ::testing::TestWithParam<ShadeCase>
{
};

// Rows shade from the bottom up by their distance w from the end: (44 − 3w, 158 + 6w, 192 + 10w). Blue
// saturates from the seventh row up; with fifteen rows and more the red of the top rows would go
// below zero, which a colour takes for an invalid value (a black or transparent row).
TEST_P(GrowSummaryShadeTest, ShadesFromTheBottomWithinTheRange)
{
    const ShadeCase &c = GetParam();
    const QColor color = QVGrowMenuLayout::summaryRowColor(c.row, c.rowCount);
    EXPECT_TRUE(color.isValid());
    EXPECT_EQ(color, c.color);
    EXPECT_EQ(color.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrowSummaryShadeTest,
                         ::testing::Values(ShadeCase{"bottomOfOne", 1, 0, QColor(41, 164, 202)},
                                           ShadeCase{"bottomOfThirteen", 13, 12, QColor(41, 164, 202)},
                                           ShadeCase{"sixthFromBottom", 13, 7, QColor(26, 194, 252)},
                                           ShadeCase{"blueSaturates", 13, 6, QColor(23, 200, 255)},
                                           ShadeCase{"topOfThirteen", 13, 0, QColor(5, 236, 255)},
                                           ShadeCase{"redReachesZero", 15, 1, QColor(2, 242, 255)},
                                           ShadeCase{"redHeldAtZero", 15, 0, QColor(0, 248, 255)},
                                           ShadeCase{"greenHeldToo", 40, 0, QColor(0, 255, 255)},
                                           ShadeCase{"fiveHundred", 501, 0, QColor(0, 255, 255)}));

struct PanelCase
{
    const char *scenario;
    qreal screenHeight;
    int rowCount;
    qreal height;
    bool scrolls;
};

class GrowSummaryPanelTest : public ::testing::TestWithParam<PanelCase>
{
};

// The panel is as tall as its rows until they pass the screen less 224 points; then it takes as many
// whole rows as fit above 174 points, and scrolls only when there are more rows than that.
TEST_P(GrowSummaryPanelTest, HeightAndScrolling)
{
    const PanelCase &c = GetParam();
    const QSizeF screen(320, c.screenHeight);
    EXPECT_EQ(QVGrowMenuLayout::summaryPanelHeight(c.rowCount, c.screenHeight), c.height);
    EXPECT_EQ(QVGrowMenuLayout::summaryScrolls(c.rowCount, c.screenHeight), c.scrolls);
    const QRectF out = QVGrowMenuLayout::summaryPanelFrame(c.rowCount, screen, false);
    const QRectF in = QVGrowMenuLayout::summaryPanelFrame(c.rowCount, screen, true);
    EXPECT_EQ(out, QRectF(-140, c.screenHeight - 5 - c.height, 140, c.height));
    EXPECT_EQ(in, out.translated(140, 0));
}

INSTANTIATE_TEST_SUITE_P(Screens, GrowSummaryPanelTest,
                         ::testing::Values(PanelCase{"oneRow", 568, 1, 30, false},
                                           PanelCase{"elevenRows", 568, 11, 330, false},
                                           PanelCase{"twelveRows", 568, 12, 390, false},
                                           PanelCase{"thirteenRows", 568, 13, 390, false},
                                           PanelCase{"fourteenRows", 568, 14, 390, true},
                                           PanelCase{"fiveHundredRows", 568, 501, 390, true},
                                           PanelCase{"tallFourteen", 667, 14, 420, false},
                                           PanelCase{"tallFifteen", 667, 15, 480, false},
                                           PanelCase{"tallSeventeen", 667, 17, 480, true}));

struct FanCase
{
    const char *scenario;
    int count;
    qreal step;
};

class GrowMenuFanTest : public ::testing::TestWithParam<FanCase>
{
};

// Both columns fan in: every button arrives at 0.2 s, each later one starting 0.04 s after the one
// above it and easing in, the first moving at once; their places are `step` apart from the top.
TEST_P(GrowMenuFanTest, EveryButtonArrivesTogether)
{
    const FanCase &c = GetParam();
    const QList<QVGrowMenuLayout::Slide> slides = QVGrowMenuLayout::fan(c.count, c.step);
    ASSERT_EQ(slides.size(), c.count);
    for (int i = 0; i < c.count; ++i) {
        SCOPED_TRACE(i);
        const QVGrowMenuLayout::Slide &slide = slides.at(i);
        EXPECT_EQ(slide.tag, 20 + i);
        EXPECT_EQ(slide.to, QPointF(0, c.step * i));
        EXPECT_DOUBLE_EQ(slide.delaySeconds, 0.04 * i);
        EXPECT_DOUBLE_EQ(slide.delaySeconds + slide.seconds, 0.2);
        EXPECT_EQ(slide.easeIn, i > 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, GrowMenuFanTest,
                         ::testing::Values(FanCase{"menu", 4, 50}, FanCase{"fiveLabels", 5, 50},
                                           FanCase{"oneLabel", 1, 50}));

// The timings the fan spells out, as the menu's buttons take them.
TEST(GrowMenuFanTimes, MatchTheMenusTable)
{
    const QList<QVGrowMenuLayout::Slide> slides = QVGrowMenuLayout::fan(4, 50);
    const QList<double> seconds{0.2, 0.16, 0.12, 0.08};
    const QList<double> delays{0, 0.04, 0.08, 0.12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(slides.at(i).seconds, seconds.at(i)) << i;
        EXPECT_DOUBLE_EQ(slides.at(i).delaySeconds, delays.at(i)) << i;
    }
}

// The menu on both phone sizes: 50 wide, 200 high, its bottom 50 above the screen's; hidden buttons
// lie wholly left of it.
TEST(GrowMenuFrames, MenuAndButtons)
{
    EXPECT_EQ(QVGrowMenuLayout::menuFrame(QSizeF(375, 667)), QRectF(3, 417, 50, 200));
    EXPECT_EQ(QVGrowMenuLayout::menuFrame(QSizeF(320, 568)), QRectF(3, 318, 50, 200));
    EXPECT_EQ(QVGrowMenuLayout::menuButtonFrame(3, true), QRectF(0, 150, 50, 50));
    EXPECT_EQ(QVGrowMenuLayout::menuButtonFrame(3, false), QRectF(-50, 150, 50, 50));
}

struct ColumnCase
{
    const char *scenario;
    int labels;
    QRectF column;
};

class GrowLabelColumnTest : public ::testing::TestWithParam<ColumnCase>
{
};

// The label column stands on the bottom of its area, 50 points a label, ending 2 points below the
// area's bottom edge; six labels and more get no button at all (an empty column).
TEST_P(GrowLabelColumnTest, StandsOnTheBottom)
{
    const ColumnCase &c = GetParam();
    EXPECT_EQ(QVGrowMenuLayout::labelColumnFrame(QRectF(0, 0, 375, 667), c.labels), c.column);
    EXPECT_EQ(QVGrowMenuLayout::labelButtonCount(c.labels), int(c.column.height() / 50));
}

INSTANTIATE_TEST_SUITE_P(Counts, GrowLabelColumnTest,
                         ::testing::Values(ColumnCase{"none", 0, QRectF(5, 669, 50, 0)},
                                           ColumnCase{"three", 3, QRectF(5, 519, 50, 150)},
                                           ColumnCase{"five", 5, QRectF(5, 419, 50, 250)},
                                           ColumnCase{"six", 6, QRectF(5, 669, 50, 0)},
                                           ColumnCase{"nine", 9, QRectF(5, 669, 50, 0)}));

QVariantMap growMenuLabel(const QString &name, int code)
{
    return {{"name", name}, {"code", code}};
}

// Marks go by name: a label chosen before opens marked even when its code has changed since, and one
// no longer offered marks nothing but stays chosen. A tap appends; a second tap takes out every label
// of that name (also the one carried over with its old code).
TEST(GrowLabelMarks, MatchByNameAndToggle)
{
    const QVariantList offered{growMenuLabel("学习", 1), growMenuLabel("生活", 2), growMenuLabel("运动", 3)};
    const QVariantList before{growMenuLabel("运动", 13), growMenuLabel("书法", 9)};
    EXPECT_EQ(QVGrowMenuLayout::labelMarks(offered, before), (QList<bool>{false, false, true}));
    EXPECT_EQ(QVGrowMenuLayout::labelMarks(offered, {}), (QList<bool>{false, false, false}));

    QVariantList marked = QVGrowMenuLayout::toggleLabel(offered, before, 0, true);
    EXPECT_EQ(marked, (QVariantList{before.at(0), before.at(1), offered.at(0)}));
    marked = QVGrowMenuLayout::toggleLabel(offered, marked, 2, false);
    EXPECT_EQ(marked, (QVariantList{before.at(1), offered.at(0)}));
    marked = QVGrowMenuLayout::toggleLabel(offered, marked, 0, false);
    EXPECT_EQ(marked, (QVariantList{before.at(1)}));
    EXPECT_EQ(QVGrowMenuLayout::toggleLabel(offered, marked, 7, true), marked);
}

} // namespace
