// A course's knowledge points on the simulated server: the class's list, publishing with and without a
// picture, the pictures served back, and who may do what.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using namespace sim_multipart;
using scenario_cases::PrintTo;

const QString kKnowledgeList = QStringLiteral("brell_spring/rest/courseKnowledge");
const QString kKnowledgePublish = QStringLiteral("brell_spring/rest/courseKnowledge/v2");

QList<Part> knowledgePost(qint64 classId, const Part &image)
{
    return {field("name", "乘法口诀"),
            field("description", "一一得一，一二得二。"),
            field("classesId", QString::number(classId)),
            field("courseId", QString::number(kMathCourse)),
            typeControl(),
            image};
}

class SimKnowledgeTest : public support::SimServerFixture
{
protected:
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    static SimClient::Answer list(SimClient &client, qint64 classId, qint64 courseId)
    {
        return client.send("GET", kKnowledgeList,
                           {{"classesId", QString::number(classId)},
                            {"courseId", QString::number(courseId)},
                            {"page", "0"},
                            {"rows", "100"}});
    }
    static QList<qint64> ids(const SimClient::Answer &answer)
    {
        QList<qint64> ids;
        for (const QJsonValue &record : answer.json().array())
            ids << record.toObject().value("id").toInteger();
        return ids;
    }
};

// A class's points of one course, newest first; another course's and another class's are not in it.
TEST_F(SimKnowledgeTest, ListsTheCourseOfTheClass)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer math = list(*parent, kClassA1, kMathCourse);
    ASSERT_EQ(math.status, 200) << math.body.toStdString();
    EXPECT_EQ(ids(math), (QList<qint64>{kKnowledgeWithPicture, kKnowledgeWithoutPicture}));
    EXPECT_EQ(ids(list(*parent, kClassA1, kChineseCourse)), QList<qint64>{8405});
    EXPECT_TRUE(ids(list(*parent, kClassA2, kMathCourse)).isEmpty());
}

// A teacher of the class publishes without a picture (one empty "image" part) and with one; the
// record carries the course, the class, the school and the server's time, and its picture is served
// back under both names. A point without a picture has none to serve.
TEST_F(SimKnowledgeTest, PublishedWithAndWithoutPicture)
{
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    const SimClient::Answer bare = SimClient::finish(
        teacher->startMultipart(kKnowledgePublish, multipart(knowledgePost(kClassA1, noPicture()))));
    ASSERT_EQ(bare.status, 200) << bare.body.toStdString();
    const qint64 bareId = bare.json().object().value("id").toInteger();
    const std::optional<QJsonObject> stored = simServer().data().record("courseKnowledge", bareId);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("pic").toInt(), 0);
    EXPECT_EQ(stored->value("courseId").toInteger(), kMathCourse);
    EXPECT_EQ(stored->value("classesId").toInteger(), kClassA1);
    EXPECT_EQ(stored->value("schoolId").toInteger(), kSchoolA);
    EXPECT_EQ(stored->value("createTime").toInteger(), simServer().nowMSecs());
    EXPECT_EQ(ids(list(*teacher, kClassA1, kMathCourse)).value(0), bareId);
    const QString folder = QStringLiteral("brell_spring/file/101/course/502/knowledge/%1");
    EXPECT_EQ(teacher->send("GET", folder.arg(QStringLiteral("%1.jpg").arg(bareId))).status, 404);

    const QByteArray bytes = jpeg(40, 30);
    const SimClient::Answer pictured = SimClient::finish(
        teacher->startMultipart(kKnowledgePublish, multipart(knowledgePost(kClassA1, picture(bytes)))));
    ASSERT_EQ(pictured.status, 200) << pictured.body.toStdString();
    const qint64 id = pictured.json().object().value("id").toInteger();
    for (const QString &name : {QStringLiteral("%1.jpg"), QStringLiteral("%1@l.jpg")}) {
        const SimClient::Answer served = teacher->send("GET", folder.arg(name.arg(id)));
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.body, bytes);
    }
    // A seeded point with a picture has a drawn one; a wrong course folder has none.
    EXPECT_FALSE(QImage::fromData(teacher->send("GET", folder.arg("8403.jpg")).body, "JPEG").isNull());
    EXPECT_EQ(
        teacher->send("GET", QStringLiteral("brell_spring/file/101/course/501/knowledge/8403.jpg")).status,
        404);
}

struct KnowledgeAccessCase
{
    const char *scenario;
    QString account;
    qint64 classId;
    int listStatus;
    int publishStatus;
};

class SimKnowledgeAccessTest : public SimKnowledgeTest,
                               public ::testing::WithParamInterface<KnowledgeAccessCase>
{
};

// Members of a class read its points; only a teacher of the class publishes. A refusal says why and
// stores nothing.
TEST_P(SimKnowledgeAccessTest, MembersReadTeachersOfTheClassPublish)
{
    const KnowledgeAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    EXPECT_EQ(list(*client, c.classId, kMathCourse).status, c.listStatus);
    const qsizetype before = simServer().data().records("courseKnowledge").size();
    const SimClient::Answer answer = SimClient::finish(
        client->startMultipart(kKnowledgePublish, multipart(knowledgePost(c.classId, noPicture()))));
    EXPECT_EQ(answer.status, c.publishStatus) << answer.body.toStdString();
    if (c.publishStatus != 200) {
        EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
        EXPECT_EQ(simServer().data().records("courseKnowledge").size(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SimKnowledgeAccessTest,
    ::testing::Values(
        KnowledgeAccessCase{"teacher of the class", kTeacherAccount, kClassA1, 200, 200},
        KnowledgeAccessCase{"teacher of another class", kOtherClassTeacherAccount, kClassA1, 403, 403},
        KnowledgeAccessCase{"parent of a child in the class", kParentAccount, kClassA1, 200, 403},
        KnowledgeAccessCase{"parent at another school", kSchoolBParentAccount, kClassA1, 403, 403}));

} // namespace
