// The user's own record on the simulated server: reading it, a new number (with the code sent to it
// and the password), a new password, a new name and avatar, and who may touch which record; feedback
// on the app and replies to public advice items.
#include <memory>

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "platform/foundation/Clock.h"
#include "routes/SimAccountRoutes.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

// Ends with a slash, so the paths joined to it start without one. Advice replies live on another
// root and spell out their whole path.
const QString kProfileRoot = QStringLiteral("brell_spring/");
// No account may hold this number when a test starts: the number change must be accepted for it,
// and a taken number is refused.
const QString kNewNumber = QStringLiteral("13900000022");

// Gives the refusal message only when the status is 400 or more and the body says "success":
// false. A body without "success" counts as true here and gives an empty string, so an error page
// in another form fails a comparison with the expected message.
QString simProfileRoutesRefusalOf(const SimClient::Answer &answer)
{
    const QJsonObject body = answer.json().object();
    if (answer.status < 400 || body.value("success").toBool(true))
        return QString();
    return body.value("message").toString();
}

// Not the opposite of a refusal: a status 200 with "success" false or absent is neither accepted
// nor a refusal with a message.
bool isAccepted(const SimClient::Answer &answer)
{
    return answer.status == 200 && answer.json().object().value("success").toBool();
}

// Encodes a real JPEG in memory, since the server looks at the bytes of an upload. The buffer
// writes straight into the array, which is therefore complete on return without closing the
// buffer.
QByteArray jpegPicture(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The file name and the content type are the same whatever the data is, so a test that sends other
// bytes under these headers shows that the server judges the content.
QHttpPart filePart(const QString &name, const QByteArray &data)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"0.png\"").arg(name));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    part.setBody(data);
    return part;
}

// Leaves out the filename, which is what sets a text field apart from a file part in a multipart
// body.
QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

// Requests go over HTTP through clients, while codes and stored records are read directly from the
// data of the server, so a test can compare what was answered with what was kept.
class SimProfileRoutesTest : public support::SimServerFixture
{
protected:
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. A failed sign-in is therefore recorded, and the test goes on with the client it
    // got.
    std::unique_ptr<SimClient> signedIn(const QString &account, const QString &password = kPassword)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, password).isEmpty()) << account.toStdString();
        return client;
    }
    // Tries the credentials with a client of its own, so the client under test is not touched. A
    // refusal is a plain false and not a test failure, which lets tests check that old credentials
    // stopped working.
    bool signsIn(const QString &account, const QString &password)
    {
        SimClient client(baseUrl());
        return client.send("GET", kProfileRoot + "rest/auth", {{"username", account}, {"password", password}})
                   .status == 200;
    }
    // Requests a code for the number, then takes it from the server's data in place of the SMS.
    // Gives an empty string when no code is there, so callers assert on it before they use it.
    QString codeFor(SimClient &client, const QString &mobile)
    {
        EXPECT_TRUE(
            isAccepted(client.send("POST", kProfileRoot + "rest/verify/" + mobile, {}, {{"c", "text"}})));
        return sim::latestVerifyCode(simServer().data(), mobile).value_or(QString());
    }
    // The picture goes in a part named "image" and the verb is PUT, named explicitly here; the
    // feedback upload leaves it to the default.
    SimClient::Answer uploadAvatar(SimClient &client, const QString &path, const QByteArray &jpeg)
    {
        auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        body->append(filePart("image", jpeg));
        return SimClient::finish(client.startMultipart(kProfileRoot + path, std::move(body), "PUT"));
    }
    // Turns a collection into text so that two snapshots compare with one ==. A value that is no
    // array gives the text of an empty one, so the name must be spelled as the server spells it.
    QByteArray records(const char *collection)
    {
        return QJsonDocument(simServer().data().value(collection).toArray()).toJson();
    }
};

// The parent's own record carries the sign-in number as "username" and "mobile", the session's
// school and the report flag the profile pages read.
TEST_F(SimProfileRoutesTest, OwnRecordCarriesNumberSchoolAndReportFlag)
{
    auto parent = signedIn(kParentAccount);
    const QJsonObject record =
        parent->send("GET", kProfileRoot + QStringLiteral("rest/parents/%1").arg(kParent)).json().object();
    EXPECT_EQ(record.value("username").toString(), kParentAccount);
    EXPECT_EQ(record.value("mobile").toString(), kParentAccount);
    EXPECT_EQ(record.value("name").toString(), "张伟");
    EXPECT_EQ(record.value("schoolId").toInteger(), kSchoolA);
    EXPECT_TRUE(record.value("reportEducation").toBool());
    EXPECT_FALSE(record.contains("studentIds"));

    // The teacher has a record at each of two schools; the path takes the id of the one at the
    // school the session is signed in to.
    auto teacher = signedIn(kTeacherAccount);
    const QJsonObject own =
        teacher->send("GET", kProfileRoot + QStringLiteral("rest/teacher/%1").arg(kTeacherAtSchoolA))
            .json()
            .object();
    EXPECT_EQ(own.value("mobile").toString(), kTeacherAccount);
    EXPECT_EQ(own.value("type").toInt(), 6);
}

struct ProfileAccessCase
{
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char *scenario;
    QString account;
    QByteArray method;
    // Relative to kProfileRoot, without a leading slash.
    QString path;
    sim::SimFields form;
};

void PrintTo(const ProfileAccessCase &c, std::ostream *os)
{
    *os << c.scenario;
}

// Takes the parameter through WithParamInterface because the fixture is already a test class;
// TestWithParam would bring in a second ::testing::Test base.
class SimProfileAccessTest : public SimProfileRoutesTest,
                             public ::testing::WithParamInterface<ProfileAccessCase>
{
};

// A user reads and changes only their own record, as the identity of the session: another user's
// record, and one's own record under the other role's path, are refused and nothing changes.
TEST_P(SimProfileAccessTest, RefusedAndNothingChanges)
{
    const ProfileAccessCase &c = GetParam();
    // Taken before the sign-in, so the comparison at the end also requires that signing in leaves
    // these three collections as they were.
    const QByteArray before = records("parents") + records("teachers") + records("accounts");
    auto client = signedIn(c.account);
    const SimClient::Answer answer = client->send(c.method, kProfileRoot + c.path, {}, c.form);
    EXPECT_EQ(answer.status, 403);
    EXPECT_FALSE(simProfileRoutesRefusalOf(answer).isEmpty());
    EXPECT_EQ(records("parents") + records("teachers") + records("accounts"), before);
}

// The ids in the paths are literals that must agree with the demo seed: 3001 and 2001 are the
// signed-in parent's and teacher's own, 3002 is another parent's, and 2101 is the same teacher's
// record at the other school.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SimProfileAccessTest,
    ::testing::Values(
        ProfileAccessCase{"anotherParentsRecord", kParentAccount, "GET", "rest/parents/3002", {}},
        ProfileAccessCase{
            "anotherParentsName", kParentAccount, "PUT", "rest/parents/3002/info", {{"name", "李四"}}},
        ProfileAccessCase{"anotherTeachersPassword",
                          kSubjectTeacherAccount,
                          "PUT",
                          "rest/teacher/2001/password",
                          {{"password_old", "123456"}, {"password_new", "654321"}}},
        ProfileAccessCase{"parentRecordThroughTeacherPath", kParentAccount, "GET", "rest/teacher/3001", {}},
        ProfileAccessCase{"teacherRecordThroughParentPath",
                          kTeacherAccount,
                          "PUT",
                          "rest/parents/2001/info",
                          {{"name", "李四"}}},
        // The teacher signed in at the first school changes the record of that school only.
        ProfileAccessCase{"ownRecordOfTheOtherSchool",
                          kTeacherAccount,
                          "PUT",
                          "rest/teacher/2101/info",
                          {{"name", "李四"}}}),
    [](const ::testing::TestParamInfo<ProfileAccessCase> &info) { return std::string(info.param.scenario); });

// A new number takes the code sent to that number and the account's password; the account then signs
// in with the new number only, and every record of it (a teacher at two schools) follows.
TEST_F(SimProfileRoutesTest, NewNumberNeedsItsCodeAndThePassword)
{
    auto teacher = signedIn(kTeacherAccount);
    const QString path = QStringLiteral("rest/teacher/%1/username").arg(kTeacherAtSchoolA);
    const QString code = codeFor(*teacher, kNewNumber);
    ASSERT_FALSE(code.isEmpty());

    // The code is right and only the password is wrong. The same code is sent again below and must
    // be accepted in the end, so a refused attempt must not use it up.
    EXPECT_EQ(simProfileRoutesRefusalOf(
                  teacher->send("PUT", kProfileRoot + path, {},
                                {{"username", kNewNumber}, {"verifyCode", code}, {"password", "111111"}})),
              "密码错误");
    // Always differs from the real code: "000000" gives "000001", and any other code gives
    // "000000".
    const QString wrongCode = code == "000000" ? "000001" : "000000";
    EXPECT_EQ(simProfileRoutesRefusalOf(teacher->send(
                  "PUT", kProfileRoot + path, {},
                  {{"username", kNewNumber}, {"verifyCode", wrongCode}, {"password", kPassword}})),
              "验证码错误或已过期");
    // Another account's number is taken, whatever the code.
    EXPECT_EQ(simProfileRoutesRefusalOf(teacher->send(
                  "PUT", kProfileRoot + path, {},
                  {{"username", kParentAccount}, {"verifyCode", code}, {"password", kPassword}})),
              "该手机号已被使用");
    // After three refusals the old number must still sign in.
    EXPECT_TRUE(signsIn(kTeacherAccount, kPassword));

    // Moves the server's clock on by one second; the code must still be valid then.
    advance(1000);
    ASSERT_TRUE(
        isAccepted(teacher->send("PUT", kProfileRoot + path, {},
                                 {{"username", kNewNumber}, {"verifyCode", code}, {"password", kPassword}})));
    EXPECT_FALSE(signsIn(kTeacherAccount, kPassword));
    EXPECT_TRUE(signsIn(kNewNumber, kPassword));
    // Both records are read from the server's data, as the session only reaches the one of its own
    // school. The id is printed to tell which record failed to follow.
    for (qint64 id : {kTeacherAtSchoolA, kTeacherAtSchoolB})
        EXPECT_EQ(simServer().data().record("teachers", id)->value("username").toString(), kNewNumber) << id;
    // A new sign-in with the new number must still land on the record of the first school.
    SimClient fresh(baseUrl());
    EXPECT_EQ(fresh.signIn(kNewNumber, kPassword).value("teacher").toObject().value("id").toInteger(),
              kTeacherAtSchoolA);
    // The code is used up.
    EXPECT_FALSE(sim::latestVerifyCode(simServer().data(), kNewNumber));
}

// A new password takes the old one; afterwards only the new one signs in. An account without a school
// role changes its own through the parents' path.
TEST_F(SimProfileRoutesTest, NewPasswordNeedsTheOldOne)
{
    auto account = signedIn(kNoSchoolRoleAccount);
    const QString path = QStringLiteral("rest/parents/%1/password").arg(kNoSchoolRoleParent);
    EXPECT_EQ(simProfileRoutesRefusalOf(account->send(
                  "PUT", kProfileRoot + path, {}, {{"password_old", "000000"}, {"password_new", "abcdef"}})),
              "原密码错误");
    // The refused change must leave the old password working. The check runs on its own client, so
    // the session used for the next request stays as it is.
    EXPECT_TRUE(signsIn(kNoSchoolRoleAccount, kPassword));
    ASSERT_TRUE(isAccepted(account->send("PUT", kProfileRoot + path, {},
                                         {{"password_old", kPassword}, {"password_new", "abcdef"}})));
    EXPECT_FALSE(signsIn(kNoSchoolRoleAccount, kPassword));
    EXPECT_TRUE(signsIn(kNoSchoolRoleAccount, "abcdef"));
}

// A new name and avatar give the record a new "updateTime" on the server's clock; the avatar is served
// in place of the drawn one under both its names, and a part that is no JPEG is refused.
TEST_F(SimProfileRoutesTest, NameAndAvatarRenewTheRecord)
{
    auto parent = signedIn(kParentAccount);
    // One minute passes so that the rename gets a time later than that of the sign-in.
    advance(60'000);
    ASSERT_TRUE(
        isAccepted(parent->send("PUT", kProfileRoot + QStringLiteral("rest/parents/%1/info").arg(kParent), {},
                                {{"name", " 张大伟 "}})));
    // The name was sent with a space on each side and must be stored without them.
    QJsonObject record = *simServer().data().record("parents", kParent);
    EXPECT_EQ(record.value("name").toString(), "张大伟");
    // Equality to the millisecond needs the server to read this same clock, and the clock to stand
    // still between calls to advance.
    EXPECT_EQ(record.value("updateTime").toInteger(), platform::Clock::nowMSecsSinceEpoch());

    const QString avatar = QStringLiteral("file/%1/parents/%2.jpg").arg(kSchoolA).arg(kParent);
    // Must be fetched before the upload, as the drawn picture is no longer served under this name
    // afterwards.
    const QByteArray drawn = parent->send("GET", kProfileRoot + avatar).body;
    const QString imagePath = QStringLiteral("rest/parents/%1/image").arg(kParent);
    // Starts like a GIF but travels under the JPEG headers of filePart, so the 400 has to come
    // from the bytes.
    EXPECT_EQ(uploadAvatar(*parent, imagePath, "GIF89a").status, 400);
    // Another minute, so the avatar's time cannot be mistaken for the one the rename left.
    advance(60'000);
    const QByteArray jpeg = jpegPicture(QSize(200, 150), Qt::darkCyan);
    const SimClient::Answer uploaded = uploadAvatar(*parent, imagePath, jpeg);
    ASSERT_TRUE(isAccepted(uploaded));
    EXPECT_EQ(uploaded.json().object().value("updateTime").toInteger(),
              platform::Clock::nowMSecsSinceEpoch());
    EXPECT_EQ(simServer().data().record("parents", kParent)->value("updateTime").toInteger(),
              platform::Clock::nowMSecsSinceEpoch());
    // If the drawn picture equalled the upload, the comparisons below would prove nothing.
    EXPECT_NE(drawn, jpeg);
    EXPECT_EQ(parent->send("GET", kProfileRoot + avatar).body, jpeg);
    QString large = avatar;
    large.replace(".jpg", "@l.jpg");
    EXPECT_EQ(parent->send("GET", kProfileRoot + large).body, jpeg);
    // Another user's avatar stays drawn.
    EXPECT_NE(
        parent
            ->send("GET", kProfileRoot +
                              QStringLiteral("file/%1/teacher/%2.jpg").arg(kSchoolA).arg(kTeacherAtSchoolA))
            .body,
        jpeg);
}

// Feedback goes out as multipart with its pictures; replies to an advice item need an open item and a
// contact, on the education root.
TEST_F(SimProfileRoutesTest, FeedbackAndAdviceRepliesAreKept)
{
    auto parent = signedIn(kParentAccount);
    // Sends the same four text fields each time and one part named "pic" for each picture. The
    // mobile is left empty, which feedback accepts, unlike an advice reply.
    const auto sendFeedback = [&](const QList<QByteArray> &pictures) {
        auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        body->append(textPart("description", "希望增加夜间模式"));
        body->append(textPart("mobile", ""));
        body->append(textPart("moduleId", "0"));
        body->append(textPart("module", "feedback"));
        for (const QByteArray &picture : pictures)
            body->append(filePart("pic", picture));
        return SimClient::finish(parent->startMultipart(kProfileRoot + "rest/feedback/v2", std::move(body)));
    };
    // One bad picture refuses the whole feedback, the good one included; the count of entries
    // below shows that nothing of it was kept.
    EXPECT_EQ(simProfileRoutesRefusalOf(sendFeedback({jpegPicture(QSize(40, 40), Qt::red), "not a picture"})),
              "图片格式不正确");
    ASSERT_TRUE(isAccepted(
        sendFeedback({jpegPicture(QSize(40, 40), Qt::red), jpegPicture(QSize(30, 60), Qt::blue)})));
    // A "pic" part with a file name but no bytes is accepted and counts as no picture, so this
    // entry ends up with "pic" 0.
    ASSERT_TRUE(isAccepted(sendFeedback({QByteArray()})));
    const QJsonArray feedback = simServer().data().value("feedback").toArray();
    // Three were sent and one was refused, which leaves two, in the order they were sent.
    ASSERT_EQ(feedback.size(), 2);
    EXPECT_EQ(feedback.at(0).toObject().value("pic").toInt(), 2);
    EXPECT_EQ(feedback.at(0).toObject().value("userId").toInteger(), kParent);
    EXPECT_EQ(feedback.at(1).toObject().value("pic").toInt(), 0);

    const QString advice = QStringLiteral("brell_spring_education/rest/adviceComment");
    const sim::SimFields reply{{"educationId", "1176"},
                               {"description", "建议推迟到八点"},
                               {"mobile", "13800000002"},
                               {"adviceId", "9101"},
                               {"userName", "张伟"}};
    // Copies the valid reply and changes one field, so a refusal can only come from that field. A
    // name that is not in the reply changes nothing.
    const auto replyWith = [&reply](const QString &name, const QString &value) {
        sim::SimFields fields = reply;
        for (auto &field : fields)
            if (field.first == name)
                field.second = value;
        return fields;
    };
    EXPECT_EQ(simProfileRoutesRefusalOf(parent->send("POST", advice, {}, replyWith("mobile", ""))),
              "请输入联系方式！");
    // No advice item has the id 1, and the answer is 404 although the other fields are valid.
    EXPECT_EQ(parent->send("POST", advice, {}, replyWith("adviceId", "1")).status, 404);
    ASSERT_TRUE(isAccepted(parent->send("POST", advice, {}, reply)));
    const QJsonArray comments = simServer().data().value("adviceComments").toArray();
    // Of three posts only the valid one is kept.
    ASSERT_EQ(comments.size(), 1);
    // The form carries the id as text, but it must be stored as a number: toInteger() gives 0 for
    // a JSON string.
    EXPECT_EQ(comments.at(0).toObject().value("adviceId").toInteger(), 9101);
    EXPECT_EQ(comments.at(0).toObject().value("userName").toString(), "张伟");
}

} // namespace
