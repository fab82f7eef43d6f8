/*
 * Checks the course helpers that turn a course name into cover pictures, the stored session into a
 * request for the course list, and a tapped choice into the page to open with its properties.
 * Covers and destinations are table-driven: each case pairs an input with the exact result
 * expected. The request test first writes a session into the shared user defaults, because the
 * parameters and the cache name are asked for without arguments. A last test pins the pop-up's
 * rows, whose order has to agree with the indexes used in the destination cases.
 */
#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/class/QVClassCourseTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

// The course handed to every destination case. Some pages receive this whole map and others only
// its "courseId", 502.
const QVariantMap kMath{{"courseId", 502}, {"courseName", "数学"}, {"teacherName", "王丽"}};

// One course name with the picture expected from each of the two lookups: shelfCover from
// courseImageName, rowCover from rowCoverImageName. They are separate columns because a name can
// match in one lookup and fall back in the other.
struct CoverCase
{
    const char *scenario;
    const char *courseName;
    const char *shelfCover;
    const char *rowCover;
};

class CourseCoverTest : public ::testing::TestWithParam<CoverCase>
{
};

// Each name of the two cover tables, the names one table has and the other has not, and names that
// are no exact match (a trailing blank, an empty name) fall to the defaults.
TEST_P(CourseCoverTest, CoverFollowsTheExactName)
{
    const CoverCase &c = GetParam();
    // The course names are Chinese text, so they are decoded as UTF-8; the picture names are plain
    // ASCII, for which Latin-1 is enough.
    const QString name = QString::fromUtf8(c.courseName);
    EXPECT_EQ(QVClassCourseTool::courseImageName(name), QString::fromLatin1(c.shelfCover));
    EXPECT_EQ(QVClassCourseTool::rowCoverImageName(name), QString::fromLatin1(c.rowCover));
    // Plainness is judged on the shelf picture, not on the course name. For "代数" the shelf picture
    // is "course_qita", so true is expected even though its row cover is the mathematics one.
    EXPECT_EQ(QVClassCourseTool::isPlainCover(QVClassCourseTool::courseImageName(name)),
              QLatin1String(c.shelfCover) == QLatin1String("course_qita"));
}

// The fallback row cover is the same picture as the English one, so "my_class_course_en" is
// expected for the empty name as well as for "英语". The shelf fallback "course_qita" is shared with
// no named subject.
INSTANTIATE_TEST_SUITE_P(
    Names, CourseCoverTest,
    ::testing::Values(CoverCase{"physics", "物理", "course_wuli", "my_class_course_math"},
                      CoverCase{"chemistry", "化学", "course_huaxue", "my_class_course_math"},
                      CoverCase{"politics", "政治", "course_zhengzhi", "my_class_course_chinese"},
                      CoverCase{"history", "历史", "course_lishi", "my_class_course_chinese"},
                      CoverCase{"geography", "地理", "course_dili", "my_class_course_chinese"},
                      CoverCase{"biology", "生物", "course_shengwu", "my_class_course_math"},
                      CoverCase{"mathematics", "数学", "course_shuxue", "my_class_course_math"},
                      CoverCase{"Chinese", "语文", "course_yuwen", "my_class_course_chinese"},
                      CoverCase{"English", "英语", "course_yingyu", "my_class_course_en"},
                      CoverCase{"English, other word", "英文", "course_yingyu", "my_class_course_en"},
                      CoverCase{"algebra: row only", "代数", "course_qita", "my_class_course_math"},
                      CoverCase{"morals: row only", "品德与社会", "course_qita", "my_class_course_chinese"},
                      CoverCase{"ethics: row only", "思想品德", "course_qita", "my_class_course_chinese"},
                      CoverCase{"music", "音乐", "course_qita", "my_class_course_en"},
                      CoverCase{"trailing blank", "数学 ", "course_qita", "my_class_course_en"},
                      CoverCase{"empty name", "", "course_qita", "my_class_course_en"}));

// The session of a teacher or a parent at class index 1: the current class 1012, the parent's child
// 4002 there.
class CourseRequestTest : public support::AppHomeFixture
{
protected:
    // Overwrites the whole session on each call, so it can be called repeatedly within one test;
    // only the user type differs between calls.
    void signInAs(int userType)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        // Two classes are stored so that the index matters: index 1 selects 1012, while a lookup
        // stuck on the first entry would give 1011.
        defaults.setObject(QVariantList{QVariantMap{{"id", 1011}}, QVariantMap{{"id", 1012}}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
        defaults.setObject(QVariantList{QVariantMap{{"id", 4001}, {"classesId", 1011}},
                                        QVariantMap{{"id", 4002}, {"classesId", 1012}}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentStudentInfoKey));
        defaults.setInteger(1, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
};

// A teacher asks for her own courses, every other user type (a parent, an account without a child)
// for the whole class's; both for the current class in one page of 100, cached per class.
TEST_F(CourseRequestTest, CourseListFollowsTheUserTypeAndTheCurrentClass)
{
    for (const int userType :
         {QVUserTool::kUserTypeTeacher, QVUserTool::kUserTypeParent, QVUserTool::kUserTypeNoSchoolRole}) {
        // Adds the user type to any failure message, since the same expectations run on every pass
        // of the loop.
        SCOPED_TRACE(userType);
        signInAs(userType);
        // Here 0 is the teacher's type, as it is in the destination cases below.
        EXPECT_EQ(QVClassCourseTool::coursesPath(userType),
                  userType == 0 ? "rest/classesTeacher/teacher" : "rest/classesTeacher");
        const QVariantMap parameters = QVClassCourseTool::coursesParameters();
        // Compared as text, so the id may be held as a number or as a string.
        EXPECT_EQ(parameters.value("classesId").toString(), "1012");
        EXPECT_EQ(parameters.value("page"), 0);
        EXPECT_EQ(parameters.value("rows"), 100);
        // The exact size makes any further parameter fail the test, not just a wrong value in
        // these three.
        EXPECT_EQ(parameters.size(), 3);
        EXPECT_EQ(QVClassCourseTool::coursesCacheName(), "get_class_classesTeacher_1012");
    }
}

// One tap and the page it should open. The same index can mean different pages depending on
// fromRow.
struct DestinationCase
{
    const char *scenario;
    bool fromRow; // a course row's button, else a pop-up row
    int index;
    int userType;
    QString className; // empty: nothing opens
    QVariantMap properties;
};

class CourseDestinationTest : public ::testing::TestWithParam<DestinationCase>
{
};

// The pop-up's rows and the course row's buttons open their pages with the course's fields; the
// scores open the exam list for a teacher and the score book for everybody else; other indexes
// open nothing.
TEST_P(CourseDestinationTest, OpensThePageWithTheCourseFields)
{
    const DestinationCase &c = GetParam();
    const auto destination = c.fromRow ? QVClassCourseTool::rowDestination(c.index, kMath, c.userType)
                                       : QVClassCourseTool::popDestination(c.index, kMath, c.userType);
    // An empty class name marks a case that opens nothing; returning here keeps the checks below
    // from reading an empty optional.
    if (c.className.isEmpty()) {
        EXPECT_FALSE(destination.has_value());
        return;
    }
    ASSERT_TRUE(destination.has_value());
    EXPECT_EQ(destination->className, c.className);
    // The whole map is compared, so a missing or an extra property fails as well as a wrong value.
    EXPECT_EQ(destination->properties, c.properties);
}

// The course row has a homework button at 1 that the pop-up lacks, which shifts what follows:
// wrong questions are 1 in the pop-up but 2 in the row, and scores 2 but 3. Type -100 shows that
// the score book is not tied to the parent's type 1.
INSTANTIATE_TEST_SUITE_P(
    Choices, CourseDestinationTest,
    ::testing::Values(
        DestinationCase{"pop-up resources",
                        false,
                        0,
                        1,
                        "QVResourceListViewController",
                        {{"resourceType", 2}, {"courseInfo", kMath}}},
        DestinationCase{
            "pop-up wrong questions", false, 1, 0, "QVWrongQuestionViewController", {{"courseId", 502}}},
        DestinationCase{
            "pop-up scores, teacher", false, 2, 0, "QVExamsListViewController", {{"courseId", 502}}},
        DestinationCase{
            "pop-up scores, parent", false, 2, 1, "QVScoreBookViewController", {{"courseId", 502}}},
        DestinationCase{
            "pop-up scores, no child yet", false, 2, -100, "QVScoreBookViewController", {{"courseId", 502}}},
        DestinationCase{"pop-up row beyond the three", false, 3, 0, {}, {}},
        DestinationCase{"pop-up negative row", false, -1, 0, {}, {}},
        DestinationCase{"row resources",
                        true,
                        0,
                        0,
                        "QVResourceListViewController",
                        {{"resourceType", 2}, {"courseInfo", kMath}}},
        DestinationCase{
            "row homework", true, 1, 1, "QVHomeworkViewController", {{"courseData", kMath}, {"aType", 0}}},
        DestinationCase{
            "row wrong questions", true, 2, 1, "QVWrongQuestionViewController", {{"courseId", 502}}},
        DestinationCase{"row scores, teacher", true, 3, 0, "QVExamsListViewController", {{"courseId", 502}}},
        DestinationCase{"row scores, parent", true, 3, 1, "QVScoreBookViewController", {{"courseId", 502}}},
        DestinationCase{"row tag 7", true, 7, 0, {}, {}}));

// The pop-up's three rows in order, each with its icon, title and one-line description.
TEST(CoursePopRowsTest, ThreeRowsInOrder)
{
    const QVariantList rows = QVClassCourseTool::popRows();
    ASSERT_EQ(rows.size(), 3);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // map at its commas into several macro arguments.
    EXPECT_EQ(rows.at(0).toMap(), (QVariantMap{{"image", "course_pop_disk"},
                                               {"title", "课程资料"},
                                               {"desc", "知识点、微课堂，统统在这里哈~"}}));
    EXPECT_EQ(rows.at(1).toMap().value("image"), "course_pop_wq");
    EXPECT_EQ(rows.at(1).toMap().value("title"), "错题管理");
    EXPECT_EQ(rows.at(2).toMap(), (QVariantMap{{"image", "course_pop_result"},
                                               {"title", "成绩查询"},
                                               {"desc", "在这里可以查询所有考试成绩呦~"}}));
}

} // namespace
