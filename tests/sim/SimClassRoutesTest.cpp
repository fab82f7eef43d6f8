// The class pages' resources: notices and broadcasts of a class, unread counts, students, join
// requests and the bureau's banner, each only for those the class belongs to.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kNotices = QStringLiteral("brell_spring/rest/notice2/noticeAndBroadcast");
const QString kJoinRequests = QStringLiteral("brell_spring/rest/studentParents");

sim::SimFields page(qint64 classId, int page, int rows)
{
    return {{QStringLiteral("classesId"), QString::number(classId)},
            {QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("rows"), QString::number(rows)}};
}

class SimClassRoutesTest : public support::SimServerFixture
{
};

// A class's list mixes the school's notices and the class's broadcasts, newest first, ten to a page
// with the rest on the next; each row says its kind and whether this user signed it. A list that
// leaked another class's broadcasts, repeated a row across pages or sorted oldest first fails here.
TEST_F(SimClassRoutesTest, NoticesAndBroadcastsPageNewestFirst)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const QJsonArray first = parent.send("GET", kNotices, page(kClassA1, 0, 10)).json().array();
    const QJsonArray second = parent.send("GET", kNotices, page(kClassA1, 1, 10)).json().array();
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(second.size(), 6);
    QJsonArray all = first;
    for (const QJsonValue &row : second)
        all.append(row);
    QSet<qint64> ids;
    double previous = 1e300;
    int broadcasts = 0;
    for (const QJsonValue &value : all) {
        const QJsonObject row = value.toObject();
        ids.insert(row.value("id").toInteger());
        EXPECT_LE(row.value("createTime").toDouble(), previous);
        previous = row.value("createTime").toDouble();
        const QString type = row.value("type").toString();
        EXPECT_TRUE(type == "notice" || type == "broadcast") << type.toStdString();
        broadcasts += type == "broadcast";
        // The parent signed notice 6103 and broadcast 7101, nothing else.
        const bool signedByParent =
            row.value("id").toInteger() == 6103 || row.value("id").toInteger() == 7101;
        EXPECT_EQ(row.value("signed").toInt(), signedByParent ? 1 : 0) << row.value("id").toInteger();
    }
    EXPECT_EQ(ids.size(), 16);
    EXPECT_EQ(broadcasts, 9);

    // The other class's list has its own broadcasts only.
    const QJsonArray other = parent.send("GET", kNotices, page(kClassA2, 0, 10)).json().array();
    EXPECT_EQ(other.size(), 10);
}

struct SimClassRoutesRefusalCase
{
    const char *scenario;
    QString account;
    QByteArray method;
    QString path;
    sim::SimFields query;
};

class SimClassAccessTest : public support::SimServerFixture,
                           public ::testing::WithParamInterface<SimClassRoutesRefusalCase>
{
};

// Class resources answer only within the session's classes, and join requests only to a teacher of
// the student's class; anyone else gets the refusal answer, not the data and not a change.
TEST_P(SimClassAccessTest, RefusesOutsideTheSessionsClasses)
{
    const SimClassRoutesRefusalCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(c.account, kPassword);
    const SimClient::Answer answer = client.send(c.method, c.path, c.query);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.json().object().value("success"), false);
    EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
    EXPECT_EQ(simServer().data().records("joinRequests").size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SimClassAccessTest,
    ::testing::Values(
        SimClassRoutesRefusalCase{"noticesOfAnotherClass", "13800000004", "GET", kNotices,
                                  page(kClassA2, 0, 10)},
        SimClassRoutesRefusalCase{
            "tipOfAnotherClass", "13800000004", "GET", "brell_spring/rest/tip", {{"classesId", "1012"}}},
        SimClassRoutesRefusalCase{"studentsOfAnotherClass", kParentAccount, "GET",
                                  "brell_spring/rest/student", page(kClassB1, 0, 10)},
        SimClassRoutesRefusalCase{"parentListsRequests", kParentAccount, "GET", kJoinRequests,
                                  page(kClassA1, 0, 10)},
        SimClassRoutesRefusalCase{"parentApproves", kParentAccount, "PUT", kJoinRequests + "/3004/4005", {}},
        SimClassRoutesRefusalCase{
            "parentRejects", kParentAccount, "DELETE", kJoinRequests + "/3004/4005", {}},
        SimClassRoutesRefusalCase{
            "otherClassTeacherApproves", "13800000007", "PUT", kJoinRequests + "/3004/4005", {}}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The class's teacher sees the class's pending requests with the names the row shows, approves one
// (the parent then has the child) and rejects another; each leaves the list, and a second decision
// on the same request finds nothing.
TEST_F(SimClassRoutesTest, TeacherDecidesJoinRequests)
{
    SimClient teacher(baseUrl());
    teacher.signIn("13800000004", kPassword);
    const QJsonArray pending = teacher.send("GET", kJoinRequests, page(kClassA1, 0, 1000)).json().array();
    ASSERT_EQ(pending.size(), 2);
    const QJsonObject first = pending.at(0).toObject();
    EXPECT_EQ(first.value("studentName"), "周欣怡");
    EXPECT_EQ(first.value("parentsName"), "孙立军");
    EXPECT_EQ(first.value("username"), "13800000008");
    EXPECT_EQ(first.value("schoolId").toInteger(), kSchoolA);

    const SimClient::Answer approved = teacher.send("PUT", kJoinRequests + "/3004/4005", {}, {{"xx", "xx"}});
    EXPECT_EQ(approved.status, 200);
    EXPECT_EQ(approved.json().object().value("success"), true);
    EXPECT_TRUE(simServer().data().record("parents", 3004)->value("studentIds").toArray().contains(4005));
    EXPECT_EQ(teacher.send("DELETE", kJoinRequests + "/3002/4007").json().object().value("success"), true);
    EXPECT_TRUE(teacher.send("GET", kJoinRequests, page(kClassA1, 0, 1000)).json().array().isEmpty());
    EXPECT_EQ(teacher.send("PUT", kJoinRequests + "/3004/4005").status, 404);
}

// The unread counts: items newer than the times given; the growth count is a bare number for a
// parent and 0 for a teacher. Also the students of a class and the bureau's banner.
TEST_F(SimClassRoutesTest, CountsStudentsAndBanner)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const QJsonObject tip = parent
                                .send("GET", "brell_spring/rest/tip",
                                      {{"classesId", "1011"},
                                       {"homeworkTime", "1773400000000"},
                                       {"weiboTime", "1773295200000"},
                                       {"messageTime", "0"}})
                                .json()
                                .object();
    EXPECT_EQ(tip.value("homework").toInt(), 1);
    EXPECT_EQ(tip.value("weibo").toInt(), 1);
    EXPECT_EQ(tip.value("message").toInt(), 0);
    EXPECT_EQ(parent.send("GET", "brell_spring/rest/grow/tip", {{"time", "0"}}).body, "1");
    EXPECT_EQ(parent.send("GET", "brell_spring/rest/grow/tip", {{"time", "1773200000000"}}).body, "0");

    const QJsonArray students =
        parent.send("GET", "brell_spring/rest/student", page(kClassA1, 0, 1000)).json().array();
    EXPECT_EQ(students.size(), kClassA1Pupils);
    // The last page holds what is left: 40 pupils in pages of 12 leave 4 on page 3.
    EXPECT_EQ(parent.send("GET", "brell_spring/rest/student", page(kClassA1, 3, 12)).json().array().size(),
              4);

    const QJsonObject banner = parent
                                   .send("GET", "brell_spring_education/rest/activity/select",
                                         {{"educationId", "1176"}, {"module", "2"}})
                                   .json()
                                   .object();
    ASSERT_EQ(banner.value("marquee").toArray().size(), 2);
    ASSERT_EQ(banner.value("activity").toArray().size(), 1);
    const QString marquee =
        QStringLiteral("brell_spring_education/file/1176/marquee2/%1.jpg")
            .arg(banner.value("marquee").toArray().at(0).toObject().value("id").toInteger());
    EXPECT_EQ(parent.send("GET", marquee).contentType, "image/jpeg");
    EXPECT_EQ(parent.send("GET", "brell_spring_education/file/activity/31/2.jpg").contentType, "image/jpeg");
    EXPECT_EQ(parent.send("GET", "brell_spring_education/file/activity/99/2.jpg").status, 404);

    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    EXPECT_EQ(teacher.send("GET", "brell_spring/rest/grow/tip", {{"time", "0"}}).body, "0");
}

// A link a parent makes from the add-child screen waits in the class teacher's review list, and
// the teacher's approval keeps it as an approved link (a rejection drops it). Would catch the two
// halves keeping their own lists, so that a parent's request never reaches a teacher.
TEST_F(SimClassRoutesTest, ParentsLinksReachTheClassTeachersReview)
{
    SimClient parent(baseUrl());
    parent.signIn(kNoSchoolRoleAccount, kPassword);
    const sim::SimFields link{{"studentName", kUnlinkedStudentName},
                              {"schoolId", QString::number(kSchoolA)},
                              {"classesId", QString::number(kClassA1)},
                              {"studentId", QString::number(kUnlinkedStudent)}};
    ASSERT_EQ(parent
                  .send("POST",
                        QStringLiteral("brell_spring/rest/studentParents/%1").arg(kNoSchoolRoleParent), {},
                        link)
                  .status,
              200);

    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    const auto waitingFromParent = [&] {
        int count = 0;
        for (const QJsonValue &row :
             teacher.send("GET", kJoinRequests, page(kClassA1, 0, 100)).json().array())
            count += row["parentsId"].toInteger() == kNoSchoolRoleParent &&
                     row["studentId"].toInteger() == kUnlinkedStudent;
        return count;
    };
    ASSERT_EQ(waitingFromParent(), 1);
    const QString decision =
        QStringLiteral("%1/%2/%3").arg(kJoinRequests).arg(kNoSchoolRoleParent).arg(kUnlinkedStudent);
    ASSERT_EQ(teacher.send("PUT", decision, {}, {{"xx", "xx"}}).status, 200);
    EXPECT_EQ(waitingFromParent(), 0);
    const QList<QJsonObject> links = simServer().data().records("studentParents");
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links.first().value("audit").toBool());
    // Once approved, the same path removes the parent; then nothing is left to decide or remove.
    EXPECT_EQ(teacher.send("DELETE", decision).status, 200);
    EXPECT_TRUE(simServer().data().records("studentParents").isEmpty());
    EXPECT_EQ(teacher.send("DELETE", decision).status, 404);
}

} // namespace
