#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/ShapedLine.h"

using platform::ui::Label;
namespace ShapedLine = platform::ui::ShapedLine;

namespace {

// Lines a label meets: Chinese with its punctuation, Latin, emoji (joined and flags), right-to-left
// runs, spaces at either end, a ligature, and text drawText changes (tabs, line ends) or breaks.
const QStringList kShapedLineTexts{
    QStringLiteral("第12条通知：本周五下午召开家长会"),
    QStringLiteral("三年级"),
    QStringLiteral("Hello world"),
    QStringLiteral("  leading"),
    QStringLiteral("trailing  "),
    QStringLiteral("王丽(班主任)"),
    QStringLiteral("😀 emoji 🎉 mixed 中文"),
    QStringLiteral("a"),
    QStringLiteral(" "),
    QStringLiteral("混合 English 与中文，标点。"),
    QStringLiteral("…"),
    QStringLiteral("ﬁ ligature Ünïcödé"),
    QStringLiteral("אבג hebrew"),
    QStringLiteral("عربي"),
    QStringLiteral("tab\there"),
    QStringLiteral("new\nline"),
    QStringLiteral("x\r"),
    QStringLiteral("one\u2028two"),
    QStringLiteral("🇨🇳🇺🇸 👨‍👩‍👧"),
    QStringLiteral("ＡＢＣ全角"),
    QStringLiteral("A&B"),
    QStringLiteral("a line long enough to run past the edge of every rectangle it is drawn in, and on")};

QList<QFont> shapedLineFonts()
{
    QFont pointSized = Label::systemFont(15);
    pointSized.setPointSizeF(11.5);
    return {Label::systemFont(17), Label::systemFont(13), Label::systemFont(17, true), Label::systemFont(11),
            pointSized};
}

QString describe(const QString &text, const QFont &font)
{
    return QStringLiteral("\"%1\" in %2").arg(text, font.toString());
}

TEST(ShapedLineTest, MeasuresAsTheFontsMetrics)
{
    for (const QFont &font : shapedLineFonts())
        for (const QString &text : kShapedLineTexts) {
            const qreal expected = QFontMetricsF(font).horizontalAdvance(text);
            // Asked twice: shaped the first time, kept the second.
            EXPECT_EQ(ShapedLine::advance(text, font), expected) << describe(text, font).toStdString();
            EXPECT_EQ(ShapedLine::advance(text, font), expected) << describe(text, font).toStdString();
        }
}

// The text drawn into a picture by drawText or by the kept line, as a widget's painter draws it
// (left to right).
QImage drawnLine(const QString &text, const QFont &font, const QRectF &rect, Qt::Alignment alignment,
                 qreal ratio, Qt::LayoutDirection direction, bool kept)
{
    QImage image(int(360 * ratio), int(50 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    if (kept)
        ShapedLine::draw(painter, rect, alignment, text);
    else
        painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    return image;
}

// Whether the kept line draws `text` exactly as drawText does; says where it does not.
::testing::AssertionResult drawsAsDrawText(const QString &text, const QFont &font, const QRectF &rect,
                                           Qt::Alignment alignment, qreal ratio,
                                           Qt::LayoutDirection direction)
{
    if (drawnLine(text, font, rect, alignment, ratio, direction, true) ==
        drawnLine(text, font, rect, alignment, ratio, direction, false))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(text, font).toStdString() << " in (" << rect.x() << ", " << rect.y() << ", "
           << rect.width() << ", " << rect.height() << ") aligned " << int(alignment) << " at " << ratio
           << "x, direction " << int(direction);
}

TEST(ShapedLineTest, DrawsToThePixelWhereDrawTextDraws)
{
    // Rectangles on whole and on fractional points, narrower than the text, too low for it, and empty.
    const QList<QRectF> rects{QRectF(15, 0, 200, 44), QRectF(15.5, 3.25, 120.3, 20.5),
                              QRectF(10, 10, 345, 0.5), QRectF(10, 10, 0, 20)};
    const QList<Qt::Alignment> alignments{Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::Alignment()};
    QList<QFont> fonts = shapedLineFonts();
    fonts = {fonts.at(0), fonts.at(2), fonts.last()};
    for (const QFont &font : fonts)
        for (const QString &text : kShapedLineTexts)
            for (const QRectF &rect : rects)
                for (const Qt::Alignment alignment : alignments)
                    for (const qreal ratio : {1.0, 1.5})
                        ASSERT_TRUE(drawsAsDrawText(text, font, rect, alignment, ratio, Qt::LeftToRight));
}

TEST(ShapedLineTest, RightToLeftPaintingIsLeftToDrawText)
{
    // drawText mirrors the alignment for such a painter.
    for (const QString &text : kShapedLineTexts)
        for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight})
            ASSERT_TRUE(drawsAsDrawText(text, Label::systemFont(17), QRectF(15, 0, 200, 44), alignment, 1,
                                        Qt::RightToLeft));
}

TEST(ShapedLineTest, ALabelShapesItsLineOnceForMeasuringAndDrawing)
{
    // A text no other test draws, so that its line is not kept yet.
    Label label(QRectF(0, 0, 240, 44));
    label.setText(QStringLiteral("只此一行：从未画过的一行字"));
    QImage image(240, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const quint64 before = ShapedLine::shapedCount();
    label.sizeThatFits(QSizeF(1e6, 0));
    EXPECT_EQ(label.displayedLines(), QStringList{label.text()});
    label.render(&image);
    EXPECT_EQ(ShapedLine::shapedCount(), before + 1);
    // Drawn again, as a row scrolled back into view: still the one shaping.
    label.render(&image);
    EXPECT_EQ(ShapedLine::shapedCount(), before + 1);
}

} // namespace
