#include <memory>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "KeyWindowFixture.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ui::StatusBarNotice;
using platform::ui::Window;

class StatusBarNoticeTest : public test::KeyWindowFixture
{
};

// A notice lies over the status bar across the window; a newer one replaces it at once, and the newer
// one goes after its own duration on the app's clock, not the older one's.
TEST_F(StatusBarNoticeTest, NewerNoticeReplacesTheOlderAndLeavesAfterItsDuration)
{
    QPointer<StatusBarNotice> first = StatusBarNotice::showMessage(QStringLiteral("网络连接失败，请稍后再试"),
                                                                   1.5, StatusBarNotice::Style::Error);
    ASSERT_TRUE(first);
    EXPECT_EQ(StatusBarNotice::current(), first);
    EXPECT_EQ(first->frame(), QRectF(0, 0, 375, 20));
    EXPECT_EQ(first->backgroundColor(), StatusBarNotice::colorForStyle(StatusBarNotice::Style::Error));
    EXPECT_EQ(window->overlays().last(), first.data());

    advance(1000);
    QPointer<StatusBarNotice> second =
        StatusBarNotice::showMessage(QStringLiteral("提交失败，请检查网络连接！"), 1.5,
                                     StatusBarNotice::Style::Plain, StatusBarNotice::Size::NavigationBar);
    EXPECT_EQ(StatusBarNotice::current(), second);
    EXPECT_EQ(second->frame(), QRectF(0, 0, 375, 64));
    support::pumpEvents();
    EXPECT_FALSE(first);

    advance(1000);
    EXPECT_EQ(StatusBarNotice::current(), second);
    advance(500);
    EXPECT_EQ(StatusBarNotice::current(), nullptr);
    support::pumpEvents();
    EXPECT_FALSE(second);
}

// A tap closes the notice early; without a key window nothing is shown.
TEST_F(StatusBarNoticeTest, TapClosesAndNoWindowShowsNothing)
{
    QPointer<StatusBarNotice> notice = StatusBarNotice::showMessage(QStringLiteral("修改失败"), 1.5);
    QTest::mouseClick(notice.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(StatusBarNotice::current(), nullptr);
    support::pumpEvents();
    EXPECT_FALSE(notice);

    window.reset();
    EXPECT_EQ(StatusBarNotice::showMessage(QStringLiteral("修改失败"), 1.5), nullptr);
}
