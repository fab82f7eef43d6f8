#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/LaidOutText.h"
#include "platform/ui/WordJoiner.h"

using platform::ui::Label;
using platform::ui::LaidOutText;
namespace WordJoiner = platform::ui::WordJoiner;

namespace {

const QChar kEllipsisMark(0x2026);
// Punctuation that closes (may not start a line) and opens (may not end one).
const QString kClosingMarks = QStringLiteral("，。？！）、；：”》");
const QString kOpeningMarks = QStringLiteral("（“《");

const QString kQuestion =
    QStringLiteral("今天的作业是什么？请告诉我（谢谢）。好的，明白了！明天交（周五）。");
// A wrong question of the wrong-question book: spaces around the numbers end lines at many widths.
const QString kRopeQuestion = QStringLiteral("一根绳子长 20 米，剪去一半后又剪去 3 米，还剩多少米？");
const QString kNameList = QStringLiteral("王小明、李思雨、张子涵、刘一诺、陈浩然、杨梓萱、赵雨泽、黄欣怡");
const QString kLongWord = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// The lines of a label of unlimited lines, tall enough to show them all, at `width`.
QStringList labelLines(const QString &text, qreal width, Label::LineBreakMode mode)
{
    Label label(QRectF(0, 0, width, 2000));
    label.setFont(Label::systemFont(15));
    label.setNumberOfLines(0);
    label.setLineBreakMode(mode);
    label.setText(text);
    return label.displayedLines();
}

// The lines of a laid-out text (a chat bubble's), read back through the character at each line's start.
QStringList laidOutLines(const QString &text, qreal width)
{
    const LaidOutText laidOut(text, Label::systemFont(15), width, LaidOutText::Wrap::Characters);
    const int count = laidOut.lineCount();
    const qreal step = laidOut.size().height() / count;
    QList<qsizetype> starts;
    for (int i = 0; i < count; ++i)
        starts << laidOut.characterIndexAtPoint(QPointF(1, i * step + step / 2));
    starts << text.size();
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << text.mid(starts.at(i), starts.at(i + 1) - starts.at(i)).trimmed();
    return lines;
}

enum class Layout { LabelCharWrap, LabelWordWrap, ChatText };

QStringList linesOf(Layout layout, const QString &text, qreal width)
{
    switch (layout) {
    case Layout::LabelCharWrap:
        return labelLines(text, width, Label::LineBreakMode::CharWrap);
    case Layout::LabelWordWrap:
        return labelLines(text, width, Label::LineBreakMode::WordWrap);
    case Layout::ChatText:
        return laidOutLines(text, width);
    }
    return {};
}

struct BreakCase
{
    const char *name;
    Layout layout;
    QString text;
};

void PrintTo(const BreakCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineBreakingTest : public ::testing::TestWithParam<BreakCase>
{
};

} // namespace

// Chinese text wraps by the line-breaking rules at every width from two characters to a phone's line:
// no line starts with closing punctuation ("，", "？", "）"…) or ends with opening punctuation ("（"),
// nothing is lost or shortened ("…" only where text is left out, and here none is), and every line
// fits. Breaking anywhere put "，明白了！" or "）。" at a line's start at many of these widths.
TEST_P(LineBreakingTest, PunctuationStaysWithItsText)
{
    const BreakCase &c = GetParam();
    const QFontMetricsF metrics(Label::systemFont(15));
    for (qreal width = 45; width <= 330; width += 1) {
        const QStringList lines = linesOf(c.layout, c.text, width);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines) {
            ASSERT_FALSE(line.isEmpty()) << "width " << width;
            EXPECT_FALSE(kClosingMarks.contains(line.front()))
                << "width " << width << ": " << line.toStdString();
            EXPECT_FALSE(kOpeningMarks.contains(line.back()))
                << "width " << width << ": " << line.toStdString();
            EXPECT_FALSE(line.contains(kEllipsisMark)) << "width " << width << ": " << line.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << "width " << width;
        }
        EXPECT_EQ(withoutSpaces(lines.join(QString())), withoutSpaces(c.text)) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakingTest,
    ::testing::Values(BreakCase{"questionLabelCharWrap", Layout::LabelCharWrap, kQuestion},
                      BreakCase{"questionLabelWordWrap", Layout::LabelWordWrap, kQuestion},
                      BreakCase{"questionChatText", Layout::ChatText, kQuestion},
                      BreakCase{"ropeLabelCharWrap", Layout::LabelCharWrap, kRopeQuestion},
                      BreakCase{"ropeChatText", Layout::ChatText, kRopeQuestion}),
    [](const ::testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

// A long Latin word (an address, a code) still breaks inside when it cannot fit a line, so it never
// runs past the label's edge.
TEST(LineBreakingLongWordTest, BreaksInsideAWordTooLongForALine)
{
    const QFontMetricsF metrics(Label::systemFont(15));
    for (const Layout layout : {Layout::LabelCharWrap, Layout::LabelWordWrap, Layout::ChatText}) {
        for (qreal width : {40, 60, 100, 150}) {
            const QStringList lines = linesOf(layout, kLongWord, width);
            EXPECT_GT(lines.size(), 1) << "width " << width;
            for (const QString &line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << "width " << width;
            EXPECT_EQ(lines.join(QString()), kLongWord);
        }
    }
}

// A list of short names glued by the word joiner keeps every name whole on one line at every width
// where a name and its "、" fit: the rules alone allow "杨" at one line's end and "梓萱" at the next
// one's start.
TEST(LineBreakingNamesTest, AShortNameIsNeverSplit)
{
    const QString glued = WordJoiner::keepingShortWordsWhole(kNameList, 4);
    EXPECT_EQ(WordJoiner::withoutJoiners(glued), kNameList);
    const QStringList names = kNameList.split(QStringLiteral("、"));
    for (qreal width = 60; width <= 330; width += 1) {
        QStringList lines = labelLines(glued, width, Label::LineBreakMode::WordWrap);
        for (QString &line : lines)
            line = WordJoiner::withoutJoiners(line);
        for (const QString &name : names) {
            bool whole = false;
            for (const QString &line : lines)
                whole = whole || line.contains(name);
            EXPECT_TRUE(whole) << "width " << width << ": " << name.toStdString() << " in "
                               << lines.join(QLatin1Char('|')).toStdString();
        }
    }
    // Longer runs are not names: they still break as the rules allow.
    EXPECT_EQ(WordJoiner::keepingShortWordsWhole(QStringLiteral("本周五下午三点开会"), 4),
              QStringLiteral("本周五下午三点开会"));
}

// The wrong-question list's fixture: a question of four lines or more in a label that may show three.
// Only the last line shown ends with "…", after as much text as fits; the lines above it stay whole (a
// line that only its trailing space pushed past the width used to be cut to "剪去…" or "子长 …" there,
// losing the text after it).
TEST(LabelEllipsisTest, OnlyTheLastShownLineIsShortened)
{
    const QFontMetricsF metrics(Label::systemFont(15));
    int checked = 0;
    for (qreal width = 45; width <= 200; width += 1) {
        Label label(QRectF(0, 0, width, 2000));
        label.setFont(Label::systemFont(15));
        label.setLineBreakMode(Label::LineBreakMode::CharWrap);
        label.setNumberOfLines(0);
        label.setText(kRopeQuestion);
        const QStringList all = label.displayedLines();
        if (all.size() < 4)
            continue;
        ++checked;
        label.setNumberOfLines(3);
        const QStringList shown = label.displayedLines();
        ASSERT_EQ(shown.size(), 3) << "width " << width;
        EXPECT_EQ(shown.mid(0, 2), all.mid(0, 2)) << "width " << width;
        EXPECT_FALSE(shown.at(0).contains(kEllipsisMark) || shown.at(1).contains(kEllipsisMark))
            << "width " << width;
        EXPECT_TRUE(shown.last().endsWith(kEllipsisMark)) << "width " << width;
        EXPECT_LE(metrics.horizontalAdvance(shown.last()), width + 0.5) << "width " << width;
        EXPECT_TRUE(all.at(2).startsWith(shown.last().chopped(1))) << "width " << width;
    }
    EXPECT_GT(checked, 50);
}

namespace {

struct ShrinkCase
{
    const char *name;
    int pixelSize;
    qreal minimumScale; // 0: only adjustsFontSizeToFitWidth, which shrinks to half at most
    qreal width;
    QString text;
    int smallest; // the displayed size is at least this
    int largest;  // and at most this
    bool cut;     // the line ends with "…"
};

void PrintTo(const ShrinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LabelShrinkTest : public ::testing::TestWithParam<ShrinkCase>
{
};

} // namespace

// One-line text shrinks to fit, but no further than its minimum scale allows (rounded up) and never
// below 10 px, where it stops being readable. Text that does not fit even there stands at that smallest
// size and ends with "…" (a bar title shrinks from 19 to 14 and is then cut). A font set below 10 px on
// purpose keeps its size.
TEST_P(LabelShrinkTest, ShrinksNoFurtherThanTenPixels)
{
    const ShrinkCase &c = GetParam();
    Label label(QRectF(0, 0, c.width, 30));
    label.setFont(Label::systemFont(c.pixelSize));
    label.setAdjustsFontSizeToFitWidth(true);
    if (c.minimumScale > 0)
        label.setMinimumScaleFactor(c.minimumScale);
    label.setText(c.text);
    const int shown = label.displayedFont().pixelSize();
    EXPECT_GE(shown, c.smallest);
    EXPECT_LE(shown, c.largest);
    ASSERT_EQ(label.displayedLines().size(), 1);
    EXPECT_EQ(label.displayedLines().first().endsWith(kEllipsisMark), c.cut);
    EXPECT_LE(QFontMetricsF(label.displayedFont()).horizontalAdvance(label.displayedLines().first()),
              c.width + 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelShrinkTest,
    ::testing::Values(
        ShrinkCase{"fitsWhenShrunk", 20, 0.5, 70, QStringLiteral("家校通知"), 11, 19, false},
        ShrinkCase{"scaleWouldGoToSeven", 15, 0.5, 90, QStringLiteral("13800000008（家长）"), 10, 10, true},
        ShrinkCase{"halfByDefault", 17, 0, 80, QStringLiteral("教育局选择：示范区教育局"), 10, 10, true},
        ShrinkCase{"halfByDefaultFits", 17, 0, 80, QStringLiteral("教育局选择示范"), 11, 11, false},
        // 14 x 0.75 is 10.5: the text fits at 10 px, under the scale, not at 11, where it is cut.
        ShrinkCase{"fitsOnlyUnderItsScale", 14, 0.75, 85, QStringLiteral("第一单元测验成绩"), 11, 11, true},
        // The bar title: 19 px shrinking down to 14, then cut.
        ShrinkCase{"barTitleCutAtFourteen", 19, 14.0 / 19, 190,
                   QStringLiteral("二〇二六学年第一学期期末考试成绩汇总与分析报告"), 14, 14, true},
        // A smallest size of 14 px given as a scale of 25 px: the product is a hair over 14 in binary, and
        // 14 px is still within it.
        ShrinkCase{"fitsAtItsScaleExactly", 25, 14.0 / 25, 115, QStringLiteral("第一单元测验成绩"), 14, 14,
                   false},
        ShrinkCase{"smallFontKeepsItsSize", 9, 0.5, 40, QStringLiteral("180秒 (剩余时间)"), 9, 9, true}),
    [](const ::testing::TestParamInfo<ShrinkCase> &info) { return std::string(info.param.name); });

namespace {

// Pixels clearly coloured (not grey) in an image.
int colouredPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const int spread = qMax(pixel.red(), qMax(pixel.green(), pixel.blue())) -
                               qMin(pixel.red(), qMin(pixel.green(), pixel.blue()));
            coloured += spread > 60 ? 1 : 0;
        }
    return coloured;
}

// Pixels clearly coloured in the drawing of `text` in `font`, in black.
int colouredPixels(const QFont &font, const QString &text)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, 120, 60), Qt::AlignCenter, text);
    painter.end();
    return colouredPixels(image);
}

} // namespace

// Emoji in a message draw in colour, as on the emoji board, with the app's font and with the default
// font that Qt's editors start with; before, they fell to a font with black outline emoji.
TEST(EmojiColourTest, EmojiDrawInColourWithTheAppsFonts)
{
    const QString emoji = QStringLiteral("好😀😊");
    QFont editorDefault;
    editorDefault.setPixelSize(17);
    for (const QFont &font : {Label::systemFont(17), Label::systemFont(14, true), editorDefault})
        EXPECT_GT(colouredPixels(font, emoji), 50) << font.family().toStdString();

    Label label(QRectF(0, 0, 120, 40));
    label.setFont(Label::systemFont(17));
    label.setText(emoji);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    EXPECT_GT(colouredPixels(image), 50);
}

namespace {

struct LoneCharacterCase
{
    const char *name;
    QString text;
    qreal width;
    int numberOfLines;
    QStringList lines;
};

void PrintTo(const LoneCharacterCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoneLastCharacterTest : public ::testing::TestWithParam<LoneCharacterCase>
{
};

} // namespace

// A narrow column (a course or an exam name in a table at 320 wide) does not leave one character alone
// on the last line: the lines above give up characters to it when that needs no further line. Where it
// would ("一二" over "三"), or where the text is cut short by the line limit, the lines stay as they
// fall. Laid out plainly, "科学小实验" at four characters a line showed "科学小实" over "验".
TEST_P(LoneLastCharacterTest, LastLineHoldsMoreThanOneCharacter)
{
    const LoneCharacterCase &c = GetParam();
    Label label(QRectF(0, 0, c.width, 200));
    label.setFont(Label::systemFont(15));
    label.setNumberOfLines(c.numberOfLines);
    label.setText(c.text);
    EXPECT_EQ(label.displayedLines(), c.lines);
    EXPECT_EQ(label.sizeThatFits(QSizeF(c.width, 0)).height(),
              std::ceil(c.lines.size() * QFontMetricsF(Label::systemFont(15)).lineSpacing()));
}

INSTANTIATE_TEST_SUITE_P(
    Columns, LoneLastCharacterTest,
    ::testing::Values(
        LoneCharacterCase{"fourAndOne", QStringLiteral("科学小实验"), 62, 0, {"科学小", "实验"}},
        LoneCharacterCase{"fiveAndOne", QStringLiteral("第一单元测验"), 77, 2, {"第一单元", "测验"}},
        LoneCharacterCase{
            "threeLines", QStringLiteral("第一单元测验考试卷"), 62, 0, {"第一单", "元测验", "考试卷"}},
        LoneCharacterCase{
            "eachParagraph", QStringLiteral("科学小实验\n科学"), 62, 0, {"科学小", "实验", "科学"}},
        LoneCharacterCase{"noRoomAbove", QStringLiteral("一二三"), 32, 0, {"一二", "三"}},
        LoneCharacterCase{
            "cutShort", QStringLiteral("第一单元测验一二三四五"), 77, 2, {"第一单元测", "验一二三…"}},
        LoneCharacterCase{"oneLine", QStringLiteral("科学小实验"), 80, 0, {"科学小实验"}}),
    [](const ::testing::TestParamInfo<LoneCharacterCase> &info) { return std::string(info.param.name); });
