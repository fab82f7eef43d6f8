#include <QUrl>

#include <gtest/gtest.h>

#include "core/region/QVActivityLinkTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Route = QVActivityLinkTool::Route;

const QString kRoot = QStringLiteral("http://127.0.0.1:8080/brell_spring_education/");
const QString kArticles = QStringLiteral("http://mp.weixin.qq.com");
const QString kPage = kRoot + QStringLiteral("/file/html/activity/36.html");

struct LinkCase
{
    const char *scenario;
    QString link;
    Route route;     // the detail button
    QString browser; // what "在浏览器中打开" opens; empty: nothing
    QString shared;  // the link the menu shares
};

class ActivityLinkTest : public ::testing::TestWithParam<LinkCase>
{
};

// The detail button and the browser item by the link's beginning: an article of the official
// accounts goes to the system, the two WeChat jumps keep their meaning (the browser item opens the
// activity page instead), other web addresses open in the app, and a link of any other scheme opens
// nothing at all. Would catch "tel:", "javascript:" or "file:" links handed to the system or pushed
// into the web screen.
TEST_P(ActivityLinkTest, LinkDecidesWhereItLeads)
{
    const LinkCase &c = GetParam();
    const QVariantMap activity{{"id", 36}, {"title", "t"}, {"link", c.link}};
    EXPECT_EQ(QVActivityLinkTool::detailRoute(c.link, kArticles), c.route);
    EXPECT_EQ(QVActivityLinkTool::browserLink(kRoot, activity), c.browser);
    EXPECT_EQ(QVActivityLinkTool::menuLink(kRoot, activity), c.shared);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ActivityLinkTest,
    ::testing::Values(LinkCase{"no link", "", Route::None, kPage, kPage},
                      LinkCase{"official-account article", "http://mp.weixin.qq.com/s/abc", Route::System,
                               "http://mp.weixin.qq.com/s/abc", "http://mp.weixin.qq.com/s/abc"},
                      LinkCase{"WeChat page jump", "WeiChatNewHome", Route::WeChatWebPage, kPage,
                               "WeiChatNewHome"},
                      LinkCase{"WeChat profile jump", "WeiChatOld:profile", Route::WeChatProfile, kPage,
                               "WeiChatOld:profile"},
                      LinkCase{"other http", "http://www.example.org/a", Route::InAppWeb,
                               "http://www.example.org/a", "http://www.example.org/a"},
                      LinkCase{"https", "https://www.example.org/a", Route::InAppWeb,
                               "https://www.example.org/a", "https://www.example.org/a"},
                      LinkCase{"phone", "tel:057188880000", Route::None, "", "tel:057188880000"},
                      LinkCase{"script", "javascript:alert(1)", Route::None, "", "javascript:alert(1)"},
                      LinkCase{"local file", "file:///etc/passwd", Route::None, "", "file:///etc/passwd"},
                      LinkCase{"article host over another scheme", "ftp://mp.weixin.qq.com/s", Route::None,
                               "", "ftp://mp.weixin.qq.com/s"},
                      LinkCase{"http without a host", "http:relative", Route::None, "", "http:relative"}));

// The activity page keeps the double slash the root and the pattern make, and its id is one segment.
TEST(ActivityPageTest, AddressHoldsTheIdAsOneSegment)
{
    EXPECT_EQ(QVActivityLinkTool::pageAddress(kRoot, {{"id", 36}}), kPage);
    const QString odd = QVActivityLinkTool::pageAddress(kRoot, {{"id", "../../rest/auth?x=1#y"}});
    const QUrl url(odd, QUrl::StrictMode);
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
    EXPECT_TRUE(url.path(QUrl::FullyEncoded).startsWith("/brell_spring_education//file/html/activity/"));
    EXPECT_EQ(url.path(QUrl::FullyEncoded).count('/'), 6) << odd.toStdString();
}

} // namespace
