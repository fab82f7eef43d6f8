// How every list route of the simulated server reads "page" and "rows": a value that is not a plain
// count in range is refused with 400, whatever the route, and sound values keep their pages. Each
// list route once read its paging itself; a page cut down to an int, a first index that came out
// negative or a page × rows that overflowed crashed the server on one GET or handed back page 0.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimPaging.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

// Runs the same two checks over a table of list routes: malformed or oversized paging gets 400,
// and sound pages agree with one another. A SimPagedRoute gives the path, the caller and the query
// fields a route needs; SimPagingTest::list opens a session for that caller, appends page and
// rows, and sends one GET. The tests know nothing about a route beyond its row, so covering
// another list route takes one more row at the end. Its caller and query must be good enough for a
// 200, because both tests also ask for sound pages.
const QString kPagingSchool = QStringLiteral("brell_spring/");
// Both prefixes end in a slash because the table appends "rest/..." directly to them.
const QString kPagingBureau = QStringLiteral("brell_spring_education/");

// A row can only name its caller, since the table is built before any test's server or session
// exists; list turns the name into a session at request time. Teacher and ClassTeacher are two
// different accounts, and a row has to pick the one its route accepts.
enum class PagingCaller { Nobody, Teacher, ClassTeacher, Parent };

// One list route together with all that makes it answer 200 once the paging is sound. If the
// caller or the query were wrong, a refusal could come from something other than page and rows.
struct SimPagedRoute
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    QString path;
    PagingCaller caller;
    sim::SimFields query; // what the route needs besides the paging
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SimPagedRoute. Without it a failure would print the parameter as raw bytes.
void PrintTo(const SimPagedRoute &route, std::ostream *os)
{
    *os << route.name;
}

// Kept as text rather than numbers so that signs, letters, empty values and numbers past 64 bits
// reach the server exactly as written. The pointers are not owned: whatever they point to must
// live until list returns.
struct PagingValues
{
    const char *page;
    const char *rows;
};

// Values a client may send that no list has a page for.
const PagingValues kHostilePaging[] = {
    {"4294967295", "1"},           // past 32 bits
    {"2147483648", "1"},           // one past the largest int
    {"9223372036854775807", "2"},  // page × rows overflows 64 bits
    {"2147483647", "500"},         // page × rows overflows an int
    {"1073741824", "2"},           // page × rows one past the largest int
    {"99999999999999999999", "1"}, // past 64 bits
    {"-1", "1"},
    {"0", "-1"},
    {"0", "0"},
    {"0", "1001"},       // negative, none, past every limit
    {"0", "4294967297"}, // rows that wrap to 1 in 32 bits
    {"abc", "1"},
    {"0", "1x"},
    {"0x10", "1"},
    {"1e3", "1"}, // not decimal counts
    {"", "1"},
    {"0", ""}, // empty
};

// Each route in the table gets its own server fixture and its own run of both tests, so a route
// that fails or brings its server down is reported under its own name.
class SimPagingTest : public support::SimServerFixture, public ::testing::WithParamInterface<SimPagedRoute>
{
protected:
    // Sends one GET to the current route with the given paging and returns the answer unchecked,
    // since one test expects refusals and the other expects pages.
    SimClient::Answer list(const PagingValues &paging)
    {
        // A new client for each request starts without a session, which is all that the Nobody
        // rows need.
        SimClient client(baseUrl());
        // Sessions are put straight into the server's store instead of signing in over HTTP, so
        // these tests do not depend on the sign-in route or on passwords.
        sim::SimSessionStore &sessions = simServer().sessions();
        switch (GetParam().caller) {
        case PagingCaller::Nobody:
            break;
        case PagingCaller::Teacher:
            client.setSession(sessions.create(kTeacherAccount, 0, kSchoolA, kTeacherAtSchoolA).id);
            break;
        case PagingCaller::ClassTeacher:
            // The subject teacher's account, used for the class chat, the chat groups and the
            // broadcast signatures. The conversation row names the same id, 2002, as the other
            // side of the parent's messages.
            client.setSession(sessions.create(kSubjectTeacherAccount, 0, kSchoolA, 2002).id);
            break;
        case PagingCaller::Parent:
            // The parent's session differs from both teachers' in the second argument too, 1
            // instead of 0.
            client.setSession(sessions.create(kParentAccount, 1, kSchoolA, kParent).id);
            break;
        }
        // A copy, because the parameter is const and shared by every request of the test; each
        // call must add its page and rows to the route's own fields alone.
        sim::SimFields query = GetParam().query;
        query << qMakePair(QStringLiteral("page"), QString::fromLatin1(paging.page))
              << qMakePair(QStringLiteral("rows"), QString::fromLatin1(paging.rows));
        return client.send("GET", GetParam().path, query);
    }
};

// Every hostile value gets 400 and the server goes on answering; without one reading of the paging
// the server crashes (an assert on a negative index) or answers with the first page.
TEST_P(SimPagingTest, HostileValuesAreRefused)
{
    // Some values look harmless once narrowed: 4294967295 cut to a signed 32-bit int is -1, and
    // 4294967297 is 1. A route that narrows before it checks would therefore work with a negative
    // page or hand back one record instead of refusing.
    for (const PagingValues &paging : kHostilePaging) {
        // One test runs through the whole list of values, so the trace tells which pair failed.
        SCOPED_TRACE(std::string("page=") + paging.page + " rows=" + paging.rows);
        const SimClient::Answer answer = list(paging);
        // EXPECT lets the remaining values run after a failure, and the body is cut to 200
        // characters to keep the message readable.
        EXPECT_EQ(answer.status, 400) << answer.body.left(200).toStdString();
    }
    // Sent last on purpose: it shows that the server survived the values above, and that the
    // caller and query of this row are accepted, so the 400s were due to the paging.
    EXPECT_EQ(list({"0", "1"}).status, 200);
}

// Sound values keep their pages: the second page of one record is the second record of the first
// two, and the last page there can be is empty rather than another page.
TEST_P(SimPagingTest, SoundValuesKeepTheirPages)
{
    // Page 0 with 2 rows covers the indexes 0 and 1 and is the reference for the next request.
    const SimClient::Answer firstTwo = list({"0", "2"});
    ASSERT_EQ(firstTwo.status, 200) << firstTwo.body.left(200).toStdString();
    // An object read as an array comes out empty, which would let the comparison below pass on an
    // answer that is no list at all.
    ASSERT_TRUE(firstTwo.json().isArray());
    // The first index is page × rows, here 1 × 1 = 1, so this page must hold the record at index 1
    // above. A route that counts pages from 1 would return index 0 and fail.
    const SimClient::Answer second = list({"1", "1"});
    ASSERT_EQ(second.status, 200);
    // With fewer than two records there is no index 1, and the second page has to be empty. This
    // keeps the test valid for routes whose seed holds one record or none.
    if (firstTwo.json().array().size() == 2)
        EXPECT_EQ(second.json().array(), QJsonArray{firstTwo.json().array().at(1)});
    else
        EXPECT_TRUE(second.json().array().isEmpty());

    // With one row per page the page number equals the first index, so this is the highest page
    // still accepted. The digits are kept in a named variable because PagingValues holds only a
    // pointer to them.
    const QByteArray last = QByteArray::number(sim::SimPaging::kMaxFirstIndex);
    const SimClient::Answer farthest = list({last.constData(), "1"});
    ASSERT_EQ(farthest.status, 200);
    // The status is 200 because the value is in range, yet no record lies that far. An index that
    // wrapped round or was pulled back to the last page would bring records here.
    EXPECT_EQ(farthest.json().array(), QJsonArray());
}

// Query fields are strings, so the seed's ids are turned into text once for the rows below.
const QString kPagingClass = QString::number(kClassA1);
const QString kPagingCourse = QString::number(kMathCourse);
// The parent rows ask about this pupil, so it has to be one that the parent's session may read;
// otherwise their sound pages would not get 200.
const QString kPagingStudent = QString::number(kStudentA1);

// Ids written as plain numbers, such as broadcast 7110, elective 8202 or notice 900, have to match
// the demo seed. A path may appear more than once when its fields choose another list: schoolNews
// and showcase both read rest/news, with type 0 and type 3. The function at the end takes the test
// name from the row, giving for example Routes/SimPagingTest.HostileValuesAreRefused/address, so
// one route can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(
    Routes, SimPagingTest,
    ::testing::Values(
        SimPagedRoute{"address", kPagingSchool + "rest/address", PagingCaller::Teacher, {}},
        SimPagedRoute{"classNotices",
                      kPagingSchool + "rest/notice2/noticeAndBroadcast",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{
            "students", kPagingSchool + "rest/student", PagingCaller::Teacher, {{"classesId", kPagingClass}}},
        SimPagedRoute{"joinRequests",
                      kPagingSchool + "rest/studentParents",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"knowledge",
                      kPagingSchool + "rest/courseKnowledge",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"courseId", kPagingCourse}}},
        SimPagedRoute{
            "teachers", kPagingSchool + "rest/teacher", PagingCaller::Teacher, {{"classesId", kPagingClass}}},
        SimPagedRoute{"courses",
                      kPagingSchool + "rest/classesTeacher",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"teacherCourses",
                      kPagingSchool + "rest/classesTeacher/teacher",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"schoolNews", kPagingSchool + "rest/news", PagingCaller::Teacher, {{"type", "0"}}},
        SimPagedRoute{"showcase", kPagingSchool + "rest/news", PagingCaller::Teacher, {{"type", "3"}}},
        SimPagedRoute{"cookbooks", kPagingSchool + "rest/cook", PagingCaller::Teacher, {}},
        SimPagedRoute{"cloudFiles", kPagingSchool + "rest/download", PagingCaller::Teacher, {{"flag", "0"}}},
        SimPagedRoute{"classroomVideos",
                      kPagingSchool + "rest/courseClassroom",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"courseId", kPagingCourse}}},
        SimPagedRoute{"broadcastComments",
                      kPagingSchool + "rest/broadcastComment",
                      PagingCaller::Parent,
                      {{"broadcastId", "7110"}}},
        SimPagedRoute{"broadcastSigns",
                      kPagingSchool + "rest/broadcastSign",
                      PagingCaller::ClassTeacher,
                      {{"broadcastId", "7110"}}},
        SimPagedRoute{"exams",
                      kPagingSchool + "rest/exam",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"courseId", kPagingCourse}}},
        SimPagedRoute{"scores",
                      kPagingSchool + "rest/courseScore",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"courseId", kPagingCourse}}},
        SimPagedRoute{"favourites", kPagingSchool + "rest/favorite", PagingCaller::Parent, {}},
        SimPagedRoute{"wrongBook",
                      kPagingSchool + "rest/wrong",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"courseId", kPagingCourse}}},
        SimPagedRoute{
            "examWrongBook",
            kPagingSchool + "rest/courseWrong",
            PagingCaller::Teacher,
            {{"examId", QString::number(kMathUnitExam)}, {"studentId", "0"}, {"courseId", kPagingCourse}}},
        SimPagedRoute{"regions",
                      kPagingBureau + "rest/region",
                      PagingCaller::Nobody,
                      {{"level", "1"}, {"code", "330000"}}},
        SimPagedRoute{"schools", kPagingSchool + "rest/school", PagingCaller::Nobody, {{"region", "330102"}}},
        SimPagedRoute{
            "schoolTypes", kPagingSchool + "rest/school/years", PagingCaller::Nobody, {{"region", "330102"}}},
        SimPagedRoute{"classes",
                      kPagingSchool + "rest/classes/list",
                      PagingCaller::Nobody,
                      {{"schoolId", QString::number(kSchoolA)}}},
        SimPagedRoute{"homework",
                      kPagingSchool + "rest/homework/v2",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}, {"type", "0"}}},
        SimPagedRoute{"olderHomework",
                      kPagingSchool + "rest/homework",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"homeworkComments",
                      kPagingSchool + "rest/homeworkComment",
                      PagingCaller::Teacher,
                      {{"homeworkId", QString::number(kHomeworkWithPicture)}}},
        SimPagedRoute{
            "healthStandard", kPagingSchool + "rest/healthStandard", PagingCaller::Parent, {{"gender", "1"}}},
        SimPagedRoute{
            "health", kPagingSchool + "rest/health", PagingCaller::Parent, {{"studentId", kPagingStudent}}},
        SimPagedRoute{"classCheckIns",
                      kPagingSchool + "rest/security/classes",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"checkIns",
                      kPagingSchool + "rest/security",
                      PagingCaller::Parent,
                      {{"studentId", kPagingStudent}}},
        SimPagedRoute{"bureauNewsOfType",
                      kPagingBureau + "rest/news/v2",
                      PagingCaller::Nobody,
                      {{"educationId", "1180"}, {"type", "1"}}},
        SimPagedRoute{"bureauNews",
                      kPagingBureau + "rest/news",
                      PagingCaller::Nobody,
                      {{"educationId", "1181"}, {"type", "0"}}},
        SimPagedRoute{
            "examNews", kPagingBureau + "rest/news/exam", PagingCaller::Nobody, {{"educationId", "1176"}}},
        SimPagedRoute{
            "bureauNotices", kPagingBureau + "rest/notice", PagingCaller::Nobody, {{"region", "330106"}}},
        SimPagedRoute{"advice",
                      kPagingBureau + "rest/advice",
                      PagingCaller::Nobody,
                      {{"educationId", "1176"}}},
        SimPagedRoute{
            "channels", kPagingBureau + "rest/weibo", PagingCaller::Nobody, {{"educationId", "1176"}}},
        SimPagedRoute{
            "questions", kPagingBureau + "rest/question", PagingCaller::Nobody, {{"educationId", "1176"}}},
        SimPagedRoute{"faq", kPagingBureau + "rest/faq", PagingCaller::Nobody, {{"educationId", "1176"}}},
        SimPagedRoute{"phones",
                      kPagingBureau + "rest/phone",
                      PagingCaller::Nobody,
                      {{"educationId", "1176"}}},
        SimPagedRoute{"bureauResources",
                      kPagingBureau + "rest/resourceAttachment",
                      PagingCaller::Teacher,
                      {{"educationId", "1176"}}},
        SimPagedRoute{"classChat",
                      kPagingSchool + "rest/chat",
                      PagingCaller::ClassTeacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"chatGroups",
                      kPagingSchool + "rest/message/class",
                      PagingCaller::ClassTeacher,
                      {{"classesId", kPagingClass}, {"time", "0"}}},
        SimPagedRoute{
            "conversation", kPagingSchool + "rest/message", PagingCaller::Parent, {{"userId", "2002"}}},
        SimPagedRoute{"curriculum",
                      kPagingSchool + "rest/curriculum",
                      PagingCaller::Teacher,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{"electives",
                      kPagingSchool + "rest/elective",
                      PagingCaller::Parent,
                      {{"studentId", kPagingStudent}}},
        SimPagedRoute{"teacherElectives",
                      kPagingSchool + "rest/elective/teacher",
                      PagingCaller::Teacher,
                      {{"teacherId", QString::number(kTeacherAtSchoolA)}}},
        SimPagedRoute{"chosenElectives",
                      kPagingSchool + "rest/elective/student/choosed",
                      PagingCaller::Parent,
                      {{"studentId", kPagingStudent}}},
        SimPagedRoute{"electivePupils",
                      kPagingSchool + "rest/elective/student",
                      PagingCaller::Teacher,
                      {{"electiveId", "8202"}}},
        SimPagedRoute{"children", kPagingSchool + "rest/student/all", PagingCaller::Parent, {}},
        SimPagedRoute{
            "parents", kPagingSchool + "rest/parents", PagingCaller::Parent, {{"studentId", kPagingStudent}}},
        SimPagedRoute{"growSummary",
                      kPagingSchool + "rest/grow/summary",
                      PagingCaller::Parent,
                      {{"studentId", kPagingStudent}}},
        SimPagedRoute{"schoolNotices", kPagingSchool + "rest/notice2", PagingCaller::Teacher, {}},
        SimPagedRoute{"broadcasts",
                      kPagingSchool + "rest/broadcast",
                      PagingCaller::Parent,
                      {{"classesId", kPagingClass}}},
        SimPagedRoute{
            "noticeSigns", kPagingSchool + "rest/noticeSign", PagingCaller::Teacher, {{"noticeId", "900"}}},
        SimPagedRoute{"schoolResources",
                      kPagingSchool + "rest/resourceAttachment",
                      PagingCaller::Teacher,
                      {{"type", "school"}}},
        SimPagedRoute{"schoolCourses", kPagingSchool + "rest/course", PagingCaller::Teacher, {}},
        SimPagedRoute{
            "stars", kPagingSchool + "rest/star", PagingCaller::Parent, {{"classesId", kPagingClass}}},
        SimPagedRoute{"starComments",
                      kPagingSchool + "rest/starComment",
                      PagingCaller::Parent,
                      {{"starId", QString::number(kStarA1First)}}},
        SimPagedRoute{"feed", kPagingSchool + "rest/weibo", PagingCaller::Teacher, {{"classesId", "0"}}}),
    [](const ::testing::TestParamInfo<SimPagedRoute> &info) { return std::string(info.param.name); });

} // namespace
