#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "support/Pump.h"

using platform::ui::Label;
using platform::ui::TableViewCell;
using platform::ui::View;

// A row draws its standard labels itself, or through its content view once that is made, instead of as
// widgets of their own. These tests hold the row's picture to what the labels draw as widgets, and the
// labels to what screens do with them.
namespace {

const QString kLongTitle = QStringLiteral("第7301条通知：本周五下午召开家长会");

QImage pictureOf(QWidget &widget)
{
    return widget.grab().toImage();
}

// The labels as widgets of their own, as a screen that shows them makes them.
void makeLabelsWidgets(TableViewCell &row)
{
    for (Label *label : {row.textLabel(), row.detailTextLabel()})
        if (label)
            label->show();
}

struct RowCase
{
    const char *name;
    TableViewCell::Style style;
    std::function<void(TableViewCell &)> fill;
};

void PrintTo(const RowCase &rowCase, std::ostream *out)
{
    *out << rowCase.name;
}

// Where two pictures first differ, in words; empty when they are the same.
std::string firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       QColor::fromRgba(a.pixel(x, y)).name(QColor::HexArgb).toStdString() + " against " +
                       QColor::fromRgba(b.pixel(x, y)).name(QColor::HexArgb).toStdString();
    return std::string();
}

class DrawnLabelsTest : public ::testing::TestWithParam<RowCase>
{
protected:
    static void fill(TableViewCell &row)
    {
        row.setFrame(QRectF(0, 0, 375, 44));
        GetParam().fill(row);
        row.layoutIfNeeded();
    }
};

} // namespace

// The row draws its labels where, and as, they would draw themselves: at their whole-pixel place, cut to
// their rectangle and the content's, in their font, colour, alignment and background, over the row's
// highlight. A label drawn off by a pixel, uncut, or in the row's painter settings differs here.
TEST_P(DrawnLabelsTest, DrawsTheLabelsAsTheyDrawThemselves)
{
    TableViewCell drawn(GetParam().style);
    fill(drawn);
    ASSERT_TRUE(drawn.textLabel()->isDrawnBySuperview());
    TableViewCell widgets(GetParam().style);
    fill(widgets);
    makeLabelsWidgets(widgets);
    ASSERT_FALSE(widgets.textLabel()->isDrawnBySuperview());
    const QImage picture = pictureOf(drawn);
    EXPECT_EQ(firstDifference(picture, pictureOf(widgets)), std::string());

    // The labels left some ink: the same row with their texts emptied looks otherwise.
    TableViewCell blank(GetParam().style);
    fill(blank);
    for (Label *label : {blank.textLabel(), blank.detailTextLabel()})
        if (label)
            label->setText(QString());
    EXPECT_FALSE(firstDifference(picture, pictureOf(blank)).empty()) << "the row drew no text";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawnLabelsTest,
    ::testing::Values(
        RowCase{"Default", TableViewCell::Style::Default,
                [](TableViewCell &row) { row.textLabel()->setText(QStringLiteral("第3行")); }},
        RowCase{"ValueWithCutTitle", TableViewCell::Style::Value1,
                [](TableViewCell &row) {
                    row.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
                    row.textLabel()->setText(kLongTitle);
                    row.detailTextLabel()->setText(QStringLiteral("三年级"));
                }},
        RowCase{"TintedValue2", TableViewCell::Style::Value2,
                [](TableViewCell &row) {
                    row.setTintColor(Qt::darkGreen);
                    row.textLabel()->setText(QStringLiteral("电话"));
                    row.detailTextLabel()->setText(QStringLiteral("0571-88888888"));
                }},
        RowCase{"Subtitle", TableViewCell::Style::Subtitle,
                [](TableViewCell &row) {
                    row.setFrame(QRectF(0, 0, 375, 60));
                    row.textLabel()->setText(QStringLiteral("家长会"));
                    row.detailTextLabel()->setText(QStringLiteral("本周五下午两点，学校礼堂"));
                }},
        // Drawn by the content view, over its own background.
        RowCase{"InAWhiteContentView", TableViewCell::Style::Subtitle,
                [](TableViewCell &row) {
                    row.contentView()->setBackgroundColor(Qt::white);
                    row.textLabel()->setText(QStringLiteral("家长会"));
                    row.detailTextLabel()->setText(kLongTitle);
                }},
        // A label's own background, centred text and colour, over the grey of a row held down.
        RowCase{"HighlightedWithLabelBackground", TableViewCell::Style::Value1,
                [](TableViewCell &row) {
                    row.setHighlighted(true);
                    row.setAccessoryType(TableViewCell::AccessoryType::Checkmark);
                    row.textLabel()->setBackgroundColor(Qt::yellow);
                    row.textLabel()->setTextColor(Qt::blue);
                    row.textLabel()->setTextAlignment(Qt::AlignHCenter);
                    row.textLabel()->setText(QStringLiteral("已选"));
                    row.detailTextLabel()->setText(QString());
                }},
        // A subclass's layout that places the title between pixels, narrower and lower than its text: the
        // text is cut at the label's edge.
        RowCase{"ClippedTitleBetweenPixels", TableViewCell::Style::Default,
                [](TableViewCell &row) {
                    row.setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
                    row.textLabel()->setText(kLongTitle);
                    row.textLabel()->setLineBreakMode(Label::LineBreakMode::Clip);
                    row.layoutIfNeeded();
                    row.textLabel()->setFrame(QRectF(20.4, 16.6, 100, 10));
                }},
        // The same title reaching past the content's edge: it is cut there, short of the accessory.
        RowCase{"TitleReachingPastTheContent", TableViewCell::Style::Default,
                [](TableViewCell &row) {
                    row.setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
                    row.textLabel()->setText(kLongTitle + kLongTitle);
                    row.textLabel()->setLineBreakMode(Label::LineBreakMode::Clip);
                    row.layoutIfNeeded();
                    row.textLabel()->setFrame(QRectF(200.4, 10.6, 400, 30));
                }}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

// A screen that shows, hides or reaches into a label's widget gets a widget of its own, in the content
// view, and the row looks the same: the row stops drawing that label (no text twice) and nothing is lost.
// Hidden, the label's text is gone from the row.
TEST(TableViewCellDrawnLabelsTest, ALabelShownOrHiddenByAScreenBecomesAWidget)
{
    const auto valueRow = [](TableViewCell &row, const QString &value) {
        row.setFrame(QRectF(0, 0, 375, 44));
        row.textLabel()->setText(QStringLiteral("生日"));
        if (!value.isNull())
            row.detailTextLabel()->setText(value);
        row.layoutIfNeeded();
    };
    TableViewCell row(TableViewCell::Style::Value1);
    valueRow(row, QStringLiteral("2019-05-12"));
    const QImage drawn = pictureOf(row);

    row.textLabel()->show();
    EXPECT_FALSE(row.textLabel()->isDrawnBySuperview());
    EXPECT_EQ(row.textLabel()->parentWidget(), row.findChild<View *>(QStringLiteral("contentView")));
    EXPECT_TRUE(row.detailTextLabel()->isDrawnBySuperview());
    EXPECT_EQ(pictureOf(row), drawn);

    row.detailTextLabel()->hide();
    EXPECT_TRUE(row.detailTextLabel()->isHidden());
    TableViewCell withoutValue(TableViewCell::Style::Value1);
    valueRow(withoutValue, QString());
    EXPECT_EQ(pictureOf(row), pictureOf(withoutValue));
}

// A row asked for its content view after it was drawn hands its labels to it, and looks the same; before
// that it has no content view: a row of standard labels is one widget.
TEST(TableViewCellDrawnLabelsTest, AContentViewMadeLaterTakesTheLabels)
{
    TableViewCell row(TableViewCell::Style::Subtitle);
    row.setFrame(QRectF(0, 0, 375, 60));
    row.textLabel()->setText(QStringLiteral("家长会"));
    row.detailTextLabel()->setText(QStringLiteral("本周五下午两点"));
    row.layoutIfNeeded();
    EXPECT_EQ(row.findChildren<QWidget *>().size(), 2);
    EXPECT_EQ(row.findChild<View *>(QStringLiteral("contentView")), nullptr);
    const QImage drawn = pictureOf(row);

    View *content = row.contentView();
    EXPECT_EQ(row.textLabel()->parentWidget(), content);
    EXPECT_EQ(row.detailTextLabel()->parentWidget(), content);
    EXPECT_TRUE(row.textLabel()->isDrawnBySuperview());
    EXPECT_EQ(pictureOf(row), drawn);
}

// A reused row set for a row without a value draws none, and a value given again is drawn again.
TEST(TableViewCellDrawnLabelsTest, AReusedRowDrawsOnlyTheValueItHasNow)
{
    TableViewCell titleOnly(TableViewCell::Style::Value1);
    titleOnly.setFrame(QRectF(0, 0, 375, 44));
    titleOnly.textLabel()->setText(QStringLiteral("生日"));
    titleOnly.layoutIfNeeded();

    TableViewCell row(TableViewCell::Style::Value1);
    row.setFrame(QRectF(0, 0, 375, 44));
    row.textLabel()->setText(QStringLiteral("生日"));
    row.detailTextLabel()->setText(QStringLiteral("2019-05-12"));
    row.layoutIfNeeded();
    const QImage withValue = pictureOf(row);
    row.prepareForReuse();
    row.detailTextLabel()->setText(QString());
    row.layoutIfNeeded();
    EXPECT_EQ(pictureOf(row), pictureOf(titleOnly));
    row.detailTextLabel()->setText(QStringLiteral("2019-05-12"));
    row.layoutIfNeeded();
    EXPECT_EQ(pictureOf(row), withValue);
}

// A view put under a label the content view draws would cover it, as the label is drawn under the content
// view's widgets: the label becomes a widget above it, and its text shows.
TEST(TableViewCellDrawnLabelsTest, AViewPutUnderADrawnLabelLeavesItOnTop)
{
    TableViewCell row(TableViewCell::Style::Default);
    row.setFrame(QRectF(0, 0, 375, 44));
    row.contentView();
    row.textLabel()->setText(QStringLiteral("第3行"));
    row.layoutIfNeeded();
    ASSERT_TRUE(row.textLabel()->isDrawnBySuperview());
    const QImage text = pictureOf(row);

    auto *background = new View(QRectF(0, 0, 375, 43));
    background->setBackgroundColor(Qt::white);
    row.contentView()->insertSubviewAtIndex(background, 0);
    EXPECT_FALSE(row.textLabel()->isDrawnBySuperview());
    EXPECT_FALSE(row.textLabel()->isHidden());
    EXPECT_EQ(pictureOf(row), text);
}

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct ChangeCase
{
    const char *name;
    std::function<void(Label &)> change;
};

class DrawnLabelChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};

} // namespace

// A change to a label the row draws repaints the row: the label, hidden to Qt, repaints nothing itself, so
// a row on screen would keep showing the old text.
TEST_P(DrawnLabelChangeTest, RepaintsTheRow)
{
    View window(QRectF(0, 0, 375, 100));
    auto *row = new TableViewCell(TableViewCell::Style::Value1);
    row->setFrame(QRectF(0, 0, 375, 44));
    window.addSubview(row);
    row->textLabel()->setText(QStringLiteral("生日"));
    row->detailTextLabel()->setText(QStringLiteral("2019-05-12"));
    window.show();
    support::pumpEvents();
    ASSERT_TRUE(row->textLabel()->isDrawnBySuperview());
    PaintCounter counter;
    row->installEventFilter(&counter);

    GetParam().change(*row->textLabel());
    support::pumpEvents();
    EXPECT_GT(counter.paints, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawnLabelChangeTest,
    ::testing::Values(ChangeCase{"Text", [](Label &label) { label.setText(QStringLiteral("纪念日")); }},
                      ChangeCase{"Colour", [](Label &label) { label.setTextColor(Qt::red); }},
                      ChangeCase{"Alignment", [](Label &label) { label.setTextAlignment(Qt::AlignRight); }},
                      ChangeCase{"Background", [](Label &label) { label.setBackgroundColor(Qt::yellow); }},
                      ChangeCase{"Border", [](Label &label) { label.setBorderWidth(1); }},
                      ChangeCase{"Place",
                                 [](Label &label) { label.setFrame(label.frame().translated(20, 0)); }}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

namespace {

// A paint device that draws nothing and counts the clips its painter sets (a clip is what costs the
// raster engine most around short texts: it builds its spans anew for the glyphs drawn under each).
class ClipCountingEngine : public QPaintEngine
{
public:
    ClipCountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    int clips = 0;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath))
            ++clips;
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    Type type() const override { return QPaintEngine::User; }
};

class ClipCountingDevice : public QPaintDevice
{
public:
    ClipCountingEngine engine;

    QPaintEngine *paintEngine() const override { return const_cast<ClipCountingEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 375;
        case PdmHeight:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

// The clips set while `widget` draws itself.
int clipsSetDrawing(QWidget &widget)
{
    ClipCountingDevice device;
    widget.render(&device);
    return device.engine.clips;
}

struct CutCase
{
    const char *name;
    // The widget drawing its labels, and the same without them.
    std::function<std::unique_ptr<QWidget>(bool withLabels)> make;
    bool cut;
};

void PrintTo(const CutCase &cutCase, std::ostream *out)
{
    *out << cutCase.name;
}

std::unique_ptr<QWidget> valueRow(bool withLabels, const std::function<void(TableViewCell &)> &change)
{
    auto row = std::make_unique<TableViewCell>(TableViewCell::Style::Value1);
    row->setFrame(QRectF(0, 0, 375, 44));
    row->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    if (withLabels) {
        row->textLabel()->setText(kLongTitle);
        row->detailTextLabel()->setText(QStringLiteral("三年级"));
        row->layoutIfNeeded();
        change(*row);
    }
    return row;
}

std::unique_ptr<QWidget> viewWithLabel(bool withLabel, const QRectF &frame)
{
    auto view = std::make_unique<View>(QRectF(0, 0, 200, 60));
    view->setBackgroundColor(Qt::white);
    if (withLabel) {
        auto *label = new Label(frame, view.get());
        label->setDrawnBySuperview(true);
        label->setText(QStringLiteral("家长会"));
    }
    return view;
}

class DrawnLabelCutTest : public ::testing::TestWithParam<CutCase>
{
};

} // namespace

// A label drawn by its row or view whose text lies inside its rectangle, and the rectangle inside the
// row's content, is drawn without a clip: a row of a list scrolled a screen at a time would otherwise
// have the raster engine build a clip's spans twice over for every row it draws. A label whose text or
// rectangle reaches past its place is still cut there (its picture is held to the widget's own by the
// tests above).
TEST_P(DrawnLabelCutTest, CutsALabelOnlyWhereItReachesPastItsPlace)
{
    const std::unique_ptr<QWidget> bare = GetParam().make(false);
    const std::unique_ptr<QWidget> labelled = GetParam().make(true);
    const int extra = clipsSetDrawing(*labelled) - clipsSetDrawing(*bare);
    if (GetParam().cut)
        EXPECT_GT(extra, 0);
    else
        EXPECT_EQ(extra, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, DrawnLabelCutTest,
    ::testing::Values(CutCase{"RowWhoseTitleFits",
                              [](bool with) { return valueRow(with, [](TableViewCell &) {}); }, false},
                      CutCase{"RowWhoseTitleIsLowerThanItsText",
                              [](bool with) {
                                  return valueRow(with, [](TableViewCell &row) {
                                      row.textLabel()->setLineBreakMode(Label::LineBreakMode::Clip);
                                      row.textLabel()->setFrame(QRectF(20.4, 16.6, 100, 10));
                                  });
                              },
                              true},
                      CutCase{"RowWhoseTitleReachesPastTheContent",
                              [](bool with) {
                                  return valueRow(with, [](TableViewCell &row) {
                                      row.textLabel()->setLineBreakMode(Label::LineBreakMode::Clip);
                                      row.textLabel()->setFrame(QRectF(200.4, 10.6, 400, 30));
                                  });
                              },
                              true},
                      CutCase{"ViewWithALabelThatFits",
                              [](bool with) { return viewWithLabel(with, QRectF(10, 10, 120, 30)); }, false},
                      CutCase{"ViewWithALabelLowerThanItsText",
                              [](bool with) { return viewWithLabel(with, QRectF(10, 10, 120, 8)); }, true}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });
