#include <gtest/gtest.h>

#include <cmath>

#include <QTest>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "support/Pump.h"

using namespace platform::ui;

namespace {

class ShownWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<View>(QRectF(0, 0, 320, 200));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<View> window;
};

} // namespace

// A tap flips the switch and reports the new value; setting it by code reports nothing (a settings
// screen restoring its switches must not save them again). It keeps the phone's size.
TEST_F(ShownWindowTest, SwitchFlipsOnTapOnly)
{
    auto *toggle = new Switch(QRectF(10, 10, 100, 100));
    window->addSubview(toggle);
    EXPECT_EQ(toggle->frame(), QRectF(10, 10, 51, 31));
    QList<bool> values;
    toggle->addTarget(
        nullptr, [&](Switch *sender) { values << sender->isOn(); }, Control::ValueChanged);
    toggle->setOn(true);
    EXPECT_TRUE(values.isEmpty());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(25, 15));
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(values, (QList<bool>{false, true}));
    toggle->setFrame(QRectF(0, 0, 10, 10));
    EXPECT_EQ(toggle->frame().size(), Switch::fixedSize());
}

// Taps beside the current dot move one page and report it; the page stays within range; one page with
// hidesForSinglePage shows and answers nothing.
TEST_F(ShownWindowTest, PageControlPagesAndHiding)
{
    auto *dots = new PageControl(QRectF(0, 0, 200, 37));
    window->addSubview(dots);
    dots->setNumberOfPages(3);
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 2);
    QList<int> pages;
    dots->addTarget(
        nullptr, [&](PageControl *sender) { pages << sender->currentPage(); }, Control::ValueChanged);
    const QPoint leftOfCurrent = dots->dotRect(2).center().toPoint() - QPoint(20, 0);
    QTest::mouseClick(dots, Qt::LeftButton, {}, leftOfCurrent);
    EXPECT_EQ(pages, QList<int>{1});
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(195, 18));
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(195, 18)); // already on the last page
    EXPECT_EQ(pages, (QList<int>{1, 2}));
    dots->setNumberOfPages(0);
    EXPECT_EQ(dots->currentPage(), 0);

    dots->setNumberOfPages(1);
    dots->setHidesForSinglePage(true);
    EXPECT_FALSE(dots->isShowingDots());
    pages.clear();
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(195, 18));
    EXPECT_TRUE(pages.isEmpty());
    dots->setHidesForSinglePage(false);
    EXPECT_TRUE(dots->isShowingDots());
}

// The wheel's timer runs only while it animates in a shown window: a spinner left running on a hidden
// screen must not keep waking the app. Stopped, it hides itself.
TEST_F(ShownWindowTest, SpinnerTimerRunsOnlyWhileAnimatingAndVisible)
{
    auto *screen = new View(QRectF(0, 0, 320, 200));
    window->addSubview(screen);
    auto *spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    screen->addSubview(spinner);
    EXPECT_FALSE(spinner->isVisibleTo(window.get()));
    EXPECT_FALSE(spinner->isSpinning());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isSpinning());
    screen->hide();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isSpinning());
    screen->show();
    EXPECT_TRUE(spinner->isSpinning());
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_FALSE(spinner->isVisible());

    spinner->setHidesWhenStopped(false);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(spinner->isSpinning());
}

// Progress is kept within 0..1 (a bad division giving NaN shows empty) and fills that share of the width.
TEST(ProgressViewTest, ClampsAndFills)
{
    ProgressView bar(QRectF(0, 0, 200, 10));
    bar.setProgress(0.25f);
    EXPECT_EQ(bar.filledRect(), QRectF(0, 4, 50, 2));
    bar.setProgress(3.0f);
    EXPECT_EQ(bar.progress(), 1.0f);
    bar.setProgress(-1.0f);
    EXPECT_EQ(bar.progress(), 0.0f);
    bar.setProgress(std::nanf(""));
    EXPECT_EQ(bar.progress(), 0.0f);
    EXPECT_EQ(bar.filledRect().width(), 0);
}
