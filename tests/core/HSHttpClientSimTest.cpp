// The REST client against the simulated bureau server: its request parser, routes,
// cookie and session checks and planted faults, where HSHttpClientTest scripts one answer per path.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVMenuDataTool.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using platform::HttpError;
using scenario_cases::PrintTo;
using support::answerWith;

// The school menu as the school tab asks for it, and the path the server logs for it.
const QString kSchoolMenu = QStringLiteral("rest/userMenu?type=school&version=1.0");
const QString kUserMenuPath = QStringLiteral("brell_spring/rest/userMenu");
// The first school's menu in the seed: the common entries and two of its own.
const QList<qint64> kSchoolMenuIds = {1, 2, 3, 4, 5};

using Send = std::function<void(HSHttpClient &, HSHttpClient::CompletionBlock, HSHttpClient::ErrorBlock)>;

// One client and what its blocks received.
struct Call
{
    std::unique_ptr<HSHttpClient> client = std::make_unique<HSHttpClient>();
    int successes = 0;
    int failures = 0;
    QVariant answer;
    HttpError error;

    int reports() const { return successes + failures; }
};

void getSchoolMenu(HSHttpClient &client, HSHttpClient::CompletionBlock success,
                   HSHttpClient::ErrorBlock failure)
{
    client.httpResqustSessionWithUrlString(kSchoolMenu, QStringLiteral("GET"), {}, std::move(success),
                                           std::move(failure));
}

// The ids of a menu list, in the order it came.
QList<qint64> idsOf(const QVariantList &menu)
{
    QList<qint64> ids;
    for (const QVariant &entry : menu)
        ids << entry.toMap().value(QStringLiteral("id")).toLongLong();
    return ids;
}

QImage picture(int width)
{
    QImage image(width, 2, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class HSHttpClientSimTest : public support::SimServerFixture
{
protected:
    void TearDown() override
    {
        calls.clear();
        SimServerFixture::TearDown();
    }

    // Opens a session of the seed teacher at school A on the server and stores the answer as the
    // sign-in does, so that the client sends its id. Returns the id.
    QString signInTeacher()
    {
        const QVariantMap answer = sim().signIn(kTeacherAccount, QVUserTool::kUserTypeTeacher, kSchoolA);
        EXPECT_FALSE(answer.isEmpty()) << "the seed lost its teacher at school A";
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
        return answer.value(QStringLiteral("rsessionid")).toString();
    }

    // Starts `send` on a new client whose blocks count into the returned call.
    Call &run(const Send &send)
    {
        calls.push_back(std::make_unique<Call>());
        Call *call = calls.back().get();
        send(
            *call->client,
            [call](const QVariant &answer) {
                ++call->successes;
                call->answer = answer;
            },
            [call](const HttpError &error) {
                ++call->failures;
                call->error = error;
            });
        return *call;
    }

    int finished() const
    {
        return int(
            std::count_if(calls.begin(), calls.end(), [](const auto &call) { return call->reports() > 0; }));
    }

    std::vector<std::unique_ptr<Call>> calls;
    support::RecordingAppInterface appInterface; // counts the silent sign-ins asked for
    int &signIns = appInterface.silentSignIns;
};

// ---- answers ----------------------------------------------------------------------------------------

struct AnswerCase
{
    const char *scenario;
    int status;
    QByteArray contentType;
    QByteArray body;
    std::function<void(const Call &)> check;
};

class HSHttpClientSimAnswerTest : public HSHttpClientSimTest, public ::testing::WithParamInterface<AnswerCase>
{
};

void expectStatusFailure(const Call &call, int status, const QByteArray &body)
{
    ASSERT_EQ(call.failures, 1);
    EXPECT_EQ(call.error.code, HttpError::HttpStatus);
    EXPECT_EQ(call.error.httpStatus, status);
    EXPECT_EQ(call.error.body, body);
}

void expectText(const Call &call, const QString &text)
{
    ASSERT_EQ(call.successes, 1);
    EXPECT_EQ(call.answer.typeId(), QMetaType::QString);
    EXPECT_EQ(call.answer.toString(), text);
}

// The school menu, signed in, answered by a planted fault in place of the route as the bureau's
// server answers when it breaks: an error page fails with its status and page (a "success" holding
// HTML would fill the tab with nothing); a 2xx body that is no object or array arrives as its text,
// decoded by the charset the answer names; in a document a null member turns into "" while ":null"
// written inside a text stays as written. Would catch a status ignored, a text-level null
// replacement, or UTF-8 text read as Latin-1.
TEST_P(HSHttpClientSimAnswerTest, ReachesTheRightBlock)
{
    const AnswerCase &c = GetParam();
    const QString session = signInTeacher();
    sim().addFault(answerWith(QStringLiteral("GET"), kUserMenuPath, c.status, c.body, c.contentType));
    Call &call = run(getSchoolMenu);
    QINDRA_PUMP_UNTIL(call.reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(call.reports(), 1);
    EXPECT_EQ(signIns, 0);
    const QList<sim::SimLogEntry> seen = sim().requests(QStringLiteral("GET"), kUserMenuPath);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].cookie(QStringLiteral("rsessionid")), session);
    EXPECT_EQ(seen[0].query, (sim::SimFields{{"type", "school"}, {"version", "1.0"}}));
    c.check(call);
}

INSTANTIATE_TEST_SUITE_P(
    HSHttpClientSim, HSHttpClientSimAnswerTest,
    ::testing::Values(
        AnswerCase{"not_found_page", 404, "text/html", "<html><body><h1>404 Not Found</h1></body></html>",
                   [](const Call &call) {
                       expectStatusFailure(call, 404, "<html><body><h1>404 Not Found</h1></body></html>");
                   }},
        AnswerCase{"server_error_page", 500, "text/html;charset=UTF-8",
                   QStringLiteral("<html>服务器内部错误</html>").toUtf8(),
                   [](const Call &call) {
                       expectStatusFailure(call, 500, QStringLiteral("<html>服务器内部错误</html>").toUtf8());
                   }},
        AnswerCase{"garbage_body", 200, "text/html;charset=UTF-8",
                   QStringLiteral("系统维护中<br>{\"list\":[").toUtf8(),
                   [](const Call &call) { expectText(call, QStringLiteral("系统维护中<br>{\"list\":[")); }},
        AnswerCase{"bare_true", 200, "application/json;charset=UTF-8", "true",
                   [](const Call &call) { expectText(call, QStringLiteral("true")); }},
        AnswerCase{"null_text_inside_a_string", 200, "application/json;charset=UTF-8",
                   QStringLiteral("[{\"id\":1,\"name\":\"学校概况\",\"description\":\"see:null here\"},"
                                  "{\"id\":2,\"name\":\"a\\\":null,\\\"b\"}]")
                       .toUtf8(),
                   [](const Call &call) {
                       ASSERT_EQ(call.successes, 1);
                       const QVariantList menu = call.answer.toList();
                       ASSERT_EQ(menu.size(), 2);
                       EXPECT_EQ(menu[0].toMap().value("description").toString(),
                                 QStringLiteral("see:null here"));
                       EXPECT_EQ(menu[1].toMap().value("name").toString(), QStringLiteral("a\":null,\"b"));
                   }},
        AnswerCase{"null_member", 200, "application/json;charset=UTF-8",
                   "[{\"id\":1,\"icon\":null,\"tag\":0,\"description\" : null}]",
                   [](const Call &call) {
                       ASSERT_EQ(call.successes, 1);
                       const QVariantMap entry = call.answer.toList().value(0).toMap();
                       for (const char *member : {"icon", "description"}) {
                           EXPECT_EQ(entry.value(member).typeId(), QMetaType::QString) << member;
                           EXPECT_EQ(entry.value(member).toString(), QString()) << member;
                       }
                       EXPECT_EQ(entry.value("tag").toInt(), 0);
                   }}),
    [](const auto &info) { return std::string(info.param.scenario); });

// ---- authentication failures ----------------------------------------------------------------------

struct AuthCase
{
    const char *scenario;
    bool signedIn;
    bool sessionEnded; // by the server, after the app stored it
    Send send;
    QString path;
    int signIns;
};

class HSHttpClientSimAuthTest : public HSHttpClientSimTest, public ::testing::WithParamInterface<AuthCase>
{
};

void listIdentitiesWithWrongPassword(HSHttpClient &client, HSHttpClient::CompletionBlock success,
                                     HSHttpClient::ErrorBlock failure)
{
    client.httpResqustWithUrlString(QStringLiteral("rest/auth"), QStringLiteral("GET"),
                                    {{"username", kTeacherAccount}, {"password", "654321"}},
                                    std::move(success), std::move(failure));
}

// Two requests refused by the server's own checks with 401 (no session, a session the server ended,
// a wrong password on the sign-in listing): both fail with AuthenticationNeeded; a feature resource
// starts one silent sign-in for the two, the sign-in resource none. Would catch a 401 handed to the
// success block, a sign-in per failed request, or a rejected sign-in that starts another sign-in.
TEST_P(HSHttpClientSimAuthTest, SilentSignInOnlyForFeatureResources)
{
    const AuthCase &c = GetParam();
    if (c.signedIn) {
        const QString session = signInTeacher();
        if (c.sessionEnded) {
            ASSERT_TRUE(simServer().sessions().end(session));
        }
    }
    Call &first = run(c.send);
    Call &second = run(c.send);
    QINDRA_PUMP_UNTIL(first.reports() == 1 && second.reports() == 1);
    support::pumpEvents();
    for (const Call *call : {&first, &second}) {
        EXPECT_EQ(call->failures, 1);
        EXPECT_EQ(call->error.code, HttpError::AuthenticationNeeded);
        EXPECT_EQ(call->error.httpStatus, 401);
    }
    EXPECT_EQ(signIns, c.signIns);
    const QList<sim::SimLogEntry> seen = sim().requests(QStringLiteral("GET"), c.path);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].status, 401);
    EXPECT_EQ(seen[1].status, 401);
}

INSTANTIATE_TEST_SUITE_P(
    HSHttpClientSim, HSHttpClientSimAuthTest,
    ::testing::Values(AuthCase{"feature_signed_out", false, false, getSchoolMenu, kUserMenuPath, 1},
                      AuthCase{"feature_session_ended", true, true, getSchoolMenu, kUserMenuPath, 1},
                      AuthCase{"sign_in_wrong_password", true, false, listIdentitiesWithWrongPassword,
                               QStringLiteral("brell_spring/rest/auth"), 0}),
    [](const auto &info) { return std::string(info.param.scenario); });

// ---- giving up on a held answer -----------------------------------------------------------------------

enum class GiveUp { TimeOut, Cancel, DropClient };

struct GiveUpCase
{
    const char *scenario;
    Send send;
    QString method;
    QString path;
    GiveUp how;
    qint64 limit; // the operation's time-out
};

class HSHttpClientSimGiveUpTest : public HSHttpClientSimTest, public ::testing::WithParamInterface<GiveUpCase>
{
};

void uploadPicture(HSHttpClient &client, HSHttpClient::CompletionBlock success,
                   HSHttpClient::ErrorBlock failure)
{
    client.uploadImageDataWithUrlString(QStringLiteral("rest/dynamic"), {{"content", "春游"}},
                                        QStringLiteral("POST"), {{QStringLiteral("pic"), {picture(4)}}},
                                        std::move(success), std::move(failure));
}

// The server holds the answer while the client gives up: at the operation's time-out on the manual
// clock (never a millisecond early) the failure block gets TimedOut once; a cancel or a dropped client
// calls no block. Releasing the answer afterwards calls no block again, and the next request gets its
// own answer. Would catch a time-out that ignores the clock, a late answer reaching a block after the
// failure or the cancel, or a late answer landing in the next request.
TEST_P(HSHttpClientSimGiveUpTest, LateAnswerCallsNoBlock)
{
    const GiveUpCase &c = GetParam();
    signInTeacher();
    sim::SimFault hold = answerWith(c.method, c.path, 200, "{\"success\":true}");
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);
    Call &call = run(c.send);
    // The time-out counts from the last bytes moved, so wait until the body is sent.
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1 && call.client->myRequest()->isUploadComplete());

    switch (c.how) {
    case GiveUp::TimeOut:
        advance(c.limit - 1);
        support::pumpEvents();
        EXPECT_EQ(call.reports(), 0);
        advance(1);
        EXPECT_EQ(call.failures, 1);
        EXPECT_EQ(call.error.code, HttpError::TimedOut);
        break;
    case GiveUp::Cancel:
        call.client->cancelHTTPRequest();
        break;
    case GiveUp::DropClient:
        call.client.reset();
        break;
    }
    const int reports = call.reports();
    EXPECT_EQ(sim().releaseHeld(), 1);
    advance(60'000);
    Call &next = run(getSchoolMenu);
    QINDRA_PUMP_UNTIL(next.reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(call.reports(), reports);
    ASSERT_EQ(next.successes, 1);
    EXPECT_EQ(idsOf(next.answer.toList()), kSchoolMenuIds);
    EXPECT_EQ(signIns, 0);
}

INSTANTIATE_TEST_SUITE_P(
    HSHttpClientSim, HSHttpClientSimGiveUpTest,
    ::testing::Values(GiveUpCase{"menu_times_out", getSchoolMenu, "GET", kUserMenuPath, GiveUp::TimeOut,
                                 HSHttpClient::kTimeoutMSecs},
                      GiveUpCase{"upload_times_out", uploadPicture, "POST", "brell_spring/rest/dynamic",
                                 GiveUp::TimeOut, HSHttpClient::kUploadTimeoutMSecs},
                      GiveUpCase{"menu_cancelled", getSchoolMenu, "GET", kUserMenuPath, GiveUp::Cancel, 0},
                      GiveUpCase{"client_dropped", getSchoolMenu, "GET", kUserMenuPath, GiveUp::DropClient,
                                 0}),
    [](const auto &info) { return std::string(info.param.scenario); });

// ---- the shared queue ---------------------------------------------------------------------------------

// The pages of the logged school-menu requests, sorted.
QList<int> pagesAsked(const QList<sim::SimLogEntry> &seen)
{
    QList<int> pages;
    for (const sim::SimLogEntry &entry : seen)
        pages << entry.value(QStringLiteral("page")).toInt();
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Six screens load at once while the server holds every answer: four requests reach it, in the order
// they started, and two wait; each answer let out lets a waiting one go, and all six end with the
// route's menu. Would catch a queue that sends everything at once, one that never starts the waiting
// requests after an answer, or one that loses a request.
TEST_F(HSHttpClientSimTest, AtMostFourReachTheServerAtOnce)
{
    signInTeacher();
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kUserMenuPath;
    hold.hold = true;
    sim().addFault(hold);
    for (int page = 0; page < 6; ++page)
        run([page](HSHttpClient &client, auto success, auto failure) {
            client.httpResqustSessionWithUrlString(kSchoolMenu, QStringLiteral("GET"), {{"page", page}},
                                                   std::move(success), std::move(failure));
        });
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 4);
    EXPECT_FALSE(support::pumpUntil([this] { return sim().requests({}, kUserMenuPath).size() > 4; }, 200));
    EXPECT_EQ(pagesAsked(sim().requests({}, kUserMenuPath)), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(finished(), 0);

    EXPECT_EQ(sim().releaseHeld(2), 2);
    QINDRA_PUMP_UNTIL(finished() == 2 && simServer().heldCount() == 4);
    EXPECT_EQ(pagesAsked(sim().requests({}, kUserMenuPath)), (QList<int>{0, 1, 2, 3, 4, 5}));

    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(finished() == 6);
    for (const auto &call : calls) {
        ASSERT_EQ(call->successes, 1);
        EXPECT_EQ(idsOf(call->answer.toList()), kSchoolMenuIds);
    }
}

// ---- forms and multipart bodies -------------------------------------------------------------------

// One part of a body as the server should see it.
struct Part
{
    QString name;
    std::optional<QString> fileName; // none: a text field
    QString contentType;             // of a file part
    QByteArray data;                 // the exact bytes, unless `pictureWidth` is set
    int pictureWidth = 0;            // a JPEG picture this wide
};

Part text(const QString &name, const QString &value)
{
    return Part{name, std::nullopt, {}, value.toUtf8()};
}

Part file(const QString &name, const QByteArray &data = {})
{
    return Part{name, QStringLiteral("file"), QStringLiteral("application/octet-stream"), data};
}

Part jpeg(const QString &name, const QString &fileName, int width)
{
    return Part{name, fileName, QStringLiteral("image/jpeg"), {}, width};
}

struct FormCase
{
    const char *scenario;
    Send send;
    QString path;          // as the server logs it
    bool planted;          // answered by a planted 200 (no route takes it) rather than the route
    QList<Part> parts;     // in body order; empty: a URL-encoded body
    sim::SimFields fields; // of a URL-encoded body, in body order
};

class HSHttpClientSimFormTest : public HSHttpClientSimTest, public ::testing::WithParamInterface<FormCase>
{
};

// Voice bytes with a NUL and a line break followed by dashes, as a boundary would start.
const char kVoiceBytes[] = "#!AMR\n\0\r\n--\x3c\x91";
const QByteArray kVoice(kVoiceBytes, sizeof(kVoiceBytes) - 1);

// The server's parser reads each body the client builds: every part with its name (";" inside the
// quotes included), file name and bytes, in the order given (text fields before files, pictures
// numbered across their groups, repeated names each kept), repeated URL-encoded fields in list
// order, and the session and app code cookies; a real route signs in from a multipart form. Would
// catch parts reordered or merged, a repeated field keeping only its last value, a broken boundary,
// a quoted name cut at its ";" or a cookie missing.
TEST_P(HSHttpClientSimFormTest, ServerSeesThePartsInOrder)
{
    const FormCase &c = GetParam();
    const QString session = signInTeacher();
    if (c.planted)
        sim().addFault(answerWith(QStringLiteral("POST"), c.path, 200, "{\"success\":true}"));
    Call &call = run(c.send);
    QINDRA_PUMP_UNTIL(call.reports() == 1);
    ASSERT_EQ(call.successes, 1) << call.error.message.toStdString();

    const QList<sim::SimLogEntry> seen = sim().requests(QStringLiteral("POST"), c.path);
    ASSERT_EQ(seen.size(), 1);
    const sim::SimLogEntry &entry = seen[0];
    EXPECT_EQ(entry.cookie(QStringLiteral("rsessionid")), session);
    EXPECT_EQ(entry.cookie(QStringLiteral("code")), QVConfigrationTool::appCode());
    ASSERT_EQ(entry.parts.size(), c.parts.size());
    sim::SimFields textFields;
    for (qsizetype i = 0; i < c.parts.size(); ++i) {
        const Part &expected = c.parts[i];
        const sim::SimPart &part = entry.parts[i];
        EXPECT_EQ(part.name, expected.name) << i;
        EXPECT_EQ(part.isFile(), expected.fileName.has_value()) << i;
        if (expected.fileName) {
            EXPECT_EQ(part.fileName, *expected.fileName) << i;
            EXPECT_EQ(part.contentType, expected.contentType) << i;
        } else {
            textFields.append({expected.name, QString::fromUtf8(expected.data)});
        }
        if (expected.pictureWidth > 0) {
            EXPECT_EQ(QImage::fromData(part.data, "JPEG").size(), QSize(expected.pictureWidth, 2)) << i;
        } else {
            EXPECT_EQ(part.data, expected.data) << i;
        }
    }
    EXPECT_EQ(entry.form, c.parts.isEmpty() ? c.fields : textFields);

    if (c.planted) {
        EXPECT_EQ(call.answer, QVariant(QVariantMap{{"success", true}}));
    } else {
        const QString opened = call.answer.toMap().value(QStringLiteral("rsessionid")).toString();
        const std::optional<sim::SimSession> signedIn = simServer().sessions().find(opened);
        ASSERT_TRUE(signedIn.has_value()) << "no session opened";
        EXPECT_EQ(signedIn->username, kTeacherAccount);
        EXPECT_EQ(signedIn->schoolId, kSchoolA);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HSHttpClientSim, HSHttpClientSimFormTest,
    ::testing::Values(
        FormCase{"upload",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.uploadImageDataWithUrlString(QStringLiteral("rest/dynamic"),
                                                         {{"content", QStringLiteral("今天的作业")},
                                                          {"classesId", kClassA1},
                                                          {"voice", kVoice}},
                                                         QStringLiteral("POST"),
                                                         {{QStringLiteral("pic"), {picture(5), picture(7)}},
                                                          {QStringLiteral("answer_image"), {}},
                                                          {QStringLiteral("image"), {picture(3)}}},
                                                         std::move(success), std::move(failure));
                 },
                 "brell_spring/rest/dynamic",
                 true,
                 {text("classesId", "1011"), text("content", QStringLiteral("今天的作业")),
                  file("voice", kVoice), file("typeControl"), file("answer_image"), jpeg("image", "0.png", 3),
                  jpeg("pic", "1.png", 5), jpeg("pic", "2.png", 7)},
                 {}},
        FormCase{"chat_text",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.sendDataWithUrlString(QStringLiteral("rest/classesChat"),
                                                  {{"classesId", kClassA1},
                                                   {"type", 0},
                                                   {"description", QStringLiteral("明天 & 后天=带书")}},
                                                  std::move(success), std::move(failure));
                 },
                 "brell_spring/rest/classesChat",
                 true,
                 {text("classesId", "1011"), text("type", "0"),
                  text("description", QStringLiteral("明天 & 后天=带书")), file("fdsaffdsafeedsrq")},
                 {}},
        FormCase{"chat_voice",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.sendDataWithUrlString(
                         QStringLiteral("rest/classesChat"),
                         {{"classesId", kClassA1}, {"type", 1}, {"description", kVoice}}, std::move(success),
                         std::move(failure));
                 },
                 "brell_spring/rest/classesChat",
                 true,
                 {text("classesId", "1011"), text("type", "1"), file("description", kVoice)},
                 {}},
        FormCase{"repeated_fields",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(),
                                                   QStringLiteral("rest/elective"),
                                                   {{"studentId", kStudentA1}, {"note", "a&b=c+d"}},
                                                   {{"electiveId", QVariantList{31, 7, 19}},
                                                    {"ignored", QStringLiteral("x")},
                                                    {"teacherIds", QStringList{"2002", "2001"}}},
                                                   std::move(success), std::move(failure));
                 },
                 "brell_spring/rest/elective",
                 true,
                 {},
                 {{"note", "a&b=c+d"},
                  {"studentId", "4001"},
                  {"electiveId", "31"},
                  {"electiveId", "7"},
                  {"electiveId", "19"},
                  {"teacherIds", "2002"},
                  {"teacherIds", "2001"}}},
        FormCase{"multipart_sign_in",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.httpResqustDataSecWithUrlString(
                         QStringLiteral("rest/auth/teacher"), QStringLiteral("POST"),
                         {{"username", kTeacherAccount}, {"password", kPassword}, {"schoolId", kSchoolA}},
                         std::move(success), std::move(failure));
                 },
                 "brell_spring/rest/auth/teacher",
                 false,
                 {text("password", kPassword), text("schoolId", "101"), text("username", kTeacherAccount),
                  file("typeControl")},
                 {}},
        FormCase{"part_names_with_semicolons",
                 [](HSHttpClient &client, auto success, auto failure) {
                     client.uploadImageDataWithUrlString(
                         QStringLiteral("rest/dynamic"),
                         {{QStringLiteral("remark;备注"), QStringLiteral("好")}}, QStringLiteral("POST"),
                         {{QStringLiteral("图片;正面"), {picture(3)}}}, std::move(success),
                         std::move(failure));
                 },
                 "brell_spring/rest/dynamic",
                 true,
                 {text(QStringLiteral("remark;备注"), QStringLiteral("好")), file("typeControl"),
                  jpeg(QStringLiteral("图片;正面"), "0.png", 3)},
                 {}}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
