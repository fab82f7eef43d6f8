// Timetables and electives on the simulated server: who may read and change what, the timetable
// newest first with its uploaded picture, and a pupil's set of electives replaced as a whole, a
// newly chosen full course refusing the whole set.
#include <memory>

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

const QString kElectiveRoot = QStringLiteral("brell_spring/");
const QString kPupilElectivesPath = QStringLiteral("brell_spring/rest/elective");
const QString kTeacherElectivesPath = QStringLiteral("brell_spring/rest/elective/teacher");
const QString kChosenPath = QStringLiteral("brell_spring/rest/elective/student/choosed");
const QString kChoicePath = QStringLiteral("brell_spring/rest/elective/student");
const QString kCurriculumPath = QStringLiteral("brell_spring/rest/curriculum");
const QString kOtherParentAccount = QStringLiteral("13800000008"); // parent of 4004 in kClassA1
// The choice test sends 8205 before 8203, and later 8204 before 8203, so an answer sorted by
// rising id would not match. Keep the ids sent out of rising order if these values change, or the
// test no longer shows that the sent order is kept.
constexpr qint64 kChoirCourse = 8202;                              // 30 places, three pupils
constexpr qint64 kGoCourse = 8203;                                 // 20 places
constexpr qint64 kScienceCourse = 8204;                            // 2 places, full
constexpr qint64 kFootballCourse = 8205;                           // 25 places, nobody yet
constexpr qint64 kOtherPupil = 4004;                               // holds the choir and science

// Encodes a picture of one colour in memory; the buffer writes straight into the returned array.
// The upload test compares these encoded bytes, not pixels, so the sent array has to be kept for
// the comparison rather than the picture encoded anew from what was served.
QByteArray electiveJpeg(const QColor &color)
{
    QImage image(QSize(60, 40), QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Gives the message only when the status is 400 or above and the body says success false. A
// missing success field defaults to true and yields an empty string, so an error answer of another
// shape fails a comparison with an expected text instead of passing on its status alone.
QString refusalOf(const SimClient::Answer &answer)
{
    const QJsonObject body = answer.json().object();
    return answer.status >= 400 && !body.value("success").toBool(true) ? body.value("message").toString()
                                                                       : QString();
}

// The query for one filter plus the first page, counted from 0, of up to 100 rows. The tests take
// the size of the answer as the size of the whole list, which holds only while the seeded lists
// stay within 100 entries.
sim::SimFields paged(const char *name, qint64 value)
{
    return {{QString::fromLatin1(name), QString::number(value)}, {"page", "0"}, {"rows", "100"}};
}

class SimElectiveRoutesTest : public support::SimServerFixture
{
protected:
    // Each call makes a client of its own, so a test can keep a parent and a teacher signed in
    // side by side. The check is EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failed sign-in the client is still returned and the test runs on.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty()) << account.toStdString();
        return client;
    }
    // Sends the whole set the pupil should have afterwards, not a change to it. The server's
    // answer is returned unchecked, since callers expect refusals as well as successes.
    static SimClient::Answer choose(SimClient &client, qint64 studentId, const QList<qint64> &electives)
    {
        sim::SimFields form{{"studentId", QString::number(studentId)}};
        // The field is repeated once for each id, in list order: {8205, 8203} sends
        // electiveId=8205 and then electiveId=8203. An empty list leaves studentId alone in the
        // form, which is how a set is cleared.
        for (const qint64 id : electives)
            form << qMakePair(QStringLiteral("electiveId"), QString::number(id));
        return client.send("POST", kChoicePath, {}, form);
    }
    // The ids stay in the order of the answer, so comparing with a QList checks order as well as
    // content. An answer that is not an array also reads as no ids.
    static QList<qint64> chosen(SimClient &client, qint64 studentId)
    {
        QList<qint64> ids;
        for (const QJsonValue &entry :
             client.send("GET", kChosenPath, paged("studentId", studentId)).json().array())
            ids << entry.toObject().value("electiveId").toInteger();
        return ids;
    }
    // Looks the course up in the pupil's own list, because the choosed flag is told per pupil. A
    // course not listed gives an empty object, whose fields then read as the defaults passed to
    // toInteger or toBool.
    static QJsonObject electiveIn(SimClient &client, qint64 studentId, qint64 electiveId)
    {
        for (const QJsonValue &entry :
             client.send("GET", kPupilElectivesPath, paged("studentId", studentId)).json().array())
            if (entry.toObject().value("id").toInteger() == electiveId)
                return entry.toObject();
        return {};
    }
    // Posts the timetable form as multipart data and waits for the answer. An empty jpeg leaves
    // the picture part out altogether rather than sending an empty one; the test uses this for the
    // upload that must be refused with 400.
    static SimClient::Answer upload(SimClient &client, qint64 classId, const QByteArray &jpeg)
    {
        auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        // Holds the body by reference, so it may be called only before the body is moved into
        // startMultipart at the end.
        const auto text = [&body](const QString &name, const QByteArray &value) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value);
            body->append(part);
        };
        text("classesId", QByteArray::number(classId));
        text("description", "");
        text("type", "0");
        text("defaultc", "0");
        if (!jpeg.isEmpty()) {
            QHttpPart picture;
            // The file name ends in .png although the declared type and the bytes are JPEG; the
            // stored picture is later fetched under a .jpg name.
            picture.setHeader(QNetworkRequest::ContentDispositionHeader,
                              QStringLiteral("form-data; name=\"picture\"; filename=\"0.png\""));
            picture.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
            picture.setBody(jpeg);
            body->append(picture);
        }
        return SimClient::finish(client.startMultipart(kCurriculumPath, std::move(body)));
    }
};

// One request by one account and what it should get. The refusal text is compared only for status
// 403 and the number of entries only for other statuses, so the field that does not apply is just
// a filler.
struct ElectiveAccessCase
{
    const char *scenario;
    QString account;
    QString path;
    sim::SimFields query;
    int status;
    QString refusal;
    int entries; // of an answer of 200
};

// WithParamInterface adds only the parameter. The base fixture is already a gtest Test, and
// TestWithParam would bring in a second one.
class SimElectiveAccessTest : public SimElectiveRoutesTest,
                              public ::testing::WithParamInterface<ElectiveAccessCase>
{
};

// Each list answers only whom it concerns: a pupil's electives and choices that pupil's parent, a
// teacher's electives that teacher, a class's timetable the class's teachers and parents, a course's
// pupils the course's school.
TEST_P(SimElectiveAccessTest, AnswersOnlyWhomItConcerns)
{
    const ElectiveAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("GET", c.path, c.query);
    // Stops here on a wrong status, since the status decides below whether the body is read as a
    // refusal or as a list.
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    if (c.status == 403)
        EXPECT_EQ(refusalOf(answer), c.refusal);
    else
        EXPECT_EQ(answer.json().array().size(), c.entries);
}

// No name generator is given, so gtest numbers the cases by position and a row inserted in the
// middle renames those after it. Pupil id 0 is the special row: a teacher gets an empty list with
// 200, while the same teacher asking for a real pupil's choices gets 403.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SimElectiveAccessTest,
    ::testing::Values(
        ElectiveAccessCase{"own child's electives, the school's four on offer",
                           kParentAccount,
                           kPupilElectivesPath,
                           paged("studentId", kStudentA1),
                           200,
                           {},
                           4},
        ElectiveAccessCase{"another parent's child", kParentAccount, kPupilElectivesPath,
                           paged("studentId", kOtherPupil), 403, "只能查看自己孩子的选课", 0},
        ElectiveAccessCase{"a teacher asks a pupil's electives", kTeacherAccount, kPupilElectivesPath,
                           paged("studentId", kStudentA1), 403, "只能查看自己孩子的选课", 0},
        ElectiveAccessCase{"the teacher's own two electives",
                           kTeacherAccount,
                           kTeacherElectivesPath,
                           paged("teacherId", kTeacherAtSchoolA),
                           200,
                           {},
                           2},
        ElectiveAccessCase{"another teacher's electives", kSubjectTeacherAccount, kTeacherElectivesPath,
                           paged("teacherId", kTeacherAtSchoolA), 403, "只能查看自己任教的选修课", 0},
        ElectiveAccessCase{"a parent asks a teacher's electives", kParentAccount, kTeacherElectivesPath,
                           paged("teacherId", kTeacherAtSchoolA), 403, "只能查看自己任教的选修课", 0},
        ElectiveAccessCase{"nobody's choices (a teacher's pupil id 0)",
                           kTeacherAccount,
                           kChosenPath,
                           paged("studentId", 0),
                           200,
                           {},
                           0},
        ElectiveAccessCase{
            "own child's choices", kParentAccount, kChosenPath, paged("studentId", kStudentA1), 200, {}, 1},
        ElectiveAccessCase{"a teacher asks a pupil's choices", kTeacherAccount, kChosenPath,
                           paged("studentId", kStudentA1), 403, "只能查看自己孩子的选课", 0},
        ElectiveAccessCase{"a course's pupils at its school",
                           kParentAccount,
                           kChoicePath,
                           paged("electiveId", kChoirCourse),
                           200,
                           {},
                           3},
        ElectiveAccessCase{"a course of another school", kSchoolBTeacherAccount, kChoicePath,
                           paged("electiveId", kChoirCourse), 403, "没有这门选修课", 0},
        ElectiveAccessCase{"the teacher's class's timetable",
                           kTeacherAccount,
                           kCurriculumPath,
                           paged("classesId", kClassA1),
                           200,
                           {},
                           2},
        ElectiveAccessCase{"the child's class's timetable",
                           kParentAccount,
                           kCurriculumPath,
                           paged("classesId", kClassA2),
                           200,
                           {},
                           2},
        ElectiveAccessCase{"another school's class's timetable", kSchoolBTeacherAccount, kCurriculumPath,
                           paged("classesId", kClassA1), 403, "不是您的班级", 0}));

// A parent's submission replaces the pupil's whole set in the order sent and moves the counts; a
// newly chosen full course refuses everything (the set and the counts stay), while a full course the
// pupil already holds may be kept; no id clears the set.
TEST_F(SimElectiveRoutesTest, ChoiceReplacesTheWholeSetAndRefusesAFullNewCourse)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    // The later counts are worked out from this starting set, so the test stops if the seed
    // differs.
    ASSERT_EQ(chosen(*parent, kStudentA1), (QList<qint64>{kChoirCourse}));
    const QJsonObject choir = electiveIn(*parent, kStudentA1, kChoirCourse);
    EXPECT_EQ(choir.value("choosedCount").toInteger(), 3);
    EXPECT_EQ(choir.value("num").toInteger(), 30);
    EXPECT_TRUE(choir.value("choosed").toBool());
    // The default of true makes a missing course or a missing flag fail; only an explicit false
    // passes.
    EXPECT_FALSE(electiveIn(*parent, kStudentA1, kGoCourse).value("choosed").toBool(true));

    // The course with free places comes first and the full one second. A server that stored ids
    // one by one before meeting the full course would leave football chosen with a count of 1; the
    // checks below want the choir alone and football at 0.
    const SimClient::Answer full = choose(*parent, kStudentA1, {kFootballCourse, kScienceCourse});
    EXPECT_EQ(full.status, 403);
    EXPECT_EQ(refusalOf(full), QStringLiteral("科学小实验人数已满"));
    EXPECT_EQ(chosen(*parent, kStudentA1), (QList<qint64>{kChoirCourse}));
    EXPECT_EQ(electiveIn(*parent, kStudentA1, kFootballCourse).value("choosedCount").toInteger(), 0);

    const SimClient::Answer replaced = choose(*parent, kStudentA1, {kFootballCourse, kGoCourse});
    EXPECT_EQ(replaced.status, 200);
    EXPECT_TRUE(replaced.json().object().value("success").toBool());
    EXPECT_EQ(chosen(*parent, kStudentA1), (QList<qint64>{kFootballCourse, kGoCourse}));
    // The choir's three pupils included this one, so leaving takes the count from 3 to 2. The Go
    // course gains the pupil and stands at 3.
    EXPECT_EQ(electiveIn(*parent, kStudentA1, kChoirCourse).value("choosedCount").toInteger(), 2);
    EXPECT_EQ(electiveIn(*parent, kStudentA1, kGoCourse).value("choosedCount").toInteger(), 3);

    EXPECT_EQ(choose(*parent, kStudentA1, {}).status, 200);
    EXPECT_TRUE(chosen(*parent, kStudentA1).isEmpty());
    // Two different refusals: a pupil who is not this parent's child is 403, while the own child
    // with a course of another school is 400.
    EXPECT_EQ(choose(*parent, kOtherPupil, {kFootballCourse}).status, 403);
    EXPECT_EQ(choose(*parent, kStudentA1, {8206}).status, 400); // another school's course

    std::unique_ptr<SimClient> other = signedIn(kOtherParentAccount);
    // Science has both of its places taken, one by this pupil. Counting the pupil as a new entrant
    // would refuse the set, so this passes only if courses already held are exempt from the full
    // check.
    EXPECT_EQ(choose(*other, kOtherPupil, {kScienceCourse, kGoCourse}).status, 200);
    EXPECT_EQ(chosen(*other, kOtherPupil), (QList<qint64>{kScienceCourse, kGoCourse}));
}

// A teacher of the class adds a timetable picture: it becomes the first record, stamped with the
// server's time, and its picture is served back as sent; a parent, a teacher of another class and an
// upload without a picture are refused and add nothing.
TEST_F(SimElectiveRoutesTest, TimetableUploadBecomesTheFirstRecord)
{
    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    const QJsonArray before =
        teacher->send("GET", kCurriculumPath, paged("classesId", kClassA1)).json().array();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before.at(0).toObject().value("id").toInteger(), 7101);

    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    EXPECT_EQ(refusalOf(upload(*parent, kClassA1, electiveJpeg(Qt::red))),
              QStringLiteral("只有本班老师可以上传课程表"));
    std::unique_ptr<SimClient> stranger = signedIn(kSubjectTeacherAccount); // teaches only kClassA1
    EXPECT_EQ(upload(*stranger, kClassA2, electiveJpeg(Qt::red)).status, 403);
    // The sender is the class's own teacher, so the 400 is about the absent picture and not about
    // who is asking.
    EXPECT_EQ(upload(*teacher, kClassA1, QByteArray()).status, 400);

    // Blue, where the refused uploads were red, so the bytes served at the end cannot be those of
    // a refused picture.
    const QByteArray jpeg = electiveJpeg(Qt::blue);
    const SimClient::Answer added = upload(*teacher, kClassA1, jpeg);
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const QJsonArray after =
        teacher->send("GET", kCurriculumPath, paged("classesId", kClassA1)).json().array();
    // Two seeded records and the one accepted upload make three; a record left by the refused
    // parent or by the upload without a picture would show as a fourth.
    ASSERT_EQ(after.size(), 3);
    const QJsonObject first = after.at(0).toObject();
    EXPECT_EQ(first.value("id"), added.json().object().value("id"));
    EXPECT_EQ(first.value("classesId").toInteger(), kClassA1);
    // The address is built from the school and the new record's id. The body must equal the sent
    // bytes exactly, so a server that encoded the picture again would fail.
    const SimClient::Answer picture = teacher->send(
        "GET",
        kElectiveRoot +
            QStringLiteral("file/%1/curriculum/%2.jpg").arg(kSchoolA).arg(first.value("id").toInteger()));
    EXPECT_EQ(picture.body, jpeg);
    // The refused stranger aimed at the other class, which the count of three above does not
    // cover, so that class's list is checked here for its two records.
    EXPECT_EQ(parent->send("GET", kCurriculumPath, paged("classesId", kClassA2)).json().array().size(), 2);
}

} // namespace
