// The courses of a class, publishing homework and activities and handing in work on the simulated
// server: who may see and send what, how strictly a post is read, what is stored and served back.
#include <QBuffer>
#include <QDateTime>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "routes/SimHomeworkRoutes.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;
using namespace sim_multipart;

// Sends course queries and multipart posts to the simulated server and checks the status, the
// message, the stored records and the pictures served back. Two builders assemble a well-formed
// homework post and a well-formed submission, and the malformed bodies are made from the first by
// changing one part of it. Parameterised suites run one body over tables of sessions or posts,
// counting the stored records before and after, so that a refusal is also seen to store nothing.
// The longer tests follow a single picture from the post to its address.
const QString kHomework = QStringLiteral("brell_spring/rest/homework");
const QString kUpload = QStringLiteral("brell_spring/rest/homeworkUpload");
// Lists the courses of a class whoever teaches them; the path below narrows the list to those of
// the signed-in teacher.
const QString kCourses = QStringLiteral("brell_spring/rest/classesTeacher");
const QString kTeacherCourses = QStringLiteral("brell_spring/rest/classesTeacher/teacher");

// Builds a post the server accepts when class, type and course fit together. The order of the
// parts matters to the tests: the description is at index 1 and the image part is last, and
// callers replace or clear them by position.
QList<Part> homeworkPost(qint64 classId, const QString &type, const QString &courseId)
{
    QList<Part> parts{field("classesId", QString::number(classId)), field("description", "抄写生字"),
                      field("type", type)};
    // An empty course leaves the part out, as an activity needs; a homework without the part is
    // refused.
    if (!courseId.isEmpty())
        parts << field("courseId", courseId);
    return parts << typeControl() << noPicture();
}

// Takes the image parts as a list so that the caller decides between a picture and the empty part.
// Unlike a homework post it has no type or course, since the homework it names already settles
// both.
QList<Part> uploadPost(qint64 classId, qint64 studentId, qint64 homeworkId, const QList<Part> &image)
{
    return QList<Part>{field("classesId", QString::number(classId)), field("description", "已完成"),
                       field("studentId", QString::number(studentId)),
                       field("homeworkId", QString::number(homeworkId)), typeControl()} +
           image;
}

class SimHomeworkRoutesTest : public support::SimServerFixture
{
protected:
    // Hands the client to the caller. A failed sign-in is only recorded, since a function with a
    // return value cannot use ASSERT, and the requests that follow then fail for want of a
    // session.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Sends the parts as one multipart request and returns the server's answer, so a test can go
    // on to the store straight away.
    static SimClient::Answer post(SimClient &client, const QString &path, const QList<Part> &parts)
    {
        return SimClient::finish(client.startMultipart(path, multipart(parts)));
    }
    // Both counts come from the store and include the seeded records, so tests compare them before
    // and after a request and not with a fixed number.
    qsizetype homeworkCount() { return simServer().data().records(sim::kHomeworkCollection).size(); }
    qsizetype uploadCount() { return simServer().data().records(sim::kHomeworkUploadCollection).size(); }
};

// One course query with its expected answer. Pages count from 0, and the last field serves both
// outcomes, so a refusal is written as a list of one message.
struct CourseCase
{
    const char *scenario;
    QString account;
    QString path;
    qint64 classId;
    int page;
    int rows;
    int status;
    QStringList courses; // names in order; of a refusal: its message
};

class SimCourseListTest : public SimHomeworkRoutesTest, public ::testing::WithParamInterface<CourseCase>
{
};

// The class's courses for anyone of the class, a teacher's own for that teacher only, a page at a
// time; a class that is not the session's, or the teacher's list asked by a parent, is refused.
TEST_P(SimCourseListTest, ListsTheCoursesTheSessionMaySee)
{
    const CourseCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("GET", c.path,
                                                  {{"classesId", QString::number(c.classId)},
                                                   {"page", QString::number(c.page)},
                                                   {"rows", QString::number(c.rows)}});
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    // A refusal is an object with a message and has no entries, so it is compared here and the
    // test ends before reading an array.
    if (c.status != 200) {
        EXPECT_EQ(QStringList{answer.json().object().value("message").toString()}, c.courses);
        return;
    }
    QStringList names;
    for (const QJsonValue &entry : answer.json().array()) {
        names << entry.toObject().value("courseName").toString();
        // A teacher may have the same courses in two classes, so the names alone would not show
        // that the right class was listed.
        EXPECT_EQ(entry.toObject().value("classesId").toInteger(), c.classId);
    }
    EXPECT_EQ(names, c.courses);
}

// The teacher's two courses and the subject teacher's three together make up the five of the whole
// class, which shows that the teacher's path really filters. In the paged case page 1 with 2 rows
// skips 1 * 2 = 2 courses and returns the third and fourth of the five. The parent is accepted for
// kCourses and refused for kTeacherCourses, so the right to read depends on the path as well as
// the class.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SimCourseListTest,
    ::testing::Values(
        CourseCase{"teacher's own in her class",
                   kTeacherAccount,
                   kTeacherCourses,
                   kClassA1,
                   0,
                   100,
                   200,
                   {"数学", "音乐"}},
        CourseCase{"teacher's own in her other class",
                   kTeacherAccount,
                   kTeacherCourses,
                   kClassA2,
                   0,
                   100,
                   200,
                   {"数学", "音乐"}},
        CourseCase{"subject teacher's own",
                   kSubjectTeacherAccount,
                   kTeacherCourses,
                   kClassA1,
                   0,
                   100,
                   200,
                   {"语文", "英语", "物理"}},
        CourseCase{"the whole class",
                   kTeacherAccount,
                   kCourses,
                   kClassA1,
                   0,
                   100,
                   200,
                   {"语文", "数学", "英语", "物理", "音乐"}},
        CourseCase{"the whole class, second page of two",
                   kTeacherAccount,
                   kCourses,
                   kClassA1,
                   1,
                   2,
                   200,
                   {"英语", "物理"}},
        CourseCase{"a parent, the child's class",
                   kParentAccount,
                   kCourses,
                   kClassA2,
                   0,
                   100,
                   200,
                   {"语文", "数学", "英语", "物理", "音乐"}},
        CourseCase{"a parent asks for a teacher's list",
                   kParentAccount,
                   kTeacherCourses,
                   kClassA1,
                   0,
                   100,
                   403,
                   {"只有老师可以查看任教课程"}},
        CourseCase{"a teacher of another class",
                   kSubjectTeacherAccount,
                   kTeacherCourses,
                   kClassA2,
                   0,
                   100,
                   403,
                   {"不是您的班级"}},
        CourseCase{
            "a parent, another class", kParentAccount, kCourses, kClassB1, 0, 100, 403, {"不是您的班级"}}));

// The records name the course and its teacher, so a chooser can show and send them.
TEST_F(SimHomeworkRoutesTest, CourseRecordsCarryIdsAndTeacher)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    const QJsonArray courses =
        client->send("GET", kTeacherCourses, {{"classesId", "1011"}, {"page", "0"}, {"rows", "100"}})
            .json()
            .array();
    // Stops here if the number is wrong, because the checks below rely on the first record being
    // the mathematics course.
    ASSERT_EQ(courses.size(), 2);
    const QJsonObject math = courses.first().toObject();
    // The course's id is what a homework post sends back as "courseId", so the record must carry
    // it and not just the name to show.
    EXPECT_EQ(math.value("courseId").toInteger(), kMathCourse);
    EXPECT_EQ(math.value("teacherId").toInteger(), kTeacherAtSchoolA);
    EXPECT_EQ(math.value("teacherName").toString(), QStringLiteral("王丽"));
}

// One attempt to publish. Type and course are text because they go into the form as they stand:
// "0" is a homework and "1" an activity, and an empty course leaves the part out.
struct PublishAccessCase
{
    const char *scenario;
    QString account;
    qint64 classId;
    QString type;
    QString courseId;
    int status;
    const char *message;
};

// Keeps the posting helpers of the common fixture and adds the parameter, without a second Test
// base.
class SimPublishAccessTest : public SimHomeworkRoutesTest,
                             public ::testing::WithParamInterface<PublishAccessCase>
{
};

// Only a teacher of the class publishes; anybody else gets the refusal and nothing is stored.
TEST_P(SimPublishAccessTest, OnlyATeacherOfTheClassPublishes)
{
    const PublishAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    // Must be read before the post, as the check at the end is on the difference.
    const qsizetype before = homeworkCount();
    const SimClient::Answer answer = post(*client, kHomework, homeworkPost(c.classId, c.type, c.courseId));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    EXPECT_EQ(answer.json().object().value("success").toBool(), c.status == 200);
    EXPECT_EQ(answer.json().object().value("message").toString(), QString::fromUtf8(c.message));
    // Exactly one record is added by an accepted post and none by a refused one, so a route that
    // stored first and checked afterwards would fail here.
    EXPECT_EQ(homeworkCount(), before + (c.status == 200 ? 1 : 0));
}

// The parent's post is the same activity in the same class that is accepted from the teacher, so
// only the account can be the cause of the refusal. Both refusals give 403 with one message,
// whether the account is a teacher elsewhere or no teacher at all.
INSTANTIATE_TEST_SUITE_P(
    Publishers, SimPublishAccessTest,
    ::testing::Values(PublishAccessCase{"teacher of the class, homework", kTeacherAccount, kClassA1, "0",
                                        "502", 200, "发布成功"},
                      PublishAccessCase{"teacher of the class, activity", kTeacherAccount, kClassA1, "1", "",
                                        200, "发布成功"},
                      PublishAccessCase{"teacher of another class", kSubjectTeacherAccount, kClassA2, "0",
                                        "501", 403, "只有本班老师可以发布作业"},
                      PublishAccessCase{"parent of the class", kParentAccount, kClassA1, "1", "", 403,
                                        "只有本班老师可以发布作业"}));

// A complete body and the status it should get; the accepted forms are in the same table as the
// malformed ones. The parts are built when gtest registers the cases, before a fixture exists, so
// they cannot depend on the running server.
struct MalformedCase
{
    const char *scenario;
    QList<Part> parts;
    int status;
};

class SimPublishPartsTest : public SimHomeworkRoutesTest, public ::testing::WithParamInterface<MalformedCase>
{
};

// A post is read as the app's upload sends it: the fields, one empty "typeControl", and under "image"
// one empty part or one JPEG "0.png" of type image/jpeg; a homework names a course of the class and an
// activity none. Anything else is a bad request and stores nothing.
TEST_P(SimPublishPartsTest, ReadsThePostStrictly)
{
    const MalformedCase &c = GetParam();
    // A teacher of the class sends every body, so a refusal is about the post and not about the
    // session.
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    const qsizetype before = homeworkCount();
    const SimClient::Answer answer = post(*client, kHomework, c.parts);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    EXPECT_EQ(homeworkCount(), before + (c.status == 200 ? 1 : 0));
}

// Puts the given parts in place of the empty image part of a good post. The list may hold any
// parts, not only pictures, which is how the cases add a stray field or a file of another name.
// The defaults describe a homework of course 502.
QList<Part> withImage(const QList<Part> &image, const QString &courseId = QStringLiteral("502"),
                      const QString &type = QStringLiteral("0"))
{
    QList<Part> parts = homeworkPost(kClassA1, type, courseId);
    // Relies on homeworkPost putting the image part last; with another order this would drop some
    // other part and the cases would be refused for the wrong reason.
    parts.removeLast();
    return parts + image;
}

// Takes a good homework post and removes every part of that name, leaving the rest in order.
QList<Part> without(const QString &name)
{
    QList<Part> parts = homeworkPost(kClassA1, "0", "502");
    parts.removeIf([&](const Part &part) { return part.name == name; });
    return parts;
}

// The refused bodies differ from an accepted one in a single point, so each case tests its own
// rule. The second of the two pictures is numbered 1, for example, so the numbering is right and
// only the count is wrong. The picture that is no JPEG goes through the same helper as the
// accepted one, so the server has to look at the bytes and not only at the part's name and type.
// The third kind names no course, like a valid activity, so the type alone is at fault.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SimPublishPartsTest,
    ::testing::
        Values(MalformedCase{"as sent without a picture", homeworkPost(kClassA1, "0", "502"), 200},
               MalformedCase{"as sent with one picture", withImage({picture(jpeg(40, 30))}), 200},
               MalformedCase{"no typeControl part", without("typeControl"), 400},
               MalformedCase{
                   "typeControl with bytes",
                   withImage({{"typeControl", "file", "application/octet-stream", "x"}, noPicture()}), 400},
               MalformedCase{"no image part", without("image"), 400},
               MalformedCase{"picture numbered from 1", withImage({picture(jpeg(40, 30), 1)}), 400},
               MalformedCase{"picture of another type",
                             withImage({{"image", "0.png", "application/octet-stream", jpeg(40, 30)}}), 400},
               MalformedCase{"picture that is no JPEG", withImage({picture("not a picture")}), 400},
               MalformedCase{"two pictures", withImage({picture(jpeg(40, 30)), picture(jpeg(40, 30), 1)}),
                             400},
               MalformedCase{"an empty image part beside a picture",
                             withImage({noPicture(), picture(jpeg(40, 30))}), 400},
               MalformedCase{"a file part of another name",
                             withImage({noPicture(), {"pic", "0.png", "image/jpeg", jpeg(40, 30)}}), 400},
               MalformedCase{"a field the post does not have", withImage({field("title", "x"), noPicture()}),
                             400},
               MalformedCase{"homework without a course", without("courseId"), 400},
               MalformedCase{"homework of a course not in the class", withImage({noPicture()}, "999"), 400},
               MalformedCase{"activity with a course", withImage({noPicture()}, "502", "1"), 400},
               MalformedCase{"a third kind", withImage({noPicture()}, "", "2"), 400},
               MalformedCase{
                   "an empty text",
                   [] {
                       QList<Part> parts = homeworkPost(kClassA1, "0", "502");
                       // Index 1 is the description, by the order in homeworkPost. The part is
                       // still sent, only empty, so this differs from leaving it out.
                       parts[1].body.clear();
                       return parts;
                   }(),
                   400}));

// A URL-encoded post (no parts at all) is not what the app sends.
TEST_F(SimHomeworkRoutesTest, RefusesAPostWithoutParts)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    // The values would suit an activity, which has type 1 and no course; it is the encoding, and
    // with it the lack of "typeControl" and an image part, that is refused.
    const SimClient::Answer answer =
        client->send("POST", kHomework, {}, {{"classesId", "1011"}, {"description", "x"}, {"type", "1"}});
    EXPECT_EQ(answer.status, 400);
}

// A published homework is stamped with the server's clock, names its course and author, and its picture
// is served byte for byte under the month of its creation in the school's folder, nowhere else.
TEST_F(SimHomeworkRoutesTest, PublishedHomeworkAndItsPicture)
{
    std::unique_ptr<SimClient> client = signedIn(kTeacherAccount);
    const QByteArray bytes = jpeg(64, 48);
    QList<Part> parts = homeworkPost(kClassA1, "0", "505");
    // Replaces the empty image part, which homeworkPost puts last, with the picture.
    parts.last() = picture(bytes);
    const SimClient::Answer answer = post(*client, kHomework, parts);
    ASSERT_EQ(answer.status, 200);
    const qint64 id = answer.json().object().value("id").toInteger();
    const std::optional<QJsonObject> record = simServer().data().record(sim::kHomeworkCollection, id);
    ASSERT_TRUE(record.has_value());
    // The times can match exactly only because the server's clock does not move on between the
    // post and this check.
    EXPECT_EQ(record->value("createTime").toInteger(), simServer().nowMSecs());
    // The post sent only the id 505; the server looked up the name of the course, and took the
    // author's name from the session.
    EXPECT_EQ(record->value("courseName").toString(), QStringLiteral("音乐"));
    EXPECT_EQ(record->value("createUserName").toString(), QStringLiteral("王丽"));
    EXPECT_EQ(record->value("pic").toInt(), 1);
    EXPECT_EQ(record->value("type").toInt(), 0);

    // The month comes from the server's clock and not from the machine running the test, since the
    // two may differ.
    const QString month = simServer().now().toString("yyyyMM");
    const QString otherMonth = simServer().now().addMonths(-1).toString("yyyyMM");
    // The address with "@l" and the plain one below both give the bytes that were posted, so the
    // picture is neither scaled nor encoded again.
    EXPECT_EQ(
        client->send("GET", QStringLiteral("brell_spring/file/101/homework/%1/%2@l.jpg").arg(month).arg(id))
            .body,
        bytes);
    EXPECT_EQ(
        client->send("GET", QStringLiteral("brell_spring/file/101/homework/%1/%2.jpg").arg(month).arg(id))
            .body,
        bytes);
    // The id is right and only the month is wrong, so a server that looked the picture up by id
    // alone would fail here.
    EXPECT_EQ(client
                  ->send("GET",
                         QStringLiteral("brell_spring/file/101/homework/%1/%2@l.jpg").arg(otherMonth).arg(id))
                  .status,
              404);
    // The same holds for the school's folder: 102 is not the school of this homework, and the
    // right month and id do not help.
    EXPECT_EQ(
        client->send("GET", QStringLiteral("brell_spring/file/102/homework/%1/%2@l.jpg").arg(month).arg(id))
            .status,
        404);
}

// The seed's homework: a picture is drawn for a record with "pic", none is served for one without.
TEST_F(SimHomeworkRoutesTest, SeededPictures)
{
    // No account signs in here; the pictures are expected to be served without a session.
    SimClient client(baseUrl());
    // Builds a picture's address from the stored record, as seeded homework is dated at various
    // times. The creation time is turned into a month in local time, so the server has to use the
    // same zone for its folders: a homework created shortly before midnight on the last day of a
    // month would otherwise be looked for in the wrong one.
    auto address = [&](qint64 id) {
        const std::optional<QJsonObject> record = simServer().data().record(sim::kHomeworkCollection, id);
        const QString month =
            QDateTime::fromMSecsSinceEpoch(record->value("createTime").toInteger()).toString("yyyyMM");
        return QStringLiteral("brell_spring/file/101/homework/%1/%2@l.jpg").arg(month).arg(id);
    };
    const SimClient::Answer drawn = client.send("GET", address(kHomeworkWithPicture));
    EXPECT_EQ(drawn.status, 200);
    // A drawn picture has no original to compare with, so it is enough that the answer decodes as
    // a JPEG.
    EXPECT_FALSE(QImage::fromData(drawn.body, "JPEG").isNull());
    EXPECT_EQ(client.send("GET", address(kActivityWithPicture)).status, 200);
    EXPECT_EQ(client.send("GET", address(kHomeworkWithoutPicture)).status, 404);
}

// A parent hands in work for a child: the homework completes for that child only, the picture is served
// under the homework's upload folder, and a second submission (without picture) replaces the first.
TEST_F(SimHomeworkRoutesTest, SubmissionCompletesForThatChild)
{
    std::unique_ptr<SimClient> client = signedIn(kParentAccount);
    // Taken before the first submission, so the count after the second one shows whether it
    // replaced the first or was added to it.
    const qsizetype seeded = uploadCount();
    const QByteArray bytes = jpeg(80, 60);
    const SimClient::Answer answer =
        post(*client, kUpload, uploadPost(kClassA1, kStudentA1, kHomeworkWithPicture, {picture(bytes)}));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.json().object().value("success").toBool(), true);

    // Looks the submission up by homework and pupil, the pair that identifies it.
    const std::optional<QJsonObject> upload =
        sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, kStudentA1);
    ASSERT_TRUE(upload.has_value());
    // The post names the child only by id, so the server has to fill in the name itself.
    EXPECT_EQ(upload->value("studentName").toString(), QStringLiteral("张子涵"));
    EXPECT_EQ(upload->value("description").toString(), QStringLiteral("已完成"));
    EXPECT_EQ(upload->value("createTime").toInteger(), simServer().nowMSecs());
    // The two checks vary one half of the pair each: another pupil with the same homework, then
    // the same pupil with another homework. Neither may count as handed in.
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, 4004).has_value());
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithoutPicture, kStudentA1).has_value());
    // A submission's picture lies under the homework's id and is named after the pupil. There is
    // no month in this address, unlike that of the homework's own picture.
    const QString file = QStringLiteral("brell_spring/file/101/homework/%1/upload/%2@l.jpg")
                             .arg(kHomeworkWithPicture)
                             .arg(kStudentA1);
    EXPECT_EQ(client->send("GET", file).body, bytes);

    ASSERT_EQ(
        post(*client, kUpload, uploadPost(kClassA1, kStudentA1, kHomeworkWithPicture, {noPicture()})).status,
        200);
    // Two posts leave one record more than the seed, so the second took the place of the first.
    EXPECT_EQ(uploadCount(), seeded + 1);
    // The replacement came without a picture, so the record must say so and the first picture must
    // no longer be served; a server that changed only the text would keep both.
    EXPECT_EQ(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, kStudentA1)->value("pic").toInt(),
              0);
    EXPECT_EQ(client->send("GET", file).status, 404);
}

// One submission with its expected answer. Class, child and homework are given separately so that
// a case can make one of them disagree with the others.
struct SubmitAccessCase
{
    const char *scenario;
    QString account;
    qint64 classId;
    qint64 studentId;
    qint64 homeworkId;
    int status;
    const char *message;
};

// Shares the helpers of the publishing tests, since a submission is posted and counted in the same
// way.
class SimSubmitAccessTest : public SimHomeworkRoutesTest,
                            public ::testing::WithParamInterface<SubmitAccessCase>
{
};

// Work is handed in only by the session parent, for an own child, in that child's class, for homework of
// that class; every other submission is refused and completes nothing.
TEST_P(SimSubmitAccessTest, OnlyForTheParentsOwnChild)
{
    const SubmitAccessCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const qsizetype seeded = uploadCount();
    // Sends the empty image part each time, so the body is well formed and only the session,
    // child, class and homework decide the answer.
    const SimClient::Answer answer =
        post(*client, kUpload, uploadPost(c.classId, c.studentId, c.homeworkId, {noPicture()}));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    EXPECT_EQ(answer.json().object().value("message").toString(), QString::fromUtf8(c.message));
    // The accepted case uses a homework this child has not handed in yet. One already handed in
    // would be replaced and the count would not grow.
    EXPECT_EQ(uploadCount(), seeded + (c.status == 200 ? 1 : 0));
}

// A wrong child is refused with 403 and a wrong homework with 404. The homework of another class
// gets the same 404 and message as the id 999, which does not exist, so the answer does not tell
// the two apart. The parent's second child is refused when named in the first child's class, and
// the teacher gets the message about the parent's own child, as she has none here.
INSTANTIATE_TEST_SUITE_P(
    Submitters, SimSubmitAccessTest,
    ::testing::Values(SubmitAccessCase{"own child, its class", kParentAccount, kClassA1, kStudentA1,
                                       kHomeworkWithoutPicture, 200, "上传成功"},
                      SubmitAccessCase{"another parent's child", kParentAccount, kClassA1, 4004,
                                       kHomeworkWithoutPicture, 403, "只能为自己的孩子提交作业"},
                      SubmitAccessCase{"own child named in another class", kParentAccount, kClassA1,
                                       kStudentA2, kHomeworkWithoutPicture, 403, "只能为自己的孩子提交作业"},
                      SubmitAccessCase{"a teacher", kTeacherAccount, kClassA1, kStudentA1,
                                       kHomeworkWithoutPicture, 403, "只能为自己的孩子提交作业"},
                      SubmitAccessCase{"homework of another class", kParentAccount, kClassA1, kStudentA1,
                                       kHomeworkOfClassA2, 404, "该作业不存在"},
                      SubmitAccessCase{"no such homework", kParentAccount, kClassA1, kStudentA1, 999, 404,
                                       "该作业不存在"}));

} // namespace
