#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "widgets/QVBadgeLabel.h"
#include "widgets/QVLook.h"

using platform::ui::Label;
using platform::ui::rgb;

namespace {

struct BadgeCase
{
    qint64 count;
    const char *text;
    bool circle; // 20 x 20; otherwise wider than high
};

void PrintTo(const BadgeCase &c, std::ostream *os)
{
    *os << c.count;
}

class QVBadgeLabelTest : public ::testing::TestWithParam<BadgeCase>
{
};

// Counts to texts and sizes: one and two digits make a 20-point circle, counts above 99 read 99 (a
// wider badge would spill out of the conversation cell), the origin stays where the cell put it, and
// the tag lets the cell remove the old badge.
TEST_P(QVBadgeLabelTest, TextAndSizeByCount)
{
    const BadgeCase &c = GetParam();
    QVBadgeLabel badge(QRectF(300, 12, 0, 0), c.count);
    EXPECT_EQ(badge.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(badge.frame().topLeft(), QPointF(300, 12));
    if (c.circle) {
        EXPECT_EQ(badge.frame().size(), QSizeF(20, 20));
    } else {
        EXPECT_GT(badge.frame().width(), 20);
        EXPECT_EQ(badge.frame().height(), 20);
    }
    EXPECT_EQ(badge.tag(), QVBadgeLabel::kTag);
    EXPECT_EQ(badge.backgroundColor(), QVLook::alertRedColor());
    EXPECT_EQ(badge.textColor(), QColor(Qt::white));
    EXPECT_EQ(badge.textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(badge.font().pointSizeF(), Label::systemFont(12).pointSizeF());
    EXPECT_EQ(badge.cornerRadius(), 10);
    EXPECT_TRUE(badge.clipsToBounds());
}

INSTANTIATE_TEST_SUITE_P(Counts, QVBadgeLabelTest,
                         ::testing::Values(BadgeCase{1, "1", true}, BadgeCase{5, "5", true},
                                           BadgeCase{99, "99", true}, BadgeCase{100, "99", true},
                                           BadgeCase{120, "99", true}, BadgeCase{123456789, "99", true},
                                           // Callers never pass these; the text stays honest.
                                           BadgeCase{0, "0", true}, BadgeCase{-2048, "-2048", false}));

// A frame larger than the text keeps its origin but shrinks to the text's size (at least 20 points),
// as size-to-fit does.
TEST(QVBadgeLabelFrameTest, LargeFrameShrinksToTheText)
{
    QVBadgeLabel badge(QRectF(10, 10, 80, 40), 3);
    EXPECT_EQ(badge.frame(), QRectF(10, 10, 20, 20));
}

} // namespace
