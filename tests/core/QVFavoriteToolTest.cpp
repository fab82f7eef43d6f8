#include <gtest/gtest.h>

#include "core/account/QVFavoriteTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Push = QVFavoriteTool::Push;

QVariantMap favorite(const QString &moduleName, const QVariant &moduleId = 42)
{
    return {{"moduleName", moduleName},
            {"moduleId", moduleId},
            {"moduleTitle", "标题"},
            {"moduleTime", 1710475200000LL},
            {"moduleDescription", "摘要"}};
}

struct RouteCase
{
    const char *scenario;
    QString moduleName;
    bool kindList;     // the per-kind list, else the favourites screen
    QString className; // empty: nothing opens
    QVariantMap properties;
    Push push;
};

class FavoriteRouteTest : public ::testing::TestWithParam<RouteCase>
{
};

// Each kind opens its page with the fields that page reads: the bureau's news and notices and the
// school's news on the news web page by kind, posts by their id as received, school notices by
// integer id; the per-kind list opens school news on the generic detail page. Would catch a kind
// sent to the wrong page or kind, a post id turned into a number, or an unknown kind opening anything.
TEST_P(FavoriteRouteTest, OpensThePageOfTheKind)
{
    const RouteCase &c = GetParam();
    const QVariantMap record =
        favorite(c.moduleName, c.moduleName == "weibo" ? QVariant("0042") : QVariant(42));
    const auto route =
        c.kindList ? QVFavoriteTool::kindListRoute(record) : QVFavoriteTool::favoritesRoute(record);
    if (c.className.isEmpty()) {
        EXPECT_FALSE(route.has_value());
        return;
    }
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(route->className, c.className);
    EXPECT_EQ(route->push, c.push);
    for (auto it = c.properties.begin(); it != c.properties.end(); ++it)
        EXPECT_EQ(route->properties.value(it.key()), it.value()) << it.key().toStdString();
    if (c.className == "QVNociceNewsWebViewController") {
        const QVariantMap mapped = route->properties.value("dataInfo").toMap();
        EXPECT_EQ(mapped.value("id"), 42);
        EXPECT_EQ(mapped.value("title"), "标题");
        EXPECT_EQ(mapped.value("createTime"), 1710475200000LL);
        EXPECT_EQ(mapped.value("descriptionSummary"), "摘要");
    }
}

const QString kWeb = QStringLiteral("QVNociceNewsWebViewController");

INSTANTIATE_TEST_SUITE_P(
    Kinds, FavoriteRouteTest,
    ::testing::Values(
        RouteCase{"bureau news", "news_education", false, kWeb, {{"newsType", 0}}, Push::TabAware},
        RouteCase{"school news", "news_brell", false, kWeb, {{"newsType", 2}}, Push::TabAware},
        RouteCase{"bureau notice", "notice_education", false, kWeb, {{"newsType", 1}}, Push::TabAware},
        RouteCase{"school notice",
                  "notice_brell",
                  false,
                  "QVSchoolNoticeDetailViewController",
                  {{"dataId", 42LL}},
                  Push::TabAware},
        RouteCase{"post",
                  "weibo",
                  false,
                  "QVWeiboDetailViewController",
                  {{"weiboId", "0042"}, {"isFromFavorite", true}},
                  Push::Navigation},
        RouteCase{"unknown kind", "photo", false, {}, {}, Push::TabAware},
        RouteCase{"list: bureau news", "news_education", true, kWeb, {{"newsType", 0}}, Push::TabAware},
        RouteCase{"list: school news",
                  "news_brell",
                  true,
                  "QVNewsDetailViewController",
                  {{"dataId", 42LL}, {"canShowStore", true}, {"newsType", 1}},
                  Push::Navigation},
        RouteCase{"list: school notice",
                  "notice_brell",
                  true,
                  "QVSchoolNoticeDetailViewController",
                  {{"dataId", 42LL}},
                  Push::TabAware},
        RouteCase{"list: post",
                  "weibo",
                  true,
                  "QVWeiboDetailViewController",
                  {{"weiboId", "0042"}},
                  Push::Navigation}));

// A favourite's fields go into the path one segment each, so a kind or id holding "/", "?" or a
// space cannot reach another resource; a record without a summary maps without one. Would catch
// the fields pasted into the path as they are.
TEST(QVFavoriteToolTest, PathSegmentsAndMappedRecord)
{
    EXPECT_EQ(QVFavoriteTool::itemPath(favorite("notice_brell", 900)),
              QStringLiteral("rest/favorite/notice_brell/900"));
    const QString path = QVFavoriteTool::itemPath(favorite("weibo/../auth", "7?x=1 2"));
    EXPECT_EQ(path.count('/'), 3) << path.toStdString();
    EXPECT_FALSE(path.contains('?'));
    EXPECT_FALSE(path.contains(' '));
    EXPECT_TRUE(path.startsWith("rest/favorite/weibo%2F"));

    QVariantMap record = favorite("news_brell");
    record.remove("moduleDescription");
    EXPECT_FALSE(QVFavoriteTool::mappedRecord(record).contains("descriptionSummary"));

    EXPECT_EQ(QVFavoriteTool::listParameters(3001, "news"),
              (QVariantMap{{"userId", 3001}, {"moduleName", "news"}, {"page", 0}, {"rows", 1000}}));
    EXPECT_NE(QVFavoriteTool::listCacheName(3001), QVFavoriteTool::listCacheName(3001, "news"));
    EXPECT_EQ(QVFavoriteTool::kindTitle("notice"), QStringLiteral("公告"));
    EXPECT_EQ(QVFavoriteTool::kindTitle("photo"), QString());
}

} // namespace
