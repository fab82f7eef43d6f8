#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVResourceListQuery.h"
#include "support/AppHomeFixture.h"

namespace {

const QVariantMap kResourceCourse{{"id", 77}, {"courseId", 502}, {"name", "数学"}};

class QVResourceListQueryTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        resource_session::signInAs(0, 2001, 6);
    }
};

struct KindCase
{
    int kind;
    QVariantMap parameters;
    const char *cacheName;
    const char *title;
};

void PrintTo(const KindCase &kindCase, std::ostream *out)
{
    *out << "kind " << kindCase.kind;
}

class ResourceListKindTest : public QVResourceListQueryTest, public ::testing::WithParamInterface<KindCase>
{
};

// Each kind asks for its own scope under its own cache name, without filters; the bureau's list
// names the fixed bureau id and has "(null)" in every filter place.
TEST_P(ResourceListKindTest, KindGivesScopeCacheNameAndTitle)
{
    // Only the course lists have a course record.
    const bool course = GetParam().kind == 1 || GetParam().kind == 2;
    const QVResourceListQuery query(GetParam().kind, course ? kResourceCourse : QVariantMap());
    EXPECT_EQ(query.listParameters(), GetParam().parameters);
    EXPECT_EQ(query.listCacheName(), QString::fromLatin1(GetParam().cacheName));
    EXPECT_EQ(query.title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(query.usesBureauRoot(), GetParam().kind == 3);
    EXPECT_EQ(query.requestsTagsFirst(), GetParam().kind != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourceListKindTest,
    ::testing::Values(
        KindCase{0,
                 {{"page", 0}, {"rows", 1000}, {"type", "school"}, {"schoolId", 101}},
                 "get_school_resourceData_101",
                 "校级资源"},
        KindCase{1,
                 {{"page", 0}, {"rows", 1000}, {"type", "course"}, {"courseId", 77}},
                 "get_recourseData_77_502_(null)_(null)_(null)_(null)",
                 "数学"},
        KindCase{2,
                 {{"page", 0}, {"rows", 1000}, {"type", "classes"}, {"courseId", 502}, {"classesId", 1011}},
                 "get_recourseData_77_502_(null)_(null)_(null)_(null)",
                 "班级资源"},
        KindCase{3,
                 {{"page", 0}, {"rows", 1000}, {"educationId", "1176"}},
                 "get_recourseData_(null)_(null)_(null)_(null)_(null)_(null)",
                 "优质资源"}));

// Filter choices become parameters ("gradeName" on the bureau's list, "grade" elsewhere) and parts of
// the cache name, the subject included, so a cached list of another subject is never shown; "全部"
// removes its filter again.
TEST_F(QVResourceListQueryTest, ChoicesBecomeParametersAndCacheNameParts)
{
    QVResourceListQuery bureau(QVResourceListQuery::Bureau, {});
    bureau.setChoice(QVResourceListQuery::LevelGrade, 2, {{"name", "小学/三"}, {"data", "1,3"}});
    bureau.setChoice(QVResourceListQuery::Subject, 2, {{"name", "数学"}});
    bureau.setChoice(QVResourceListQuery::Tag, 1, {{"name", "课件"}, {"code", 1}});
    bureau.setChoice(QVResourceListQuery::FileType, 1, {{"name", "文档"}, {"data", "doc,xls,ppt,pdf"}});
    const QVariantMap parameters = bureau.listParameters();
    EXPECT_EQ(parameters.value("gradeName").toString(), QStringLiteral("1,3"));
    EXPECT_FALSE(parameters.contains("grade"));
    EXPECT_EQ(parameters.value("courseName").toString(), QStringLiteral("数学"));
    EXPECT_EQ(parameters.value("tags").toInt(), 1);
    EXPECT_EQ(parameters.value("contentType").toString(), QStringLiteral("doc,xls,ppt,pdf"));
    const QString mathName = bureau.listCacheName();
    EXPECT_EQ(mathName, QStringLiteral("get_recourseData_(null)_(null)_1,3_1_doc,xls,ppt,pdf_数学"));
    bureau.setChoice(QVResourceListQuery::Subject, 1, {{"name", "语文"}});
    EXPECT_NE(bureau.listCacheName(), mathName);
    bureau.setChoice(QVResourceListQuery::Tag, 0, {{"name", "全部"}});
    EXPECT_FALSE(bureau.listParameters().contains("tags"));

    QVResourceListQuery course(QVResourceListQuery::SchoolCourse, kResourceCourse);
    course.setChoice(QVResourceListQuery::SchoolGrade, 3, {{"name", "三年级"}});
    EXPECT_EQ(course.listParameters().value("grade").toInt(), 3);
    EXPECT_FALSE(course.listParameters().contains("gradeName"));
}

// Choices mark the filters changed once: several choices in one open drawer lead to one request, a
// drawer closed without a choice to none. The tag strip sets the tag without the mark.
TEST_F(QVResourceListQueryTest, ChangeMarkIsTakenOnce)
{
    QVResourceListQuery query(QVResourceListQuery::ClassCourse, kResourceCourse);
    EXPECT_FALSE(query.takeChange());
    query.setChoice(QVResourceListQuery::Tag, 2, {{"code", 2}});
    query.setChoice(QVResourceListQuery::FileType, 3, {{"data", "video"}});
    EXPECT_TRUE(query.takeChange());
    EXPECT_FALSE(query.takeChange());
    query.setTag({{"name", "习题"}, {"code", 3}});
    EXPECT_FALSE(query.takeChange());
    EXPECT_EQ(query.tagFilter().toInt(), 3);
    query.setTag({{"name", "全部"}});
    EXPECT_FALSE(query.tagFilter().isValid());
}

struct AddButtonCase
{
    int userType;
    int teacherType;
    int kind;
    bool shows;
};

void PrintTo(const AddButtonCase &addCase, std::ostream *out)
{
    *out << "user " << addCase.userType << " teacher " << addCase.teacherType << " kind " << addCase.kind;
}

class ResourceAddButtonTest : public support::AppHomeFixture,
                              public ::testing::WithParamInterface<AddButtonCase>
{
};

// The school's list offers adding to the administrator only, the class course's list to every
// teacher and never to a parent; the course and bureau lists never.
TEST_P(ResourceAddButtonTest, RoleAndKindDecide)
{
    resource_session::signInAs(GetParam().userType, 2001, GetParam().teacherType);
    EXPECT_EQ(QVResourceListQuery(GetParam().kind, kResourceCourse).showsAddButton(), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(Roles, ResourceAddButtonTest,
                         ::testing::Values(AddButtonCase{0, 6, 0, true}, AddButtonCase{0, 0, 0, false},
                                           AddButtonCase{1, 0, 0, false}, AddButtonCase{0, 0, 2, true},
                                           AddButtonCase{1, 0, 2, false}, AddButtonCase{0, 6, 1, false},
                                           AddButtonCase{0, 6, 3, false}));

// Kinds 1 and 3 build their drawer menus over the tags; the others have none.
TEST_F(QVResourceListQueryTest, MenusOfTheFilterBars)
{
    const QVariantList tags{QVariantMap{{"name", "课件"}, {"code", 1}}};
    const QVariantList course =
        QVResourceListQuery(QVResourceListQuery::SchoolCourse, kResourceCourse).menuItems(tags);
    ASSERT_EQ(course.size(), 2);
    EXPECT_EQ(course.at(1).toMap().value("type").toInt(), QVResourceListQuery::Tag);
    EXPECT_EQ(course.at(1).toMap().value("data").toList().size(), 2);
    const QVariantList bureau = QVResourceListQuery(QVResourceListQuery::Bureau, {}).menuItems(tags);
    ASSERT_EQ(bureau.size(), 3);
    EXPECT_EQ(bureau.at(0).toMap().value("type").toInt(), QVResourceListQuery::LevelGrade);
    EXPECT_EQ(bureau.at(1).toMap().value("type").toInt(), QVResourceListQuery::Subject);
    EXPECT_TRUE(
        QVResourceListQuery(QVResourceListQuery::ClassCourse, kResourceCourse).menuItems(tags).isEmpty());
}

} // namespace
