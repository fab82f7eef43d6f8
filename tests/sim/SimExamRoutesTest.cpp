// The exams of a class's courses and their scores on the simulated server: who may ask for what, and
// what the score entries carry (the class's average and highest, an unmarked pupil without a score).
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// Both routes are sent the same base query, so a case can swap one path for the other without
// changing anything else in the request.
const QString kExamPath = QStringLiteral("brell_spring/rest/exam");
const QString kScorePath = QStringLiteral("brell_spring/rest/courseScore");

class SimExamRoutesTest : public support::SimServerFixture
{
protected:
    // Signs in on a new client and hands it over to the caller. The check is an EXPECT because the
    // ASSERT macros need a function returning void, so a failed sign-in is recorded but the test
    // still goes on with the returned client.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // The four base fields come first in a fixed order and extra ones are appended behind them.
    // Keep that order: the paging test changes "page" through its index 2. A page of 100 rows
    // holds every list expected here, the longest of which has 12 entries.
    static sim::SimFields query(qint64 classId, qint64 courseId, sim::SimFields more = {})
    {
        sim::SimFields fields{{"classesId", QString::number(classId)},
                              {"courseId", QString::number(courseId)},
                              {"page", "0"},
                              {"rows", "100"}};
        for (const auto &field : more)
            fields << field;
        return fields;
    }
};

// One request and its expected answer; the course is always kMathCourse. Which expectation counts
// depends on the status: "refusal" is compared only for 403 and "entries" only for 200, so a row
// expecting 400 checks nothing but the status.
struct ExamAccessCase
{
    const char *scenario;
    QString account;
    QString path;
    qint64 classId;
    sim::SimFields more;
    int status;
    QString refusal;
    int entries; // of an answer of 200
};

class SimExamAccessTest : public SimExamRoutesTest, public ::testing::WithParamInterface<ExamAccessCase>
{
};

// Exams and the class's scores only for a teacher of the class; one pupil's scores only for that
// pupil's parent, and only in the pupil's own class.
TEST_P(SimExamAccessTest, AnswersOnlyWhoMaySee)
{
    const ExamAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("GET", c.path, query(c.classId, kMathCourse, c.more));
    // Stops here on a wrong status, since the checks below choose what to compare by the expected
    // status and would only add misleading failures. The streamed body shows what the server
    // answered instead.
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    if (c.status == 403) {
        EXPECT_EQ(answer.json().object().value("message").toString(), c.refusal);
    } else if (c.status == 200) {
        EXPECT_EQ(answer.json().array().size(), c.entries);
    }
}

// The entry counts follow from six pupils and two exams: the whole class gives 6 x 2 = 12 entries
// and one exam gives 6. The midterm also gives 6 although only five pupils have a mark, so an
// unmarked pupil still has an entry. No name generator is passed, which leaves the tests numbered
// and lets the scenario texts contain spaces, commas and apostrophes that a test name could not.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SimExamAccessTest,
    ::testing::Values(
        ExamAccessCase{"teacher's class exams", kTeacherAccount, kExamPath, kClassA1, {}, 200, {}, 2},
        ExamAccessCase{"teacher of another class asks exams",
                       kSchoolBTeacherAccount,
                       kExamPath,
                       kClassA1,
                       {},
                       403,
                       "只有本班老师可以查看考试",
                       0},
        ExamAccessCase{
            "parent asks exams", kParentAccount, kExamPath, kClassA1, {}, 403, "只有本班老师可以查看考试", 0},
        ExamAccessCase{
            "teacher, the whole class, both exams", kTeacherAccount, kScorePath, kClassA1, {}, 200, {}, 12},
        ExamAccessCase{"teacher, one exam",
                       kTeacherAccount,
                       kScorePath,
                       kClassA1,
                       {{"examId", QString::number(kMathMidterm)}},
                       200,
                       {},
                       6},
        ExamAccessCase{"parent asks the whole class",
                       kParentAccount,
                       kScorePath,
                       kClassA1,
                       {},
                       403,
                       "只有本班老师可以查看全班成绩",
                       0},
        ExamAccessCase{"parent, own child",
                       kParentAccount,
                       kScorePath,
                       kClassA1,
                       {{"studentId", QString::number(kStudentA1)}},
                       200,
                       {},
                       2},
        ExamAccessCase{"parent, own child named in the other child's class",
                       kParentAccount,
                       kScorePath,
                       kClassA2,
                       {{"studentId", QString::number(kStudentA1)}},
                       403,
                       "只能查看自己孩子的成绩",
                       0},
        ExamAccessCase{"parent, another family's pupil",
                       kParentAccount,
                       kScorePath,
                       kClassA1,
                       {{"studentId", QString::number(kUnlinkedStudent)}},
                       403,
                       "只能查看自己孩子的成绩",
                       0},
        ExamAccessCase{"teacher names a pupil",
                       kTeacherAccount,
                       kScorePath,
                       kClassA1,
                       {{"studentId", QString::number(kStudentA1)}},
                       403,
                       "只能查看自己孩子的成绩",
                       0},
        ExamAccessCase{"a pupil id that is no number",
                       kParentAccount,
                       kScorePath,
                       kClassA1,
                       {{"studentId", "x"}},
                       400,
                       {},
                       0}));

// A child's scores: one entry per exam in the seed's order, with the class's figures of each exam; the
// unmarked exam has no "score" while its figures count only the marked pupils.
TEST_F(SimExamRoutesTest, ChildScoresCarryClassFiguresAndLeaveOutAMissingScore)
{
    std::unique_ptr<SimClient> client = signedIn(kParentAccount);
    const QJsonArray scores =
        client
            ->send("GET", kScorePath,
                   query(kClassA1, kMathCourse, {{"studentId", QString::number(kStudentA1)}}))
            .json()
            .array();
    // The entries below are read by position, so the size is settled first; the unit exam must be
    // entry 0 and the midterm entry 1.
    ASSERT_EQ(scores.size(), 2);
    const QJsonObject unit = scores.at(0).toObject();
    EXPECT_EQ(unit.value("examId").toInteger(), kMathUnitExam);
    EXPECT_EQ(unit.value("courseName").toString(), QStringLiteral("数学"));
    EXPECT_EQ(unit.value("examName").toString(), QStringLiteral("第一单元测验"));
    // The pupil's own 95 is one of the six marks behind the average. They add up to 450.5, and
    // 450.5 / 6 is 75.083..., so the exact comparison with 75.1 holds only if the server rounds
    // the average to one decimal before sending it.
    EXPECT_EQ(unit.value("score").toDouble(), 95);
    // 95, 88.5, 76, 100, 0 and 91: the 0 counts.
    EXPECT_EQ(unit.value("averageScore").toDouble(), 75.1);
    EXPECT_EQ(unit.value("maxScore").toDouble(), 100);
    const QJsonObject midterm = scores.at(1).toObject();
    EXPECT_FALSE(midterm.contains("score"));
    // 82, 90.5, 97, 66 and 79 of five marked pupils.
    EXPECT_EQ(midterm.value("averageScore").toDouble(), 82.9);
    EXPECT_EQ(midterm.value("maxScore").toDouble(), 97);
}

// The teacher's view of one exam names every pupil; a page beyond the end is empty, and a course
// without exams answers an empty list rather than another course's.
TEST_F(SimExamRoutesTest, TeacherSeesPupilsOfOneExamAndEmptyPages)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    // The examId filter selects the unit exam, so one entry per pupil is expected: six instead of
    // the twelve for both exams.
    const QJsonArray midterm =
        client
            ->send("GET", kScorePath,
                   query(kClassA1, kMathCourse, {{"examId", QString::number(kMathUnitExam)}}))
            .json()
            .array();
    ASSERT_EQ(midterm.size(), 6);
    EXPECT_EQ(midterm.at(0).toObject().value("studentName").toString(), QStringLiteral("张子涵"));
    // Entry 4 is the fifth pupil, whose mark in the unit exam is the 0 among 95, 88.5, 76, 100, 0
    // and 91.
    EXPECT_EQ(midterm.at(4).toObject().value("score").toDouble(), 0);

    sim::SimFields secondPage = query(kClassA1, kMathCourse);
    // Index 2 is the "page" field of the base query. Pages count from zero, so "1" asks for what
    // follows the first 100 rows, and the class has only 12 entries.
    secondPage[2].second = "1";
    EXPECT_TRUE(client->send("GET", kScorePath, secondPage).json().array().isEmpty());
    EXPECT_TRUE(client->send("GET", kExamPath, query(kClassA1, kMusicCourse)).json().array().isEmpty());
    const QJsonArray exams = client->send("GET", kExamPath, query(kClassA1, kMathCourse)).json().array();
    // The exam list must come in the same order as a child's scores, with the unit exam before the
    // midterm.
    ASSERT_EQ(exams.size(), 2);
    EXPECT_EQ(exams.at(0).toObject().value("name").toString(), QStringLiteral("第一单元测验"));
    EXPECT_EQ(exams.at(1).toObject().value("id").toInteger(), kMathMidterm);
}

} // namespace
