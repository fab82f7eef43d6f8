// The sample row, base screen and remark picture.
#include <memory>

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "chatViews/BaseTableCellDelegate.h"
#include "chatViews/BaseTableViewCell.h"
#include "chatViews/BaseViewController.h"
#include "chatViews/IMRemarkImageView.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

static void sampleWidgetsInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ui::IndexPath;

struct SampleRowPressRecorder : BaseTableCellDelegate
{
    bool answers = true;
    QList<IndexPath> pressed;
    bool respondsToCellImageViewLongPress() const override { return answers; }
    void cellImageViewLongPressAtIndexPath(const IndexPath &indexPath) override { pressed << indexPath; }
};

class SampleWidgetsTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        sampleWidgetsInitResources();
        QVAppWiring::install();
        window = std::make_unique<platform::ui::View>(QRectF(0, 0, 320, 200));
        cell = new BaseTableViewCell(platform::ui::TableViewCell::Style::Default,
                                     QStringLiteral("ContactListCell"));
        cell->setFrame(QRectF(0, 20, 320, 60));
        window->addSubview(cell);
        window->show();
        support::pumpEvents();
        cell->layoutIfNeeded();
    }
    void TearDown() override
    {
        window.reset();
        AppHomeFixture::TearDown();
    }

    // Holds a finger on the row past the long-press time, moves it a little and lifts it.
    void holdOnRow()
    {
        testing_ui::Finger finger(window.get());
        const QPointF point = cell->mapTo(window.get(), QPointF(160, 30));
        finger.press(point);
        advance(800);
        support::pumpEvents();
        finger.moveTo(point + QPointF(2, 0));
        finger.release();
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::View> window;
    BaseTableViewCell *cell = nullptr;
};

// The row's measures: the 34-point head at (10, 8), the name 10 points right of it, and the grey line
// along the bottom of the content, 1 point high at 0.7 alpha.
TEST_F(SampleWidgetsTest, RowLaysOutHeadNameAndBottomLine)
{
    cell->setUsername(QStringLiteral("王丽"));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->username(), QStringLiteral("王丽"));
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("王丽"));
    EXPECT_EQ(cell->imageView()->frame(), QRectF(10, 8, 34, 34));
    EXPECT_EQ(cell->textLabel()->frame().left(), 54);
    ASSERT_NE(cell->bottomLineView(), nullptr);
    const QRectF content = cell->contentView()->frame();
    EXPECT_EQ(cell->bottomLineView()->frame(), QRectF(0, content.height() - 1, content.width(), 1));
    const QColor line = cell->bottomLineView()->backgroundColor();
    EXPECT_EQ(line.rgb() & 0xffffff, QColor(207, 210, 213).rgb() & 0xffffff);
    EXPECT_NEAR(line.alphaF(), 0.7, 0.01);
}

struct SampleLongPressCase
{
    const char *name;
    bool delegate;
    bool indexPath;
    bool answers;
    int calls;
};

class SampleRowLongPressTest : public SampleWidgetsTest,
                               public ::testing::WithParamInterface<SampleLongPressCase>
{
};

// A long press reaches the delegate once, with the row's index path, when the press begins; without a
// delegate, an index path, or the delegate's operation it does nothing; the later phases of the same
// press add nothing.
TEST_P(SampleRowLongPressTest, ReportsTheBeginningOnce)
{
    const SampleLongPressCase &c = GetParam();
    SampleRowPressRecorder recorder;
    recorder.answers = c.answers;
    if (c.delegate)
        cell->setDelegate(&recorder);
    if (c.indexPath)
        cell->setIndexPath(IndexPath(2, 5));
    holdOnRow();
    ASSERT_EQ(recorder.pressed.size(), c.calls);
    if (c.calls > 0) {
        EXPECT_EQ(recorder.pressed.first(), IndexPath(2, 5));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SampleRowLongPressTest,
    ::testing::Values(SampleLongPressCase{"reported", true, true, true, 1},
                      SampleLongPressCase{"no_delegate", false, true, true, 0},
                      SampleLongPressCase{"no_index_path", true, false, true, 0},
                      SampleLongPressCase{"delegate_without_operation", true, true, false, 0}),
    [](const ::testing::TestParamInfo<SampleLongPressCase> &info) { return std::string(info.param.name); });

// A remark picture 60 points high: the picture 10 below the top and 5 in from the left, the caption
// 50 / 3 high over its bottom; a remark leaves an earlier picture in place.
TEST_F(SampleWidgetsTest, RemarkPictureMeasuresAndKeepsItsPicture)
{
    IMRemarkImageView remark(QRectF(0, 0, 80, 60));
    EXPECT_FALSE(remark.isEditing());
    EXPECT_EQ(remark.imageView()->frame(), QRectF(5, 10, 70, 50));
    EXPECT_EQ(remark.imageView()->cornerRadius(), 5);
    const QRectF caption = remark.remarkLabel()->frame();
    EXPECT_NEAR(caption.height(), 50.0 / 3, 1e-9);
    EXPECT_NEAR(caption.bottom(), 50, 1e-9);
    EXPECT_EQ(caption.width(), 70);
    EXPECT_EQ(remark.remarkLabel()->parentWidget(), remark.imageView());
    EXPECT_EQ(remark.remarkLabel()->numberOfLines(), 0);

    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    remark.setImage(picture);
    remark.setRemark(QStringLiteral("三年级一班春游"));
    remark.setIndex(3);
    EXPECT_EQ(remark.remarkLabel()->text(), QStringLiteral("三年级一班春游"));
    EXPECT_EQ(remark.imageView()->image(), picture);
    EXPECT_EQ(remark.image(), picture);
    EXPECT_EQ(remark.index(), 3);
}

// A long remark keeps clear of the picture's sides and shows only the lines its band holds, the last
// cut with "…": it ran from edge to edge, and its third line was cut through the middle.
TEST_F(SampleWidgetsTest, LongRemarkStaysInsideItsBand)
{
    for (const QSizeF &size : {QSizeF(100, 90), QSizeF(118, 106)}) {
        IMRemarkImageView remark(QRectF(QPointF(0, 0), size));
        remark.setRemark(QStringLiteral("三年级一班的手工作品展览"));
        platform::ui::Label *caption = remark.remarkLabel();
        const QStringList lines = caption->displayedLines();
        ASSERT_FALSE(lines.isEmpty());
        const QFontMetricsF metrics(caption->font());
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line),
                      caption->width() - 2 * IMRemarkImageView::kCaptionPadding)
                << line.toStdString();
        EXPECT_LE(lines.size() * metrics.height(), caption->height() + 1) << size.width();
    }
}

// The base screen is a plain screen with the app's bar and its content below it.
TEST_F(SampleWidgetsTest, BaseScreenHasTheBar)
{
    BaseViewController screen;
    screen.loadViewIfNeeded();
    ASSERT_NE(screen.naviBar(), nullptr);
    EXPECT_EQ(screen.naviBar()->height(), 64);
}

} // namespace
