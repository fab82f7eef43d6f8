// The simulated server as the push provider: apps register their tags with their session, and what a
// teacher publishes (or a parent asks of the class's teachers, or the bureau answers) goes to every other
// account registered under the tag of its audience, while that account's session lasts and it has not
// switched pushes off.
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

// Each row of the table at the bottom drives one run of the parameterized test: a parent and a
// teacher sign in and register tags through this path, then an author publishes over HTTP. The
// fixture's sink collects every push in one list, and the test compares that list with the
// accounts, module, id and alert of the row. The order matters, because tags must be registered
// before the publication, and the list is read as soon as the publication is answered. A separate
// test checks which registrations are refused.
const QString kPushTagsPath = QStringLiteral("push/tags");

// The tags the app registers for the parent 3001 (child in class 1011) and the teacher 2002 of class
// 1011 at school 101.
const QStringList kParentTags{"brell",
                              "brell_school_101",
                              "brell_school_101_parents",
                              "brell_classes_1011",
                              "brell_classes_1011_parents",
                              "brell_3001"};
// Shares three tags with the parent's list and differs in the other three, so a push to parents
// only, to teachers only or to both shows in who receives it.
const QStringList kTeacherTags{"brell",
                               "brell_school_101",
                               "brell_school_101_teacher",
                               "brell_classes_1011",
                               "brell_classes_1011_teacher",
                               "brell_2002"};

struct SentPush
{
    // The account's id, such as "3001", not the name it signs in with, such as "13800000002".
    QString account;
    QJsonObject payload;
};

// The rows fill this by position, so a new field in the middle shifts every row. The last three
// have defaults: a row may stop after the alert, but one that sets the body must spell out the
// parent's state too.
struct PushCase
{
    const char *scenario;
    const char *author; // the account that publishes
    const char *path;
    sim::SimFields form;
    const char *module;
    // Ids in the order the pushes must come. The test compares whole lists, so a second push to
    // the same account or a changed order fails as well.
    QStringList recipients;
    const char *alert;
    enum Parent { Registered, SwitchedOff, SignedOut } parent = Registered;
    // How the app posts it: an upload with an empty picture part named "image" or (the feed's) "pic",
    // or a plain form.
    enum Body { Upload, FeedUpload, Form } body = Upload;
    // Zero means the id is read from the answer. The join request expects 1 and the answered
    // question 9002.
    qint64 id = 0; // the record the push names, when the answer names none
};

// GoogleTest finds this through the namespace of PushCase, so it must stay beside the type;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const PushCase &c, std::ostream *os)
{
    *os << c.scenario;
}

// The parameter interface is mixed in so that the server fixture can stay the base. Plain TEST_F
// tests may use this class too, as long as they do not call GetParam.
class SimPushRoutesTest : public support::SimServerFixture, public ::testing::WithParamInterface<PushCase>
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        simServer().setPushSink([this](const QString &account, const QJsonObject &payload) {
            m_sent.append({account, payload});
        });
    }

    // The check is not fatal, since ASSERT macros need a function returning void. After a failed
    // sign-in the caller still gets a client, one without a session.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    static int registerTags(SimClient &client, const QStringList &tags)
    {
        // Each tag becomes its own "tag" field under the same name. An empty list therefore sends
        // no field at all, which is how a parent switches pushes off.
        sim::SimFields form;
        for (const QString &tag : tags)
            form.append({QStringLiteral("tag"), tag});
        return client.send("POST", kPushTagsPath, {}, form).status;
    }

    QList<SentPush> m_sent;
};

// Each kind of publication reaches the accounts under its audience's tag, never its author, and carries
// the module, the new record's id and the alert the app shows.
TEST_P(SimPushRoutesTest, APublicationReachesItsAudience)
{
    const PushCase &c = GetParam();
    std::unique_ptr<SimClient> parent = signedIn(QStringLiteral("13800000002"));
    std::unique_ptr<SimClient> teacher = signedIn(QStringLiteral("13800000004"));
    // Switching off is itself a registration that must succeed, hence 200 with the empty list too.
    ASSERT_EQ(registerTags(*parent, c.parent == PushCase::SwitchedOff ? QStringList() : kParentTags), 200);
    ASSERT_EQ(registerTags(*teacher, kTeacherTags), 200);
    // Signing out comes after the tags were accepted, so a missing push is due to the ended
    // session and not to tags that were never there.
    if (c.parent == PushCase::SignedOut) {
        ASSERT_EQ(parent->send("DELETE", QStringLiteral("brell_spring/rest/auth")).status, 200);
    }
    // Owns a client only when the author is not the teacher; the author pointer itself owns
    // nothing. In the join request the author is the parent's account, which then holds a second
    // session beside the first.
    std::unique_ptr<SimClient> admin;
    SimClient *author = teacher.get();
    if (QString::fromLatin1(c.author) != QLatin1String("13800000004")) {
        admin = signedIn(QString::fromLatin1(c.author));
        author = admin.get();
    }

    // Posted as the app posts: text fields, no file.
    SimClient::Answer answer;
    if (c.body == PushCase::Form) {
        answer = author->send("POST", QString::fromLatin1(c.path), {}, c.form);
    } else {
        QList<sim_multipart::Part> parts;
        for (const auto &[name, value] : c.form)
            parts << sim_multipart::field(name, value);
        sim_multipart::Part noPicture = sim_multipart::noPicture();
        if (c.body == PushCase::FeedUpload)
            noPicture.name = QStringLiteral("pic");
        parts << sim_multipart::typeControl() << noPicture;
        answer = SimClient::finish(
            author->startMultipart(QString::fromLatin1(c.path), sim_multipart::multipart(parts)));
    }
    // Fatal, because the id is taken from this answer next.
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const qint64 id = c.id ? c.id : answer.json().object().value("id").toInteger();

    QStringList recipients;
    // With no push the loop checks nothing, so the rows that expect silence rest on the comparison
    // of recipients after it.
    for (const SentPush &sent : std::as_const(m_sent)) {
        recipients << sent.account;
        EXPECT_EQ(sent.payload.value("module").toString(), QString::fromLatin1(c.module));
        EXPECT_EQ(sent.payload.value("id").toInteger(), id);
        // The alerts are Chinese text in UTF-8, which fromLatin1 would garble; the module names
        // are plain ASCII.
        EXPECT_EQ(sent.payload.value("aps").toObject().value("alert").toString(), QString::fromUtf8(c.alert));
    }
    EXPECT_EQ(recipients, c.recipients);
}

const sim::SimFields kBroadcastForm{{"title", "带水杯"},
                                    {"description", "明天春游"},
                                    {"classesId", "1011"},
                                    {"sign", "0"},
                                    {"voiceLength", "0"}};
// The parent 3001 asks to join class 1011 as the parent of 孙浩然.
const sim::SimFields kJoinForm{
    {"schoolId", "101"}, {"classesId", "1011"}, {"studentId", "4004"}, {"studentName", "孙浩然"}};
// As the rows below show, target "0" reaches the teacher, "1" the parent and "2" both.
sim::SimFields noticeForm(const char *targets)
{
    return {{"title", "运动会"}, {"description", "周五举行"}, {"targetIds", targets}, {"targetType", "group"},
            {"sign", "0"},       {"voiceLength", "0"}};
}

// The broadcast row shows that the author is left out: the teacher is registered under
// brell_classes_1011 too, yet only 3001 is expected. The scenario becomes part of the test's name,
// so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Publications, SimPushRoutesTest,
    ::testing::Values(PushCase{"BroadcastToTheClassButItsAuthor",
                               "13800000004",
                               "brell_spring/rest/broadcast",
                               kBroadcastForm,
                               "broadcast",
                               {"3001"},
                               "班级通知：带水杯"},
                      PushCase{"NoticeToParents",
                               "13800000001",
                               "brell_spring/rest/notice2",
                               noticeForm("1"),
                               "notice",
                               {"3001"},
                               "学校公告：运动会"},
                      PushCase{"NoticeToTeachers",
                               "13800000001",
                               "brell_spring/rest/notice2",
                               noticeForm("0"),
                               "notice",
                               {"2002"},
                               "学校公告：运动会"},
                      PushCase{"NoticeToEveryone",
                               "13800000001",
                               "brell_spring/rest/notice2",
                               noticeForm("2"),
                               "notice",
                               {"2002", "3001"},
                               "学校公告：运动会"},
                      PushCase{"ActivityToTheClassParents",
                               "13800000004",
                               "brell_spring/rest/homework",
                               {{"classesId", "1011"}, {"description", "周末观察月亮"}, {"type", "1"}},
                               "homework",
                               {"3001"},
                               "活动：周末观察月亮"},
                      PushCase{"ClassFeedPostToTheClassButItsAuthor",
                               "13800000004",
                               "brell_spring/rest/weibo",
                               {{"description", "今天的手工课"}, {"classesId", "1011"}},
                               "weibo",
                               {"3001"},
                               "班级微博：今天的手工课",
                               PushCase::Registered,
                               PushCase::FeedUpload},
                      PushCase{"SchoolFeedPostToTheSchool",
                               "13800000001",
                               "brell_spring/rest/weibo",
                               {{"description", "校园开放日"}, {"classesId", "0"}},
                               "weibo",
                               {"2002", "3001"},
                               "校园微博：校园开放日",
                               PushCase::Registered,
                               PushCase::FeedUpload},
                      // The first join request: the seed has none.
                      PushCase{"JoinRequestToTheClassTeachers",
                               "13800000002",
                               "brell_spring/rest/studentParents/3001",
                               kJoinForm,
                               "student_parents",
                               {"2002"},
                               "成员审核：张伟申请成为孙浩然的家长",
                               PushCase::Registered,
                               PushCase::Form,
                               1},
                      PushCase{"AnswerToTheAsker",
                               "13800000001",
                               "brell_spring_education/rest/question/9002",
                               {{"answer", "下午五点半结束。"}},
                               "question",
                               {"3001"},
                               "咨询回复：小学课后服务几点结束？",
                               PushCase::Registered,
                               PushCase::Form,
                               9002},
                      PushCase{"NothingForAParentWhoSwitchedPushesOff",
                               "13800000004",
                               "brell_spring/rest/broadcast",
                               kBroadcastForm,
                               "broadcast",
                               {},
                               "",
                               PushCase::SwitchedOff},
                      PushCase{"NothingForAParentWhoSignedOut",
                               "13800000004",
                               "brell_spring/rest/broadcast",
                               kBroadcastForm,
                               "broadcast",
                               {},
                               "",
                               PushCase::SignedOut}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The registration needs a session, and refuses tags the provider cannot keep.
TEST_F(SimPushRoutesTest, TheRegistrationNeedsASessionAndSensibleTags)
{
    SimClient anonymous(baseUrl());
    EXPECT_EQ(registerTags(anonymous, kParentTags), 401);
    std::unique_ptr<SimClient> parent = signedIn(QStringLiteral("13800000002"));
    // 41 characters are refused, while the longest tags in the lists above have 26.
    EXPECT_EQ(registerTags(*parent, {QString(41, QLatin1Char('a'))}), 400);
    // One empty tag is an error, unlike the empty list, which is accepted.
    EXPECT_EQ(registerTags(*parent, {QString()}), 400);
    // Neither refused request may leave a tag behind. The registry is asked by account id, 3001
    // for this parent.
    EXPECT_TRUE(simServer().pushRegistry().tagsOf(QStringLiteral("3001")).isEmpty());
    EXPECT_EQ(registerTags(*parent, kParentTags), 200);
    EXPECT_EQ(simServer().pushRegistry().tagsOf(QStringLiteral("3001")).size(), kParentTags.size());
}

} // namespace
