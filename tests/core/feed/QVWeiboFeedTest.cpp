#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/feed/QVWeiboFeed.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using WeiboFeedLoad = QVWeiboFeed::Load;
using Viewer = QVWeiboFeed::Viewer;

QVariantList posts(int count, int firstId = 1)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"id", firstId + i}, {"description", QStringLiteral("第%1条").arg(i)}};
    return list;
}

QVWeiboFeed feedOfType(int type)
{
    return QVWeiboFeed(type, QVariant(77), QVariant(QStringLiteral("1011")), 101);
}

struct WeiboModeCase
{
    const char *scenario;
    int weiboType;
    QString path;
    QVariantMap parameters;
    QString cacheName;
};

class WeiboModeTest : public ::testing::TestWithParam<WeiboModeCase>
{
};

// Each mode's first request and cache name: a mode that asks the wrong list, names the cache after
// another mode or sends parameters to a single post's resource shows here.
TEST_P(WeiboModeTest, AsksItsListUnderItsCacheName)
{
    const WeiboModeCase &c = GetParam();
    const QVWeiboFeed feed = feedOfType(c.weiboType);
    const QVWeiboFeed::Request request = feed.request(WeiboFeedLoad::First);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.parameters, c.parameters);
    EXPECT_EQ(request.cacheName, c.cacheName);
    EXPECT_TRUE(request.useCache);
    EXPECT_TRUE(request.topPush);
}

const QVariantMap kFirstPage{{"page", 0}, {"rows", 20}};

QVariantMap with(QVariantMap map, const QVariantMap &more)
{
    map.insert(more);
    return map;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WeiboModeTest,
    ::testing::Values(WeiboModeCase{"school", 0, "rest/weibo", with(kFirstPage, {{"classesId", 0}}),
                                    "get_weibo_school_101"},
                      WeiboModeCase{"class", 1, "rest/weibo", with(kFirstPage, {{"classesId", "1011"}}),
                                    "get_weibo_class_1011"},
                      WeiboModeCase{"parent", 2, "rest/weibo", with(kFirstPage, {{"studentId", 77}}),
                                    "get_weibo_student_77"},
                      WeiboModeCase{"teacher", 3, "rest/weibo", with(kFirstPage, {{"teacherId", 77}}),
                                    "get_weibo_teacher_77"},
                      WeiboModeCase{"detail", 4, "rest/weibo/77", {}, "get_weibo_detail_77"},
                      WeiboModeCase{"detail from a person", 5, "rest/weibo/77", {}, "get_weibo_detail_77"},
                      WeiboModeCase{"school and class", 6, "rest/weibo",
                                    with(kFirstPage, {{"classesId", "1011"}, {"all", 1}}),
                                    "get_weibo_school_101_class_1011"}));

// Paging: a full first page keeps loading on; a pull-up that fails asks for the same page next time
// (the page counts only once it arrived); a short page appends, stops loading and shows the last-page
// footer; a pull-down starts again from page 0.
TEST(WeiboPagingTest, CountsAPageOnlyOnceItArrived)
{
    QVWeiboFeed feed = feedOfType(6);
    QVWeiboFeed::Outcome first = feed.applyAnswer(feed.request(WeiboFeedLoad::First), posts(20));
    EXPECT_TRUE(first.loadMoreEnabled);
    EXPECT_EQ(first.footer, QVWeiboFeed::Footer::Empty);
    ASSERT_TRUE(first.cache);
    EXPECT_EQ(first.cache->size(), 20);

    const QVWeiboFeed::Request failed = feed.request(WeiboFeedLoad::PullUp);
    EXPECT_EQ(failed.parameters.value("page"), 1);
    // The request failed: nothing is applied, and the next pull-up asks the same page.
    const QVWeiboFeed::Request again = feed.request(WeiboFeedLoad::PullUp);
    EXPECT_EQ(again.parameters.value("page"), 1);
    EXPECT_FALSE(again.topPush);

    const QVWeiboFeed::Outcome last = feed.applyAnswer(again, posts(7, 21));
    EXPECT_EQ(feed.posts().size(), 27);
    EXPECT_FALSE(last.loadMoreEnabled);
    EXPECT_FALSE(last.showNoData);
    EXPECT_EQ(last.footer, QVWeiboFeed::Footer::LastPage);
    EXPECT_FALSE(last.cache) << "a later page is not cached";
    EXPECT_EQ(feed.request(WeiboFeedLoad::PullUp).parameters.value("page"), 2);

    feed.applyAnswer(feed.request(WeiboFeedLoad::PullDown), posts(20, 100));
    EXPECT_EQ(feed.posts().size(), 20);
    EXPECT_EQ(feed.request(WeiboFeedLoad::PullUp).parameters.value("page"), 1);
}

struct WeiboRefreshCase
{
    const char *scenario;
    int loaded;
    int expectedRows;
    int cached;
    bool loadMore;
};

class WeiboRefreshTest : public ::testing::TestWithParam<WeiboRefreshCase>
{
};

// A refresh asks page 0 for as many posts as are loaded (at least 20), replaces the list and caches
// only the first 20; the pages loaded still count for the next pull-up.
TEST_P(WeiboRefreshTest, AsksForWhatIsLoaded)
{
    const WeiboRefreshCase &c = GetParam();
    QVWeiboFeed feed = feedOfType(1);
    feed.applyAnswer(feed.request(WeiboFeedLoad::First), posts(qMin(c.loaded, 20)));
    for (int loaded = 20, page = 1; loaded < c.loaded; loaded += 20, ++page)
        feed.applyAnswer(feed.request(WeiboFeedLoad::PullUp), posts(qMin(20, c.loaded - loaded), loaded + 1));
    ASSERT_EQ(feed.posts().size(), c.loaded);
    const int pageBefore = feed.pageNumber();

    const QVWeiboFeed::Request refresh = feed.request(WeiboFeedLoad::Refresh);
    EXPECT_EQ(refresh.parameters.value("page"), 0);
    EXPECT_EQ(refresh.parameters.value("rows"), c.expectedRows);
    EXPECT_TRUE(refresh.topPush);
    EXPECT_FALSE(refresh.useCache);
    const QVWeiboFeed::Outcome outcome = feed.applyAnswer(refresh, posts(c.loaded, 500));
    ASSERT_TRUE(outcome.cache);
    EXPECT_EQ(outcome.cache->size(), c.cached);
    EXPECT_EQ(outcome.cache->first().toMap().value("id"), 500);
    EXPECT_EQ(feed.posts().size(), c.loaded);
    EXPECT_EQ(outcome.loadMoreEnabled, c.loadMore);
    EXPECT_EQ(feed.pageNumber(), pageBefore);
}

INSTANTIATE_TEST_SUITE_P(Refreshes, WeiboRefreshTest,
                         ::testing::Values(WeiboRefreshCase{"forty five loaded", 45, 45, 20, true},
                                           WeiboRefreshCase{"twelve loaded", 12, 20, 12, false}));

// Answers that do not fit: a map in a list mode changes nothing; in detail mode a map is the one post
// (handed to the host too), and anything else, such as the empty answer of a vanished post, says so.
// An empty first page shows "暂无数据" without the last-page footer; detail mode never shows it.
TEST(WeiboAnswerTest, WrongKindsEmptyPagesAndDetail)
{
    QVWeiboFeed list = feedOfType(6);
    list.applyAnswer(list.request(WeiboFeedLoad::First), posts(3));
    EXPECT_FALSE(list.applyAnswer(list.request(WeiboFeedLoad::PullDown), QVariantMap{{"id", 9}}).applied);
    EXPECT_EQ(list.posts().size(), 3);
    const QVWeiboFeed::Outcome empty =
        list.applyAnswer(list.request(WeiboFeedLoad::PullDown), QVariantList());
    EXPECT_TRUE(empty.showNoData);
    EXPECT_EQ(empty.footer, QVWeiboFeed::Footer::Empty);

    QVWeiboFeed detail = feedOfType(4);
    const QVariantMap post{{"id", 77}, {"description", "一条"}};
    const QVWeiboFeed::Outcome shown = detail.applyAnswer(detail.request(WeiboFeedLoad::First), post);
    EXPECT_TRUE(shown.applied);
    EXPECT_EQ(shown.detail, post);
    EXPECT_EQ(detail.posts(), QVariantList({post}));
    EXPECT_EQ(shown.footer, QVWeiboFeed::Footer::Empty);
    EXPECT_EQ(*shown.cache, QVariantList({post}));
    EXPECT_TRUE(detail.applyAnswer(detail.request(WeiboFeedLoad::Refresh), QString()).vanished);
    EXPECT_EQ(detail.request(WeiboFeedLoad::Refresh).path, "rest/weibo/77");
}

// Unsent texts: a comment's under the post's id, a reply's under "post-comment"; the two never mix,
// and an empty text leaves an earlier one in place.
TEST(WeiboDraftTest, KeepsCommentAndReplyTextsApart)
{
    QVWeiboFeed feed = feedOfType(6);
    const QVariantMap post{{"id", 3}};
    const QVariantMap reply{{"id", 7}};
    EXPECT_EQ(QVWeiboFeed::draftKey(post), "3");
    EXPECT_EQ(QVWeiboFeed::draftKey(post, reply), "3-7");
    feed.storeDraft(QVWeiboFeed::draftKey(post), "评论草稿");
    feed.storeDraft(QVWeiboFeed::draftKey(post, reply), "回复草稿");
    feed.storeDraft(QVWeiboFeed::draftKey(post), QString());
    EXPECT_EQ(feed.draft("3"), "评论草稿");
    EXPECT_EQ(feed.draft("3-7"), "回复草稿");
    EXPECT_EQ(feed.draft("4"), QString());
    feed.removeDraft("3");
    EXPECT_EQ(feed.draft("3"), QString());
    EXPECT_EQ(feed.draft("3-7"), "回复草稿");
}

struct WeiboRightCase
{
    const char *scenario;
    QVariantMap post;
    Viewer viewer;
    bool canDelete;
};

class WeiboDeleteRightTest : public ::testing::TestWithParam<WeiboRightCase>
{
};

// Who sees the delete button: the author (same id and same role), any teacher on a class post, the
// administrator on a school post. A parent whose id equals a teacher author's id is no author.
TEST_P(WeiboDeleteRightTest, ComparesRoleAndId)
{
    const WeiboRightCase &c = GetParam();
    EXPECT_EQ(QVWeiboFeed::canDeletePost(c.post, c.viewer), c.canDelete);
}

const QVariantMap kClassPostByTeacher{
    {"id", 1}, {"classesId", 1011}, {"createUserId", 3001}, {"createUserType", 0}};
const QVariantMap kClassPostByParent{
    {"id", 2}, {"classesId", 1011}, {"createUserId", 3001}, {"createUserType", 1}};
const QVariantMap kSchoolPost{{"id", 3}, {"classesId", 0}, {"createUserId", 2001}, {"createUserType", 0}};

INSTANTIATE_TEST_SUITE_P(
    Rights, WeiboDeleteRightTest,
    ::testing::Values(WeiboRightCase{"parent own post", kClassPostByParent, Viewer{3001, 1, -1}, true},
                      WeiboRightCase{"parent with a teacher author's id", kClassPostByTeacher,
                                     Viewer{3001, 1, -1}, false},
                      WeiboRightCase{"parent another's post", kClassPostByParent, Viewer{3004, 1, -1}, false},
                      WeiboRightCase{"teacher a class post", kClassPostByParent, Viewer{2002, 0, 0}, true},
                      WeiboRightCase{"teacher a school post", kSchoolPost, Viewer{2002, 0, 0}, false},
                      WeiboRightCase{"administrator a school post", kSchoolPost, Viewer{2009, 0, 6}, true},
                      WeiboRightCase{"author of a school post", kSchoolPost, Viewer{2001, 0, 0}, true},
                      WeiboRightCase{"parent with the author's id on a school post", kSchoolPost,
                                     Viewer{2001, 1, -1}, false}));

// Own comments and likes are judged by id and role too; the author's page is the parent list (2) for a
// parent author and the teacher list (3) otherwise, and nothing opens from a person list or mode 5.
TEST(WeiboActionRuleTest, OwnCommentsLikesAndAuthorPages)
{
    const Viewer parent{3001, 1, -1};
    EXPECT_TRUE(QVWeiboFeed::isOwnComment({{"userId", 3001}, {"userType", 1}}, parent));
    EXPECT_FALSE(QVWeiboFeed::isOwnComment({{"userId", 3001}, {"userType", 0}}, parent));
    EXPECT_FALSE(QVWeiboFeed::isOwnComment({{"userId", 3002}, {"userType", 1}}, parent));
    EXPECT_TRUE(QVWeiboFeed::didZan(
        {{"zanList", QVariantList{QVariantMap{{"userId", 3001}, {"userType", 1}}}}}, parent));
    EXPECT_FALSE(QVWeiboFeed::didZan(
        {{"zanList", QVariantList{QVariantMap{{"userId", 3001}, {"userType", 0}}}}}, parent));
    EXPECT_FALSE(QVWeiboFeed::didZan({}, parent));

    EXPECT_EQ(feedOfType(6).authorPageType(kClassPostByParent), 2);
    EXPECT_EQ(feedOfType(6).authorPageType(kClassPostByTeacher), 3);
    EXPECT_EQ(feedOfType(4).authorPageType(kClassPostByParent), 2);
    for (int type : {2, 3, 5})
        EXPECT_FALSE(feedOfType(type).authorPageType(kClassPostByParent)) << type;
    EXPECT_EQ(feedOfType(0).detailTypeForSelection(), 4);
    EXPECT_EQ(feedOfType(3).detailTypeForSelection(), 5);
    EXPECT_FALSE(feedOfType(4).detailTypeForSelection());
}

// Ids from answers become one path segment each: an id that holds "/" or "?" cannot reach another
// resource. Pictures lie under the post's month.
TEST(WeiboAddressTest, IdsStayOneSegment)
{
    const QVariantMap odd{{"id", "12/../13?x"}};
    EXPECT_EQ(QVWeiboFeed::postPath(odd.value("id")), "rest/weibo/12%2F..%2F13%3Fx");
    EXPECT_EQ(QVWeiboFeed::zanPath(odd), "rest/weiboZan/12%2F..%2F13%3Fx/zan");
    EXPECT_EQ(QVWeiboFeed::commentDeletePath(odd), "rest/weiboComment/12%2F..%2F13%3Fx");
    // 2026-03-12 15:00 UTC lies in March in every zone.
    const QVariantMap post{{"id", 6001},
                           {"schoolId", 101},
                           {"createTime", 1773327600000.0},
                           {"createUserId", 3001},
                           {"createUserType", 1}};
    const QString root = QVConfigrationTool::schoolRoot();
    EXPECT_EQ(QVWeiboFeed::pictureUrl(post, 3, true), root + "file/101/weibo/202603/6001/3@l.jpg");
    EXPECT_EQ(QVWeiboFeed::pictureUrl(post, 0, false), root + "file/101/weibo/202603/6001/0.jpg");
    EXPECT_EQ(QVWeiboFeed::headUrl(post), root + "file/101/parents/3001.jpg?time=1773327600000");
}

} // namespace
