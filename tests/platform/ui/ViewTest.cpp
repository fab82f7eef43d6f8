#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "support/Pump.h"

using platform::ui::View;

struct AutoresizeCase
{
    const char *name;
    View::AutoresizingMask mask;
    QRectF expected; // child starts at (10, 20, 100, 50) in a 200x100 superview that grows to 300x160
};

class ViewAutoresizeTest : public ::testing::TestWithParam<AutoresizeCase>
{
};

// The superview's growth is shared among the flexible parts in proportion, as screens laid out for a
// 320-point phone expect when shown on a 375-point one.
TEST_P(ViewAutoresizeTest, SharesGrowthAmongFlexibleParts)
{
    View super(QRectF(0, 0, 200, 100));
    auto *child = new View(QRectF(10, 20, 100, 50));
    super.addSubview(child);
    child->setAutoresizingMask(GetParam().mask);
    super.setFrame(QRectF(0, 0, 300, 160));
    EXPECT_EQ(child->frame(), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ViewAutoresizeTest,
    ::testing::Values(
        AutoresizeCase{"none", View::AutoresizingNone, QRectF(10, 20, 100, 50)},
        AutoresizeCase{"width", View::FlexibleWidth, QRectF(10, 20, 200, 50)},
        AutoresizeCase{"left margin", View::FlexibleLeftMargin, QRectF(110, 20, 100, 50)},
        AutoresizeCase{"width and height", View::FlexibleWidth | View::FlexibleHeight,
                       QRectF(10, 20, 200, 110)},
        AutoresizeCase{"top and bottom margins", View::FlexibleTopMargin | View::FlexibleBottomMargin,
                       QRectF(10, 44, 100, 50)},
        AutoresizeCase{"all horizontal",
                       View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin,
                       QRectF(15, 20, 150, 50)}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Tags find views anywhere below, plain Qt widgets included; subview order follows the stacking calls.
TEST(ViewTest, TagsAndStackingOrder)
{
    View root(QRectF(0, 0, 100, 100));
    auto *a = new View(QRectF(0, 0, 10, 10));
    auto *b = new View(QRectF(0, 0, 10, 10));
    auto *plain = new QWidget;
    root.addSubview(a);
    root.addSubview(b);
    b->addSubview(plain);
    a->setTag(7);
    platform::ui::setTagOf(plain, -1500);
    EXPECT_EQ(root.viewWithTag(7), a);
    EXPECT_EQ(root.viewWithTag(-1500), plain);
    EXPECT_EQ(root.viewWithTag(99), nullptr);

    EXPECT_EQ(root.subviews(), (QList<QWidget *>{a, b}));
    root.bringSubviewToFront(a);
    EXPECT_EQ(root.subviews(), (QList<QWidget *>{b, a}));
    auto *c = new View;
    root.insertSubviewBelowSubview(c, a);
    EXPECT_EQ(root.subviews(), (QList<QWidget *>{b, c, a}));
    root.sendSubviewToBack(a);
    EXPECT_EQ(root.subviews(), (QList<QWidget *>{a, b, c}));
}

// A plain widget added to a shown view is shown, unless the code that holds it hid it: a widget never
// shown and one hidden on purpose are both "hidden" to QWidget::isHidden(), so a view that went by it
// would leave every new plain widget out of sight, and one that showed them all would bring back what a
// screen hid. One shown under another parent shows under its new one too.
TEST(ViewTest, PlainWidgetsShowUnlessTheirCodeHidThem)
{
    View root(QRectF(0, 0, 375, 667));
    root.show();
    auto *fresh = new QWidget;
    auto *hidden = new QWidget;
    hidden->hide();
    View elsewhere(QRectF(0, 0, 100, 100));
    auto *moved = new QWidget(&elsewhere);
    elsewhere.show();
    ASSERT_TRUE(moved->isVisible());
    for (QWidget *widget : {fresh, hidden, moved})
        root.addSubview(widget);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(moved->isVisible());
}

// A view learns when its window shows and when it is taken out, so timers can stop with it.
TEST(ViewTest, ReportsEnteringAndLeavingTheWindow)
{
    View window(QRectF(0, 0, 375, 667));
    auto *child = new View(QRectF(0, 0, 10, 10));
    window.addSubview(child);
    QList<bool> changes;
    QObject::connect(child, &View::windowChanged, [&](bool in) { changes << in; });
    window.show();
    support::pumpEvents();
    child->removeFromSuperview();
    support::pumpEvents();
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// Fractional frames round by edges, so two views that touch in points touch in pixels.
TEST(ViewTest, FractionalFramesKeepNeighboursTouching)
{
    View root(QRectF(0, 0, 100, 100));
    auto *left = new View(QRectF(0, 0, 33.4, 10));
    auto *right = new View(QRectF(33.4, 0, 33.3, 10));
    root.addSubview(left);
    root.addSubview(right);
    EXPECT_EQ(left->geometry().right() + 1, right->geometry().left());
    EXPECT_EQ(left->frame(), QRectF(0, 0, 33.4, 10));
}

// With animations on, the model frame is final at once and the completion runs after the slide; with
// them off (as in tests) the completion runs before animate returns.
TEST(ViewTest, AnimatedFrameIsFinalAtOnce)
{
    using platform::ui::Animation;
    View window(QRectF(0, 0, 375, 667));
    auto *view = new View(QRectF(0, 0, 100, 100));
    window.addSubview(view);
    window.show();

    bool finished = false;
    Animation::setEnabled(true);
    Animation::animate(
        0.05, [&] { view->setFrame(QRectF(200, 0, 100, 100)); }, [&](bool) { finished = true; });
    EXPECT_EQ(view->frame().x(), 200);
    EXPECT_FALSE(finished);
    QINDRA_PUMP_UNTIL(finished);
    EXPECT_EQ(view->geometry().x(), 200);

    Animation::setEnabled(false);
    finished = false;
    Animation::animate(
        0.3, [&] { view->setAlpha(0); }, [&](bool) { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(view->alpha(), 0);
}

// A black square over white, rendered as its superview draws it.
struct ShadowScene
{
    ShadowScene() : root(QRectF(0, 0, 100, 100)), square(new View(QRectF(20, 20, 40, 40)))
    {
        root.setBackgroundColor(Qt::white);
        square->setBackgroundColor(Qt::black);
        root.addSubview(square);
    }
    QColor pixel(int x, int y)
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        root.render(&image);
        return image.pixelColor(x, y);
    }
    View root;
    View *square;
};

// The layer's shadow falls beside the view by its offset, at its opacity, inside the superview; it
// goes with the view's alpha (one effect carries both) and is gone again at opacity 0.
TEST(ViewTest, LayerShadowFallsByItsOffsetWithTheAlpha)
{
    ShadowScene scene;
    EXPECT_EQ(scene.square->graphicsEffect(), nullptr);
    scene.square->setShadowColor(Qt::black);
    scene.square->setShadowOffset(QPointF(0, 10));
    scene.square->setShadowRadius(0);
    scene.square->setShadowOpacity(0.5);
    EXPECT_EQ(scene.pixel(40, 40), QColor(Qt::black));
    EXPECT_NEAR(scene.pixel(40, 65).red(), 128, 2); // under the square's lower edge, in the shadow
    EXPECT_EQ(scene.pixel(40, 75), QColor(Qt::white));
    EXPECT_EQ(scene.pixel(40, 15), QColor(Qt::white)); // the offset moves it down only

    scene.square->setAlpha(0.5);
    EXPECT_NEAR(scene.pixel(40, 40).red(), 128, 2);
    EXPECT_NEAR(scene.pixel(40, 65).red(), 191, 3); // half the square's shadow at half the alpha

    scene.square->setAlpha(1);
    scene.square->setShadowOpacity(0);
    EXPECT_EQ(scene.square->graphicsEffect(), nullptr);
    EXPECT_EQ(scene.pixel(40, 65), QColor(Qt::white));
}

struct HairlineCase
{
    const char *name;
    QRectF frame;   // a line in a 375x100 white superview
    QRect expected; // the pixels it covers
};

void PrintTo(const HairlineCase &c, std::ostream *os)
{
    *os << c.name;
}

class ViewHairlineTest : public ::testing::TestWithParam<HairlineCase>
{
};

// A half-point divider in the middle of a 375-point screen has both edges at pixel 188: rounded edge by
// edge it would cover no pixel and vanish. Every line keeps a whole pixel, one and sharp: the column or
// row it covers is black and its neighbours stay white (no two grey pixels).
TEST_P(ViewHairlineTest, CoversOneWholePixel)
{
    const HairlineCase &c = GetParam();
    View root(QRectF(0, 0, 375, 100));
    root.setBackgroundColor(Qt::white);
    auto *line = new View(c.frame);
    line->setBackgroundColor(Qt::black);
    root.addSubview(line);
    EXPECT_EQ(line->geometry(), c.expected);
    EXPECT_EQ(line->frame(), c.frame);

    QImage image(375, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    root.render(&image);
    const bool vertical = c.expected.width() == 1;
    const QPoint middle = c.expected.center();
    const QPoint step = vertical ? QPoint(1, 0) : QPoint(0, 1);
    EXPECT_EQ(image.pixelColor(middle), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(middle - step), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(middle + step), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ViewHairlineTest,
    ::testing::Values(
        HairlineCase{"half_point_at_the_middle_of_375", QRectF(187.5, 8, 0.5, 28), QRect(187, 8, 1, 28)},
        HairlineCase{"half_point_at_the_middle_of_320", QRectF(160, 8, 0.5, 28), QRect(160, 8, 1, 28)},
        HairlineCase{"one_point_centred_on_a_pixel_edge", QRectF(187, 8, 1, 28), QRect(187, 8, 1, 28)},
        HairlineCase{"one_point_at_a_half_point", QRectF(187.5, 8, 1, 28), QRect(188, 8, 1, 28)},
        HairlineCase{"row_bottom_half_point", QRectF(15, 43.5, 300, 0.5), QRect(15, 43, 300, 1)},
        HairlineCase{"third_of_a_point", QRectF(10.1, 8, 0.3, 28), QRect(10, 8, 1, 28)}),
    [](const auto &info) { return std::string(info.param.name); });

// A view with no width is no line: it stays empty instead of growing a pixel.
TEST(ViewTest, EmptyFrameStaysEmpty)
{
    View root(QRectF(0, 0, 375, 100));
    auto *empty = new View(QRectF(187.5, 8, 0, 28));
    root.addSubview(empty);
    EXPECT_EQ(empty->geometry().width(), 0);
}
