#include <gtest/gtest.h>

#include "core/class/QVKnowledgeTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kKnowledgeRoot = QStringLiteral("http://127.0.0.1:8080/brell_spring/");

struct KnowledgePictureCase
{
    const char *scenario;
    QVariantMap record;
    bool hasPicture;
    qreal textTop;
    const char *picture;
    const char *large;
};

class KnowledgePictureTest : public ::testing::TestWithParam<KnowledgePictureCase>
{
};

// A point with "pic" 1 or more has its picture (in the course's folder, named by the point's id; the
// large one "@l.jpg") and its text starts under it at 190; "pic" 0, missing or the empty text of a
// JSON null has none, and the text starts at 10. Ids go into the address as one segment each.
TEST_P(KnowledgePictureTest, PictureAndTextTop)
{
    const KnowledgePictureCase &c = GetParam();
    EXPECT_EQ(QVKnowledgeTool::hasPicture(c.record), c.hasPicture);
    EXPECT_EQ(QVKnowledgeTool::textTop(c.record), c.textTop);
    EXPECT_EQ(QVKnowledgeTool::pictureUrl(kKnowledgeRoot, 101, c.record), kKnowledgeRoot + c.picture);
    EXPECT_EQ(QVKnowledgeTool::largePictureUrl(kKnowledgeRoot, 101, c.record), kKnowledgeRoot + c.large);
}

INSTANTIATE_TEST_SUITE_P(
    Points, KnowledgePictureTest,
    ::testing::Values(KnowledgePictureCase{"one picture",
                                           {{"id", 8403}, {"courseId", 502}, {"pic", 1}},
                                           true,
                                           190,
                                           "file/101/course/502/knowledge/8403.jpg",
                                           "file/101/course/502/knowledge/8403@l.jpg"},
                      KnowledgePictureCase{"more than one",
                                           {{"id", 8403}, {"courseId", 502}, {"pic", 3}},
                                           true,
                                           190,
                                           "file/101/course/502/knowledge/8403.jpg",
                                           "file/101/course/502/knowledge/8403@l.jpg"},
                      KnowledgePictureCase{"pic 0",
                                           {{"id", 8404}, {"courseId", 502}, {"pic", 0}},
                                           false,
                                           10,
                                           "file/101/course/502/knowledge/8404.jpg",
                                           "file/101/course/502/knowledge/8404@l.jpg"},
                      KnowledgePictureCase{"pic missing",
                                           {{"id", 8404}, {"courseId", 502}},
                                           false,
                                           10,
                                           "file/101/course/502/knowledge/8404.jpg",
                                           "file/101/course/502/knowledge/8404@l.jpg"},
                      KnowledgePictureCase{"pic null",
                                           {{"id", 8404}, {"courseId", 502}, {"pic", ""}},
                                           false,
                                           10,
                                           "file/101/course/502/knowledge/8404.jpg",
                                           "file/101/course/502/knowledge/8404@l.jpg"},
                      KnowledgePictureCase{"ids as text with a slash",
                                           {{"id", "84/03"}, {"courseId", "5/02"}, {"pic", "1"}},
                                           true,
                                           190,
                                           "file/101/course/5%2F02/knowledge/84%2F03.jpg",
                                           "file/101/course/5%2F02/knowledge/84%2F03@l.jpg"}));

// Only a teacher (user type 0) publishes and deletes; a parent, an account without a school role and a
// signed-out user do not.
TEST(KnowledgeToolTest, OnlyTeachersEdit)
{
    EXPECT_TRUE(QVKnowledgeTool::canEdit(0));
    for (const int userType : {1, -100, -200})
        EXPECT_FALSE(QVKnowledgeTool::canEdit(userType)) << userType;
}

// The list is cached per class and course and asks for one page of 100; the detail's path and cache
// name carry the point's id.
TEST(KnowledgeToolTest, QueryCacheAndPath)
{
    EXPECT_EQ(QVKnowledgeTool::listCacheName(1011, 502), QStringLiteral("get_class_knowledge_1011_502"));
    EXPECT_EQ(QVKnowledgeTool::listParameters(1011, 502),
              (QVariantMap{{"classesId", 1011}, {"courseId", 502}, {"page", 0}, {"rows", 100}}));
    EXPECT_EQ(QVKnowledgeTool::itemPath(8403), QStringLiteral("rest/courseKnowledge/8403"));
    EXPECT_EQ(QVKnowledgeTool::detailCacheName(8403), QStringLiteral("get_class_knowledge_detail_8403"));
}

} // namespace
