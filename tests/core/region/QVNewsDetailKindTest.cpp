#include <gtest/gtest.h>

#include "core/region/QVNewsDetailKind.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct KindCase
{
    const char *scenario;
    int type;
    QString path;   // for id 42
    bool education; // asked on the education root
    bool educationBody;
    QString cacheName; // for id 42
    QString titleKey;
    QString timeKey;
    bool offersFavorite;
    QString module;
};

class NewsDetailKindTest : public ::testing::TestWithParam<KindCase>
{
};

// Each kind asks its own resource on its own root, caches under its own name and resolves its body
// where its pictures live; only the kinds the favourites list can reopen offer "收藏". Would catch
// regional news cached under the school news' name (a school news item with the same id would show
// in its place), a FAQ body resolved on the education root, or "收藏" offered for a cookbook entry
// that no favourite could ever open again.
TEST_P(NewsDetailKindTest, SelectsResourceRootCacheAndFavourite)
{
    const KindCase &c = GetParam();
    const auto kind = QVNewsDetailKind::kind(c.type);
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(QVNewsDetailKind::detailPath(*kind, 42), c.path);
    EXPECT_EQ(kind->educationRequest, c.education);
    EXPECT_EQ(kind->educationBody, c.educationBody);
    EXPECT_EQ(QVNewsDetailKind::cacheName(*kind, 42), c.cacheName);
    EXPECT_EQ(kind->titleKey, c.titleKey);
    EXPECT_EQ(kind->timeKey, c.timeKey);
    EXPECT_EQ(kind->offersFavorite, c.offersFavorite);
    EXPECT_EQ(QVNewsDetailKind::favoriteModuleName(c.type), c.module);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NewsDetailKindTest,
    ::testing::Values(KindCase{"regional news", 0, "rest/news/42", true, true, "get_education_news_detail_42",
                               "title", "createTime", true, "news_education"},
                      KindCase{"school news", 1, "rest/news/42", false, false, "get_news_detail_42", "title",
                               "createTime", true, "news_brell"},
                      KindCase{"cookbook", 2, "rest/cook/42", false, false, "get_cook_school_42", "name",
                               "createTime", false, "news_brell"},
                      KindCase{"elective", 3, "rest/elective/42", false, false,
                               "get_class_elective_detail_42", "name", "createTime", false, "news_brell"},
                      KindCase{"course knowledge", 4, "rest/courseKnowledge/42", false, false,
                               "get_class_knowledge_detail_42", "name", "createTime", false, "news_brell"},
                      KindCase{"news", 5, "rest/news/42", false, false, "get_news_detail_42", "title",
                               "createTime", true, "news_brell"},
                      KindCase{"showcase news", 6, "rest/news/42", false, false, "get_news_detail_42",
                               "title", "createTime", true, "news_brell"},
                      KindCase{"bureau question", 7, "rest/faq/42", true, false, "get_procedure_detail_42",
                               "title", "time", false, "news_brell"}));

// Numbers that name no kind load nothing, rather than some resource's record under a wrong name.
TEST(NewsDetailKindEdgeTest, UnknownKindsAreNone)
{
    for (int type : {-1, 8, 100})
        EXPECT_FALSE(QVNewsDetailKind::kind(type).has_value()) << type;
}

// The favourite's form carries the four fields the server files it by, and is not made at all before
// a record with them is shown (a favourite of nothing would be a row that opens nothing), nor for a
// kind that offers no favourite. Would catch a request sent with an empty id or title.
TEST(NewsDetailKindEdgeTest, FavouriteNeedsAShownRecordOfAKeptKind)
{
    const QVariantMap record{{"id", 7001}, {"title", "开学工作会议"}, {"createTime", 1740000000000LL}};
    const auto regional = QVNewsDetailKind::kind(0);
    const auto form = QVNewsDetailKind::favoriteParameters(*regional, record);
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(*form, (QVariantMap{{"moduleName", "news_education"},
                                  {"moduleTitle", "开学工作会议"},
                                  {"moduleId", "7001"},
                                  {"moduleTime", 1740000000000LL}}));
    EXPECT_FALSE(QVNewsDetailKind::favoriteParameters(*regional, {}).has_value());
    QVariantMap untitled = record;
    untitled.remove("title");
    EXPECT_FALSE(QVNewsDetailKind::favoriteParameters(*regional, untitled).has_value());
    const QVariantMap cook{{"id", 8101}, {"name", "食谱"}, {"title", "食谱"}, {"createTime", 1}};
    EXPECT_FALSE(QVNewsDetailKind::favoriteParameters(*QVNewsDetailKind::kind(2), cook).has_value());
}

// The delete button is a teacher's, on course knowledge, when the opener allows it.
TEST(NewsDetailKindEdgeTest, DeleteOnlyForTeachersOnCourseKnowledge)
{
    EXPECT_TRUE(QVNewsDetailKind::showsDelete(4, true, 0));
    EXPECT_FALSE(QVNewsDetailKind::showsDelete(4, true, 1));
    EXPECT_FALSE(QVNewsDetailKind::showsDelete(4, false, 0));
    EXPECT_FALSE(QVNewsDetailKind::showsDelete(2, true, 0));
}

} // namespace
