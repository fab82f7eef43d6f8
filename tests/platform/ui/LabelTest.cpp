#include <functional>
#include <memory>
#include <utility>

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/StyledLabel.h"

using platform::ui::Label;
using platform::ui::StyledLabel;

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

// Text insets keep the text clear of the label's edges while the background fills them: a title too
// wide for the label shrinks to the room inside the insets, and is drawn inside them; sizeThatFits
// counts them in.
TEST(LabelTest, TextInsetsKeepTheTextClearOfTheEdges)
{
    Label label(QRectF(0, 0, 160, 28));
    label.setFont(Label::systemFont(14));
    label.setTextColor(Qt::black);
    label.setMinimumScaleFactor(0.7);
    label.setText(QStringLiteral("2025年秋季学期成长总结"));
    label.setTextInsets({0, 20, 0, 10});
    EXPECT_FALSE(label.displayedLines().first().contains(QChar(0x2026)));

    label.setBackgroundColor(Qt::white);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    ASSERT_GE(last, 0) << "no text drawn";
    EXPECT_GE(first, 20);
    EXPECT_LE(last, 160 - 10);

    Label plain;
    plain.setFont(Label::systemFont(14));
    plain.setText(QStringLiteral("成长总结"));
    Label padded;
    padded.setFont(Label::systemFont(14));
    padded.setText(QStringLiteral("成长总结"));
    padded.setTextInsets({2, 10, 4, 6});
    EXPECT_EQ(padded.sizeThatFits(QSizeF(300, 0)), plain.sizeThatFits(QSizeF(300, 0)) + QSizeF(16, 6));
}

namespace {
// The label drawn on white; the columns (x) where a pixel leaning strongly to `color` (pure red or
// pure blue) appears.
QList<int> columnsOf(Label &label, const QColor &color)
{
    label.setBackgroundColor(Qt::white);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel(image.pixel(x, y));
            const int mine = color.red() > 0 ? pixel.red() : pixel.blue();
            const int others =
                color.red() > 0 ? qMax(pixel.green(), pixel.blue()) : qMax(pixel.green(), pixel.red());
            if (mine - others > 100) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}
} // namespace

// A styled range draws its part of the text in its own colour, and only that part: with the range on
// the number after the name, the range's colour lies right of the name and the text colour left of
// the number. Setting another text drops the range, which belonged to the old text.
TEST(LabelTest, StyledRangeDrawsItsPartInItsColour)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    StyledLabel label(QRectF(0, 0, 300, 30));
    label.setFont(Label::systemFont(14));
    label.setTextColor(blue);
    label.setText(QStringLiteral("孙立军：13800000008"));
    label.setStyledRanges({{4, 11, red, 13}});
    ASSERT_EQ(label.styledRanges().size(), 1);
    const QList<int> styled = columnsOf(label, red);
    const QList<int> plain = columnsOf(label, blue);
    ASSERT_FALSE(styled.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_GT(styled.first(), plain.first());
    EXPECT_GT(styled.first(), plain.last() - 2);

    // A range past the end is cut to the text; one wholly outside is left out.
    label.setStyledRanges({{15, 10, red, 0}, {40, 2, red, 0}});
    ASSERT_EQ(label.styledRanges().size(), 0);
    label.setStyledRanges({{12, 10, red, 0}});
    ASSERT_EQ(label.styledRanges().size(), 1);
    EXPECT_EQ(label.styledRanges().first().length, 3);

    label.setText(QStringLiteral("张伟：13800000002"));
    EXPECT_TRUE(label.styledRanges().isEmpty());
    EXPECT_TRUE(columnsOf(label, red).isEmpty());
}

namespace {

// A change to a label that has already measured, laid out and drawn its text.
struct LabelChangeCase
{
    const char *name;
    std::function<void(Label &)> change;
};

// The label of a list row: a title too wide for it, cut with an ellipsis.
void setUpRowLabel(Label &label)
{
    label.setFrame(QRectF(0, 0, 120, 44));
    label.setFont(Label::systemFont(17));
    label.setText(QStringLiteral("第12条通知：本周五下午召开家长会"));
}

QImage drawnLabel(Label &label)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

class LabelRelayoutTest : public ::testing::TestWithParam<LabelChangeCase>
{
};

} // namespace

// A label keeps what it measured and laid out until something that changes its lines changes. After each
// change here it answers and draws as a label set up with the change from the start: a row's label taken
// again for another row, or a row made wider, would otherwise keep the size and the lines of its old text
// or width, and the row would lay out and draw them.
TEST_P(LabelRelayoutTest, AnswersAsALabelMadeThatWay)
{
    Label kept;
    setUpRowLabel(kept);
    kept.sizeThatFits(QSizeF(1e6, 0));
    kept.sizeThatFits(QSizeF(100, 0));
    kept.displayedLines();
    drawnLabel(kept);
    GetParam().change(kept);

    Label made;
    setUpRowLabel(made);
    GetParam().change(made);
    for (const qreal width : {1e6, 100.0, 0.0})
        EXPECT_EQ(kept.sizeThatFits(QSizeF(width, 0)), made.sizeThatFits(QSizeF(width, 0))) << width;
    EXPECT_EQ(kept.displayedLines(), made.displayedLines());
    EXPECT_EQ(kept.displayedFont(), made.displayedFont());
    EXPECT_EQ(drawnLabel(kept), drawnLabel(made));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LabelRelayoutTest,
    ::testing::Values(
        LabelChangeCase{"Text", [](Label &label) { label.setText(QStringLiteral("三年级")); }},
        LabelChangeCase{
            "LongerText",
            [](Label &label) { label.setText(QStringLiteral("第9999条通知：下周一上午升旗仪式")); }},
        LabelChangeCase{"Font", [](Label &label) { label.setFont(Label::systemFont(13)); }},
        LabelChangeCase{"Wider", [](Label &label) { label.setFrame(QRectF(0, 0, 340, 44)); }},
        LabelChangeCase{"Narrower", [](Label &label) { label.setFrame(QRectF(0, 0, 60, 44)); }},
        LabelChangeCase{"AllLines",
                        [](Label &label) {
                            label.setNumberOfLines(0);
                            label.setFrame(QRectF(0, 0, 120, 120));
                        }},
        LabelChangeCase{"TallerWithAllLines",
                        [](Label &label) {
                            label.setNumberOfLines(0);
                            label.displayedLines();
                            label.setFrame(QRectF(0, 0, 120, 160));
                        }},
        LabelChangeCase{"CutAtTheHead",
                        [](Label &label) { label.setLineBreakMode(Label::LineBreakMode::TruncateHead); }},
        LabelChangeCase{"Shrinks", [](Label &label) { label.setMinimumScaleFactor(0.6); }},
        LabelChangeCase{"ShrinksToFit", [](Label &label) { label.setAdjustsFontSizeToFitWidth(true); }},
        LabelChangeCase{"Insets",
                        [](Label &label) {
                            label.setTextInsets({0, 10, 0, 20});
                        }}),
    [](const ::testing::TestParamInfo<LabelChangeCase> &info) { return std::string(info.param.name); });

namespace {

// A change to a styled label that has already laid out and drawn its lines.
struct StyledChangeCase
{
    const char *name;
    std::function<void(StyledLabel &)> change;
};

// A comment of a feed row: the writer's name styled, wrapping over two lines.
void setUpCommentLabel(StyledLabel &label)
{
    label.setFrame(QRectF(0, 0, 160, 40));
    label.setFont(Label::systemFont(12));
    label.setNumberOfLines(0);
    label.setStyledText(QStringLiteral("家长1：孩子们真棒，谢谢老师！明天见"),
                        {{0, 4, QColor(52, 106, 169), 12}});
}

class StyledLabelRelayoutTest : public ::testing::TestWithParam<StyledChangeCase>
{
};

} // namespace

// A styled label lays its lines out once and draws them again from what it kept: a list paints every row
// again at each frame, and each paint laid the comment lines out anew. After each change here it draws as
// a label set up with the change from the start, so what it kept never outlives the text, ranges, font or
// width it was laid out for.
TEST_P(StyledLabelRelayoutTest, DrawsAsALabelMadeThatWay)
{
    StyledLabel kept;
    setUpCommentLabel(kept);
    drawnLabel(kept);
    const quint64 laidOut = StyledLabel::linesLaidOut();
    drawnLabel(kept);
    EXPECT_EQ(StyledLabel::linesLaidOut(), laidOut);
    GetParam().change(kept);

    StyledLabel made;
    setUpCommentLabel(made);
    GetParam().change(made);
    EXPECT_EQ(drawnLabel(kept), drawnLabel(made));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StyledLabelRelayoutTest,
    ::testing::Values(
        StyledChangeCase{"Nothing", [](StyledLabel &) {}},
        StyledChangeCase{"Ranges",
                         [](StyledLabel &label) {
                             label.setStyledRanges({{4, 4, QColor(255, 0, 0), 0}});
                         }},
        StyledChangeCase{"Text",
                         [](StyledLabel &label) {
                             label.setStyledText(QStringLiteral("张伟回复家长1：谢谢"),
                                                 {{0, 2, QColor(52, 106, 169), 12}});
                         }},
        StyledChangeCase{"PlainText", [](StyledLabel &label) { label.setText(QStringLiteral("家长2：好")); }},
        StyledChangeCase{"Font", [](StyledLabel &label) { label.setFont(Label::systemFont(14)); }},
        StyledChangeCase{"Narrower", [](StyledLabel &label) { label.setFrame(QRectF(0, 0, 90, 60)); }},
        StyledChangeCase{"OneLineCut",
                         [](StyledLabel &label) {
                             label.setNumberOfLines(1);
                             label.setFrame(QRectF(0, 0, 100, 20));
                         }}),
    [](const ::testing::TestParamInfo<StyledChangeCase> &info) { return std::string(info.param.name); });

namespace {

struct CutCase
{
    const char *name;
    QString text;
    Label::LineBreakMode mode;
};

// A one-line label of `text` as wide as a share of the text's own width plus `extra`; measured whole first
// where `measured`, as a row measures its title before it lays the row out.
std::unique_ptr<Label> cutLabel(const CutCase &cut, qreal share, qreal extra, bool measured)
{
    auto label = std::make_unique<Label>();
    label->setFont(Label::systemFont(17));
    label->setText(cut.text);
    label->setLineBreakMode(cut.mode);
    const qreal width = QFontMetricsF(label->font()).horizontalAdvance(cut.text.trimmed());
    label->setFrame(QRectF(0, 0, width * share + extra, 44));
    if (measured)
        label->sizeThatFits(QSizeF(1e6, 0));
    return label;
}

class LabelCutTest : public ::testing::TestWithParam<CutCase>
{
};

} // namespace

// A line too wide for its label is cut alike whether the label measured it first (a row laid out by its
// title's width) or meets it first when it lays out its lines (a row whose title is about to be cut, which
// it does not measure whole): the same lines, drawn alike, from far too narrow to just wide enough. A line
// that fits is never cut: spaces at its end take no room, and neither does what follows a U+009C.
TEST_P(LabelCutTest, CutsAsALabelThatMeasuredItsLineFirst)
{
    const QList<std::pair<qreal, qreal>> widths{{0.3, 0}, {0.8, 0}, {1, -1}, {1, -0.4},
                                                {1, 0},   {1, 0.3}, {1, 1}};
    for (const auto &[share, extra] : widths) {
        const std::unique_ptr<Label> first = cutLabel(GetParam(), share, extra, false);
        const std::unique_ptr<Label> measured = cutLabel(GetParam(), share, extra, true);
        EXPECT_EQ(first->displayedLines(), measured->displayedLines()) << share << " " << extra;
        EXPECT_EQ(drawnLabel(*first), drawnLabel(*measured)) << share << " " << extra;
        if (share >= 1 && extra >= 0) {
            EXPECT_FALSE(first->displayedLines().first().contains(QChar(0x2026))) << extra;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LabelCutTest,
    ::testing::Values(
        CutCase{"Chinese", QStringLiteral("第7301条通知：本周五下午召开家长会"),
                Label::LineBreakMode::TruncateTail},
        CutCase{"Latin", QStringLiteral("Parents' meeting on Friday afternoon"),
                Label::LineBreakMode::TruncateTail},
        CutCase{"NarrowLatin", QStringLiteral("illicit little lilies fill it"),
                Label::LineBreakMode::TruncateTail},
        CutCase{"SpacesAtTheEnd", QStringLiteral("三年级二班   "), Label::LineBreakMode::TruncateTail},
        CutCase{"Alternatives", QStringLiteral("三年级二班班主任\u009c班主任"),
                Label::LineBreakMode::TruncateTail},
        CutCase{"Emoji", QStringLiteral("🎉 本周五下午召开家长会 🎉"), Label::LineBreakMode::TruncateTail},
        CutCase{"Head", QStringLiteral("第7301条通知：本周五下午召开家长会"),
                Label::LineBreakMode::TruncateHead},
        CutCase{"Middle", QStringLiteral("第7301条通知：本周五下午召开家长会"),
                Label::LineBreakMode::TruncateMiddle}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });
