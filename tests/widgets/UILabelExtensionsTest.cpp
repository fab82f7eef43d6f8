#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "widgets/UILabel_Corner.h"
#include "widgets/UILabel_QVAlign.h"
#include "widgets/UIView_QVLayer.h"

using platform::ui::Label;

namespace {

struct AlignCase
{
    const char *name;
    int lines;
    QString text;
    int padding; // times "\n " is appended
};

void PrintTo(const AlignCase &c, std::ostream *os)
{
    *os << c.name;
}

class AlignTopTest : public ::testing::TestWithParam<AlignCase>
{
};

// One "\n " per empty line below the text, so a multi-line label's text starts at the top; labels
// without a line limit or already full are left alone (padding those would cut real text).
TEST_P(AlignTopTest, PadsOneLineBreakPerEmptyLine)
{
    const AlignCase &c = GetParam();
    Label label(QRectF(0, 0, 200, 60));
    label.setFont(Label::systemFont(14));
    label.setNumberOfLines(c.lines);
    label.setText(c.text);
    UILabel_QVAlign::alignTop(&label);
    EXPECT_EQ(label.text(), c.text + QStringLiteral("\n ").repeated(c.padding));
}

const QString kLong = QStringLiteral(
    "本周五下午三点在学校礼堂召开家长会，请各位家长准时参加，并提前准备好孩子本学期的学习情况。"
    "会后各班班主任将分别与家长交流。");

INSTANTIATE_TEST_SUITE_P(Labels, AlignTopTest,
                         ::testing::Values(AlignCase{"ThreeLinesOneUsed", 3, QStringLiteral("家长会通知"), 2},
                                           AlignCase{"TwoLinesOneUsed", 2, QStringLiteral("家长会通知"), 1},
                                           AlignCase{"OneLine", 1, QStringLiteral("家长会通知"), 0},
                                           AlignCase{"Unlimited", 0, QStringLiteral("家长会通知"), 0},
                                           AlignCase{"Full", 3, kLong, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the asked corners are rounded, with a smooth 14-point curve: the unrounded corners keep their
// pixels, the rounded ones turn clear. A mask on all corners would cut the cell's square edge.
TEST(CornerTest, RoundsOnlyTheChosenCorners)
{
    Label label(QRectF(0, 0, 100, 40));
    label.setBackgroundColor(Qt::red);
    UILabel_Corner::setViewCornerRadiiWithCorners(&label,
                                                  UILabel_Corner::TopLeft | UILabel_Corner::BottomLeft);
    const QImage picture = UIView_QVLayer::convertViewToImage(&label);
    ASSERT_EQ(picture.size(), QSize(100, 40));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(0, 39).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(99, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(99, 39), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(50, 20), QColor(Qt::red));
    // 14 points in along the edge the curve has ended.
    EXPECT_EQ(picture.pixelColor(15, 0), QColor(Qt::red));
}

} // namespace
