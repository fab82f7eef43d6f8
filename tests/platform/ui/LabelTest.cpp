#include <gtest/gtest.h>

#include "platform/ui/Label.h"

using platform::ui::Label;

// Long CJK text wraps within the width, stops at the line limit and ends the last line with "…".
TEST(LabelTest, WrapsAndTruncatesCjkText)
{
    Label label(QRectF(0, 0, 120, 200));
    label.setFont(Label::systemFont(15));
    label.setText(QStringLiteral("本周五下午三点召开家长会，请各位家长准时参加，并带好孩子的作业本。"));
    label.setNumberOfLines(2);
    const QStringList lines = label.displayedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    label.setNumberOfLines(0);
    EXPECT_GT(label.displayedLines().size(), 2);
    EXPECT_FALSE(label.displayedLines().join(QString()).contains(QChar(0x2026)));
}

// sizeThatFits grows with the text and never exceeds the width offered.
TEST(LabelTest, SizeThatFits)
{
    Label label;
    label.setFont(Label::systemFont(17));
    label.setText(QStringLiteral("学校"));
    const QSizeF small = label.sizeThatFits(QSizeF(300, 0));
    label.setText(QStringLiteral("学校通知学校通知"));
    const QSizeF wide = label.sizeThatFits(QSizeF(300, 0));
    EXPECT_GT(wide.width(), small.width());
    EXPECT_EQ(wide.height(), small.height());
    label.setNumberOfLines(0);
    label.setText(QString(40, QChar(0x5B66)));
    const QSizeF wrapped = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), small.height() * 3);
}

// One-line text with a minimum scale shrinks to fit instead of being cut.
TEST(LabelTest, MinimumScaleShrinksOneLineText)
{
    Label label(QRectF(0, 0, 60, 20));
    label.setFont(Label::systemFont(20));
    label.setText(QStringLiteral("家校通知"));
    label.setMinimumScaleFactor(0.5);
    EXPECT_LT(label.displayedFont().pixelSize(), 20);
    EXPECT_GE(label.displayedFont().pixelSize(), 10);
    EXPECT_FALSE(label.displayedLines().first().contains(QChar(0x2026)));
}
