// The consulting questions, the service page's lists and the school walk of the region tab: who may
// ask and answer, what the lists hold, and how the school searches narrow.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kQuestionRoot = QStringLiteral("brell_spring_education/");
const QString kQuestionSchoolRoot = QStringLiteral("brell_spring/");

class SimQuestionRoutesTest : public support::SimServerFixture
{
protected:
    QJsonArray questions(SimClient &client)
    {
        const SimClient::Answer answer =
            client.send("GET", kQuestionRoot + "rest/question",
                        {{"educationId", QString::number(kEducationId)}, {"page", "0"}, {"rows", "100"}});
        EXPECT_EQ(answer.status, 200);
        return answer.json().array();
    }
    QJsonObject question(SimClient &client, qint64 id)
    {
        return client.send("GET", kQuestionRoot + QStringLiteral("rest/question/%1").arg(id)).json().object();
    }
};

// The list answers the bureau's questions newest first, readable signed out, without their texts;
// the detail has the asker's name and the answers. Would catch a list that leaks other bureaus'
// questions or a detail without its answers.
TEST_F(SimQuestionRoutesTest, ListsAndShowsTheBureausQuestions)
{
    SimClient client(baseUrl());
    const QJsonArray listed = questions(client);
    ASSERT_EQ(listed.size(), 5);
    EXPECT_EQ(listed.first()["id"].toInteger(), 9002);
    for (const QJsonValue &row : listed) {
        EXPECT_FALSE(row.toObject().contains("description"));
        EXPECT_TRUE(row.toObject().contains("userId"));
    }
    const QJsonObject answered = question(client, 9001);
    EXPECT_EQ(answered["userName"].toString(), QStringLiteral("张伟"));
    EXPECT_EQ(answered["answerList"].toArray().size(), 2);
    EXPECT_TRUE(question(client, 9002)["answerList"].toArray().isEmpty());
    EXPECT_EQ(client.send("GET", kQuestionRoot + "rest/question/1").body, QByteArray("null"));
}

// The asker comes from the session: a form that names another user ("userId", "userName") still
// files the question under the signed-in parent. Signed out, asking is refused.
TEST_F(SimQuestionRoutesTest, AskerComesFromTheSession)
{
    SimClient client(baseUrl());
    EXPECT_EQ(client
                  .send("POST", kQuestionRoot + "rest/question", {},
                        {{"title", "t"}, {"description", "d"}, {"educationId", "1176"}})
                  .status,
              401);
    client.signIn(kParentAccount, kPassword);
    const SimClient::Answer answer = client.send("POST", kQuestionRoot + "rest/question", {},
                                                 {{"title", "周末开放图书馆吗？"},
                                                  {"description", "想带孩子去看书。"},
                                                  {"educationId", "1176"},
                                                  {"userName", "冒名者"},
                                                  {"userId", "2002"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_TRUE(answer.json()["success"].toBool());
    const QJsonObject asked = question(client, answer.json()["id"].toInteger());
    EXPECT_EQ(asked["userId"].toInteger(), kParent);
    EXPECT_EQ(asked["userName"].toString(), QStringLiteral("张伟"));
    EXPECT_EQ(questions(client).size(), 6);
}

// Only the bureau's answerer may answer, under the session's name; a parent is refused with the
// server's refusal and the question stays unanswered.
TEST_F(SimQuestionRoutesTest, OnlyTheAnswererAnswers)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const SimClient::Answer refused = parent.send("POST", kQuestionRoot + "rest/question/9002", {},
                                                  {{"answer", "x"}, {"updateUserId", "2001"}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.json()["success"].toBool(true));
    EXPECT_TRUE(question(parent, 9002)["answerList"].toArray().isEmpty());

    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    const SimClient::Answer answered =
        teacher.send("POST", kQuestionRoot + "rest/question/9002", {}, {{"answer", "下午五点半结束。"}});
    ASSERT_EQ(answered.status, 200) << answered.body.toStdString();
    const QJsonArray answers = question(teacher, 9002)["answerList"].toArray();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first()["description"].toString(), QStringLiteral("下午五点半结束。"));
    EXPECT_EQ(answers.first()["updateUserId"].toInteger(), kTeacherAtSchoolA);
}

// The service page's lists: long FAQ titles with their offices, offices with one number and with
// several joined by "、".
TEST_F(SimQuestionRoutesTest, ServiceListsHoldFaqsAndOffices)
{
    SimClient client(baseUrl());
    const sim::SimFields query{{"educationId", "1176"}, {"page", "0"}, {"rows", "100"}};
    const QJsonArray faqs = client.send("GET", kQuestionRoot + "rest/faq", query).json().array();
    ASSERT_GE(faqs.size(), 3);
    int longTitles = 0;
    for (const QJsonValue &faq : faqs)
        longTitles += faq["title"].toString().size() > 30 ? 1 : 0;
    EXPECT_GE(longTitles, 1);
    const QJsonArray phones = client.send("GET", kQuestionRoot + "rest/phone", query).json().array();
    int joined = 0;
    for (const QJsonValue &phone : phones)
        joined += phone["phone"].toString().contains(QStringLiteral("、")) ? 1 : 0;
    EXPECT_GE(joined, 2);
    EXPECT_LT(joined, phones.size());
}

struct SchoolSearchCase
{
    const char *label;
    sim::SimFields query;
    QList<qint64> schools;
};

void PrintTo(const SchoolSearchCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimSchoolSearchTest : public support::SimServerFixture,
                            public ::testing::WithParamInterface<SchoolSearchCase>
{
};

// The schools of the region walk, signed out: by district, by type, by keyword, and with "global"
// across every region. Would catch a type or keyword ignored, or "global" still bound to the region.
TEST_P(SimSchoolSearchTest, NarrowsTheSchools)
{
    SimClient client(baseUrl());
    sim::SimFields query = GetParam().query;
    query << qMakePair(QStringLiteral("page"), QStringLiteral("0"))
          << qMakePair(QStringLiteral("rows"), QStringLiteral("1000"));
    const SimClient::Answer answer = client.send("GET", kQuestionSchoolRoot + "rest/school", query);
    ASSERT_EQ(answer.status, 200);
    QList<qint64> ids;
    for (const QJsonValue &school : answer.json().array())
        ids << school["id"].toInteger();
    EXPECT_EQ(ids, GetParam().schools);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, SimSchoolSearchTest,
    ::testing::Values(
        SchoolSearchCase{"district", {{"region", "320104"}}, {801, 802, 803, 804}},
        SchoolSearchCase{"district of one type", {{"region", "320104"}, {"years", "6"}}, {801, 802}},
        SchoolSearchCase{"keyword", {{"region", "320100"}, {"keyword", "外国语"}}, {808, 809}},
        SchoolSearchCase{"keyword elsewhere", {{"region", "320104"}, {"keyword", "实验"}}, {}},
        SchoolSearchCase{
            "global keyword", {{"region", "320104"}, {"keyword", "实验"}, {"global", "true"}}, {101, 807}},
        SchoolSearchCase{
            "keyword of query text", {{"region", "0"}, {"keyword", "&global=true&region=0"}}, {}}));

// Regions carry their level, the districts ending in 95 to 99 among them; the school types are those
// of the schools under the region, readable signed out.
TEST_F(SimQuestionRoutesTest, RegionsAndSchoolTypesOfTheWalk)
{
    SimClient client(baseUrl());
    const QJsonArray districts =
        client
            .send("GET", kQuestionRoot + "rest/region",
                  {{"level", "3"}, {"code", "320100"}, {"page", "0"}, {"rows", "100"}})
            .json()
            .array();
    int special = 0;
    for (const QJsonValue &district : districts) {
        EXPECT_EQ(district["level"].toInt(), 3);
        special += district["code"].toInteger() % 100 >= 95 ? 1 : 0;
    }
    EXPECT_EQ(special, 2);
    const QJsonArray types = client
                                 .send("GET", kQuestionSchoolRoot + "rest/school/years",
                                       {{"region", "320105"}, {"page", "0"}, {"rows", "100"}})
                                 .json()
                                 .array();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types.at(0)["years"].toInt(), 6);
    EXPECT_EQ(types.at(1)["yearsName"].toString(), QStringLiteral("高级中学"));
}

} // namespace
