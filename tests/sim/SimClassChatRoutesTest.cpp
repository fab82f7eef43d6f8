// The class chat and private messages on the simulated server: the groups list with its marks, the
// two lists newest first, posts whose picture or clip comes back byte for byte, and who may read and
// write where.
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
using scenario_cases::PrintTo;

const QString kClassChatGroupsRoute = QStringLiteral("brell_spring/rest/message/class");
const QString kClassChatRoute = QStringLiteral("brell_spring/rest/chat");
const QString kClassChatPrivateRoute = QStringLiteral("brell_spring/rest/message");
constexpr qint64 kClassChatTeacher = 2002; // kSubjectTeacherAccount, class kClassA1

class SimClassChatRoutesTest : public support::SimServerFixture
{
protected:
    // Signs a fresh client in and returns it with its session kept for later requests. The check
    // is EXPECT because ASSERT only compiles in functions returning void, so a refused sign-in
    // marks the test failed but still returns a client, one without a session.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    static SimClient::Answer post(SimClient &client, const QString &route,
                                  const QList<sim_multipart::Part> &parts)
    {
        return SimClient::finish(client.startMultipart(route, sim_multipart::multipart(parts)));
    }
    // Media travel in the same "description" field that carries the words of a text message; the
    // file name and content type given here make the part an upload instead of a plain field.
    static sim_multipart::Part descriptionPart(const QByteArray &bytes)
    {
        return {QStringLiteral("description"), QStringLiteral("file"), "application/octet-stream", bytes};
    }
    static QList<qint64> ids(const SimClient::Answer &answer)
    {
        QList<qint64> list;
        for (const QJsonValue &entry : answer.json().array())
            list << entry.toObject().value("id").toInteger();
        return list;
    }
};

// The teacher's groups: the class entry first with the class's name and what others wrote after
// "time", then the partners, the latest conversation first, counting only what they sent. A later
// "time" clears the marks.
TEST_F(SimClassChatRoutesTest, GroupsCountWhatOthersSentAfterTheTime)
{
    std::unique_ptr<SimClient> teacher = signedIn(kSubjectTeacherAccount);
    // The order of the pairs matters: "time" sits at index 2, where the second half of the test
    // overwrites it. With time 0 no message is too old to count.
    const sim::SimFields query{{"classesId", "1011"}, {"page", "0"}, {"time", "0"}, {"rows", "100"}};
    const QJsonArray groups = teacher->send("GET", kClassChatGroupsRoute, query).json().array();
    ASSERT_EQ(groups.size(), 3);
    const QJsonObject klass = groups.at(0).toObject();
    EXPECT_EQ(klass.value("user_type").toInt(), -1);
    EXPECT_EQ(klass.value("user_name").toString(), QStringLiteral("一年级(1)班"));
    EXPECT_EQ(klass.value("unreaded").toInt(), 2) << "the teacher's own two do not count";
    const QJsonObject parent = groups.at(1).toObject();
    EXPECT_EQ(parent.value("user_type").toInt(), 1);
    EXPECT_EQ(parent.value("user_id").toInteger(), kParent);
    EXPECT_EQ(parent.value("user_name").toString(), QStringLiteral("张伟"));
    EXPECT_EQ(parent.value("unreaded").toInt(), 2);
    EXPECT_EQ(groups.at(2).toObject().value("user_id").toInteger(), kTeacherAtSchoolA);

    // The newest time among the groups becomes the next query's time. Each count must then be 0,
    // including that of the group that supplied the time, so the server has to count strictly
    // later messages.
    double latest = 0;
    for (const QJsonValue &group : groups)
        latest = qMax(latest, group.toObject().value("time").toDouble());
    sim::SimFields later = query;
    // Format 'f' with no decimals writes plain digits; the default format keeps six significant
    // digits, so 1773400000000 would go out as 1.7734e+12.
    later[2].second = QString::number(latest, 'f', 0);
    for (const QJsonValue &group : teacher->send("GET", kClassChatGroupsRoute, later).json().array())
        EXPECT_EQ(group.toObject().value("unreaded").toInt(), 0);
}

// A text to the class and a picture and a clip to a partner: the lists answer newest first with the
// sender from the session, and the media come back unchanged from the folder of their list. The
// partner sees the same private conversation.
TEST_F(SimClassChatRoutesTest, PostsComeBackNewestFirstWithTheirBytes)
{
    std::unique_ptr<SimClient> teacher = signedIn(kSubjectTeacherAccount);
    ASSERT_EQ(post(*teacher, kClassChatRoute,
                   {sim_multipart::field("type", "0"), sim_multipart::field("classesId", "1011"),
                    sim_multipart::field("description", QStringLiteral("大家好"))})
                  .status,
              200);
    const QJsonArray chat =
        teacher->send("GET", kClassChatRoute, {{"classesId", "1011"}, {"page", "0"}, {"rows", "200"}})
            .json()
            .array();
    // Four messages seeded for this class, two by others and two by the teacher, plus the text
    // just posted.
    ASSERT_EQ(chat.size(), 5);
    const QJsonObject newest = chat.at(0).toObject();
    EXPECT_EQ(newest.value("description").toString(), QStringLiteral("大家好"));
    EXPECT_EQ(newest.value("userId").toInteger(), kClassChatTeacher);
    EXPECT_EQ(newest.value("userType").toInt(), 0);
    // Strictly greater: the new message must be stamped after the newest seeded one, not merely
    // listed above it.
    EXPECT_GT(newest.value("time").toDouble(), chat.at(1).toObject().value("time").toDouble());

    const QByteArray picture = sim_multipart::jpeg(40, 30);
    // 200 bytes, the pattern of four repeated 50 times. Byte 0xff never occurs in valid UTF-8, so
    // a body passed through a text conversion on its way would fail the comparison below.
    const QByteArray clip = QByteArray("\xff\xf1\x50\x80", 4).repeated(50);
    const SimClient::Answer sentPicture =
        post(*teacher, kClassChatPrivateRoute,
             {sim_multipart::field("type", "1"), sim_multipart::field("toUserId", "3001"),
              descriptionPart(picture)});
    ASSERT_EQ(sentPicture.status, 200);
    ASSERT_EQ(post(*teacher, kClassChatPrivateRoute,
                   {sim_multipart::field("type", "2"), sim_multipart::field("toUserId", "3001"),
                    sim_multipart::field("voiceLength", "5"), descriptionPart(clip)})
                  .status,
              200);
    // Read from the other side: the parent names the teacher, 2002, as partner, while the teacher
    // posted to 3001. Both must reach the same messages.
    const SimClient::Answer conversation =
        signedIn(kParentAccount)
            ->send("GET", kClassChatPrivateRoute, {{"userId", "2002"}, {"page", "0"}, {"rows", "200"}});
    ASSERT_EQ(conversation.status, 200);
    const QJsonArray messages = conversation.json().array();
    // Three seeded messages plus the picture and the clip; the clip was sent last, so it is at
    // index 0 and the picture at index 1.
    ASSERT_EQ(messages.size(), 5);
    const QJsonObject voice = messages.at(0).toObject();
    EXPECT_EQ(voice.value("type").toInt(), 2);
    EXPECT_EQ(voice.value("voiceLength").toInt(), 5);
    EXPECT_TRUE(voice.contains("timeSend"));
    EXPECT_FALSE(voice.contains("file"));
    const qint64 pictureId = sentPicture.json().object().value("id").toInteger();
    EXPECT_EQ(messages.at(1).toObject().value("id").toInteger(), pictureId);

    // This client never signs in, so it sends no session cookie; the downloads below are answered
    // without one.
    SimClient files(baseUrl());
    EXPECT_EQ(files.send("GET", QStringLiteral("brell_spring/file/101/message/%1.jpg").arg(pictureId)).body,
              picture);
    EXPECT_EQ(
        files
            .send("GET",
                  QStringLiteral("brell_spring/file/101/message/%1.amr").arg(voice.value("id").toInteger()))
            .body,
        clip);
    EXPECT_EQ(files.send("GET", QStringLiteral("brell_spring/file/101/chat/%1.jpg").arg(pictureId)).status,
              404)
        << "a private picture is not in the class folder";
}

// One refused request. The fields go out as the query of a GET or as the form body of a POST, so a
// case lists them the same way for both.
struct ClassChatRefusalCase
{
    // Becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    const char *account;
    QByteArray method;
    QString route;
    sim::SimFields fields;
};
void PrintTo(const ClassChatRefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds GetParam to a fixture that is already a test; TestWithParam would bring
// in a second testing::Test base.
class SimClassChatRefusalTest : public SimClassChatRoutesTest,
                                public ::testing::WithParamInterface<ClassChatRefusalCase>
{
};

// Another class, a partner at another school and one's own id as partner are refused with 403, for
// reading and writing alike; nothing is stored.
TEST_P(SimClassChatRefusalTest, RefusesOutsiders)
{
    const ClassChatRefusalCase &c = GetParam();
    // Both collections are summed, so one check covers the class and the private route; the sum is
    // taken before the request and compared after it to show that a refused post left no row.
    const int before = int(simServer().data().records("classChats").size() +
                           simServer().data().records("privateMessages").size());
    std::unique_ptr<SimClient> client = signedIn(QString::fromLatin1(c.account));
    const SimClient::Answer answer = c.method == "GET" ? client->send("GET", c.route, c.fields)
                                                       : client->send("POST", c.route, {}, c.fields);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(int(simServer().data().records("classChats").size() +
                  simServer().data().records("privateMessages").size()),
              before);
}

const sim::SimFields kClassChatPage{{"page", "0"}, {"rows", "200"}};

// Five cases sign in as user 2002, a teacher of class 1011, so class 1012 and partner 2102 lie
// outside, and partner 2002 is the user's own id. The post to 1011 instead uses an account from
// outside that class. The first case runs as
// Cases/SimClassChatRefusalTest.RefusesOutsiders/groups_of_another_class.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimClassChatRefusalTest,
    ::testing::Values(
        ClassChatRefusalCase{"groups_of_another_class", "13800000004", "GET", kClassChatGroupsRoute,
                             kClassChatPage + sim::SimFields{{"classesId", "1012"}, {"time", "0"}}},
        ClassChatRefusalCase{"chat_of_another_class", "13800000004", "GET", kClassChatRoute,
                             kClassChatPage + sim::SimFields{{"classesId", "1012"}}},
        ClassChatRefusalCase{"post_to_another_class",
                             "13800000006",
                             "POST",
                             kClassChatRoute,
                             {{"type", "0"}, {"classesId", "1011"}, {"description", "x"}}},
        ClassChatRefusalCase{"partner_at_another_school", "13800000004", "GET", kClassChatPrivateRoute,
                             kClassChatPage + sim::SimFields{{"userId", "2102"}}},
        ClassChatRefusalCase{"message_to_another_school",
                             "13800000004",
                             "POST",
                             kClassChatPrivateRoute,
                             {{"type", "0"}, {"toUserId", "2102"}, {"description", "x"}}},
        ClassChatRefusalCase{"own_list_as_partner", "13800000004", "GET", kClassChatPrivateRoute,
                             kClassChatPage + sim::SimFields{{"userId", "2002"}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
