#include <gtest/gtest.h>

#include "core/feed/QVWeiboFavorite.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct WeiboFavoritePathCase
{
    const char *scenario;
    QVariant postId;
    QString path;
};

class WeiboFavoritePathTest : public ::testing::TestWithParam<WeiboFavoritePathCase>
{
};

// The post id is one segment of the favourite's address, however it came: a number, numeric text, or
// text carrying a slash, a query or a dot segment that would otherwise reach another resource.
TEST_P(WeiboFavoritePathTest, IdIsOneSegment)
{
    EXPECT_EQ(QVWeiboFavorite::statePath(GetParam().postId), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, WeiboFavoritePathTest,
    ::testing::Values(WeiboFavoritePathCase{"number", 6001, "rest/favorite/weibo/6001"},
                      WeiboFavoritePathCase{"whole double", 6001.0, "rest/favorite/weibo/6001"},
                      WeiboFavoritePathCase{"text", QStringLiteral("6001"), "rest/favorite/weibo/6001"},
                      WeiboFavoritePathCase{"slash", QStringLiteral("../notice_brell/901"),
                                            "rest/favorite/weibo/..%2Fnotice_brell%2F901"},
                      WeiboFavoritePathCase{"query", QStringLiteral("6001?userId=2"),
                                            "rest/favorite/weibo/6001%3FuserId%3D2"}));

// The record names the post by its own fields under the favourite's names; a post not yet known (an id
// alone, or nothing) makes no record, so no favourite with an empty title and time is ever sent.
TEST(WeiboFavoriteRecordTest, FromThePostOrNone)
{
    const QVariantMap post{{"id", 6002},
                           {"description", "今天的升旗仪式"},
                           {"createTime", 1773270000000.0},
                           {"createUserId", 2002}};
    EXPECT_EQ(QVWeiboFavorite::favoriteRecord(post), (QVariantMap{{"moduleTitle", "今天的升旗仪式"},
                                                                  {"moduleName", "weibo"},
                                                                  {"moduleId", 6002},
                                                                  {"moduleTime", 1773270000000.0}}));
    EXPECT_TRUE(QVWeiboFavorite::favoriteRecord({}).isEmpty());
    EXPECT_TRUE(QVWeiboFavorite::favoriteRecord({{"description", "无编号"}}).isEmpty());
    EXPECT_TRUE(QVWeiboFavorite::favoriteRecord({{"id", QString()}}).isEmpty());
}

// The detail page always runs the list in a detail mode: 5 from a person's page, 4 for everything else,
// so an opener that gives no type (0) or a list type never turns the page into a list of posts.
TEST(WeiboFavoriteRecordTest, DetailPageRunsADetailMode)
{
    const std::pair<int, int> cases[] = {{0, 4}, {4, 4}, {5, 5}, {1, 4}, {6, 4}, {3, 4}};
    for (const auto &[given, mode] : cases)
        EXPECT_EQ(QVWeiboFavorite::feedType(given), mode) << given;
}

} // namespace
