#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;
namespace Layer = UIView_QVLayer;

namespace {

struct RoundCase
{
    const char *name;
    QSizeF size;
    std::function<void(View *)> apply;
    qreal radius;
    qreal borderWidth;
    QColor borderColor; // invalid: no border asked
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.name;
}

class RoundingTest : public ::testing::TestWithParam<RoundCase>
{
};

// Each rounding clips and sets its radius; the circle takes half the height (a wide view becomes a
// pill, not an ellipse of half its width), and the border variants add their grey hairline.
TEST_P(RoundingTest, ClipsWithRadiusAndBorder)
{
    const RoundCase &c = GetParam();
    View view(QRectF(QPointF(5, 5), c.size));
    c.apply(&view);
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_EQ(view.cornerRadius(), c.radius);
    EXPECT_EQ(view.borderWidth(), c.borderWidth);
    if (c.borderColor.isValid()) {
        EXPECT_EQ(view.borderColor(), c.borderColor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, RoundingTest,
    ::testing::Values(RoundCase{"CircleSquare", {40, 40}, Layer::layerToCircle, 20, 0, {}},
                      RoundCase{"CircleWide", {60, 40}, Layer::layerToCircle, 20, 0, {}},
                      RoundCase{
                          "Radius", {60, 40}, [](View *v) { Layer::layerToCornerRadius(v, 6); }, 6, 0, {}},
                      RoundCase{"Border125",
                                {60, 40},
                                [](View *v) { Layer::layerToaBorderAndCornerRadius(v, 4); },
                                4,
                                0.5,
                                rgb(125, 125, 125)},
                      RoundCase{"Border185",
                                {60, 40},
                                [](View *v) { Layer::layerToaBorderColor185AndCornerRadius(v, 3); },
                                3,
                                0.5,
                                rgb(185, 185, 185)}),
    [](const auto &info) { return std::string(info.param.name); });

int layerLinesIn(const QWidget *view)
{
    int count = 0;
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        count += View::tagOf(child) == Layer::kNoneDataTipTag ? 1 : 0;
    return count;
}

// The empty-list line inside a view: shown twice it is one line, hidden it is gone; a line that a
// list inside the view carries for itself is left alone (it belongs to that list).
TEST(EmptyListLineTest, OneLinePerViewAndOnlyItsOwn)
{
    View page(QRectF(0, 0, 375, 600));
    auto *answers = new TableView(QRectF(0, 0, 375, 300), TableView::Style::Plain);
    page.addSubview(answers);
    Layer::noneDataTipShow(answers, true, QStringLiteral("暂无回答"), 80);

    EXPECT_EQ(Layer::noneDataTipShow(&page, false, QStringLiteral("暂无数据"), 50), nullptr);
    Label *first = Layer::noneDataTipShow(&page, true, QStringLiteral("暂无数据"), 50);
    Label *second = Layer::noneDataTipShow(&page, true, QStringLiteral("暂无数据"), 60);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(layerLinesIn(&page), 1);
    EXPECT_EQ(second->frame(), QRectF(0, 60, 375, 30));
    EXPECT_EQ(second->textColor(), QColor(197, 197, 197));
    EXPECT_EQ(second->backgroundColor().alpha(), 0);

    Layer::noneDataTipShow(&page, false, QString(), 0);
    EXPECT_EQ(layerLinesIn(&page), 0);
    EXPECT_NE(answers->viewWithTag(Layer::kNoneDataTipTag), nullptr);
}

// The snapshot is the view at one pixel per point with its subviews drawn in, and clear where the
// view draws nothing.
TEST(SnapshotTest, DrawsViewAndSubviewsAtOnePixelPerPoint)
{
    View card(QRectF(0, 0, 60, 40));
    auto *inner = new View(QRectF(30, 0, 30, 20));
    inner->setBackgroundColor(Qt::green);
    card.addSubview(inner);
    const QImage snapshot = Layer::convertViewToImage(&card);
    ASSERT_EQ(snapshot.size(), QSize(60, 40));
    EXPECT_EQ(snapshot.devicePixelRatio(), 1.0);
    EXPECT_EQ(snapshot.pixelColor(45, 10), QColor(Qt::green));
    EXPECT_EQ(snapshot.pixelColor(10, 30).alpha(), 0);
    EXPECT_TRUE(Layer::convertViewToImage(nullptr).isNull());
}

} // namespace
