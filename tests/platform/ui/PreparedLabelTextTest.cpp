#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PreparedLabelText.h"
#include "platform/ui/ShapedLine.h"

using platform::ui::Label;
using platform::ui::LabelTextStyle;
namespace LabelTextDrawings = platform::ui::LabelTextDrawings;

namespace {

// A label as a screen sets one up.
struct PreparedLabelSetUp
{
    const char *name;
    QRectF frame;
    qreal fontSize;
    bool bold;
    const char *text;
    Qt::Alignment alignment;
    bool shrinks;
};

void setUpLikeAScreen(Label &label, const PreparedLabelSetUp &setUp)
{
    label.setFrame(setUp.frame);
    label.setFont(Label::systemFont(setUp.fontSize, setUp.bold));
    label.setTextColor(QColor(38, 50, 56));
    label.setTextAlignment(setUp.alignment);
    label.setAdjustsFontSizeToFitWidth(setUp.shrinks);
    label.setMinimumScaleFactor(setUp.shrinks ? 0.6 : 0);
    label.setText(QString::fromUtf8(setUp.text));
}

// The label drawn on see-through pixels: Qt smooths the edges of text there without the gamma
// correction it gives text on opaque pixels, as it does for the drawing made ahead, so the two are
// alike to the pixel.
QImage drawnSeeThrough(Label &label, qreal ratio)
{
    QImage image((QSizeF(label.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The label's text drawn ahead at `scale`, waited for.
void prepareAhead(Label &label, qreal scale)
{
    const platform::ui::PreparedLabelText prepared =
        LabelTextDrawings::prepare({label.textStyle(scale)}).first();
    prepared.wait();
    label.setPreparedText(prepared);
}

const PreparedLabelSetUp kPreparedSetUps[] = {
    {"BoldTitle", QRectF(20, 427, 335, 34), 26, true, "区域教育资讯", Qt::AlignHCenter, true},
    {"ShrunkToFit", QRectF(0, 0, 130, 34), 26, true, "家校沟通零距离", Qt::AlignHCenter, true},
    {"LeftLatinAndDigits", QRectF(3, 5, 200, 22), 15, false, "Qindra 2026 三年级", Qt::AlignLeft, false},
    {"Right", QRectF(0, 0, 160, 30), 17, false, "记录孩子成长", Qt::AlignRight, false},
};

class PreparedLabelTextTest : public ::testing::TestWithParam<PreparedLabelSetUp>
{
};

} // namespace

// A label whose text was drawn ahead draws the pixels it would draw itself, at one and two device
// pixels a point, and neither measures nor shapes its text to do so. A drawing put at another place
// in the label, smoothed otherwise, or not taken at all fails here.
TEST_P(PreparedLabelTextTest, DrawsWhatTheLabelWouldDrawWithoutSettingTheText)
{
    for (const qreal ratio : {1.0, 2.0}) {
        Label plain;
        setUpLikeAScreen(plain, GetParam());
        Label ahead;
        setUpLikeAScreen(ahead, GetParam());
        prepareAhead(ahead, ratio);

        const quint64 shapedBefore = platform::ui::ShapedLine::shapedCount();
        const QImage fromDrawing = drawnSeeThrough(ahead, ratio);
        EXPECT_TRUE(ahead.drawsPreparedText()) << ratio;
        EXPECT_EQ(platform::ui::ShapedLine::shapedCount(), shapedBefore) << ratio;
        EXPECT_EQ(fromDrawing, drawnSeeThrough(plain, ratio)) << ratio;
        EXPECT_EQ(ahead.displayedFont(), plain.displayedFont()) << ratio;
        EXPECT_EQ(ahead.displayedLines(), plain.displayedLines()) << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, PreparedLabelTextTest, ::testing::ValuesIn(kPreparedSetUps),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// What happens to a label after its text was drawn ahead, or what it was drawn ahead as.
struct PreparedMismatchCase
{
    const char *name;
    std::function<void(Label &)> before; // before the drawing is made
    std::function<void(Label &)> after;  // after it is taken
    qreal drawingScale;
};

const PreparedMismatchCase kPreparedMismatches[] = {
    {"TextChanged", {}, [](Label &l) { l.setText(QStringLiteral("作业与成绩")); }, 1},
    {"ColourChanged", {}, [](Label &l) { l.setTextColor(Qt::red); }, 1},
    {"AlignmentChanged", {}, [](Label &l) { l.setTextAlignment(Qt::AlignLeft); }, 1},
    {"FontChanged", {}, [](Label &l) { l.setFont(Label::systemFont(20, true)); }, 1},
    {"Widened", {}, [](Label &l) { l.setFrame(QRectF(20, 427, 300, 34)); }, 1},
    {"TwoLines", {}, [](Label &l) { l.setNumberOfLines(2); }, 1},
    {"DrawnForAnotherScale", {}, {}, 2},
    // Texts it does not draw ahead: the label lays them out itself.
    {"CutEvenShrunk",
     [](Label &l) {
         l.setText(QStringLiteral("教育局新闻、通知与政策，一手掌握，一目了然，随时查看成长档案"));
     },
     {},
     1},
    {"EndsWithASpace", [](Label &l) { l.setText(QStringLiteral("区域教育 ")); }, {}, 1},
    {"TwoParagraphs", [](Label &l) { l.setText(QStringLiteral("区域\n教育")); }, {}, 1},
};

class PreparedLabelTextMismatchTest : public ::testing::TestWithParam<PreparedMismatchCase>
{
};

} // namespace

// A drawing made for other settings than the label has when it draws is never shown: the label
// draws what a label set up that way from the start draws. A label that kept a drawing of its old
// text, colour or width, or showed one made for a finer screen scaled down, fails here.
TEST_P(PreparedLabelTextMismatchTest, DrawsItselfWhereTheDrawingIsOfOtherSettings)
{
    const PreparedMismatchCase &mismatch = GetParam();
    const auto made = [&](Label &label) {
        setUpLikeAScreen(label, kPreparedSetUps[0]);
        if (mismatch.before)
            mismatch.before(label);
    };
    Label ahead;
    made(ahead);
    prepareAhead(ahead, mismatch.drawingScale);
    drawnSeeThrough(ahead, 1);
    if (mismatch.after)
        mismatch.after(ahead);

    Label plain;
    made(plain);
    if (mismatch.after)
        mismatch.after(plain);
    EXPECT_EQ(drawnSeeThrough(ahead, 1), drawnSeeThrough(plain, 1));
    EXPECT_EQ(ahead.displayedLines(), plain.displayedLines());
    if (mismatch.drawingScale == 1) {
        EXPECT_FALSE(ahead.drawsPreparedText());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, PreparedLabelTextMismatchTest, ::testing::ValuesIn(kPreparedMismatches),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class KeptLabelTextTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::ui::Image::setDrawingCacheFolder(folder()); }
    void TearDown() override { platform::ui::Image::setDrawingCacheFolder(QString()); }

    QString folder() const { return m_home.filePath(QStringLiteral("drawn")); }
    // The drawing of the first set-up's label at `scale`, and whether it was made rather than read back;
    // a drawing made is kept once the events are handled.
    std::pair<platform::ui::LabelTextDrawing, bool> prepared(qreal scale)
    {
        Label label;
        setUpLikeAScreen(label, kPreparedSetUps[0]);
        const int madeBefore = LabelTextDrawings::drawingsMade();
        const platform::ui::LabelTextDrawing drawing =
            LabelTextDrawings::prepare({label.textStyle(scale)}).first().get();
        QCoreApplication::sendPostedEvents();
        platform::ui::DrawnImageWriter::shared().waitForWrites();
        return {drawing, LabelTextDrawings::drawingsMade() > madeBefore};
    }

    QTemporaryDir m_home;
};

} // namespace

// A text drawn once is kept with its fitted size and line spacing, and a later start reads it back
// instead of opening its font. A drawing at another scale is made anew, and so is one whose kept files
// do not read back whole: a kept picture is never taken without its size, nor half of one shown.
TEST_F(KeptLabelTextTest, IsReadBackUntilItsFilesAreDamaged)
{
    const auto [first, firstMade] = prepared(1);
    ASSERT_FALSE(first.image.isNull());
    EXPECT_TRUE(firstMade);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);

    const auto [again, againMade] = prepared(1);
    EXPECT_FALSE(againMade);
    EXPECT_EQ(again.image, first.image);
    EXPECT_EQ(again.image.devicePixelRatio(), 1);
    EXPECT_EQ(again.pixelSize, first.pixelSize);
    EXPECT_EQ(again.lineSpacing, first.lineSpacing);

    EXPECT_TRUE(prepared(2).second);

    for (const QString &name : QDir(folder()).entryList(QDir::Files)) {
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() - 1));
    }
    const auto [redrawn, redrawnMade] = prepared(1);
    EXPECT_TRUE(redrawnMade);
    EXPECT_EQ(redrawn.image, first.image);
    EXPECT_EQ(redrawn.pixelSize, first.pixelSize);
}

// The worker draws with a font of its own, and hands back one: a copy of a QFont shares the font's
// private data, and with it the font engine Qt keeps for the thread that used it last, which the GUI
// thread (painting with the label's font) and the worker would set at the same time. Setting a copy's
// pixel size to the size it has does not part it from the label's.
TEST(PreparedLabelTextFontTest, TheWorkerHoldsAFontOfItsOwn)
{
    for (const PreparedLabelSetUp &setUp : kPreparedSetUps) {
        SCOPED_TRACE(setUp.name);
        Label label;
        setUpLikeAScreen(label, setUp);
        const LabelTextStyle style = label.textStyle(1);
        ASSERT_GT(style.font.pixelSize(), 0);
        const platform::ui::LabelTextDrawing drawing = LabelTextDrawings::prepare({style}).first().get();
        EXPECT_FALSE(drawing.style.font.isCopyOf(style.font));
        EXPECT_EQ(drawing.style.font, style.font);
        EXPECT_EQ(drawing.style, style);
    }
}
