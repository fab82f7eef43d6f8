#include <QPointer>

#include <gtest/gtest.h>

#include "PopupContainerScene.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/QVBottomPopView.h"

using platform::ui::Button;
using platform::ui::View;

namespace {

class QVBottomPopViewTest : public support::AppHomeFixture
{
protected:
    // A menu as the news page hands it over: its final height set, a tool button in it.
    View *makeMenu(qreal height = 180)
    {
        auto *menu = new View(QRectF(0, 0, 100, height));
        menu->setBackgroundColor(Qt::white);
        auto *button = new Button(QRectF(20, 40, 60, 60));
        button->setTitle(QStringLiteral("收藏"));
        button->addTarget(
            nullptr, [this] { ++menuPresses; }, Button::TouchUpInside);
        menu->addSubview(button);
        return menu;
    }
    QVBottomPopView *shownContainer(const test::PopupContainerScene &scene) const
    {
        return qobject_cast<QVBottomPopView *>(scene.window->viewWithTag(QVBottomPopView::kTag));
    }

    int menuPresses = 0;
};

class QVBottomPopViewSizeTest : public QVBottomPopViewTest, public ::testing::WithParamInterface<QSizeF>
{
};

} // namespace

// The content rests on the screen's bottom edge at full width with a grey-216 hairline along its top,
// over a layer dimmed to black 0.2 that covers the window; a container placed by the content's own
// width, or a hairline left out, would show here on either screen size.
TEST_P(QVBottomPopViewSizeTest, ContentRestsOnTheBottomEdgeAtFullWidth)
{
    test::PopupContainerScene scene(GetParam());
    View *menu = makeMenu(180);
    QVBottomPopView::showWithContentView(menu);

    QVBottomPopView *container = shownContainer(scene);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->contentView(), menu);
    EXPECT_EQ(container->frame(), QRectF(0, 0, scene.width(), scene.height()));
    EXPECT_TRUE(scene.window->overlays().contains(container));
    EXPECT_EQ(container->backgroundColor(), platform::ui::rgb(0, 0, 0, 0.2));
    EXPECT_EQ(menu->frame(), QRectF(0, scene.height() - 180, scene.width(), 180));
    EXPECT_EQ(menu->geometry().bottom() + 1, int(scene.height()));

    int hairlines = 0;
    for (QWidget *child : menu->subviews())
        if (auto *line = qobject_cast<View *>(child);
            line && line->frame() == QRectF(0, 0, scene.width(), 0.5) &&
            line->backgroundColor() == platform::ui::rgb(216, 216, 216))
            ++hairlines;
    EXPECT_EQ(hairlines, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, QVBottomPopViewSizeTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

namespace {
struct TapCase
{
    const char *name;
    QPointF at; // relative to the content's top-left corner
    bool closes;
    int menuPresses;
    int screenPresses;
};

class QVBottomPopViewTapTest : public QVBottomPopViewTest, public ::testing::WithParamInterface<TapCase>
{
};
} // namespace

// Only a tap above the content's top edge closes the container; taps on the content (its background or
// its buttons) never do, and no tap reaches the screen below. A check the wrong way round, or a layer
// that let taps through, would show in one of these rows.
TEST_P(QVBottomPopViewTapTest, OnlyATapAboveTheContentCloses)
{
    const TapCase &tap = GetParam();
    test::PopupContainerScene scene;
    scene.screenButton(QRectF(0, 100, scene.width(), 60));
    View *menu = makeMenu(180);
    QPointer<View> watchedMenu(menu);
    QVBottomPopView::showWithContentView(menu);
    QPointer<QVBottomPopView> container = shownContainer(scene);
    ASSERT_TRUE(container);

    scene.tap(QPointF(0, scene.height() - 180) + tap.at);
    support::pumpEvents();
    EXPECT_EQ(!container, tap.closes);
    EXPECT_EQ(!watchedMenu, tap.closes) << "the content goes with its container";
    EXPECT_EQ(menuPresses, tap.menuPresses);
    EXPECT_EQ(scene.screenPresses, tap.screenPresses);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, QVBottomPopViewTapTest,
    ::testing::Values(TapCase{"dimmedAreaOverAScreenButton", QPointF(100, -357), true, 0, 0},
                      TapCase{"justAboveTheContent", QPointF(200, -1), true, 0, 0},
                      TapCase{"contentBackground", QPointF(200, 10), false, 0, 0},
                      TapCase{"contentTopEdge", QPointF(200, 0), false, 0, 0},
                      TapCase{"contentButton", QPointF(50, 70), false, 1, 0}),
    [](const ::testing::TestParamInfo<TapCase> &info) { return std::string(info.param.name); });

// `dismiss` with nothing up does nothing; with two containers up it closes the one shown first and
// leaves the other, then closes that one; a dismiss that walked the wrong way or closed every
// container would show here.
TEST_F(QVBottomPopViewTest, DismissClosesTheFirstShownContainer)
{
    test::PopupContainerScene scene;
    QVBottomPopView::dismiss();
    EXPECT_EQ(scene.count<QVBottomPopView>(), 0);

    View *first = makeMenu(120);
    View *second = makeMenu(200);
    QVBottomPopView::showWithContentView(first);
    QVBottomPopView::showWithContentView(second);
    EXPECT_EQ(scene.count<QVBottomPopView>(), 2);

    QVBottomPopView::dismiss();
    ASSERT_EQ(scene.count<QVBottomPopView>(), 1);
    EXPECT_EQ(shownContainer(scene)->contentView(), second);

    QVBottomPopView::dismiss();
    EXPECT_EQ(scene.count<QVBottomPopView>(), 0);
    QVBottomPopView::dismiss();
    support::pumpEvents();
    EXPECT_EQ(scene.window->viewWithTag(QVBottomPopView::kTag), nullptr);
}

// With the slide running, the content moves back below the screen and the container stays until the
// slide ends; a second close meanwhile (the cancel button pressed twice) neither restarts the slide nor
// removes anything twice.
TEST_F(QVBottomPopViewTest, ClosingSlideEndsWithTheContainersRemoval)
{
    test::PopupContainerScene scene;
    View *menu = makeMenu(180);
    QVBottomPopView::showWithContentView(menu);
    QPointer<QVBottomPopView> container = shownContainer(scene);
    ASSERT_TRUE(container);

    platform::ui::Animation::setEnabled(true);
    container->dimiss();
    QVBottomPopView::dismiss();
    EXPECT_TRUE(container->isClosing());
    EXPECT_EQ(menu->frame(), QRectF(0, scene.height(), scene.width(), 180));
    EXPECT_EQ(container->backgroundColor().alpha(), 0);
    EXPECT_TRUE(scene.window->overlays().contains(container.data()));
    QINDRA_PUMP_UNTIL(!container);
    platform::ui::Animation::setEnabled(false);
}

// No key window: nothing to show on, and the content handed over is not leaked.
TEST_F(QVBottomPopViewTest, NoWindowShowsNothingAndKeepsNothing)
{
    QPointer<View> menu = makeMenu(180);
    {
        test::PopupContainerScene scene;
    }
    ASSERT_EQ(platform::ui::Window::keyWindow(), nullptr);
    QVBottomPopView::showWithContentView(menu);
    QVBottomPopView::dismiss();
    support::pumpEvents();
    EXPECT_FALSE(menu);
}
