// The older homework list's requests on the simulated server: the list with the teacher's name and
// the finished children, marking homework finished, and a homework's comments.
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

const QString kOlderList = QStringLiteral("brell_spring/rest/homework");
const QString kComplete = QStringLiteral("brell_spring/rest/homeworkComplete");
const QString kComments = QStringLiteral("brell_spring/rest/homeworkComment");

class SimOlderHomeworkTest : public support::SimServerFixture
{
protected:
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    static QJsonObject recordOf(const SimClient::Answer &answer, qint64 id)
    {
        for (const QJsonValue &record : answer.json().array())
            if (record.toObject().value("id").toInteger() == id)
                return record.toObject();
        return {};
    }
    static QStringList names(const QJsonArray &students)
    {
        QStringList names;
        for (const QJsonValue &student : students)
            names << student.toObject().value("studentName").toString();
        return names;
    }
    static sim::SimFields marking(qint64 studentId, qint64 classId, qint64 homeworkId)
    {
        return {{"studentId", QString::number(studentId)},
                {"classesId", QString::number(classId)},
                {"homeworkId", QString::number(homeworkId)}};
    }
};

// The class's homework only (no activities), newest first, each with its course and teacher names and
// the children who finished it; a parent's list tells whether the child finished each.
TEST_F(SimOlderHomeworkTest, ListCarriesNamesAndFinishedChildren)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer answer = parent->send(
        "GET", kOlderList,
        {{"classesId", QString::number(kClassA1)}, {"page", "0"}, {"rows", "1000"}, {"studentId", "4001"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue &value : answer.json().array()) {
        const QJsonObject record = value.toObject();
        EXPECT_EQ(record.value("type").toInt(), 0);
        EXPECT_LE(record.value("createTime").toInteger(), previous);
        previous = record.value("createTime").toInteger();
    }
    const QJsonObject math = recordOf(answer, kHomeworkWithPicture);
    EXPECT_EQ(math.value("courseName").toString(), QStringLiteral("数学"));
    EXPECT_EQ(math.value("createTeacherName").toString(), QStringLiteral("王丽"));
    EXPECT_EQ(names(math.value("completeList").toArray()), (QStringList{"周欣怡", "黄诗琪"}));
    EXPECT_EQ(math.value("complete").toInt(), 2);
    EXPECT_FALSE(math.value("completed").toBool());
    EXPECT_TRUE(recordOf(answer, kHomeworkDoneByStudentA1).value("completed").toBool());
    EXPECT_TRUE(recordOf(answer, kActivityWithPicture).isEmpty());
}

// A parent marks a homework finished for the child: the list then counts the child as finished, the
// names list holds the child, and marking again changes nothing. A submission handed in before stays.
TEST_F(SimOlderHomeworkTest, MarkingFinishesForTheChild)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const sim::SimFields mark = marking(kStudentA1, kClassA1, kHomeworkWithoutPicture);
    ASSERT_EQ(parent->send("POST", kComplete, {}, mark).status, 200);
    ASSERT_EQ(parent->send("POST", kComplete, {}, mark).status, 200);
    const SimClient::Answer finished =
        parent->send("GET", kComplete, {{"homeworkId", QString::number(kHomeworkWithoutPicture)}});
    ASSERT_EQ(finished.status, 200);
    EXPECT_EQ(names(finished.json().array()), QStringList{"张子涵"});
    EXPECT_TRUE(sim::homeworkUpload(simServer().data(), kHomeworkWithoutPicture, kStudentA1).has_value());

    const QString before = sim::homeworkUpload(simServer().data(), kHomeworkDoneByStudentA1, kStudentA1)
                               ->value("description")
                               .toString();
    ASSERT_EQ(
        parent->send("POST", kComplete, {}, marking(kStudentA1, kClassA1, kHomeworkDoneByStudentA1)).status,
        200);
    EXPECT_EQ(sim::homeworkUpload(simServer().data(), kHomeworkDoneByStudentA1, kStudentA1)
                  ->value("description")
                  .toString(),
              before);
}

struct MarkCase
{
    const char *scenario;
    QString account;
    qint64 studentId;
    qint64 classId;
    qint64 homeworkId;
    int status;
};

class SimMarkAccessTest : public SimOlderHomeworkTest, public ::testing::WithParamInterface<MarkCase>
{
};

// Only the session parent's own child in the homework's class is marked; anything else is refused
// with a message and marks nobody.
TEST_P(SimMarkAccessTest, OnlyTheParentsOwnChild)
{
    const MarkCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer =
        client->send("POST", kComplete, {}, marking(c.studentId, c.classId, c.homeworkId));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), c.homeworkId, c.studentId).has_value());
}

INSTANTIATE_TEST_SUITE_P(Sessions, SimMarkAccessTest,
                         ::testing::Values(MarkCase{"another parent's child", kParentAccount, 4004, kClassA1,
                                                    kHomeworkWithoutPicture, 403},
                                           MarkCase{"own child, other class", kParentAccount, kStudentA2,
                                                    kClassA1, kHomeworkWithoutPicture, 403},
                                           MarkCase{"homework of another class", kParentAccount, kStudentA1,
                                                    kClassA1, kHomeworkOfClassA2, 404},
                                           MarkCase{"a teacher", kTeacherAccount, kStudentA1, kClassA1,
                                                    kHomeworkWithoutPicture, 403}));

// A homework's comments, oldest first; a homework without any answers an empty list; a school's
// outsider is refused.
TEST_F(SimOlderHomeworkTest, CommentsOfAHomework)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const auto comments = [&](SimClient &client, qint64 homeworkId) {
        return client.send("GET", kComments,
                           {{"homeworkId", QString::number(homeworkId)}, {"page", "0"}, {"rows", "1000"}});
    };
    const SimClient::Answer seeded = comments(*parent, kHomeworkWithPicture);
    ASSERT_EQ(seeded.status, 200);
    QList<qint64> ids;
    for (const QJsonValue &comment : seeded.json().array())
        ids << comment.toObject().value("id").toInteger();
    EXPECT_EQ(ids, (QList<qint64>{kCommentByTeacher, kCommentByParent, 8303}));
    const SimClient::Answer none = comments(*parent, kHomeworkWithoutPicture);
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.json().isArray() && none.json().array().isEmpty());
    std::unique_ptr<SimClient> outsider = signedIn(kSchoolBParentAccount);
    EXPECT_EQ(comments(*outsider, kHomeworkWithPicture).status, 403);
}

// The pop-up box sends its text as "parentsComment" with the class: stored as the comment's text; a
// class other than the homework's is not taken.
TEST_F(SimOlderHomeworkTest, PopUpCommentIsStored)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QString id = QString::number(kHomeworkWithoutPicture);
    const SimClient::Answer answer = parent->send(
        "POST", kComments, {},
        {{"parentsComment", "已经读完了"}, {"classesId", QString::number(kClassA1)}, {"homeworkId", id}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const std::optional<QJsonObject> stored = simServer().data().record(
        sim::kHomeworkCommentCollection, answer.json().object().value("id").toInteger());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("description").toString(), QStringLiteral("已经读完了"));
    EXPECT_EQ(stored->value("userType").toInt(), 1);
    EXPECT_EQ(
        parent
            ->send("POST", kComments, {},
                   {{"parentsComment", "你好"}, {"classesId", QString::number(kClassA2)}, {"homeworkId", id}})
            .status,
        400);
}

} // namespace
