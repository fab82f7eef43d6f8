#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "KeyWindowFixture.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

using platform::ui::NotificationBanner;

namespace {

QImage bannerTestSymbol()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    return image;
}

class NotificationBannerTest : public test::KeyWindowFixture
{
};

// The banner lies across the top of the window with its image, title and detail, stays for its duration
// on the app's clock and then goes by itself without running its tap handler: a notification the user
// let pass must open nothing.
TEST_F(NotificationBannerTest, StaysForItsDurationAndGoesWithoutRunningTheTap)
{
    int taps = 0;
    QPointer<NotificationBanner> banner =
        NotificationBanner::notify(bannerTestSymbol(), QStringLiteral("温馨提示:"),
                                   QStringLiteral("您有一条新通知"), 3.0, [&] { ++taps; });
    ASSERT_TRUE(banner);
    EXPECT_EQ(NotificationBanner::current(), banner);
    EXPECT_EQ(banner->frame(), QRectF(0, 0, 375, NotificationBanner::kHeight));
    EXPECT_EQ(window->overlays().last(), banner.data());
    EXPECT_EQ(banner->title(), QStringLiteral("温馨提示:"));
    EXPECT_EQ(banner->detail(), QStringLiteral("您有一条新通知"));
    EXPECT_EQ(banner->image().size(), QSize(24, 24));

    advance(2999);
    EXPECT_EQ(NotificationBanner::current(), banner);
    advance(1);
    EXPECT_EQ(NotificationBanner::current(), nullptr);
    support::pumpEvents();
    EXPECT_FALSE(banner);
    EXPECT_EQ(taps, 0);
}

// A tap closes the banner and runs its handler once; a banner replaced by a newer one is gone at once and
// its handler never runs (the tap belongs to the notification on screen); without a window nothing shows.
TEST_F(NotificationBannerTest, ATapRunsTheShownBannersHandlerOnce)
{
    int firstTaps = 0;
    int secondTaps = 0;
    QPointer<NotificationBanner> first =
        NotificationBanner::notify(bannerTestSymbol(), "a", "first", 3.0, [&] { ++firstTaps; });
    advance(1000);
    QPointer<NotificationBanner> second =
        NotificationBanner::notify(bannerTestSymbol(), "b", "second", 3.0, [&] { ++secondTaps; });
    EXPECT_EQ(NotificationBanner::current(), second);
    support::pumpEvents();
    EXPECT_FALSE(first);

    QTest::mouseClick(second.data(), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(secondTaps, 1);
    EXPECT_EQ(NotificationBanner::current(), nullptr);
    support::pumpEvents();
    EXPECT_FALSE(second);
    advance(5000);
    EXPECT_EQ(firstTaps, 0);
    EXPECT_EQ(secondTaps, 1);

    window.reset();
    EXPECT_EQ(NotificationBanner::notify(bannerTestSymbol(), "a", "b", 3.0), nullptr);
}

} // namespace
