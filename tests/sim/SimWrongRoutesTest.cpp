// The wrong-question book on the simulated server: the list's filters, posting with pictures, the
// typical switch, deleting, comments and replies, and one exam's questions; above all who may do what.
#include <functional>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "routes/SimWrongRoutes.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// kWrongs and kCourseWrongs end without a slash and serve both as list paths and, with "/" and an
// id added, as the path of one question; kWrongComments already ends with a slash, so an id
// follows it directly.
const QString kWrongs = QStringLiteral("brell_spring/rest/wrong");
const QString kWrongComments = QStringLiteral("brell_spring/rest/wrongComment/");
const QString kCourseWrongs = QStringLiteral("brell_spring/rest/courseWrong");

sim::SimFields wrongListQuery(qint64 classId, qint64 courseId, const sim::SimFields &more = {})
{
    // The filter test compares the answer with a count over the whole store, so everything that
    // matches has to fit into this one page of 100 rows; a seed with more matches needs a larger
    // number here.
    sim::SimFields query{{"page", "0"},
                         {"rows", "100"},
                         {"classesId", QString::number(classId)},
                         {"courseId", QString::number(courseId)}};
    return query + more;
}

// A post as the app's upload sends it: the fields, the empty "typeControl" part, then one part per
// picture group (a JPEG, or an empty part for a group without one).
QList<sim_multipart::Part> wrongPost(const sim::SimFields &fields, const QByteArray &question,
                                     const QByteArray &answer)
{
    // The list ends with typeControl, answer_image and question_image in that order. The test of
    // malformed posts removes parts by their place from the end, so a new part has to go before
    // these three.
    QList<sim_multipart::Part> parts;
    for (const auto &[name, value] : fields)
        parts << sim_multipart::field(name, value);
    parts << sim_multipart::typeControl();
    auto group = [](const QString &name, const QByteArray &bytes, int index) {
        // A group without bytes still yields a part, with a file name but no content. Leaving the
        // part out is answered with 400, while an empty one is accepted and the question is stored
        // with questionPic 0.
        if (bytes.isEmpty())
            return sim_multipart::Part{name, QStringLiteral("file"), "application/octet-stream", {}};
        return sim_multipart::Part{name, QStringLiteral("%1.png").arg(index), "image/jpeg", bytes};
    };
    // The number in the file name counts the pictures really sent, answer first: with both, the
    // answer is 0.png and the question 1.png; with a question alone, the question is 0.png and the
    // answer's empty part is called "file".
    parts << group(QStringLiteral("answer_image"), answer, 0)
          << group(QStringLiteral("question_image"), question, answer.isEmpty() ? 0 : 1);
    return parts;
}

// A complete post for a teacher of kClassA1: typical, tied to an exam and without "studentId",
// since a teacher's post that names a pupil is refused.
sim::SimFields teacherFields(const QString &question)
{
    return {{"question", question},
            {"answer", "答案"},
            {"courseId", QString::number(kMathCourse)},
            {"typical", "1"},
            {"classesId", QString::number(kClassA1)},
            {"examId", QString::number(kMathUnitExam)}};
}

// Tests act over HTTP through the clients made here and then look into the server's own store, so
// what a request changed is checked apart from what its answer says.
class SimWrongRoutesTest : public support::SimServerFixture
{
protected:
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        // ASSERT needs a function that returns void, so this is an EXPECT: a failed sign-in marks
        // the test as failed, yet the client is handed back and the test runs on with it.
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // The defaults file a new question; the typical switch passes its own path and "PUT", as it is
    // sent in multipart form too.
    SimClient::Answer post(SimClient &client, const QList<sim_multipart::Part> &parts,
                           const QString &path = kWrongs, const QByteArray &method = "POST")
    {
        return SimClient::finish(client.startMultipart(path, sim_multipart::multipart(parts), method));
    }
    // Reads the store directly, past the routes and their access rules. The result is empty once
    // the question is deleted, so check has_value() wherever the record may be gone.
    std::optional<QJsonObject> wrong(qint64 id)
    {
        return simServer().data().record(sim::kWrongCollection, id);
    }
    // A seeded question of kClassA1's maths written by `authorId`.
    qint64 mathWrongBy(qint64 authorId)
    {
        // Only the number of the author is matched, not createUserType, so pass an id that stands
        // for one author among the seeded questions. With several matches the first in store order
        // is returned.
        for (const QJsonObject &record : simServer().data().recordsWhere(
                 sim::kWrongCollection, QStringLiteral("createUserId"), double(authorId)))
            if (record.value("courseId").toInteger() == kMathCourse &&
                record.value("classesId").toInteger() == kClassA1)
                return record.value("id").toInteger();
        // The failure is recorded but the caller carries on with id 0, so later failures in the
        // same test may merely follow from this one.
        ADD_FAILURE() << "no seeded question by " << authorId;
        return 0;
    }
};

// `filters` goes to the server as query fields and `keeps` states the same condition over a
// record; change the two together, as the test counts with one what it asked for with the other.
struct WrongFilterCase
{
    const char *name;
    sim::SimFields filters;
    std::function<bool(const QJsonObject &)> keeps;
};

// The struct has `name` but no `scenario`, so the template brought in from scenario_cases does not
// accept it and the cases need this overload to print readably.
void PrintTo(const WrongFilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimWrongFilterTest : public SimWrongRoutesTest, public ::testing::WithParamInterface<WrongFilterCase>
{
};

// Each filter keeps exactly the matching questions of the class course (none dropped, none extra),
// newest first; a teacher's filter never lets a parent's entry through, nor a pupil's a teacher's.
TEST_P(SimWrongFilterTest, KeepsTheMatchingQuestions)
{
    const WrongFilterCase &c = GetParam();
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    const SimClient::Answer answer =
        teacher->send("GET", kWrongs, wrongListQuery(kClassA1, kMathCourse, c.filters));
    ASSERT_EQ(answer.status, 200);
    const QJsonArray rows = answer.json().array();
    // The expected number comes from the store and not from a literal, so the seed may grow
    // without edits to the table. Class and course are tested here because `keeps` knows only the
    // filter.
    int expected = 0;
    for (const QJsonObject &record : simServer().data().records(sim::kWrongCollection))
        if (record.value("classesId").toInteger() == kClassA1 &&
            record.value("courseId").toInteger() == kMathCourse && c.keeps(record))
            ++expected;
    // Without this, a filter that matches nothing in the seed would pass with zero rows on both
    // sides.
    ASSERT_GT(expected, 0);
    // The count catches missing and surplus rows, and the loop below holds each row against
    // `keeps`; the count alone would let a wrong row stand in for a right one.
    ASSERT_EQ(rows.size(), expected);
    // Starting at the largest double lets the first row pass. Later rows may equal the one before,
    // so questions updated at the same moment can come in either order.
    double previous = std::numeric_limits<double>::max();
    for (const QJsonValue &row : rows) {
        const QJsonObject record = row.toObject();
        EXPECT_TRUE(c.keeps(record)) << record.value("id").toInteger();
        EXPECT_LE(record.value("updateTime").toDouble(), previous);
        previous = record.value("updateTime").toDouble();
        EXPECT_TRUE(record.contains("commentCount"));
        // This covers homework too: the unfiltered case includes questions with examId 0, and
        // those also need a name to show in the list.
        EXPECT_FALSE(record.value("examName").toString().isEmpty());
    }
}

// A field left out means no restriction, while "0" is a real value for "typical" and "examId": the
// homework case expects only questions with examId 0, so the server has to tell an absent field
// from a zero.
INSTANTIATE_TEST_SUITE_P(
    Filters, SimWrongFilterTest,
    ::testing::Values(
        WrongFilterCase{"unfiltered", {}, [](const QJsonObject &) { return true; }},
        WrongFilterCase{
            "typical", {{"typical", "1"}}, [](const QJsonObject &r) { return r["typical"].toInt() == 1; }},
        WrongFilterCase{"not typical",
                        {{"typical", "0"}},
                        [](const QJsonObject &r) { return r["typical"].toInt() == 0; }},
        WrongFilterCase{
            "homework", {{"examId", "0"}}, [](const QJsonObject &r) { return r["examId"].toInt() == 0; }},
        WrongFilterCase{"an exam",
                        {{"examId", QString::number(kMathMidterm)}},
                        [](const QJsonObject &r) { return r["examId"].toInteger() == kMathMidterm; }},
        WrongFilterCase{"a teacher",
                        {{"teacherId", "2002"}},
                        [](const QJsonObject &r) {
                            // User type 0 is a teacher and 1 a parent. The type is compared along
                            // with the id because the same number can belong to one of each.
                            return r["createUserType"].toInt() == 0 && r["createUserId"].toInt() == 2002;
                        }},
        WrongFilterCase{"a pupil",
                        {{"studentId", QString::number(kStudentA1)}},
                        [](const QJsonObject &r) { return r["studentId"].toInteger() == kStudentA1; }},
        WrongFilterCase{"typical homework", {{"typical", "1"}, {"examId", "0"}}, [](const QJsonObject &r) {
                            // Two filters narrow together: a typical exam question and a homework
                            // question that is not typical both have to be left out.
                            return r["typical"].toInt() == 1 && r["examId"].toInt() == 0;
                        }}));

// Reading is for the class: its parents and teachers see the list and a question with its comments;
// a teacher of another class is refused both.
TEST_F(SimWrongRoutesTest, ClassMembersReadTheBookOthersAreRefused)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer list = parent->send("GET", kWrongs, wrongListQuery(kClassA1, kMathCourse));
    ASSERT_EQ(list.status, 200);
    // The floor of 30 leans on the demo seed; trimming the questions of this class and course
    // below it breaks the test.
    EXPECT_GE(list.json().array().size(), 30);
    const qint64 id = mathWrongBy(kTeacherAtSchoolA);
    const SimClient::Answer detail = parent->send("GET", kWrongs + "/" + QString::number(id));
    ASSERT_EQ(detail.status, 200);
    const QJsonObject record = detail.json().object();
    EXPECT_EQ(record.value("commentList").toArray().size(), record.value("commentCount").toInt());

    std::unique_ptr<SimClient> outsider = signedIn(kOtherClassTeacherAccount);
    // The parent has just read the same list and the same id, so these refusals come from who is
    // asking and not from a missing question or a malformed query.
    EXPECT_EQ(outsider->send("GET", kWrongs, wrongListQuery(kClassA1, kMathCourse)).status, 403);
    EXPECT_EQ(outsider->send("GET", kWrongs + "/" + QString::number(id)).status, 403);
}

// A teacher's post with both pictures is stored with its fields and its pictures come back as sent,
// also in their large form; a post missing a picture group or the "typeControl" part is malformed.
TEST_F(SimWrongRoutesTest, TeacherPostsAQuestionWithTwoPictures)
{
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    // The two pictures differ in shape, 40 by 30 and 30 by 40, so a server that mixed up question
    // and answer would fail the byte comparisons below.
    const QByteArray question = sim_multipart::jpeg(40, 30);
    const QByteArray answer = sim_multipart::jpeg(30, 40);
    const SimClient::Answer posted = post(*teacher, wrongPost(teacherFields("新题"), question, answer));
    ASSERT_EQ(posted.status, 200) << posted.body.constData();
    // The answer supplies only the new id; the fields are then checked on the stored record.
    const std::optional<QJsonObject> stored = wrong(posted.json().object().value("id").toInteger());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("question").toString(), "新题");
    EXPECT_EQ(stored->value("typical").toInt(), 1);
    EXPECT_EQ(stored->value("examId").toInteger(), kMathUnitExam);
    EXPECT_EQ(stored->value("questionPic").toInt(), 1);
    EXPECT_EQ(stored->value("answerPic").toInt(), 1);
    // The post carries no author, so this name has to come from the signed-in account.
    EXPECT_EQ(stored->value("createUserName").toString(), "王丽");
    // The picture path is built from school, course and question id; the suffix then picks the
    // picture, and "@l" before the extension asks for the large form. It ends in .jpg although the
    // part was uploaded under a .png name.
    const QString pictures = QStringLiteral("brell_spring/file/%1/course/%2/wrong/%3")
                                 .arg(kSchoolA)
                                 .arg(kMathCourse)
                                 .arg(stored->value("id").toInteger());
    EXPECT_EQ(teacher->send("GET", pictures + "_question.jpg").body, question);
    // The large form is expected byte for byte as uploaded, so it must not be scaled or encoded
    // again.
    EXPECT_EQ(teacher->send("GET", pictures + "_answer@l.jpg").body, answer);

    QList<sim_multipart::Part> noGroup = wrongPost(teacherFields("缺图"), {}, {});
    // Drops question_image and leaves the empty answer_image. Empty groups by themselves are
    // accepted, so the 400 is due to the absent part.
    noGroup.removeLast();
    EXPECT_EQ(post(*teacher, noGroup).status, 400);
    QList<sim_multipart::Part> noTypeControl = wrongPost(teacherFields("缺"), {}, {});
    // Six fields and three closing parts make nine, so size() - 3 is index 6, the typeControl
    // part; both picture groups stay in place.
    noTypeControl.removeAt(noTypeControl.size() - 3);
    EXPECT_EQ(post(*teacher, noTypeControl).status, 400);
}

struct WrongPostRefusalCase
{
    const char *name;
    QString account;
    sim::SimFields fields;
};

void PrintTo(const WrongPostRefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimWrongPostRefusalTest : public SimWrongRoutesTest,
                                public ::testing::WithParamInterface<WrongPostRefusalCase>
{
};

// What only the server can enforce about posting: a parent files for an own child of the class and
// never a typical question; a teacher files for a class of theirs and for no pupil.
TEST_P(SimWrongPostRefusalTest, IsRefused)
{
    const WrongPostRefusalCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    // Counting before and after shows that a refused post leaves no record behind, which the
    // status alone would not tell.
    const qsizetype before = simServer().data().records(sim::kWrongCollection).size();
    EXPECT_EQ(post(*client, wrongPost(c.fields, {}, {})).status, 403);
    EXPECT_EQ(simServer().data().records(sim::kWrongCollection).size(), before);
}

// A post for one pupil, with no "examId". The class defaults to kClassA1, so a case can pair that
// class with a child who is not in it.
sim::SimFields parentFields(const QString &typical, qint64 studentId, qint64 classId = kClassA1)
{
    return {{"question", "题"},
            {"answer", "答"},
            {"courseId", "502"},
            {"typical", typical},
            {"classesId", QString::number(classId)},
            {"studentId", QString::number(studentId)}};
}

// Each row breaks one rule and keeps the rest valid, so its 403 points at that rule. For example,
// "parent other family's child" sends typical "0" and the right class, and only pupil 4004 is
// wrong.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SimWrongPostRefusalTest,
    ::testing::Values(
        WrongPostRefusalCase{"parent typical", kParentAccount, parentFields("1", kStudentA1)},
        WrongPostRefusalCase{"parent other family's child", kParentAccount, parentFields("0", 4004)},
        WrongPostRefusalCase{"parent child of another class", kParentAccount, parentFields("0", kStudentA2)},
        WrongPostRefusalCase{"teacher for a pupil", kTeacherAccount, parentFields("0", kStudentA1)},
        WrongPostRefusalCase{"teacher of another class", kOtherClassTeacherAccount, teacherFields("x")}));

// A parent's own post for the child goes through, not typical, under the parent's name.
TEST_F(SimWrongRoutesTest, ParentPostsForOwnChild)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    // The accepted counterpart of the refusal table: the same fields with typical "0" and the
    // parent's own child in the class. Both picture groups are empty, hence questionPic 0 below.
    const SimClient::Answer posted = post(*parent, wrongPost(parentFields("0", kStudentA1), {}, {}));
    ASSERT_EQ(posted.status, 200) << posted.body.constData();
    const std::optional<QJsonObject> stored = wrong(posted.json().object().value("id").toInteger());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("studentId").toInteger(), kStudentA1);
    EXPECT_EQ(stored->value("createUserType").toInt(), 1);
    EXPECT_EQ(stored->value("questionPic").toInt(), 0);
}

// The typical switch is the class's teachers' alone: a parent's forged PUT changes nothing.
TEST_F(SimWrongRoutesTest, OnlyTheClassTeachersSwitchTypical)
{
    // The question is the parent's own, so the refusal shows that being its author is not enough
    // to switch it.
    const qint64 id = mathWrongBy(kParent);
    const int before = wrong(id)->value("typical").toInt();
    // Taking the opposite of the stored value, 0 to "1" or 1 to "0", makes the request a real
    // change whatever the seed holds; sending the current value would hide a switch that went
    // through.
    const QString flipped = QString::number(1 - before);
    const QString path = kWrongs + "/" + QString::number(id);
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    EXPECT_EQ(
        post(*parent, {sim_multipart::field("typical", flipped), sim_multipart::typeControl()}, path, "PUT")
            .status,
        403);
    EXPECT_EQ(wrong(id)->value("typical").toInt(), before);
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    // The teacher sends the very request the parent was refused, which rules out its content as
    // the reason for the 403.
    EXPECT_EQ(
        post(*teacher, {sim_multipart::field("typical", flipped), sim_multipart::typeControl()}, path, "PUT")
            .status,
        200);
    EXPECT_EQ(wrong(id)->value("typical").toInt(), 1 - before);
}

// Deleting: a parent only an own question (not a teacher's), a teacher any of the class; the
// comments go with the question. The exam list's delete path follows the same rule.
TEST_F(SimWrongRoutesTest, DeletingIsForTheTeachersAndTheAuthor)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const qint64 teachers = mathWrongBy(kTeacherAtSchoolA);
    EXPECT_EQ(parent->send("DELETE", kWrongs + "/" + QString::number(teachers)).status, 403);
    EXPECT_TRUE(wrong(teachers).has_value());
    const qint64 own = mathWrongBy(kParent);
    // The exam list's path works on the same collection, so the question is gone from the
    // wrong-question book as well.
    EXPECT_EQ(parent->send("DELETE", kCourseWrongs + "/" + QString::number(own)).status, 200);
    EXPECT_FALSE(wrong(own).has_value());

    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    const qint64 others = mathWrongBy(3004);
    // The question must have comments before it is deleted, or the empty result afterwards would
    // prove nothing.
    ASSERT_FALSE(
        simServer().data().recordsWhere(sim::kWrongCommentCollection, "wrongId", double(others)).isEmpty());
    EXPECT_EQ(teacher->send("DELETE", kWrongs + "/" + QString::number(others)).status, 200);
    EXPECT_TRUE(
        simServer().data().recordsWhere(sim::kWrongCommentCollection, "wrongId", double(others)).isEmpty());
}

// A reply keeps whom it answers; a parent comments for an own child only; 256 characters are taken
// and 257 are not.
TEST_F(SimWrongRoutesTest, CommentsAndReplies)
{
    const qint64 id = mathWrongBy(kTeacherAtSchoolA);
    const QString path = kWrongComments + QString::number(id);
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    // The third argument is the query, empty here, and the fourth the form. The character takes
    // three bytes in UTF-8, so 256 of them make 768 bytes: the limit has to count characters, not
    // bytes.
    const SimClient::Answer reply = teacher->send("POST", path, {},
                                                  {{"description", QString(256, QChar(u'好'))},
                                                   {"toUserType", "1"},
                                                   {"toUserId", "3001"},
                                                   {"toUserName", "张伟"}});
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const std::optional<QJsonObject> stored = simServer().data().record(
        sim::kWrongCommentCollection, reply.json().object().value("id").toInteger());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("toUserId").toInt(), 3001);
    EXPECT_EQ(stored->value("toUserName").toString(), "张伟");
    EXPECT_EQ(stored->value("userType").toInt(), 0);
    EXPECT_EQ(teacher->send("POST", path, {}, {{"description", QString(257, QChar(u'好'))}}).status, 400);

    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    // A parent has to name a child: without "studentId" the comment is refused just like one for
    // another family's pupil, though a teacher's needs no such field.
    EXPECT_EQ(parent->send("POST", path, {}, {{"description", "好"}}).status, 403);
    EXPECT_EQ(parent->send("POST", path, {}, {{"description", "好"}, {"studentId", "4004"}}).status, 403);
    EXPECT_EQ(
        parent->send("POST", path, {}, {{"description", "好"}, {"studentId", QString::number(kStudentA1)}})
            .status,
        200);
}

// Only the author deletes a comment, known by id AND user type: a teacher whose id equals a parent
// author's id is not that author, nor is the class's teacher.
TEST_F(SimWrongRoutesTest, OnlyTheAuthorDeletesAComment)
{
    const qint64 id = mathWrongBy(kTeacherAtSchoolA);
    // Put straight into the store, because a comment sent over HTTP takes its author from the
    // signed-in account, and this one needs the teacher's id with the parent type 1.
    const QJsonObject byNamesake =
        simServer().data().insert(sim::kWrongCommentCollection, QJsonObject{{"wrongId", id},
                                                                            {"userId", kTeacherAtSchoolA},
                                                                            {"userType", 1},
                                                                            {"userName", "同号家长"},
                                                                            {"toUserId", 0},
                                                                            {"description", "x"}});
    // Same id, but type 0, which makes the signed-in teacher the real author; only "userType"
    // decides between the two comments.
    const QJsonObject own =
        simServer().data().insert(sim::kWrongCommentCollection, QJsonObject{{"wrongId", id},
                                                                            {"userId", kTeacherAtSchoolA},
                                                                            {"userType", 0},
                                                                            {"userName", "王丽"},
                                                                            {"toUserId", 0},
                                                                            {"description", "y"}});
    const QString path = kWrongComments + QString::number(id) + "/";
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    EXPECT_EQ(teacher->send("DELETE", path + QString::number(byNamesake.value("id").toInteger())).status,
              403);
    // The teacher's own comment under another question's path is not found. This has to run before
    // the real delete, while the comment still exists, or the 404 would say nothing about the
    // path.
    EXPECT_EQ(
        teacher->send("DELETE", kWrongComments + "1/" + QString::number(own.value("id").toInteger())).status,
        404);
    EXPECT_EQ(teacher->send("DELETE", path + QString::number(own.value("id").toInteger())).status, 200);
    EXPECT_FALSE(
        simServer().data().record(sim::kWrongCommentCollection, own.value("id").toInteger()).has_value());
}

// One exam's questions: a teacher asks with "studentId" 0 for the class's, a parent for an own child
// only, each record with "title" and "description".
TEST_F(SimWrongRoutesTest, ExamListsForTeacherAndParent)
{
    auto query = [](qint64 studentId) {
        return sim::SimFields{{"examId", QString::number(kMathUnitExam)},
                              {"studentId", QString::number(studentId)},
                              {"courseId", QString::number(kMathCourse)},
                              {"page", "0"},
                              {"rows", "1000"}};
    };
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    // The store side below is counted by examId alone, so the comparison holds as long as the
    // questions of this exam all belong to the class and course asked for.
    const QJsonArray all = teacher->send("GET", kCourseWrongs, query(0)).json().array();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.size(),
              simServer().data().recordsWhere(sim::kWrongCollection, "examId", double(kMathUnitExam)).size());
    EXPECT_FALSE(all.at(0).toObject().value("title").toString().isEmpty());

    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer mine = parent->send("GET", kCourseWrongs, query(kStudentA1));
    ASSERT_EQ(mine.status, 200);
    // An empty list would skip the loop and pass without checking a single row.
    ASSERT_FALSE(mine.json().array().isEmpty());
    for (const QJsonValue &row : mine.json().array())
        EXPECT_EQ(row.toObject().value("studentId").toInteger(), kStudentA1);
    // Pupil 0 asks for the whole class, so a parent may not use it, even though the same query is
    // valid for the teacher above.
    EXPECT_EQ(parent->send("GET", kCourseWrongs, query(0)).status, 403);
    EXPECT_EQ(parent->send("GET", kCourseWrongs, query(4004)).status, 403);
}

} // namespace
