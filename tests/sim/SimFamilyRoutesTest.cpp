// Families on the simulated server: a parent's children and their links, a child's parents and
// relations, the child's photo and record, and who may read or change which of them.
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
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

// Ends with a slash, so the paths appended to it must not begin with one.
const QString kRoot = QStringLiteral("brell_spring/");
const QString kSecondParent = QStringLiteral("13800000008"); // parent 3004, child 4004 in kClassA1
// The refusal cases further down write these two ids as the literals 3004 and 4004 inside their
// paths. If the seed's ids change, both places have to follow.
constexpr qint64 kSecondParentId = 3004;
constexpr qint64 kSimFamilyRoutesOtherPupil = 4004;

// Gives the server's message only when the status is an error and the body says "success": false.
// The default of true makes a body without that field, or one that is no JSON object, count as no
// refusal; the empty string returned then fails the comparison with an expected message.
QString refusal(const SimClient::Answer &answer)
{
    const QJsonObject body = answer.json().object();
    if (answer.status < 400 || body.value("success").toBool(true))
        return QString();
    return body.value("message").toString();
}

// Needs both the status 200 and an explicit "success": true. A missing field reads as false here,
// the opposite default to refusal(), so an unclear answer passes neither as accepted nor as
// refused.
bool accepted(const SimClient::Answer &answer)
{
    return answer.status == 200 && answer.json().object().value("success").toBool();
}

// Encodes a plain one-colour picture in memory. The buffer writes straight into "bytes" and has to
// be open for writing before the image is saved to it. Callers compare the result byte for byte
// with what the server delivers, so they keep the returned array instead of encoding again.
QByteArray jpegOf(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Shared steps for the family tests. Each signed-in client stands for one person, so a test can
// change a link as one person and look at the result as another, while simServer() gives direct
// access to the stored records.
class SimFamilyRoutesTest : public support::SimServerFixture
{
protected:
    // A failed sign-in is reported with the account's name, but does not stop the test, because an
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<SimClient> signedIn(const QString &account, int identity = 0)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword, identity).isEmpty()) << account.toStdString();
        return client;
    }
    // No parent is named in the request: the list depends on whose session the client holds. A
    // refusal has an object for its body, which reads as an empty array here.
    QJsonArray children(SimClient &client)
    {
        return client.send("GET", kRoot + "rest/student/all", {{"page", "0"}, {"rows", "100"}})
            .json()
            .array();
    }
    // Lists the parents linked to a child, including those whose link still waits for approval, as
    // seen by the client's account. Only the first 20 are asked for.
    QJsonArray parentsOf(SimClient &client, qint64 studentId)
    {
        return client
            .send("GET", kRoot + "rest/parents",
                  {{"studentId", QString::number(studentId)}, {"page", "0"}, {"rows", "20"}})
            .json()
            .array();
    }
    // Sends the picture as a multipart PUT with a single part named "image". The part's declared
    // type is image/jpeg even though its file name ends in .png, and the bytes are passed on
    // unchecked, so a test can also send something that is no picture. Ownership of the body moves
    // into startMultipart, so it must not be used after that call.
    SimClient::Answer uploadPhoto(SimClient &client, qint64 studentId, const QByteArray &jpeg)
    {
        auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"image\"; filename=\"0.png\""));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        part.setBody(jpeg);
        body->append(part);
        return SimClient::finish(client.startMultipart(
            kRoot + QStringLiteral("rest/student/%1/image").arg(studentId), std::move(body), "PUT"));
    }
    // Finds a record by id whatever its place in the list. With no match it returns an empty
    // object, whose fields all read as defaults. Callers that expect "audit" to be false therefore
    // read it with toBool(true), so that a missing record fails the check instead of passing for
    // an unapproved one.
    static QJsonObject withId(const QJsonArray &records, qint64 id)
    {
        for (const QJsonValue &record : records)
            if (record.toObject().value("id").toInteger() == id)
                return record.toObject();
        return {};
    }
};

// A parent's children carry their school, class and whether a teacher approved the link; a link the
// parent made waits ("audit" false) until the class's teacher approves it, and then reads approved.
TEST_F(SimFamilyRoutesTest, ChildrenShowTheirLinkUntilApproved)
{
    auto parent = signedIn(kParentAccount);
    const QJsonArray own = children(*parent);
    ASSERT_EQ(own.size(), 2);
    const QJsonObject first = withId(own, kStudentA1);
    EXPECT_TRUE(first.value("audit").toBool());
    EXPECT_EQ(first.value("schoolId").toInteger(), kSchoolA);
    EXPECT_EQ(first.value("classesName").toString(), "一年级(1)班");
    EXPECT_EQ(first.value("schoolName").toString(), "青川市实验小学");

    // This account asks for a pupil it is not yet linked to. The path names the parent and the
    // form names the pupil, along with the pupil's name, school and class.
    auto newcomer = signedIn(kNoSchoolRoleAccount);
    ASSERT_TRUE(accepted(
        newcomer->send("POST", kRoot + QStringLiteral("rest/studentParents/%1").arg(kNoSchoolRoleParent), {},
                       {{"studentName", kUnlinkedStudentName},
                        {"schoolId", "101"},
                        {"classesId", "1011"},
                        {"studentId", QString::number(kUnlinkedStudent)}})));
    // The default of true matters: if the child were missing from the list, the value would read
    // as true and the check would fail. It thus proves both that the child is listed and that the
    // link is still waiting.
    EXPECT_FALSE(withId(children(*newcomer), kUnlinkedStudent).value("audit").toBool(true));

    auto teacher = signedIn(kSubjectTeacherAccount);
    const QJsonObject waiting = withId(parentsOf(*teacher, kUnlinkedStudent), kNoSchoolRoleParent);
    EXPECT_FALSE(waiting.value("audit").toBool(true));
    EXPECT_EQ(waiting.value("mobile").toString(), kNoSchoolRoleAccount);
    // The approval is carried by the path alone, parent id first and child id second.
    ASSERT_TRUE(accepted(teacher->send(
        "PUT",
        kRoot + QStringLiteral("rest/studentParents/%1/%2").arg(kNoSchoolRoleParent).arg(kUnlinkedStudent),
        {}, {{"xx", "xx"}})));
    // Here the default is false, so a record missing from either list fails. The parent's and the
    // teacher's view must both show the approval, without anyone signing in again.
    EXPECT_TRUE(withId(children(*newcomer), kUnlinkedStudent).value("audit").toBool());
    EXPECT_TRUE(withId(parentsOf(*teacher, kUnlinkedStudent), kNoSchoolRoleParent).value("audit").toBool());
}

// One request that must be refused. The path is relative to kRoot, and "refusal" is the exact
// message expected; the status is not part of the case because each one expects 403.
struct AccessCase
{
    const char *scenario;
    QString account;
    QByteArray method;
    QString path;
    sim::SimFields query;
    sim::SimFields form;
    QString refusal;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// without it the parameter would be printed as raw bytes.
void PrintTo(const AccessCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class SimFamilyAccessTest : public SimFamilyRoutesTest, public ::testing::WithParamInterface<AccessCase>
{
};

// What belongs to another family or to the class's teacher is refused with a message, and the data
// stays as it was: a parent touching another parent's child or relation, a parent approving or adding
// parents, a teacher of another class, a teacher reading a parent's own list.
TEST_P(SimFamilyAccessTest, RefusedAndNothingChanges)
{
    const AccessCase &c = GetParam();
    // The four record lists a wrongly accepted request could touch are kept as JSON text, read
    // directly from the server's data. The snapshot is taken before the sign-in, so signing in
    // must not change these lists either. The order of the records counts as well, since text is
    // compared.
    const QByteArray before = QJsonDocument(simServer().data().value("parents").toArray()).toJson() +
                              QJsonDocument(simServer().data().value("students").toArray()).toJson() +
                              QJsonDocument(simServer().data().value("studentRelations").toArray()).toJson() +
                              QJsonDocument(simServer().data().value("joinRequests").toArray()).toJson();
    auto client = signedIn(c.account);
    const SimClient::Answer answer = client->send(c.method, kRoot + c.path, c.query, c.form);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(refusal(answer), c.refusal);
    const QByteArray after = QJsonDocument(simServer().data().value("parents").toArray()).toJson() +
                             QJsonDocument(simServer().data().value("students").toArray()).toJson() +
                             QJsonDocument(simServer().data().value("studentRelations").toArray()).toJson() +
                             QJsonDocument(simServer().data().value("joinRequests").toArray()).toJson();
    EXPECT_EQ(after, before);
}

// In these paths a pair of ids is the parent followed by the child, and "update" adds the relation
// code as a third number. Leaving a child gives only the child's id, because the parent is the one
// signed in. The scenario becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SimFamilyAccessTest,
    ::testing::Values(
        AccessCase{"otherChildsRelation",
                   kParentAccount,
                   "GET",
                   "rest/studentParents/relation/4004",
                   {},
                   {},
                   "不是您的孩子"},
        AccessCase{"otherChildsRecord",
                   kParentAccount,
                   "PUT",
                   "rest/student/modify/4004",
                   {},
                   {{"gender", "1"}, {"birthday", ""}},
                   "不是您的孩子"},
        AccessCase{"otherParentsRelation",
                   kParentAccount,
                   "PUT",
                   "rest/studentParents/update/3004/4004/2",
                   {},
                   {{"xx", "xx"}},
                   "只能设置自己和孩子的关系"},
        AccessCase{"forgedApproval",
                   kParentAccount,
                   "PUT",
                   "rest/studentParents/3004/4005",
                   {},
                   {{"xx", "xx"}},
                   "只有本班教师可以审核"},
        AccessCase{"parentAddsParent",
                   kParentAccount,
                   "POST",
                   "rest/studentParents/add",
                   {},
                   {{"studentId", "4001"}, {"name", "李四"}, {"mobile", "13900000009"}, {"type", "2"}},
                   "只有本班教师可以管理家长"},
        AccessCase{"parentListsParentsOfAnotherClass",
                   kParentAccount,
                   "GET",
                   "rest/parents",
                   {{"studentId", "4003"}, {"page", "0"}, {"rows", "20"}},
                   {},
                   "不是您的班级"},
        AccessCase{"otherClassTeacher",
                   QStringLiteral("13800000007"),
                   "GET",
                   "rest/parents/byMobile",
                   {{"mobile", "13800000008"}, {"studentId", "4004"}},
                   {},
                   "只有本班教师可以管理家长"},
        AccessCase{"otherClassRemoval",
                   QStringLiteral("13800000007"),
                   "DELETE",
                   "rest/studentParents/3004/4004",
                   {},
                   {},
                   "只有本班教师可以审核"},
        AccessCase{"teacherReadsParentsList",
                   kSubjectTeacherAccount,
                   "GET",
                   "rest/student/all",
                   {{"page", "0"}, {"rows", "100"}},
                   {},
                   "只有家长可以查看孩子"},
        AccessCase{
            "leaveOtherChild", kParentAccount, "DELETE", "rest/studentParents/4004", {}, {}, "不是您的孩子"}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The known number is tried both with and without the id because the two requests must end alike:
// no account added and one link made. Only the new number may raise the count of accounts.
struct AddCase
{
    const char *scenario;
    QString mobile;
    bool sendFoundId;  // "parentsId" as the app sends it after a look-up that found the account
    int accountsAdded; // parent accounts the addition makes
};

void PrintTo(const AddCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class SimAddParentTest : public SimFamilyRoutesTest, public ::testing::WithParamInterface<AddCase>
{
};

// A teacher adds a parent by mobile: a known number links the existing account (with or without its
// id), never a second one; a new number gets one account. The link is approved at once with the
// relation given; adding the same parent again is refused.
TEST_P(SimAddParentTest, KnownMobileIsLinkedNotCreatedAgain)
{
    const AddCase &c = GetParam();
    auto teacher = signedIn(kSubjectTeacherAccount);
    // Taken before the addition, so the later check counts exactly the accounts this request
    // makes.
    const qsizetype accountsBefore = simServer().data().records("parents").size();
    // The look-up runs in every case, but its result is used only where the id is to be sent.
    const QJsonArray found = teacher
                                 ->send("GET", kRoot + "rest/parents/byMobile",
                                        {{"mobile", c.mobile}, {"studentId", QString::number(kStudentA1)}})
                                 .json()
                                 .array();
    sim::SimFields form{
        {"studentId", QString::number(kStudentA1)}, {"name", "周敏"}, {"mobile", c.mobile}, {"type", "2"}};
    if (c.sendFoundId) {
        // Without this stop an empty result would read as id 0, and the addition would be sent
        // with a wrong "parentsId".
        ASSERT_EQ(found.size(), 1);
        // The found parent's relation to another child is offered.
        EXPECT_EQ(found.first().toObject().value("typeName").toString(), "爸爸");
        form.append({"parentsId", QString::number(found.first().toObject().value("id").toInteger())});
    }
    ASSERT_TRUE(accepted(teacher->send("POST", kRoot + "rest/studentParents/add", {}, form)));
    EXPECT_EQ(simServer().data().records("parents").size(), accountsBefore + c.accountsAdded);
    // An account's username is its mobile number. Exactly one match shows that no second account
    // was made for a known number and that a new number did get its own. It also guards the call
    // to first() below, which must not be made on an empty list.
    const QList<QJsonObject> accounts = simServer().data().recordsWhere("parents", "username", c.mobile);
    ASSERT_EQ(accounts.size(), 1);
    const QJsonObject linked =
        withId(parentsOf(*teacher, kStudentA1), accounts.first().value("id").toInteger());
    EXPECT_TRUE(linked.value("audit").toBool());
    // Type 2 reads back as "妈妈". For the known number the look-up offered "爸爸" from another child,
    // so the relation belongs to the single link and not to the parent's account.
    EXPECT_EQ(linked.value("typeName").toString(), "妈妈");
    // The identical form is sent again. For the new number this second attempt meets the account
    // that the first one created.
    EXPECT_EQ(refusal(teacher->send("POST", kRoot + "rest/studentParents/add", {}, form)),
              "该家长已是此学生的家长");
}

// The last number of each row is the expected rise in parent accounts: 0 for the known number, 1
// for the new one.
INSTANTIATE_TEST_SUITE_P(Adds, SimAddParentTest,
                         ::testing::Values(AddCase{"knownWithId", kSecondParent, true, 0},
                                           AddCase{"knownWithoutId", kSecondParent, false, 0},
                                           AddCase{"newNumber", QStringLiteral("13900000009"), false, 1}),
                         [](const auto &info) { return std::string(info.param.scenario); });

// A new photo is stored and served at the child's file address, and the record gets a new
// "updateTime" from the server's clock, so the app fetches it anew; a picture that is no JPEG is
// refused and the drawn photo stays.
TEST_F(SimFamilyRoutesTest, UploadedPhotoIsServedWithANewTime)
{
    auto parent = signedIn(kParentAccount);
    // This client never signs in, so the photo address has to answer without a session.
    SimClient files(baseUrl());
    const QString photo = kRoot + QStringLiteral("file/%1/student/%2.jpg").arg(kSchoolA).arg(kStudentA1);
    const SimClient::Answer drawn = files.send("GET", photo);
    ASSERT_EQ(drawn.status, 200);
    // The same pupil under another school's id is not found: the school in the address has to
    // match.
    EXPECT_EQ(
        files.send("GET", kRoot + QStringLiteral("file/%1/student/%2.jpg").arg(kSchoolB).arg(kStudentA1))
            .status,
        404);

    // The refused upload must leave the stored picture untouched, so the photo is fetched again
    // and compared with the first one byte for byte.
    EXPECT_EQ(uploadPhoto(*parent, kStudentA1, "not a picture").status, 400);
    EXPECT_EQ(files.send("GET", photo).body, drawn.body);

    // The time moves on before the upload, so an "updateTime" left from an earlier moment cannot
    // pass for the new one. The clock is read only after the upload and still compared exactly,
    // which works as long as it stands still between calls to advance().
    advance(60'000);
    const QByteArray jpeg = jpegOf(QSize(200, 150), Qt::red);
    const SimClient::Answer answer = uploadPhoto(*parent, kStudentA1, jpeg);
    ASSERT_TRUE(accepted(answer));
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    EXPECT_EQ(answer.json().object().value("updateTime").toInteger(), now);
    EXPECT_EQ(withId(children(*parent), kStudentA1).value("updateTime").toInteger(), now);
    // The served bytes equal the uploaded ones, so the picture must be stored as it came and not
    // encoded again.
    EXPECT_EQ(files.send("GET", photo).body, jpeg);

    // The stranger sends a valid JPEG, so the refusal can only concern the child and not the
    // picture. The last fetch shows that the parent's photo is still there.
    auto stranger = signedIn(kSecondParent);
    EXPECT_EQ(refusal(uploadPhoto(*stranger, kStudentA1, jpegOf(QSize(10, 10), Qt::blue))), "不是您的孩子");
    EXPECT_EQ(files.send("GET", photo).body, jpeg);
}

// The form is what the second request sends; "gender" and "birthday" are what the record must show
// afterwards. A birthday is sent as milliseconds since the epoch but read back as a date text such
// as "2016-04-18".
struct ModifyCase
{
    const char *scenario;
    sim::SimFields form;
    qint64 gender;
    QString birthday;
};

void PrintTo(const ModifyCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class SimModifyStudentTest : public SimFamilyRoutesTest, public ::testing::WithParamInterface<ModifyCase>
{
};

// A record change sends both fields and changes the given one only; the empty one keeps its value.
TEST_P(SimModifyStudentTest, ChangesTheGivenFieldOnly)
{
    const ModifyCase &c = GetParam();
    auto parent = signedIn(kParentAccount);
    // The first request gives both fields a known value, so the second has something to keep.
    // QDateTime without a zone means local time, hence the server has to turn the milliseconds
    // back into a date in the same zone.
    const sim::SimFields start{
        {"gender", "0"},
        {"birthday", QString::number(QDateTime(QDate(2016, 4, 18), QTime(10, 0)).toMSecsSinceEpoch())}};
    ASSERT_TRUE(accepted(parent->send("PUT", kRoot + "rest/student/modify/4001", {}, start)));
    ASSERT_TRUE(accepted(parent->send("PUT", kRoot + "rest/student/modify/4001", {}, c.form)));
    const QJsonObject child = withId(children(*parent), kStudentA1);
    EXPECT_EQ(child.value("gender").toInteger(), c.gender);
    EXPECT_EQ(child.value("birthday").toString(), c.birthday);
}

// "genderOnly" turns 0 into 1 and keeps 2016-04-18; "birthdayOnly" keeps 0 and moves the date. Its
// time is midnight, the edge of the day: at eight hours ahead of UTC that moment is 16:00 on 30
// November in UTC, so a conversion in UTC would give the wrong day.
INSTANTIATE_TEST_SUITE_P(
    Changes, SimModifyStudentTest,
    ::testing::Values(ModifyCase{"genderOnly", {{"gender", "1"}, {"birthday", ""}}, 1, "2016-04-18"},
                      ModifyCase{
                          "birthdayOnly",
                          {{"gender", ""},
                           {"birthday",
                            QString::number(QDateTime(QDate(2015, 12, 1), QTime(0, 0)).toMSecsSinceEpoch())}},
                          0,
                          "2015-12-01"}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The parent sets their own relation and reads it back; a code outside 1 to 5 is refused.
TEST_F(SimFamilyRoutesTest, OwnRelationIsSetAndRead)
{
    auto parent = signedIn(kParentAccount);
    const QString relation = kRoot + "rest/studentParents/relation/4001";
    EXPECT_EQ(parent->send("GET", relation).json().object().value("typeName").toString(), "爸爸");
    // The last number in the path is the relation code: 3 turns the "爸爸" read before into "爷爷".
    ASSERT_TRUE(accepted(
        parent->send("PUT", kRoot + QStringLiteral("rest/studentParents/update/%1/4001/3").arg(kParent), {},
                     {{"xx", "xx"}})));
    EXPECT_EQ(parent->send("GET", relation).json().object().value("typeName").toString(), "爷爷");
    // 6 is the first code past the upper end of the range. The read after it must still give "爷爷",
    // which shows that the refused change was not stored.
    EXPECT_EQ(parent
                  ->send("PUT", kRoot + QStringLiteral("rest/studentParents/update/%1/4001/6").arg(kParent),
                         {}, {{"xx", "xx"}})
                  .status,
              400);
    EXPECT_EQ(parent->send("GET", relation).json().object().value("typeName").toString(), "爷爷");
}

// A parent who leaves a child no longer lists it nor signs in with it; a teacher's removal of an
// approved parent ends that parent's link the same way.
TEST_F(SimFamilyRoutesTest, RemovedLinksLeaveListsAndIdentities)
{
    auto parent = signedIn(kParentAccount);
    // Only the child is named, so the link removed is that of the signed-in parent. Of the two
    // children, kStudentA1 must remain.
    ASSERT_TRUE(accepted(parent->send("DELETE", kRoot + "rest/studentParents/4002")));
    const QJsonArray left = children(*parent);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().toObject().value("id").toInteger(), kStudentA1);
    // A new sign-in is needed here because the children offered as identities are part of the
    // sign-in answer; the earlier session's answer was given before the link was removed.
    const QJsonObject again = SimClient(baseUrl()).signIn(kParentAccount, kPassword);
    ASSERT_EQ(again.value("student").toArray().size(), 1);

    auto teacher = signedIn(kSubjectTeacherAccount);
    // A teacher's removal names the parent as well as the child, unlike a parent's own leaving.
    ASSERT_TRUE(accepted(teacher->send("DELETE", kRoot + QStringLiteral("rest/studentParents/%1/%2")
                                                             .arg(kSecondParentId)
                                                             .arg(kSimFamilyRoutesOtherPupil))));
    // The ended link is checked from both ends: the child's list of parents as the teacher sees
    // it, and then the parent's own list of children.
    EXPECT_TRUE(withId(parentsOf(*teacher, kSimFamilyRoutesOtherPupil), kSecondParentId).isEmpty());
    auto second = signedIn(kSecondParent);
    EXPECT_TRUE(withId(children(*second), kSimFamilyRoutesOtherPupil).isEmpty());
}

} // namespace
