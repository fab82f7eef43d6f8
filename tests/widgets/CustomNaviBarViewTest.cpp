#include <QPointer>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/Pump.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRMyViewController.h"

using platform::ui::Button;
using platform::ui::EdgeInsets;
using platform::ui::Image;
using platform::ui::rgb;
using widgets_test::ExpectBarGuard;
using widgets_test::WidgetsFixture;

namespace {

class CustomNaviBarViewTest : public WidgetsFixture
{
protected:
    // A bar as the base screen makes it, on a screen of the window's width.
    std::unique_ptr<CustomNaviBarView> makeBar()
    {
        return std::make_unique<CustomNaviBarView>(QRectF(QPointF(0, 0), CustomNaviBarView::barSize()));
    }
};

struct GeometryCase
{
    qreal width;
    qreal height;
    QRectF title;
    QRectF right;
};

void PrintTo(const GeometryCase &c, std::ostream *out)
{
    *out << c.width << "x" << c.height;
}

class BarGeometryTest : public CustomNaviBarViewTest, public ::testing::WithParamInterface<GeometryCase>
{
};

// The bar is as wide as the screen and 64 high; the title is centred 190 wide and the right slot
// reaches 8 points past the right edge. A layout fixed to one phone width would put the title off
// centre or the right button off screen on the others.
TEST_P(BarGeometryTest, FollowsTheScreenWidth)
{
    showWindow(QSizeF(GetParam().width, GetParam().height));
    EXPECT_EQ(CustomNaviBarView::barSize(), QSizeF(GetParam().width, 64));
    EXPECT_EQ(CustomNaviBarView::titleViewFrame(), GetParam().title);
    EXPECT_EQ(CustomNaviBarView::rightBtnFrame(), GetParam().right);

    auto bar = makeBar();
    EXPECT_EQ(bar->titleLabel()->frame(), GetParam().title);
    EXPECT_EQ(bar->backButton()->frame(), QRectF(-10, 22, 50, 40));
    EXPECT_EQ(bar->leftBtn(), bar->backButton());
    ASSERT_NE(bar->lineView(), nullptr);
    EXPECT_EQ(bar->viewWithTag(CustomNaviBarView::kLineViewTag), bar->lineView());
    EXPECT_EQ(bar->lineView()->frame(), QRectF(0, 63.5, GetParam().width, 0.5));
    EXPECT_EQ(bar->lineView()->backgroundColor(), rgb(204, 204, 204));
    EXPECT_EQ(bar->backgroundColor(), rgb(248, 248, 248));
    EXPECT_EQ(bar->titleLabel()->textColor(), rgb(32, 194, 219));

    bar->setRightBtn(new Button);
    EXPECT_EQ(bar->rightBtn()->frame(), GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Phones, BarGeometryTest,
                         ::testing::Values(GeometryCase{320, 568, {65, 22, 190, 40}, {278, 22, 50, 40}},
                                           GeometryCase{375, 667, {92.5, 22, 190, 40}, {333, 22, 50, 40}},
                                           GeometryCase{414, 736, {112, 22, 190, 40}, {372, 22, 50, 40}}));

struct InsetCase
{
    QSizeF image;
    EdgeInsets imageInsets;
    EdgeInsets titleInsets;
};

void PrintTo(const InsetCase &c, std::ostream *out)
{
    *out << c.image.width() << "x" << c.image.height();
}

class BarButtonInsetTest : public CustomNaviBarViewTest, public ::testing::WithParamInterface<InsetCase>
{
};

// An image button keeps its image in the middle of the 50 x 40 button with half the free room around
// it (none when the room is under 2 points) and pulls its title back over the image. Wrong halving
// shows as icons drifting off centre in every bar of the app.
TEST_P(BarButtonInsetTest, CentresTheImageWithHalfTheRoom)
{
    const QSizeF size = GetParam().image;
    Image::setNamedProvider([size](const QString &) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    });
    int taps = 0;
    std::unique_ptr<Button> button(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("star"), QString(), nullptr, [&taps] { ++taps; }));
    EXPECT_EQ(button->imageEdgeInsets(), GetParam().imageInsets);
    EXPECT_EQ(button->titleEdgeInsets(), GetParam().titleInsets);
    // The selected state shows the normal image when no selected image is named.
    EXPECT_FALSE(button->image(Button::StateSelected).isNull());
    button->sendActions(Button::TouchUpInside);
    EXPECT_EQ(taps, 1);
}

INSTANTIATE_TEST_SUITE_P(Images, BarButtonInsetTest,
                         ::testing::Values(InsetCase{{22, 22}, {4.5, 7, 4.5, 7}, {4.5, -22, 4.5, 7}},
                                           InsetCase{{48, 38}, {0, 0, 0, 0}, {0, -48, 0, 0}},
                                           InsetCase{{40, 28}, {3, 2.5, 3, 2.5}, {3, -40, 3, 2.5}},
                                           InsetCase{{60, 50}, {0, 0, 0, 0}, {0, -60, 0, 0}}));

// The titled button: the text in the theme colour at 14 points over the clear plate, shrinking to fit.
TEST_F(CustomNaviBarViewTest, TitledButtonShowsItsTextInTheThemeColour)
{
    std::unique_ptr<Button> button(
        CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("发布"), nullptr, [] {}));
    EXPECT_EQ(button->title(Button::StateNormal), QStringLiteral("发布"));
    EXPECT_EQ(button->titleColor(Button::StateNormal), rgb(32, 194, 219));
    EXPECT_EQ(button->titleLabel()->font().pixelSize(), 14);
    EXPECT_TRUE(button->titleLabel()->adjustsFontSizeToFitWidth());
    EXPECT_DOUBLE_EQ(button->titleLabel()->minimumScaleFactor(), 8.0 / 14.0);
    EXPECT_FALSE(button->image(Button::StateNormal).isNull());
    EXPECT_FALSE(button->image(Button::StateHighlighted).isNull());
}

// Slots: the left slot gives up the back button for another or for none, and the back button is kept
// (not deleted) out of the bar; a second right button replaces the first, which goes. A slot that
// stacked buttons would show two overlapping buttons after every swap.
TEST_F(CustomNaviBarViewTest, SlotsSwapButtonsAndKeepTheBackButton)
{
    showWindow();
    auto bar = makeBar();
    QPointer<Button> back = bar->backButton();

    bar->setLeftBtn(nullptr);
    EXPECT_EQ(bar->leftBtn(), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->parentWidget(), nullptr);
    // The back button left the slot, so its action cannot be replaced any more: a tap still runs its
    // own (here, a bar without a screen, the guard).
    int replaced = 0;
    bar->addOnBackButtonTarget(nullptr, [&replaced] { ++replaced; });
    {
        ExpectBarGuard expected;
        back->sendActions(Button::TouchUpInside);
        EXPECT_EQ(expected.marker.count(), 1);
    }
    EXPECT_EQ(replaced, 0);

    auto *left = new Button;
    bar->setLeftBtn(left);
    EXPECT_EQ(left->frame(), QRectF(2, 22, 50, 40));
    EXPECT_EQ(left->superview(), bar.get());

    QPointer<Button> first = new Button;
    QPointer<Button> second = new Button;
    bar->setRightBtn(first);
    bar->setRightBtn(second, QRectF(200, 22, 60, 40));
    EXPECT_EQ(bar->rightBtn(), second.data());
    EXPECT_EQ(second->frame(), QRectF(200, 22, 60, 40));
    support::pumpEvents();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The same button again only moves it.
    bar->setRightBtn(second);
    support::pumpEvents();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->frame(), CustomNaviBarView::rightBtnFrame());

    bar->hideLineView(true);
    EXPECT_TRUE(bar->lineView()->isHidden());
    bar->hideLineView(false);
    EXPECT_FALSE(bar->lineView()->isHidden());

    bar.reset();
    EXPECT_FALSE(back);
}

// The back button pops the owning screen's stack; with a replaced action it calls only that action and
// the screen stays (the sign-in screen closes its modal stack this way instead of popping).
TEST_F(CustomNaviBarViewTest, BackButtonPopsOrRunsTheReplacedAction)
{
    showWindow();
    auto *root = new ZRMyViewController;
    auto *navigation = new ZRMyMainNavigationController(root);
    window->setRootViewController(navigation);
    auto *pushed = new ZRMyViewController;
    QPointer<ZRMyViewController> watched = pushed;
    root->tabPushViewController(pushed);
    ASSERT_EQ(navigation->topViewController(), pushed);

    int closes = 0;
    pushed->addOnBackButtonTarget(pushed, [&closes] { ++closes; });
    tap(pushed->naviBar()->backButton());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(navigation->topViewController(), pushed);

    auto *plain = new ZRMyViewController;
    pushed->tabPushViewController(plain);
    ASSERT_EQ(navigation->topViewController(), plain);
    EXPECT_EQ(plain->naviBar()->m_viewCtrlParent(), plain);
    tap(plain->naviBar()->backButton());
    EXPECT_EQ(navigation->topViewController(), pushed);
    EXPECT_EQ(closes, 1);
}

// A bar used outside a base screen has no screen to pop: the guard logs its marker and fails with the
// method's name, and nothing else happens.
TEST_F(CustomNaviBarViewTest, BackButtonWithoutScreenFailsTheGuard)
{
    auto bar = makeBar();
    ExpectBarGuard expected;
    bar->btnBack(bar->backButton());
    EXPECT_EQ(expected.marker.count(), 1);
    EXPECT_EQ(asserts,
              QStringList{AppAssert::stopDescription(QStringLiteral("-[CustomNaviBarView btnBack:]"))});
    EXPECT_EQ(AppAssert::stopDescription(QStringLiteral("-[CustomNaviBarView btnBack:]")),
              QStringLiteral(" \n\n\n===== APP Assert. =====\n-[CustomNaviBarView btnBack:]\n\n\n"));
    EXPECT_EQ(AppAssert::stopLine(), QStringLiteral("\x1b[fg250,0,0;APP_ASSERT_STOP\x1b[;"));
}

struct ScreenTypeCase
{
    qreal height;
    int type;
};

class ScreenTypeTest : public CustomNaviBarViewTest, public ::testing::WithParamInterface<ScreenTypeCase>
{
};

// Screens pick their layouts by this kind; a wrong kind gives a layout made for another phone.
TEST_P(ScreenTypeTest, KindFollowsTheScreenHeight)
{
    showWindow(QSizeF(375, GetParam().height));
    EXPECT_EQ(UtilityFunc::currentScreenType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenTypeTest,
                         ::testing::Values(ScreenTypeCase{480, 1}, ScreenTypeCase{568, 2},
                                           ScreenTypeCase{667, 3}, ScreenTypeCase{736, 4},
                                           ScreenTypeCase{812, 0}, ScreenTypeCase{600, 0}));

// The shrinking label: a long title drops to the minimum size instead of being cut; no label is no
// crash.
TEST_F(CustomNaviBarViewTest, ShrinkingLabelScalesDownToTheMinimum)
{
    platform::ui::Label label(QRectF(0, 0, 190, 40));
    label.setFont(platform::ui::Label::systemFont(19));
    UtilityFunc::label(&label, 14, 1);
    EXPECT_TRUE(label.adjustsFontSizeToFitWidth());
    EXPECT_DOUBLE_EQ(label.minimumScaleFactor(), 14.0 / 19.0);
    EXPECT_EQ(label.numberOfLines(), 1);
    UtilityFunc::label(nullptr, 14, 1);
}

struct BarTitleCase
{
    const char *name;
    QString title;
    int smallest; // the title's drawn size lies between these
    int largest;
    bool cut; // the title ends with "…"
};

void PrintTo(const BarTitleCase &c, std::ostream *out)
{
    *out << c.name;
}

class BarTitleFitTest : public CustomNaviBarViewTest, public ::testing::WithParamInterface<BarTitleCase>
{
};

// The bar's title is set at 19 and shrinks as far as 14 to fit its 190 points; a title too long even at
// 14 stands at 14 and is cut there. A title cut at its full size, or one shrunk below 14, would show.
TEST_P(BarTitleFitTest, ShrinksFromNineteenToFourteenThenCuts)
{
    const BarTitleCase &c = GetParam();
    showWindow(QSizeF(375, 667));
    auto bar = makeBar();
    bar->setTitle(c.title);
    platform::ui::Label *title = bar->titleLabel();
    EXPECT_GE(title->displayedFont().pixelSize(), c.smallest);
    EXPECT_LE(title->displayedFont().pixelSize(), c.largest);
    ASSERT_EQ(title->displayedLines().size(), 1);
    EXPECT_EQ(title->displayedLines().first().endsWith(QChar(0x2026)), c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, BarTitleFitTest,
    ::testing::Values(BarTitleCase{"fitsAtNineteen", QStringLiteral("成员审核"), 19, 19, false},
                      BarTitleCase{"shrinksToFit", QStringLiteral("二〇二六学年第一学期成绩"), 14, 18, false},
                      BarTitleCase{"cutAtFourteen",
                                   QStringLiteral("二〇二六学年第一学期期末考试成绩汇总与分析"), 14, 14,
                                   true}),
    [](const auto &info) { return std::string(info.param.name); });

// Removing an object's delayed calls and observations takes exactly its own and leaves others';
// none does nothing.
TEST_F(CustomNaviBarViewTest, CancelsOnlyTheObjectsCallsAndObservations)
{
    int mine = 0;
    int others = 0;
    const char owner = 0;
    const char other = 0;
    platform::Scheduler::instance().after(&owner, 100, [&mine] { ++mine; });
    platform::Scheduler::instance().after(&other, 100, [&others] { ++others; });
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(&owner, QStringLiteral("frameTestNote"), [&mine](const auto &) { ++mine; });
    center.addObserver(&other, QStringLiteral("frameTestNote"), [&others](const auto &) { ++others; });

    UtilityFunc::cancelPerformRequestAndNotification(nullptr);
    UtilityFunc::cancelPerformRequestAndNotification(&owner);
    advance(100);
    center.postNotificationName(QStringLiteral("frameTestNote"));
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(others, 2);
    center.removeObserver(&other);
}

} // namespace
