// The teacher's growth record writes: publishing for chosen students or the whole class (and to the
// class feed), forwarding a record to the feed, copying it to students, marking it as a summary and
// back, deleting it; each refused to parents and to teachers outside the record's class.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "SimServer.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using sim_multipart::field;

const QString kGrowWrite = QStringLiteral("brell_spring/rest/grow");
constexpr qint64 kZihansRecord = 9501; // kStudentA1's newest record
constexpr qint64 kStudentA2Record = 9547;

class SimGrowWriteRoutesTest : public support::SimServerFixture
{
protected:
    SimClient &as(const QString &account)
    {
        std::unique_ptr<SimClient> &client = m_clients[account];
        if (!client) {
            client = std::make_unique<SimClient>(baseUrl());
            client->signIn(account, kPassword);
        }
        return *client;
    }
    SimClient::Answer publish(const QString &account, const QList<sim_multipart::Part> &fields)
    {
        QList<sim_multipart::Part> parts = fields;
        parts << sim_multipart::picture(sim_multipart::jpeg(8, 8), 0)
              << sim_multipart::picture(sim_multipart::jpeg(8, 8), 1);
        return SimClient::finish(as(account).startMultipart(kGrowWrite, sim_multipart::multipart(parts)));
    }
    QList<QJsonObject> recordsOf(qint64 studentId)
    {
        return simServer().data().recordsWhere("grow", "studentId", QJsonValue(double(studentId)));
    }
    QList<QJsonObject> classPosts(qint64 classId)
    {
        return simServer().data().recordsWhere("weibo", "classesId", QJsonValue(double(classId)));
    }

private:
    std::map<QString, std::unique_ptr<SimClient>> m_clients;
};

QList<sim_multipart::Part> growFields(const QString &ids, const QString &names, const QString &weibo = "0")
{
    QList<sim_multipart::Part> parts{
        field("title", ""),    field("description", "学会了跳绳"), field("time", "1773104400000"),
        field("label", "3,1"), field("classesId", "1011"),         field("weibo", weibo)};
    if (!ids.isNull())
        parts << field("studentIds", ids) << field("studentNames", names);
    return parts;
}

// One record per named student with the labels, time and pictures sent; "weibo" 1 adds one class post.
TEST_F(SimGrowWriteRoutesTest, PublishesForTheNamedStudents)
{
    const qsizetype zihanBefore = recordsOf(4001).size();
    const qsizetype postsBefore = classPosts(kClassA1).size();
    const SimClient::Answer answer = publish(kTeacherAccount, growFields("4001,4004", "张子涵,孙浩然", "1"));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_TRUE(answer.json().object().value("success").toBool());
    ASSERT_EQ(recordsOf(4001).size(), zihanBefore + 1);
    const QJsonObject added = recordsOf(4001).last();
    EXPECT_EQ(added.value("description").toString(), "学会了跳绳");
    EXPECT_EQ(added.value("time").toDouble(), 1773104400000.0);
    EXPECT_EQ(added.value("pic").toInteger(), 2);
    EXPECT_EQ(added.value("labelNames").toArray(), (QJsonArray{"运动", "学习"}));
    EXPECT_EQ(recordsOf(4004).size(), 1);
    EXPECT_TRUE(recordsOf(4005).isEmpty());
    ASSERT_EQ(classPosts(kClassA1).size(), postsBefore + 1);
    EXPECT_EQ(classPosts(kClassA1).last().value("description").toString(), "学会了跳绳");
    EXPECT_EQ(classPosts(kClassA1).last().value("pic").toInteger(), 2);
}

// Without both student fields every student of the class gets the record, and "weibo" 0 posts
// nothing; one field without the other is a bad request.
TEST_F(SimGrowWriteRoutesTest, WholeClassWithoutStudentFields)
{
    const qsizetype postsBefore = classPosts(kClassA1).size();
    ASSERT_EQ(publish(kTeacherAccount, growFields(QString(), QString())).status, 200);
    for (qint64 student : {4001, 4004, 4005, 4007, 4008, 4009})
        EXPECT_EQ(recordsOf(student).last().value("description").toString(), "学会了跳绳") << student;
    EXPECT_EQ(classPosts(kClassA1).size(), postsBefore);
    QList<sim_multipart::Part> halfway = growFields(QString(), QString());
    halfway << field("studentIds", "4001");
    EXPECT_EQ(publish(kTeacherAccount, halfway).status, 400);
}

struct GrowWriteCase
{
    const char *scenario;
    QByteArray method;
    QString path;
    sim::SimFields form;
};

class SimGrowWriteAccessTest : public SimGrowWriteRoutesTest,
                               public ::testing::WithParamInterface<GrowWriteCase>
{
};

// A parent writes nothing, a teacher of the other class nothing for this class's records; the refusal
// carries its message and leaves the store as it was.
TEST_P(SimGrowWriteAccessTest, RefusesOutsiders)
{
    const QJsonArray before = simServer().data().value("grow").toArray();
    for (const QString &account : {kParentAccount, kOtherClassTeacherAccount}) {
        const SimClient::Answer answer =
            as(account).send(GetParam().method, GetParam().path, {}, GetParam().form);
        EXPECT_EQ(answer.status, 403) << account.toStdString();
        EXPECT_FALSE(answer.json().object().value("success").toBool(true));
        EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
    }
    const SimClient::Answer parentPublish = publish(kParentAccount, growFields("4001", "张子涵"));
    EXPECT_EQ(parentPublish.status, 403);
    const SimClient::Answer otherPublish = publish(kOtherClassTeacherAccount, growFields("4001", "张子涵"));
    EXPECT_EQ(otherPublish.status, 403);
    EXPECT_EQ(simServer().data().value("grow").toArray(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SimGrowWriteAccessTest,
    ::testing::Values(
        GrowWriteCase{"forward",
                      "POST",
                      kGrowWrite + "/9501/weibo",
                      {{"classesId", "1011"}, {"studentName", "张子涵"}}},
        GrowWriteCase{"copy", "POST", kGrowWrite + "/9501/student", {{"studentId", "4004"}}},
        GrowWriteCase{"summary", "PUT", kGrowWrite + "/9501/summary", {{"title", "小结"}, {"summary", "1"}}},
        GrowWriteCase{"delete", "DELETE", kGrowWrite + "/9501", {}}));

// A teacher of one class may not copy its record to a student of a class the teacher does not teach.
TEST_F(SimGrowWriteRoutesTest, CopiesOnlyToTheTeachersStudents)
{
    const qsizetype before = recordsOf(4001).size();
    EXPECT_EQ(as(kOtherClassTeacherAccount)
                  .send("POST", kGrowWrite + QStringLiteral("/%1/student").arg(kStudentA2Record), {},
                        {{"studentId", "4001"}})
                  .status,
              403);
    EXPECT_EQ(recordsOf(4001).size(), before);
}

// Forward posts the record's text to the class feed; copy gives each named student a copy; a summary
// with a title marks the record and lists its entry, the cancel unmarks it and drops the entry; delete
// removes the record.
TEST_F(SimGrowWriteRoutesTest, ForwardCopySummaryDelete)
{
    SimClient &teacher = as(kTeacherAccount);
    const QString record = kGrowWrite + QStringLiteral("/%1").arg(kZihansRecord);
    const qsizetype postsBefore = classPosts(kClassA1).size();
    EXPECT_EQ(teacher.send("POST", record + "/weibo", {}, {{"classesId", "1011"}, {"studentName", "张子涵"}})
                  .status,
              200);
    ASSERT_EQ(classPosts(kClassA1).size(), postsBefore + 1);
    EXPECT_EQ(classPosts(kClassA1).last().value("description").toString(), "学会了自己系鞋带");

    EXPECT_EQ(teacher.send("POST", record + "/student", {}, {{"studentId", "4005,4004"}}).status, 200);
    EXPECT_EQ(recordsOf(4005).last().value("description").toString(), "学会了自己系鞋带");
    EXPECT_EQ(recordsOf(4004).last().value("description").toString(), "学会了自己系鞋带");

    const auto entriesOf = [&] {
        return simServer().data().recordsWhere("grow", "growId", QJsonValue(double(kZihansRecord)));
    };
    EXPECT_EQ(teacher.send("PUT", record + "/summary", {}, {{"title", ""}, {"summary", "1"}}).status, 400);
    EXPECT_EQ(teacher.send("PUT", record + "/summary", {}, {{"title", "三月小结"}, {"summary", "1"}}).status,
              200);
    EXPECT_TRUE(simServer().data().record("grow", kZihansRecord)->value("summary").toBool());
    ASSERT_EQ(entriesOf().size(), 1);
    EXPECT_EQ(entriesOf().first().value("type").toInteger(), 1);
    EXPECT_EQ(entriesOf().first().value("title").toString(), "三月小结");
    EXPECT_EQ(teacher.send("PUT", record + "/summary", {}, {{"title", ""}, {"summary", "0"}}).status, 200);
    EXPECT_FALSE(simServer().data().record("grow", kZihansRecord)->value("summary").toBool());
    EXPECT_TRUE(entriesOf().isEmpty());

    EXPECT_EQ(teacher.send("PUT", record + "/summary", {}, {{"title", "再次"}, {"summary", "1"}}).status,
              200);
    EXPECT_EQ(teacher.send("DELETE", record).status, 200);
    EXPECT_FALSE(simServer().data().record("grow", kZihansRecord));
    EXPECT_TRUE(entriesOf().isEmpty());
    EXPECT_EQ(teacher.send("DELETE", record).status, 404);
}

} // namespace
