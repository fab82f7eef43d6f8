#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ui::ProgressHUD;
using platform::ui::View;

class ProgressHUDTest : public support::AppHomeFixture
{
};

// An indicator covers its host, and one asked to hide after a delay goes at that moment on the app's
// clock, not before, and leaves no dead child in the host.
TEST_F(ProgressHUDTest, HidesAfterItsDelayOnTheAppClock)
{
    View host(QRectF(0, 0, 375, 667));
    host.show();
    QPointer<ProgressHUD> hud = ProgressHUD::showOn(&host, QStringLiteral("加载..."));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->parentWidget(), &host);
    EXPECT_EQ(hud->frame(), host.bounds());
    EXPECT_TRUE(hud->isVisible());
    EXPECT_EQ(hud->text(), QStringLiteral("加载..."));
    EXPECT_EQ(ProgressHUD::hudsOn(&host), QList<ProgressHUD *>{hud.data()});

    hud->hideAfterDelay(1.0);
    advance(999);
    EXPECT_FALSE(hud->isHiding());
    advance(1);
    EXPECT_TRUE(hud->isHiding());
    EXPECT_TRUE(ProgressHUD::hudsOn(&host).isEmpty());
    support::pumpEvents();
    EXPECT_FALSE(hud);
    EXPECT_TRUE(host.findChildren<ProgressHUD *>().isEmpty());
}

// Two indicators on one host stand together; hideFor takes the newest, and says when there is none.
// A host that goes away takes its indicator and the pending delayed hide with it.
TEST_F(ProgressHUDTest, HideForAndHostGoingAway)
{
    auto host = std::make_unique<View>(QRectF(0, 0, 320, 568));
    host->show();
    ProgressHUD *first = ProgressHUD::showOn(host.get(), QStringLiteral("复制成功"), false);
    first->setMode(ProgressHUD::Mode::Text);
    ProgressHUD *second = ProgressHUD::showOn(host.get(), QStringLiteral("提交..."), false);
    EXPECT_EQ(ProgressHUD::hudsOn(host.get()), (QList<ProgressHUD *>{first, second}));
    EXPECT_TRUE(ProgressHUD::hideFor(host.get(), false));
    EXPECT_EQ(ProgressHUD::hudsOn(host.get()), QList<ProgressHUD *>{first});

    first->hideAfterDelay(1.0);
    QPointer<ProgressHUD> watched = first;
    host.reset();
    EXPECT_FALSE(watched);
    advance(2000);
    EXPECT_FALSE(ProgressHUD::hideFor(nullptr));
}

// The box stays inside the host with a long tip, and follows the host when it changes size.
TEST_F(ProgressHUDTest, BoxFitsItsHost)
{
    View host(QRectF(0, 0, 320, 568));
    host.show();
    ProgressHUD *hud = ProgressHUD::showOn(&host, QString(60, QChar(0x7F51)), false);
    hud->setMode(ProgressHUD::Mode::Text);
    EXPECT_TRUE(host.bounds().contains(hud->box()->frame()));
    host.setFrame(QRectF(0, 0, 375, 667));
    EXPECT_EQ(hud->frame(), host.bounds());
    EXPECT_NEAR(hud->box()->center().x(), 187.5, 1);
}
