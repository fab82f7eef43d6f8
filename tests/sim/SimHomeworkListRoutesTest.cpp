// Reading homework lists and details, commenting, and removing homework, submissions and comments on
// the simulated server: what each session may do, and what the answers count.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "routes/SimHomeworkRoutes.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// Signs accounts in to the simulated server, sends list, detail, comment and delete requests, and
// checks the answers against the server's own store. The fixture's helpers build the list query,
// index an answer by id and look into the store directly, so a test can tell what was answered
// from what was really kept. The access and removal suites derive from the same fixture and run
// one body over a table of sessions. Ids and counts are those of the seeded data, and some tests
// delete or add records that others count, so a test has to start from the untouched seed.
const QString kList = QStringLiteral("brell_spring/rest/homework/v2");
// Deletion of a homework uses this path without "v2"; the list path above serves reading, both the
// list and, with "/" and an id appended, the detail.
const QString kHomeworkPath = QStringLiteral("brell_spring/rest/homework/%1");
// The first place takes the homework's id and the second the pupil's, so a submission is addressed
// by that pair and not by the id of its own record.
const QString kUploadPath = QStringLiteral("brell_spring/rest/homeworkUpload/%1/%2");
const QString kComment = QStringLiteral("brell_spring/rest/homeworkComment");

class SimHomeworkListTest : public support::SimServerFixture
{
protected:
    // The caller owns the client and its session, and a test may hold several at once. A failed
    // sign-in is recorded with EXPECT because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one; the test then goes on with a client that has
    // no session.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Asks for page 0 with 200 rows, so that a seeded class list fits into one answer and the
    // tests need not join pages.
    static sim::SimFields query(qint64 classId, int type, const QString &studentId = QString())
    {
        sim::SimFields fields{{"classesId", QString::number(classId)},
                              {"type", QString::number(type)},
                              {"page", "0"},
                              {"rows", "200"}};
        // The field is left out entirely when no child is named, which is how a teacher's list is
        // asked for; an empty "studentId" is not sent.
        if (!studentId.isEmpty())
            fields.append({"studentId", studentId});
        return fields;
    }
    // Indexes an answer for lookups by id. The map sorts its keys ascending and a repeated id
    // keeps only the last record, so keys() shows which records came but neither their order nor
    // duplicates; a test of the order has to read the array itself.
    static QMap<qint64, QJsonObject> byId(const QJsonArray &records)
    {
        QMap<qint64, QJsonObject> map;
        for (const QJsonValue &record : records)
            map.insert(record.toObject().value("id").toInteger(), record.toObject());
        return map;
    }
    // Counts the pupils in the store, so the expected total follows the seed instead of a number
    // written here.
    qsizetype classSize(qint64 classId)
    {
        return simServer().data().recordsWhere("students", "classesId", double(classId)).size();
    }
    // Looks in the store and not through a route, so the result does not depend on what the
    // session may read.
    bool exists(const QString &collection, qint64 id)
    {
        return simServer().data().record(collection, id).has_value();
    }
};

// A parent's list of one kind, newest first: every record counts the class's submissions, children and
// comments, and "completed" tells whether the named child handed in.
TEST_F(SimHomeworkListTest, ParentsListCountsAndCompletion)
{
    std::unique_ptr<SimClient> client = signedIn(kParentAccount);
    const SimClient::Answer homework =
        client->send("GET", kList, query(kClassA1, 0, QString::number(kStudentA1)));
    ASSERT_EQ(homework.status, 200) << homework.body.toStdString();
    const QJsonArray records = homework.json().array();
    QList<qint64> ids;
    // Starts at the largest value so that the first record passes the comparison; after that a
    // time may equal the one before it but not exceed it.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue &record : records) {
        ids << record.toObject().value("id").toInteger();
        EXPECT_EQ(record.toObject().value("type").toInt(), 0);
        EXPECT_LE(record.toObject().value("createTime").toInteger(), previous);
        previous = record.toObject().value("createTime").toInteger();
    }
    // Pins both which records belong to the list and their exact order. The ids are not sorted
    // (8102 comes before 8101, and 8106 is last), so a server that ordered by id would fail here.
    EXPECT_EQ(ids, (QList<qint64>{8102, 8101, kHomeworkWithPicture, kHomeworkWithoutPicture, 8106}));
    const QMap<qint64, QJsonObject> map = byId(records);
    // Two pupils of the class, 4005 and 4007, handed in this homework, so "complete" is 2 while
    // "total" is the size of the class. The named child is not one of the two, which is why
    // "completed" is false although submissions exist.
    EXPECT_EQ(map[kHomeworkWithPicture].value("complete").toInt(), 2);
    EXPECT_EQ(map[kHomeworkWithPicture].value("total").toInt(), classSize(kClassA1));
    EXPECT_EQ(map[kHomeworkWithPicture].value("comments").toInt(), 3);
    EXPECT_EQ(map[kHomeworkWithPicture].value("completed").toBool(), false);
    // The opposite case in the same answer: a homework this child did hand in. Together with the
    // one above it shows that the flag is worked out for each record.
    EXPECT_EQ(map[kHomeworkDoneByStudentA1].value("completed").toBool(), true);
    EXPECT_EQ(map[8101].value("schoolId").toInteger(), kSchoolA);

    // The same query with type 1 returns the activities, which the homework list above leaves out.
    const SimClient::Answer activities =
        client->send("GET", kList, query(kClassA1, 1, QString::number(kStudentA1)));
    const QMap<qint64, QJsonObject> acts = byId(activities.json().array());
    // Compares the ids in ascending order as the map gives them, so this checks which activities
    // are listed and not how they are sorted.
    EXPECT_EQ(acts.keys(), (QList<qint64>{kActivityWithPicture, 8108}));
    EXPECT_EQ(acts[8108].value("completed").toBool(), true);
    EXPECT_EQ(acts[kActivityWithPicture].value("completed").toBool(), false);
}

// A course limits homework to that course; a teacher's list names no child and reads nobody's completion.
TEST_F(SimHomeworkListTest, CourseAndTeacherLists)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    sim::SimFields fields = query(kClassA1, 0);
    // The course is an extra filter on top of class and type; without it the same teacher gets the
    // homework of the class's other courses as well.
    fields.append({"courseId", QString::number(kMathCourse)});
    const SimClient::Answer math = client->send("GET", kList, fields);
    ASSERT_EQ(math.status, 200);
    EXPECT_EQ(byId(math.json().array()).keys(), QList<qint64>{kHomeworkWithPicture});
    const SimClient::Answer all = client->send("GET", kList, query(kClassA1, 0));
    // toBool() is false for a missing field too, so the server may send false or leave the field
    // out when no child is named.
    for (const QJsonValue &record : all.json().array())
        EXPECT_FALSE(record.toObject().value("completed").toBool());
}

// One request for a class's homework list and the expected answer. An empty studentId means that
// no child is named; the message matters only for a refusal.
struct ListAccessCase
{
    const char *scenario;
    QString account;
    qint64 classId;
    QString studentId;
    int status;
    const char *message;
};

// Adds the parameter through WithParamInterface because the fixture is already a gtest Test;
// deriving from TestWithParam as well would bring in a second Test base.
class SimHomeworkListAccessTest : public SimHomeworkListTest,
                                  public ::testing::WithParamInterface<ListAccessCase>
{
};

// A child's completion is read only by its own parent: another child, a child of another class or a
// teacher naming a child are refused, as is a list of a class the session has nobody in.
TEST_P(SimHomeworkListAccessTest, OnlyOwnClassAndChild)
{
    const ListAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("GET", kList, query(c.classId, 0, c.studentId));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    // An accepted list is a JSON array and carries no message, so only a refusal is read as an
    // object.
    if (c.status != 200) {
        EXPECT_EQ(answer.json().object().value("message").toString(), QString::fromUtf8(c.message));
    }
}

// The two messages tell which rule refused: one concerns the child, the other the class.
// kStudentA2 is accepted with kClassA2 and refused with kClassA1, so child and class have to match
// each other and not merely both belong to the parent. The teacher who names a child is refused
// even in her own class, where the same request without a child succeeds.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SimHomeworkListAccessTest,
    ::testing::Values(ListAccessCase{"own child", kParentAccount, kClassA1, QString::number(kStudentA1), 200,
                                     ""},
                      ListAccessCase{"own other child in its class", kParentAccount, kClassA2,
                                     QString::number(kStudentA2), 200, ""},
                      ListAccessCase{"another parent's child", kParentAccount, kClassA1, "4004", 403,
                                     "只能查看自己孩子的作业"},
                      ListAccessCase{"own child in the wrong class", kParentAccount, kClassA1,
                                     QString::number(kStudentA2), 403, "只能查看自己孩子的作业"},
                      ListAccessCase{"teacher naming a child", kTeacherAccount, kClassA1,
                                     QString::number(kStudentA1), 403, "只能查看自己孩子的作业"},
                      ListAccessCase{"class without a child of the parent", kParentAccount, kClassB1,
                                     QString(), 403, "只能查看自己班级的作业"},
                      ListAccessCase{"teacher of another class", kSubjectTeacherAccount, kClassA2, QString(),
                                     403, "只能查看自己班级的作业"}));

// The detail adds the submissions, newest first, and the comments, oldest first, and counts them.
TEST_F(SimHomeworkListTest, DetailCarriesItsLists)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    // The detail is read from the list's path with the id appended, and a teacher of the class may
    // read it without naming a child.
    const SimClient::Answer answer = client->send("GET", kList + "/" + QString::number(kHomeworkWithPicture));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QJsonObject record = answer.json().object();
    QList<qint64> students;
    for (const QJsonValue &upload : record.value("homeworkUploadList").toArray())
        students << upload.toObject().value("studentId").toInteger();
    // The order of the pupils stands for the order of the submissions: 4005 handed in after 4007,
    // so it comes first.
    EXPECT_EQ(students, (QList<qint64>{4005, 4007}));
    QList<qint64> comments;
    for (const QJsonValue &comment : record.value("homeworkCommentList").toArray())
        comments << comment.toObject().value("id").toInteger();
    EXPECT_EQ(comments, (QList<qint64>{kCommentByTeacher, kCommentByParent, 8303}));
    // The counts must agree with the lists sent beside them: two submissions and three comments,
    // the same numbers the list route gives for this homework.
    EXPECT_EQ(record.value("complete").toInt(), 2);
    EXPECT_EQ(record.value("comments").toInt(), 3);
    // An id that no homework has is answered with 404, not with an empty record.
    EXPECT_EQ(client->send("GET", kList + "/999").status, 404);
}

// One deletion with the record it aims at. The path says what the request names, while collection
// and id say where to look for the record afterwards. For a submission the two differ: the path
// holds homework and pupil, such as 4007, and the record's own id is 8201.
struct RemoveCase
{
    const char *scenario;
    QString account;
    QString path;
    QString collection;
    qint64 id;
    int status;
    const char *message;
};

class SimHomeworkRemoveTest : public SimHomeworkListTest, public ::testing::WithParamInterface<RemoveCase>
{
};

// Homework and submissions go only by a teacher of the class; a comment also by its own author. A
// refused removal leaves the record where it was.
TEST_P(SimHomeworkRemoveTest, OnlyThoseAllowedRemove)
{
    const RemoveCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("DELETE", c.path);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    // Status, flag and message have to agree. Unlike the list cases, a success is checked for its
    // message too, because a deletion answers with an object either way.
    EXPECT_EQ(answer.json().object().value("success").toBool(), c.status == 200);
    EXPECT_EQ(answer.json().object().value("message").toString(), QString::fromUtf8(c.message));
    // A success must have removed the record and a refusal must have kept it: with 200 the record
    // is expected to be gone, with 403 it is expected to be there still.
    EXPECT_EQ(exists(c.collection, c.id), c.status != 200);
}

// The subject teacher deletes homework of one class but is refused for kHomeworkOfClassA2, so
// being a teacher is not enough. For comments the rule is lopsided: a teacher removes a parent's
// comment, while a parent cannot remove a teacher's. A parent who deletes a submission gets the
// same message as for a homework, even when the submission is the parent's own child's.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SimHomeworkRemoveTest,
    ::testing::Values(RemoveCase{"teacher deletes homework", kSubjectTeacherAccount,
                                 kHomeworkPath.arg(kHomeworkWithPicture), sim::kHomeworkCollection,
                                 kHomeworkWithPicture, 200, "删除成功"},
                      RemoveCase{"parent deletes homework", kParentAccount,
                                 kHomeworkPath.arg(kHomeworkWithPicture), sim::kHomeworkCollection,
                                 kHomeworkWithPicture, 403, "只有本班老师可以删除作业"},
                      RemoveCase{"teacher of another class deletes homework", kSubjectTeacherAccount,
                                 kHomeworkPath.arg(kHomeworkOfClassA2), sim::kHomeworkCollection,
                                 kHomeworkOfClassA2, 403, "只有本班老师可以删除作业"},
                      RemoveCase{"teacher deletes a submission", kTeacherAccount,
                                 kUploadPath.arg(kHomeworkWithPicture).arg(4007),
                                 sim::kHomeworkUploadCollection, 8201, 200, "删除成功"},
                      RemoveCase{"parent deletes a submission", kParentAccount,
                                 kUploadPath.arg(kHomeworkDoneByStudentA1).arg(kStudentA1),
                                 sim::kHomeworkUploadCollection, 8204, 403, "只有本班老师可以删除作业"},
                      RemoveCase{"author deletes own comment", kParentAccount,
                                 kComment + "/" + QString::number(kCommentByParent),
                                 sim::kHomeworkCommentCollection, kCommentByParent, 200, "删除成功"},
                      RemoveCase{"parent deletes a teacher's comment", kParentAccount,
                                 kComment + "/" + QString::number(kCommentByTeacher),
                                 sim::kHomeworkCommentCollection, kCommentByTeacher, 403,
                                 "只能删除自己的评论"},
                      RemoveCase{"teacher deletes a parent's comment", kSubjectTeacherAccount,
                                 kComment + "/" + QString::number(kCommentByParent),
                                 sim::kHomeworkCommentCollection, kCommentByParent, 200, "删除成功"}));

// A homework goes together with its submissions and comments, so no list shows them orphaned.
TEST_F(SimHomeworkListTest, HomeworkGoesWithItsSubmissionsAndComments)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    ASSERT_EQ(client->send("DELETE", kHomeworkPath.arg(kHomeworkWithPicture)).status, 200);
    // Asks the store, since the detail that would list these records is gone with the homework.
    // The seed holds two submissions and three comments for it, so an empty result means they were
    // really removed.
    EXPECT_TRUE(simServer()
                    .data()
                    .recordsWhere(sim::kHomeworkUploadCollection, "homeworkId", double(kHomeworkWithPicture))
                    .isEmpty());
    EXPECT_TRUE(simServer()
                    .data()
                    .recordsWhere(sim::kHomeworkCommentCollection, "homeworkId", double(kHomeworkWithPicture))
                    .isEmpty());
    // A second deletion finds nothing and gets 404, not another success.
    EXPECT_EQ(client->send("DELETE", kHomeworkPath.arg(kHomeworkWithPicture)).status, 404);
}

// A comment is stored with its author's name and role and the server's time; one longer than 255
// characters, one without text and one on another class's homework are refused.
TEST_F(SimHomeworkListTest, CommentsAreStoredForMembersOnly)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    // The post carries only the homework and the text. The author's id, role, name and school
    // checked below therefore come from the session and the homework, not from anything the client
    // claims.
    const SimClient::Answer answer =
        parent->send("POST", kComment, {},
                     {{"homeworkId", QString::number(kHomeworkWithPicture)}, {"description", "谢谢老师"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const std::optional<QJsonObject> stored = simServer().data().record(
        sim::kHomeworkCommentCollection, answer.json().object().value("id").toInteger());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("userId").toInteger(), kParent);
    EXPECT_EQ(stored->value("userType").toInt(), 1);
    EXPECT_EQ(stored->value("userName").toString(), QStringLiteral("张伟"));
    EXPECT_EQ(stored->value("schoolId").toInteger(), kSchoolA);
    // Equality to the millisecond holds only while the server's clock stands still between the
    // request and this line; a running clock would make this check fail at random.
    EXPECT_EQ(stored->value("time").toInteger(), simServer().nowMSecs());

    const QString id = QString::number(kHomeworkWithPicture);
    // The limit is inclusive: 255 characters are stored and 256 are refused.
    EXPECT_EQ(
        parent->send("POST", kComment, {}, {{"homeworkId", id}, {"description", QString(255, 'x')}}).status,
        200);
    EXPECT_EQ(
        parent->send("POST", kComment, {}, {{"homeworkId", id}, {"description", QString(256, 'x')}}).status,
        400);
    EXPECT_EQ(parent->send("POST", kComment, {}, {{"homeworkId", id}, {"description", ""}}).status, 400);
    // The text is valid here, so the refusal can come only from the account, whose child is in
    // another school.
    std::unique_ptr<SimClient> other = signedIn(kSchoolBParentAccount);
    const SimClient::Answer refused =
        other->send("POST", kComment, {}, {{"homeworkId", id}, {"description", "你好"}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json().object().value("message").toString(), QStringLiteral("只能评论自己班级的作业"));
}

} // namespace
