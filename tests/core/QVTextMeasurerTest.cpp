#include <cmath>

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "support/CasePrinters.h"

namespace {

using Wrap = QVTextMeasurer::Wrap;

struct FixedCase
{
    const char *label;
    QString text;
    qreal width;
    Wrap wrap;
    int lines;
};

void PrintTo(const FixedCase &c, std::ostream *os)
{
    *os << c.label;
}

class FixedMeasurerTest : public ::testing::TestWithParam<FixedCase>
{
};

// The fixed measurer counts lines as a label wraps: by characters at any character, by words at
// spaces (a word longer than a line is cut), a line break always starts a new line. Would catch an
// off-by-one at an exactly full line, a word split that fits whole on the next line, or a trailing
// empty line counted as nothing.
TEST_P(FixedMeasurerTest, CountsLinesAsALabelWraps)
{
    const FixedCase &c = GetParam();
    const QVTextMeasurer measurer = QVTextMeasurer::fixed(10, 20);
    EXPECT_EQ(measurer.heightOfText(c.text, QFont(), c.width, c.wrap), c.lines * 20);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FixedMeasurerTest,
    ::testing::Values(
        FixedCase{"empty", QString(), 100, Wrap::Characters, 0},
        FixedCase{"no width", QStringLiteral("abc"), 0, Wrap::Characters, 0},
        FixedCase{"exactly one line", QStringLiteral("一二三四五六七八九十"), 100, Wrap::Characters, 1},
        FixedCase{"one past a line", QStringLiteral("一二三四五六七八九十一"), 100, Wrap::Characters, 2},
        FixedCase{"line breaks", QStringLiteral("ab\n\ncd\n"), 100, Wrap::Characters, 4},
        FixedCase{"narrower than a character", QStringLiteral("abc"), 5, Wrap::Characters, 3},
        FixedCase{"characters cut words", QStringLiteral("aaaaaa bbbb"), 100, Wrap::Characters, 2},
        FixedCase{"words move whole", QStringLiteral("aaaaaa bbbbb"), 100, Wrap::Words, 2},
        FixedCase{"words that fit stay", QStringLiteral("aaaa bbbbb"), 100, Wrap::Words, 1},
        FixedCase{"long word is cut", QStringLiteral("a bbbbbbbbbbbbbbbbbbbbbbbbb"), 100, Wrap::Words, 4}),
    [](const ::testing::TestParamInfo<FixedCase> &info) { return std::to_string(info.index); });

struct TextMeasurerWidthCase
{
    const char *label;
    QString text;
    Wrap wrap;
    qreal width;
    QSizeF size;
};

void PrintTo(const TextMeasurerWidthCase &c, std::ostream *os)
{
    *os << c.label;
}

class FixedMeasurerSizeTest : public ::testing::TestWithParam<TextMeasurerWidthCase>
{
};

// A text's box is its widest line by its lines: a short text is only as wide as itself, a wrapped
// one as full a line as fits, a later paragraph may be the widest. Would catch a box always as wide
// as the limit (a chat bubble across the screen for "好"), or a width taken from the last line.
TEST_P(FixedMeasurerSizeTest, IsTheWidestLineByTheLines)
{
    const TextMeasurerWidthCase &c = GetParam();
    EXPECT_EQ(QVTextMeasurer::fixed(10, 17).sizeOfText(c.text, QFont(), c.width, c.wrap), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FixedMeasurerSizeTest,
    ::testing::Values(
        TextMeasurerWidthCase{"empty", QString(), Wrap::Characters, 200, QSizeF()},
        TextMeasurerWidthCase{"short", QStringLiteral("好"), Wrap::Characters, 200, QSizeF(10, 17)},
        TextMeasurerWidthCase{"wrapped", QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二"),
                              Wrap::Characters, 200, QSizeF(200, 34)},
        TextMeasurerWidthCase{"laterParagraphWidest", QStringLiteral("ab\nabcd\na"), Wrap::Characters, 200,
                              QSizeF(40, 51)},
        TextMeasurerWidthCase{"wordsLeaveARaggedEdge", QStringLiteral("aaaaaa bbbbb"), Wrap::Words, 100,
                              QSizeF(60, 34)}),
    [](const ::testing::TestParamInfo<TextMeasurerWidthCase> &info) {
        return std::string(info.param.label);
    });

// The installed measurer is what screens use; resetting brings back the font metrics. With the font's
// metrics a text grows taller as the width shrinks, and word wrapping never takes fewer lines than
// character wrapping. Would catch an installed measurer that leaks past a reset, or font
// measurement that ignores the width or the wrapping.
TEST(QVTextMeasurerTest, FontMetricsFollowWidthAndWrapping)
{
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 20));
    EXPECT_TRUE(QVTextMeasurer::current().isFixed());
    QVTextMeasurer::resetCurrent();
    const QVTextMeasurer measurer = QVTextMeasurer::current();
    ASSERT_FALSE(measurer.isFixed());

    QFont font;
    font.setPixelSize(15);
    const QString text =
        QStringLiteral("学校定于四月十八日在操场举行春季运动会 please arrive before eight o'clock");
    const qreal wide = measurer.heightOfText(text, font, 2000, Wrap::Characters);
    const qreal narrow = measurer.heightOfText(text, font, 120, Wrap::Characters);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, 2 * wide);
    EXPECT_GE(measurer.heightOfText(text, font, 120, Wrap::Words), narrow);
    EXPECT_EQ(measurer.heightOfText(text, font, 120, Wrap::Words),
              std::ceil(measurer.heightOfText(text, font, 120, Wrap::Words)));
}

// Row heights are measured as the labels wrap: by the line-breaking rules, so closing punctuation
// stays on the line of the text it closes. "一二三四）。五六" in four characters' width takes three lines
// ("一二三" / "四）。五" / "六"), not the two of breaking anywhere, which put "）。" first on a line;
// a row measured that way was one line short of the label it holds, and its last line was cut.
TEST(QVTextMeasurerTest, FontMetricsKeepClosingPunctuationWithItsText)
{
    QVTextMeasurer::resetCurrent();
    const QVTextMeasurer measurer = QVTextMeasurer::current();
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    const QFontMetricsF metrics(font);
    const qreal fourCharacters = metrics.horizontalAdvance(QStringLiteral("一二三四"));
    for (const Wrap wrap : {Wrap::Characters, Wrap::Words})
        EXPECT_EQ(measurer.heightOfText(QStringLiteral("一二三四）。五六"), font, fourCharacters, wrap),
                  std::ceil(3 * metrics.lineSpacing()));
}

} // namespace
