// What the user sees when a detail page shares to a service: the kit's status-bar tip when the
// service's app is missing, the page's own tip after a Sina Weibo share, nothing extra on success.
#include <gtest/gtest.h>

#include "DetailScreenFixture.h"
#include "platform/services/LocalShareKit.h"
#include "region/QVDetailSharing.h"
#include "support/CasePrinters.h"

namespace {

struct SharingCase
{
    const char *scenario;
    int index;          // the bottom menu's button: 0 WeChat friends, 1 moments, 2 Sina Weibo
    bool installed;     // false: this machine's kit, where neither app is installed
    const char *notice; // the status-bar tip; empty: none
    const char *tip;    // the page's one-second tip; empty: none
};
using scenario_cases::PrintTo;

class QVDetailSharingTest : public detail_test::DetailScreenFixture,
                            public ::testing::WithParamInterface<SharingCase>
{
};

// A share to an app that is not installed used to end in a log line only: the button seemed dead. Now
// the kit's status-bar tip names the missing app; a share that goes out adds no tip of the kit's.
TEST_P(QVDetailSharingTest, TellsTheUserWhenTheAppIsMissing)
{
    const SharingCase &c = GetParam();
    if (!c.installed) {
        auto kit = std::make_unique<platform::LocalShareKit>();
        for (const char *name : {platform::ShareKit::kWeChatSession, platform::ShareKit::kWeChatTimeline,
                                 platform::ShareKit::kSinaWeibo})
            kit->registerConnector(QString::fromLatin1(name));
        platform::ShareKit::setInstance(std::move(kit));
    }
    signInParent();
    auto *page = new ZRMyViewController();
    show(page);
    platform::ShareContent item;
    item.title = QStringLiteral("春季开学");
    item.text = QStringLiteral("开学工作会议");
    item.url = QStringLiteral("http://127.0.0.1:9/news.html");

    ASSERT_TRUE(QVDetailSharing::share(page, c.index, item));
    support::pumpEvents();
    support::pumpEvents();
    EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
    if (QString::fromUtf8(c.tip).isEmpty())
        EXPECT_TRUE(tips().isEmpty()) << tips().join(' ').toStdString();
    else
        QINDRA_PUMP_UNTIL(tips().contains(QString::fromUtf8(c.tip)));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, QVDetailSharingTest,
    ::testing::Values(SharingCase{"WeChat friends missing", 0, false, "分享失败，未安装微信", ""},
                      SharingCase{"WeChat moments missing", 1, false, "分享失败，未安装微信", ""},
                      SharingCase{"Sina Weibo missing", 2, false, "分享失败，未安装新浪微博", ""},
                      SharingCase{"WeChat friends shared", 0, true, "", ""},
                      SharingCase{"Sina Weibo shared", 2, true, "", "分享成功"}));

} // namespace
