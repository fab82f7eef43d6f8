// Where the line graph puts its y labels, its label column and its points, and which input it refuses
// to draw rather than divide by or index with.
#include <cmath>

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "core/health/QVLineGraphLayout.h"

namespace {

QVariantList axis(int count)
{
    QVariantList values;
    for (int i = 1; i <= count; ++i)
        values << QVariantMap{{QString::number(i), QString::number(i)}};
    return values;
}

QVariantList values(const QList<QVariant> &list)
{
    QVariantList result;
    for (int i = 0; i < list.size(); ++i)
        result << QVariantMap{{QString::number(i + 1), list.at(i)}};
    return result;
}

// A range of 90 with "cm" reads 90.0cm at the first grid line, then steps of a ninth down to 0 at the
// baseline (no suffix there).
TEST(QVLineGraphLayoutTest, YLabelsStepDownToZero)
{
    EXPECT_EQ(QVLineGraphLayout::yLabelTexts(90, "cm"),
              QStringList({"90.0cm", "80.0cm", "70.0cm", "60.0cm", "50.0cm", "40.0cm", "30.0cm", "20.0cm",
                           "10.0cm", "0"}));
    EXPECT_EQ(QVLineGraphLayout::yLabelTexts(0, "kg"),
              QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

// The column is as wide as its widest label plus the side margin, whatever the label order.
TEST(QVLineGraphLayoutTest, LabelColumnIsWidestPlusMargin)
{
    QFont font;
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QStringList texts = QVLineGraphLayout::yLabelTexts(171.3, "cm");
    const double widest = std::ceil(metrics.horizontalAdvance("171.3cm"));
    EXPECT_DOUBLE_EQ(QVLineGraphLayout::labelColumnWidth(texts, font, 20), widest + 20);
    EXPECT_DOUBLE_EQ(QVLineGraphLayout::labelColumnWidth({"0", "171.3cm"}, font, 10), widest + 10);
}

// The values 0, R and -1 at three positions: the first on the baseline, the second on the first grid
// line, the third not drawn; x centres step evenly from the label column.
TEST(QVLineGraphLayoutTest, PointsOnBaselineAndFirstGridLine)
{
    const double viewHeight = 330; // plot height 300, grid step 30
    const auto points = QVLineGraphLayout::plotPoints(axis(3), values({0, 90, -1}), 40, 340, viewHeight, 90);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), 3);
    EXPECT_EQ((*points)[0].position, QPointF(std::ceil(40 + 55.0), 300));
    EXPECT_TRUE((*points)[0].drawn);
    EXPECT_EQ((*points)[1].position.y(), 30);
    EXPECT_EQ((*points)[1].position.x(), std::ceil(140 + 55.0));
    EXPECT_TRUE((*points)[1].drawn);
    EXPECT_FALSE((*points)[2].drawn);
    EXPECT_GT((*points)[2].position.y(), 300);
}

// Values are placed by their key, not their order; a key that names no position is passed over (its
// position stays undrawn), and keys match as numbers ("2" and 2.0).
TEST(QVLineGraphLayoutTest, ValuesPlacedByKey)
{
    const QVariantList shuffled{QVariantMap{{"2", 45}}, QVariantMap{{"1", "90"}}, QVariantMap{{"7", 10}}};
    const auto points = QVLineGraphLayout::plotPoints(axis(3), shuffled, 0, 300, 330, 90);
    ASSERT_TRUE(points.has_value());
    EXPECT_EQ((*points)[0].position.y(), 30);
    EXPECT_EQ((*points)[1].position.y(), 165);
    EXPECT_FALSE((*points)[2].drawn);
    EXPECT_EQ(QVLineGraphLayout::indexForKey(axis(3), QVariant(2.0)), 1);
    EXPECT_EQ(QVLineGraphLayout::indexForKey(axis(3), QVariant("9")), -1);
}

struct RejectCase
{
    const char *scenario;
    int axisCount;
    int valueCount;
    double range;
};

class QVLineGraphRejectTest : public ::testing::TestWithParam<RejectCase>
{
};

// Input the drawing would divide by or index with is refused as a whole.
TEST_P(QVLineGraphRejectTest, NothingToDraw)
{
    const RejectCase &c = GetParam();
    QList<QVariant> list;
    for (int i = 0; i < c.valueCount; ++i)
        list << 1;
    EXPECT_FALSE(QVLineGraphLayout::plotPoints(axis(c.axisCount), values(list), 30, 300, 330, c.range));
}

INSTANTIATE_TEST_SUITE_P(Rejects, QVLineGraphRejectTest,
                         ::testing::Values(RejectCase{"emptyAxis", 0, 3, 90},
                                           RejectCase{"zeroRange", 3, 3, 0},
                                           RejectCase{"negativeRange", 3, 3, -5},
                                           RejectCase{"notANumberRange", 3, 3, std::nan("")},
                                           RejectCase{"shortValueList", 3, 2, 90}),
                         [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
