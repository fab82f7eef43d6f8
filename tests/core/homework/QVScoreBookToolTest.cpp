#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/homework/QVScoreBookTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct ScoreTextCase
{
    const char *scenario;
    QVariant value;
    const char *text;
};

class ScoreTextTest : public ::testing::TestWithParam<ScoreTextCase>
{
};

// One decimal of a single-precision number; a pupil without a score (absent, an answer's null turned
// into an empty text, a text that is no number) shows an empty cell, while a real 0 shows 0.0.
TEST_P(ScoreTextTest, FormatsOrLeavesEmpty)
{
    const ScoreTextCase &c = GetParam();
    EXPECT_EQ(QVScoreBookTool::scoreText(c.value), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScoreTextTest,
    ::testing::Values(ScoreTextCase{"integer", 95, "95.0"}, ScoreTextCase{"half", 88.5, "88.5"},
                      ScoreTextCase{"rounded to one decimal", 82.96, "83.0"},
                      ScoreTextCase{"a real zero", 0, "0.0"}, ScoreTextCase{"zero as a double", 0.0, "0.0"},
                      ScoreTextCase{"number as text", QStringLiteral("76"), "76.0"},
                      ScoreTextCase{"zero as text", QStringLiteral("0"), "0.0"},
                      ScoreTextCase{"absent", QVariant(), ""}, ScoreTextCase{"empty text", QString(""), ""},
                      ScoreTextCase{"no number", QStringLiteral("缺考"), ""}));

struct ColumnCase
{
    const char *scenario;
    int userType;
    QStringList titles;
    QStringList cells;
};

class ScoreColumnsTest : public ::testing::TestWithParam<ColumnCase>
{
};

// A teacher's rows are pupils (the first column the pupil's name), anybody else's rows exams of the
// current pupil (the first column the course); the other four columns are the same for both.
TEST_P(ScoreColumnsTest, ColumnsFollowTheUserType)
{
    const ColumnCase &c = GetParam();
    const QVariantMap record{{"studentName", "张子涵"}, {"courseName", "数学"},
                             {"examName", "期中考试"},  {"score", ""},
                             {"averageScore", 82.9},    {"maxScore", 97}};
    EXPECT_EQ(QVScoreBookTool::columnTitles(c.userType), c.titles);
    QStringList cells;
    for (int column = 0; column < QVScoreBookTool::kColumnCount; ++column)
        cells << QVScoreBookTool::cellText(record, column, c.userType);
    EXPECT_EQ(cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    UserTypes, ScoreColumnsTest,
    ::testing::Values(ColumnCase{"teacher",
                                 0,
                                 {"姓名", "考试类型", "个人得分", "班级平均分", "班级最高分"},
                                 {"张子涵", "期中考试", "", "82.9", "97.0"}},
                      ColumnCase{"parent",
                                 1,
                                 {"科目", "考试类型", "个人得分", "班级平均分", "班级最高分"},
                                 {"数学", "期中考试", "", "82.9", "97.0"}},
                      ColumnCase{"account without a child",
                                 -100,
                                 {"科目", "考试类型", "个人得分", "班级平均分", "班级最高分"},
                                 {"数学", "期中考试", "", "82.9", "97.0"}}));

// The current class 1012 (index 1); the parent's child there is 4002.
class ScoreRequestTest : public support::AppHomeFixture
{
protected:
    void signInAs(int userType)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        defaults.setObject(QVariantList{QVariantMap{{"id", 1011}}, QVariantMap{{"id", 1012}}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
        defaults.setObject(QVariantList{QVariantMap{{"id", 4001}, {"classesId", 1011}},
                                        QVariantMap{{"id", 4002}, {"classesId", 1012}}},
                           QString::fromLatin1(QVDefaultsKeys::kCurrentStudentInfoKey));
        defaults.setInteger(1, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
};

// A teacher's scores are cached per exam: two exams of one course never share a cache, so the
// scores of the exam opened last never show under another. A parent's are per pupil and course,
// whatever exam is named.
TEST_F(ScoreRequestTest, TeacherCacheIsPerExamAndParentCachePerPupil)
{
    signInAs(QVUserTool::kUserTypeTeacher);
    EXPECT_EQ(QVScoreBookTool::scoresCacheName(0, 502, 9201), "get_class_course_score_teacher_1012_502_9201");
    EXPECT_NE(QVScoreBookTool::scoresCacheName(0, 502, 9201), QVScoreBookTool::scoresCacheName(0, 502, 9202));
    EXPECT_EQ(QVScoreBookTool::examsCacheName(502), "get_class_course_exam_teacher_1012_502");

    signInAs(QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVScoreBookTool::scoresCacheName(1, 502, QVariant()),
              "get_class_course_score_student_4002_502");
    EXPECT_EQ(QVScoreBookTool::scoresCacheName(1, 502, 9201), "get_class_course_score_student_4002_502");
}

struct ScoreParameterCase
{
    const char *scenario;
    int userType;
    QVariant examId;
    QVariantMap expected; // besides classesId, courseId, page and rows
};

class ScoreParameterTest : public ScoreRequestTest, public ::testing::WithParamInterface<ScoreParameterCase>
{
};

// Only a parent names the pupil; "examId" goes only when the opener gave one.
TEST_P(ScoreParameterTest, NamesPupilAndExamOnlyWhenDue)
{
    const ScoreParameterCase &c = GetParam();
    signInAs(c.userType);
    QVariantMap expected{{"classesId", "1012"}, {"courseId", 502}, {"page", 0}, {"rows", 100}};
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
        expected.insert(it.key(), it.value());
    QVariantMap parameters = QVScoreBookTool::scoresParameters(c.userType, 502, c.examId);
    parameters.insert("classesId", parameters.value("classesId").toString());
    EXPECT_EQ(parameters, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, ScoreParameterTest,
    ::testing::Values(ScoreParameterCase{"teacher, one exam", 0, 9201, {{"examId", 9201}}},
                      ScoreParameterCase{"teacher, no exam", 0, QVariant(), {}},
                      ScoreParameterCase{"parent", 1, QVariant(), {{"studentId", 4002}}},
                      ScoreParameterCase{"parent, empty exam", 1, QString(""), {{"studentId", 4002}}}));

// The exam list asks for the current class and the course, one page of 100.
TEST_F(ScoreRequestTest, ExamListAsksTheCurrentClass)
{
    signInAs(QVUserTool::kUserTypeTeacher);
    QVariantMap parameters = QVScoreBookTool::examsParameters(502);
    EXPECT_EQ(parameters.value("classesId").toString(), "1012");
    EXPECT_EQ(parameters.value("courseId"), 502);
    EXPECT_EQ(parameters.value("page"), 0);
    EXPECT_EQ(parameters.value("rows"), 100);
}

} // namespace
