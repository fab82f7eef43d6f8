#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/HSHttpClient.h"
#include "core/HSHttpClientLog.h"
#include "core/HSProgressIndicator.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

using platform::HttpError;
using support::RecordedRequest;
using support::TestHttpServer;
using support::TestResponse;

namespace {
const QString kAppCode = QStringLiteral("0123456789abcdef0123456789abcdef");

// What the blocks of one client received.
struct Result
{
    int successes = 0;
    int failures = 0;
    QVariant answer;
    HttpError error;
    int reports() const { return successes + failures; }
};

using support::LogCapture;

class HSHttpClientTest : public support::TestServerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(support::TestServerFixture::SetUp());
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->address());
        QVConfigrationTool::setValue(QVConfigrationTool::kAppCode, kAppCode);
    }

    void TearDown() override
    {
        clients.clear();
        results.clear();
        support::TestServerFixture::TearDown();
    }

    // A new client and the result its blocks fill.
    HSHttpClient *newClient(QObject *view = nullptr, bool showHUD = false)
    {
        clients.push_back(view ? std::make_unique<HSHttpClient>(view, showHUD, QStringLiteral("加载..."))
                               : std::make_unique<HSHttpClient>());
        results.push_back(std::make_unique<Result>());
        return clients.back().get();
    }
    Result &result(size_t index = 0) { return *results.at(index); }
    HSHttpClient::CompletionBlock success(size_t index = 0)
    {
        Result *r = results.at(index).get();
        return [r](const QVariant &answer) {
            ++r->successes;
            r->answer = answer;
        };
    }
    HSHttpClient::ErrorBlock failure(size_t index = 0)
    {
        Result *r = results.at(index).get();
        return [r](const HttpError &error) {
            ++r->failures;
            r->error = error;
        };
    }
    // GET on the school platform root with the session cookie, the common call.
    void get(const QString &path, const QVariantMap &parameters = {})
    {
        HSHttpClient *client = newClient();
        const size_t index = results.size() - 1;
        client->httpResqustSessionWithUrlString(path, QStringLiteral("GET"), parameters, success(index),
                                                failure(index));
    }
    static void storeSession(const QString &id)
    {
        platform::UserDefaults::standardUserDefaults().setString(
            id, QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    }
    static QString school(const QString &path) { return QStringLiteral("/brell_spring/") + path; }
    static QImage picture(const QColor &color)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    std::vector<std::unique_ptr<HSHttpClient>> clients;
    std::vector<std::unique_ptr<Result>> results;
    // The silent sign-ins and indicators the clients ask the user interface for.
    support::RecordingAppInterface appInterface;
    int &signIns = appInterface.silentSignIns;
    support::RecordingAppInterface::Indicators &indicators = appInterface.indicators;
};

// ---- query and path -----------------------------------------------------------------------------------

struct QueryCase
{
    const char *name;
    QVariantMap parameters;
    QByteArray rawQuery;
};

void PrintTo(const QueryCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientQueryTest : public HSHttpClientTest, public ::testing::WithParamInterface<QueryCase>
{
};
} // namespace

// GET parameters travel as the query, each name and value encoded on its own: a value holding "&",
// "=", "#" or "+" stays one value (the server sees exactly one pair), spaces and Chinese text become
// UTF-8 %XX, numbers their decimal text, and no parameters means no "?".
TEST_P(HSHttpClientQueryTest, EncodesEachPiece)
{
    server->setResponse(school(QStringLiteral("rest/homework/v2")), TestResponse::json("[]"));
    get(QStringLiteral("rest/homework/v2"), GetParam().parameters);
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    ASSERT_EQ(result().successes, 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, school(QStringLiteral("rest/homework/v2")));
    EXPECT_EQ(seen.rawQuery, GetParam().rawQuery);
    EXPECT_EQ(seen.target.contains('?'), !GetParam().parameters.isEmpty());
    EXPECT_EQ(seen.query.size(), GetParam().parameters.size());
    for (const auto &[name, value] : seen.query)
        EXPECT_EQ(value, HSHttpClient::parameterText(GetParam().parameters.value(name)))
            << name.toStdString();
    EXPECT_TRUE(seen.body.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HSHttpClientQueryTest,
    ::testing::Values(
        QueryCase{"NoParameters", {}, ""}, QueryCase{"TwoPairsInMapOrder", {{"b", 2}, {"a", 1}}, "a=1&b=2"},
        QueryCase{"DelimitersStayInValue", {{"q", "a&b=c#d+e f"}}, "q=a%26b%3Dc%23d%2Be%20f"},
        QueryCase{"ChineseAndSpace", {{"name", QStringLiteral("张 三")}}, "name=%E5%BC%A0%20%E4%B8%89"},
        QueryCase{"NumbersAndBooleans",
                  {{"page", 0}, {"rows", 200}, {"ratio", 1.5}, {"flag", true}},
                  "flag=1&page=0&ratio=1.5&rows=200"}),
    [](const auto &info) { return std::string(info.param.name); });

// Typed text put into a path through pathSegment stays one segment ("/", "?", "#", "%" cannot
// re-shape the request), and a fixed path with Chinese text is escaped as UTF-8.
TEST_F(HSHttpClientTest, PathSegmentsAndEscapedPaths)
{
    const QString typed = QStringLiteral("a/b?c=1#d %");
    get(QStringLiteral("rest/search/") + HSHttpClient::pathSegment(typed));
    get(QStringLiteral("rest/通知/list"));
    QINDRA_PUMP_UNTIL(result(0).reports() == 1 && result(1).reports() == 1);
    QList<QByteArray> targets;
    for (const RecordedRequest &seen : server->requests())
        targets << seen.target;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (QList<QByteArray>{"/brell_spring/rest/%E9%80%9A%E7%9F%A5/list",
                                          "/brell_spring/rest/search/a%2Fb%3Fc%3D1%23d%20%25"}));
}

// ---- forms ------------------------------------------------------------------------------------------

namespace {
struct HSHttpClientFormCase
{
    const char *name;
    const char *method;
    bool dataFlag;
};

void PrintTo(const HSHttpClientFormCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientFormTest : public HSHttpClientTest,
                             public ::testing::WithParamInterface<HSHttpClientFormCase>
{
};
} // namespace

// Other methods than GET carry the parameters as form fields and never in the address; the data
// flag turns the form multipart and adds the empty "typeControl" part after the fields.
TEST_P(HSHttpClientFormTest, FieldsTravelInTheBody)
{
    const HSHttpClientFormCase &c = GetParam();
    server->setResponse(school(QStringLiteral("rest/notice/5")), TestResponse::json("{}"));
    HSHttpClient *client = newClient();
    const QVariantMap parameters = {{"title", QStringLiteral("a&b=c")}, {"top", 1}};
    client->httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), QStringLiteral("rest/notice/5"),
                                   QString::fromLatin1(c.method), true, parameters, c.dataFlag, success(),
                                   failure());
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.method, c.method);
    EXPECT_FALSE(seen.target.contains('?'));
    if (!c.dataFlag) {
        EXPECT_FALSE(seen.isMultipart());
        EXPECT_EQ(seen.formValues(QStringLiteral("title")), QStringList{QStringLiteral("a&b=c")});
        EXPECT_EQ(seen.formValues(QStringLiteral("top")), QStringList{QStringLiteral("1")});
        return;
    }
    ASSERT_TRUE(seen.isMultipart());
    ASSERT_EQ(seen.parts.size(), 3);
    EXPECT_EQ(seen.parts[0].name, QStringLiteral("title"));
    EXPECT_EQ(seen.parts[0].data, "a&b=c");
    EXPECT_EQ(seen.parts[1].name, QStringLiteral("top"));
    EXPECT_EQ(seen.parts[2].name, QStringLiteral("typeControl"));
    EXPECT_EQ(seen.parts[2].fileName, QStringLiteral("file"));
    EXPECT_EQ(seen.parts[2].contentType, "application/octet-stream");
    EXPECT_TRUE(seen.parts[2].data.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HSHttpClientFormTest,
                         ::testing::Values(HSHttpClientFormCase{"Post", "POST", false},
                                           HSHttpClientFormCase{"Put", "PUT", false},
                                           HSHttpClientFormCase{"Delete", "DELETE", false},
                                           HSHttpClientFormCase{"PutMultipart", "PUT", true},
                                           HSHttpClientFormCase{"PostMultipart", "POST", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- cookies ----------------------------------------------------------------------------------------

namespace {
enum class HSHttpClientCall { Session, Edc, NoSession, BaseWithoutFlag };

struct CookieCase
{
    const char *name;
    HSHttpClientCall call;
    QString storedSession;
    QString path;
    QByteArray cookie;
};

void PrintTo(const CookieCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientCookieTest : public HSHttpClientTest, public ::testing::WithParamInterface<CookieCase>
{
};
} // namespace

// The session cookie goes out only when a session id is stored and the operation carries it; the app
// code (read from the configuration, here overridden) always; one header, session first.
TEST_P(HSHttpClientCookieTest, SessionAndCode)
{
    const CookieCase &c = GetParam();
    if (!c.storedSession.isEmpty())
        storeSession(c.storedSession);
    HSHttpClient *client = newClient();
    const QString get = QStringLiteral("GET");
    switch (c.call) {
    case HSHttpClientCall::Session:
        client->httpResqustSessionWithUrlString(QStringLiteral("rest/x"), get, {}, success(), failure());
        break;
    case HSHttpClientCall::Edc:
        client->httpEdcResqustSessionWithUrlString(QStringLiteral("rest/x"), get, {}, success(), failure());
        break;
    case HSHttpClientCall::NoSession:
        client->httpResqustWithUrlString(QStringLiteral("rest/x"), get, {}, success(), failure());
        break;
    case HSHttpClientCall::BaseWithoutFlag:
        client->httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), QStringLiteral("rest/x"), get, false,
                                       {}, success(), failure());
        break;
    }
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.path, c.path);
    EXPECT_EQ(seen.header("Cookie"), c.cookie);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HSHttpClientCookieTest,
    ::testing::Values(CookieCase{"SessionStored", HSHttpClientCall::Session, "S-42", "/brell_spring/rest/x",
                                 "rsessionid=S-42; code=" + kAppCode.toLatin1()},
                      CookieCase{"SessionAbsent",
                                 HSHttpClientCall::Session,
                                 {},
                                 "/brell_spring/rest/x",
                                 "code=" + kAppCode.toLatin1()},
                      CookieCase{"EducationRoot", HSHttpClientCall::Edc, "S-42",
                                 "/brell_spring_education/rest/x",
                                 "rsessionid=S-42; code=" + kAppCode.toLatin1()},
                      CookieCase{"SignInCallNeverSendsSession", HSHttpClientCall::NoSession, "S-42",
                                 "/brell_spring/rest/x", "code=" + kAppCode.toLatin1()},
                      CookieCase{"FlagClear", HSHttpClientCall::BaseWithoutFlag, "S-42",
                                 "/brell_spring/rest/x", "code=" + kAppCode.toLatin1()}),
    [](const auto &info) { return std::string(info.param.name); });

// A request cookie is built for the server's address, path "/", one hour from now.
TEST_F(HSHttpClientTest, CookieValueFields)
{
    const platform::HttpCookie cookie = HSHttpClient::cookieValue(QStringLiteral("v"), QStringLiteral("k"));
    EXPECT_EQ(cookie.name(), "k");
    EXPECT_EQ(cookie.value(), "v");
    EXPECT_EQ(cookie.domain(), server->address());
    EXPECT_EQ(cookie.path(), QStringLiteral("/"));
    EXPECT_EQ(cookie.expirationDate(), QDateTime(QDate(2026, 3, 15), QTime(11, 0)));
}

// ---- answers ----------------------------------------------------------------------------------------

namespace {
struct HSHttpClientAnswerCase
{
    const char *name;
    TestResponse response;
    std::function<void(const Result &)> check;
};

void PrintTo(const HSHttpClientAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientAnswerTest : public HSHttpClientTest,
                               public ::testing::WithParamInterface<HSHttpClientAnswerCase>
{
};

void expectClientText(const Result &r, const QString &text)
{
    ASSERT_EQ(r.successes, 1);
    EXPECT_EQ(r.answer.typeId(), QMetaType::QString);
    EXPECT_EQ(r.answer.toString(), text);
}

void expectClientStatusFailure(const Result &r, int status, const QByteArray &body)
{
    ASSERT_EQ(r.failures, 1);
    EXPECT_EQ(r.successes, 0);
    EXPECT_EQ(r.error.code, HttpError::HttpStatus);
    EXPECT_EQ(r.error.httpStatus, status);
    EXPECT_EQ(r.error.body, body);
}
} // namespace

// Every kind of body reaches the right block in the right shape: documents with null members as empty
// texts (however the null is spaced), text inside strings untouched, non-documents as their text,
// and error statuses as failures carrying the status instead of a "success" with an error page.
TEST_P(HSHttpClientAnswerTest, DeliversByKind)
{
    server->setResponse(school(QStringLiteral("rest/a")), GetParam().response);
    get(QStringLiteral("rest/a"));
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(result().reports(), 1);
    GetParam().check(result());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HSHttpClientAnswerTest,
    ::testing::Values(
        HSHttpClientAnswerCase{"NullMembersBecomeEmptyText",
                               TestResponse::json("{\"a\":null,\"b\": null,\"n\":3}"),
                               [](const Result &r) {
                                   ASSERT_EQ(r.successes, 1);
                                   const QVariantMap map = r.answer.toMap();
                                   EXPECT_EQ(map.value("a").typeId(), QMetaType::QString);
                                   EXPECT_EQ(map.value("a").toString(), QString());
                                   EXPECT_EQ(map.value("b").typeId(), QMetaType::QString);
                                   EXPECT_EQ(map.value("n").toInt(), 3);
                               }},
        HSHttpClientAnswerCase{
            "NullTextInsideStringKept",
            TestResponse::json("{\"list\":[{\"c\":\"see:null here\",\"d\":null}],\"total\":1}"),
            [](const Result &r) {
                ASSERT_EQ(r.successes, 1);
                const QVariantList list = r.answer.toMap().value("list").toList();
                ASSERT_EQ(list.size(), 1);
                EXPECT_EQ(list[0].toMap().value("c").toString(), QStringLiteral("see:null here"));
                EXPECT_EQ(list[0].toMap().value("d").toString(), QString());
            }},
        HSHttpClientAnswerCase{"ArrayTopLevel", TestResponse::json("[{\"id\":1},{\"id\":2}]"),
                               [](const Result &r) {
                                   ASSERT_EQ(r.successes, 1);
                                   EXPECT_EQ(r.answer.typeId(), QMetaType::QVariantList);
                                   EXPECT_EQ(r.answer.toList().size(), 2);
                               }},
        HSHttpClientAnswerCase{"BareTrueIsText", TestResponse::json("true"),
                               [](const Result &r) { expectClientText(r, "true"); }},
        HSHttpClientAnswerCase{"BareNumberIsText", TestResponse::json("1"),
                               [](const Result &r) { expectClientText(r, "1"); }},
        HSHttpClientAnswerCase{"GarbageIsText", TestResponse::text("ok<<{"),
                               [](const Result &r) { expectClientText(r, "ok<<{"); }},
        HSHttpClientAnswerCase{"EmptyBodyIsEmptyText", TestResponse::text(""),
                               [](const Result &r) { expectClientText(r, ""); }},
        HSHttpClientAnswerCase{
            "InvalidUtf8IsText", TestResponse::text("{\"a\":\"\xff\"}", 200, "text/plain"),
            [](const Result &r) { expectClientText(r, QString::fromLatin1("{\"a\":\"\xff\"}")); }},
        HSHttpClientAnswerCase{
            "NotFoundFails", TestResponse::text("<html>404</html>", 404, "text/html"),
            [](const Result &r) { expectClientStatusFailure(r, 404, "<html>404</html>"); }},
        HSHttpClientAnswerCase{
            "ServerErrorFails", TestResponse::json("{\"msg\":\"boom\"}", 500),
            [](const Result &r) { expectClientStatusFailure(r, 500, "{\"msg\":\"boom\"}"); }},
        HSHttpClientAnswerCase{"ForbiddenFails", TestResponse::json("{}", 403),
                               [](const Result &r) { expectClientStatusFailure(r, 403, "{}"); }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- authentication ---------------------------------------------------------------------------------

namespace {
struct HSHttpClientAuthCase
{
    const char *path;
    int signIns;
};

void PrintTo(const HSHttpClientAuthCase &c, std::ostream *os)
{
    *os << c.path;
}

class HSHttpClientAuthTest : public HSHttpClientTest,
                             public ::testing::WithParamInterface<HSHttpClientAuthCase>
{
};
} // namespace

// A 401 always reaches the failure block with AuthenticationNeeded; it starts the silent sign-in
// except on the sign-in resource (with anything below it or a query) and the system notice, so a
// rejected sign-in never triggers another.
TEST_P(HSHttpClientAuthTest, SignInOnlyForFeatureResources)
{
    server->setDefaultResponse(TestResponse::json("{}", 401));
    get(QString::fromLatin1(GetParam().path));
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    EXPECT_EQ(result().failures, 1);
    EXPECT_EQ(result().error.code, HttpError::AuthenticationNeeded);
    EXPECT_EQ(result().error.httpStatus, 401);
    EXPECT_EQ(signIns, GetParam().signIns);
}

INSTANTIATE_TEST_SUITE_P(Cases, HSHttpClientAuthTest,
                         ::testing::Values(HSHttpClientAuthCase{"rest/homework/v2", 1},
                                           HSHttpClientAuthCase{"rest/authority", 1},
                                           HSHttpClientAuthCase{"rest/auth", 0},
                                           HSHttpClientAuthCase{"rest/auth/teacher", 0},
                                           HSHttpClientAuthCase{"rest/auth?phone=1", 0},
                                           HSHttpClientAuthCase{"rest/halt/get", 0}));

// Many requests failing with 401 together (a screen's list, an upload, a form) start one silent
// sign-in; once the app reports it finished, the next 401 may start another.
TEST_F(HSHttpClientTest, OneSilentSignInAtATime)
{
    server->setDefaultResponse(TestResponse::json("{}", 401));
    for (int i = 0; i < 4; ++i)
        get(QStringLiteral("rest/list/%1").arg(i));
    HSHttpClient *upload = newClient();
    upload->uploadImageDataWithUrlString(QStringLiteral("rest/feed"), {{"content", "x"}},
                                         QStringLiteral("POST"), {{"pic", {picture(Qt::red)}}}, success(4),
                                         failure(4));
    HSHttpClient *form = newClient();
    form->httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), QStringLiteral("rest/elective"),
                                 {{"studentId", 1}}, {{"electiveId", QVariantList{1, 2}}}, success(5),
                                 failure(5));
    QINDRA_PUMP_UNTIL(
        std::all_of(results.begin(), results.end(), [](const auto &r) { return r->failures == 1; }));
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(HSHttpClient::isExecuteLoginRunning());
    HSHttpClient::executeLoginFinished();
    get(QStringLiteral("rest/list/again"));
    QINDRA_PUMP_UNTIL(results.back()->failures == 1);
    EXPECT_EQ(signIns, 2);
}

// ---- time-outs, deadline and answer size ------------------------------------------------------------

namespace {
enum class Operation { Get, Upload, Chat, RepeatedFields };

struct TimeoutCase
{
    const char *name;
    Operation operation;
    qint64 timeout;
    qint64 deadline; // 0: none
};

void PrintTo(const TimeoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientTimeoutTest : public HSHttpClientTest, public ::testing::WithParamInterface<TimeoutCase>
{
protected:
    // A client running the case's operation, its blocks filling result().
    HSHttpClient *startOperation(qint64 maxAnswerBytes = HSHttpClient::kMaxAnswerBytes)
    {
        HSHttpClient *client = newClient();
        client->setMaxAnswerBytes(maxAnswerBytes);
        switch (GetParam().operation) {
        case Operation::Get:
            client->httpResqustSessionWithUrlString(QStringLiteral("rest/x"), QStringLiteral("GET"), {},
                                                    success(), failure());
            break;
        case Operation::Upload:
            client->uploadImageDataWithUrlString(QStringLiteral("rest/x"), {{"a", 1}}, QStringLiteral("PUT"),
                                                 {}, success(), failure());
            break;
        case Operation::Chat:
            client->sendDataWithUrlString(QStringLiteral("rest/x"), {{"type", 0}, {"description", "hi"}},
                                          success(), failure());
            break;
        case Operation::RepeatedFields:
            client->httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), QStringLiteral("rest/x"),
                                           {{"a", 1}}, {}, success(), failure());
            break;
        }
        return client;
    }
};
} // namespace

// No answer: the failure block gets TimedOut exactly at the operation's limit (10 s, 30 s for
// uploads and chat messages), never before, and no sign-in starts.
TEST_P(HSHttpClientTimeoutTest, FailsAtItsLimit)
{
    server->setDefaultResponse(TestResponse::json("{}").held());
    HSHttpClient *client = startOperation();
    // The time-out counts from the last bytes moved, so wait until the body is reported sent.
    QINDRA_PUMP_UNTIL(server->heldCount() == 1 && client->myRequest()->isUploadComplete());
    advance(GetParam().timeout - 1);
    support::pumpEvents();
    EXPECT_EQ(result().reports(), 0);
    advance(1);
    EXPECT_EQ(result().failures, 1);
    EXPECT_EQ(result().error.code, HttpError::TimedOut);
    EXPECT_EQ(result().error.message, QStringLiteral("The request timed out"));
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(result().reports(), 1);
    EXPECT_EQ(signIns, 0);
}

// An answer that trickles in, a byte every half idle time-out: a request other than an upload fails
// with TimedOut at its overall deadline (the bytes keep the idle time-out from ever firing); an
// upload or chat message, which may take long on a slow line, waits on for as long as bytes move and
// gets its answer. Would catch a sign-in held forever by a server that sends a byte every 5 s, and a
// deadline that cuts off slow uploads.
TEST_P(HSHttpClientTimeoutTest, DeadlineOnlyForRequestsOtherThanUploads)
{
    const TimeoutCase &c = GetParam();
    server->setDefaultResponse(TestResponse::json("{\"answer\":\"" + QByteArray(32, 'x') + "\"}").dripped());
    HSHttpClient *client = startOperation();
    QINDRA_PUMP_UNTIL(server->requestCount() == 1 && client->myRequest()->isUploadComplete());
    const qint64 step = c.timeout / 2;
    const qint64 horizon = c.deadline > 0 ? c.deadline : 2 * HSHttpClient::kDeadlineMSecs;
    qint64 elapsed = 0;
    for (qint64 received = 1; elapsed + step < horizon; ++received) {
        advance(step);
        elapsed += step;
        server->dripBytes(1);
        QINDRA_PUMP_UNTIL(client->myRequest()->bytesReceived() == received);
        ASSERT_EQ(result().reports(), 0) << "ended after " << elapsed << " ms";
    }
    if (c.deadline > 0) {
        advance(c.deadline - elapsed - 1);
        support::pumpEvents();
        EXPECT_EQ(result().reports(), 0);
        advance(1);
        EXPECT_EQ(result().failures, 1);
        EXPECT_EQ(result().error.code, HttpError::TimedOut);
    } else {
        server->dripBytes(1000);
        QINDRA_PUMP_UNTIL(result().reports() == 1);
        EXPECT_EQ(result().successes, 1);
    }
}

// Every operation refuses an answer longer than the client's limit with AnswerTooLarge, and starts
// no sign-in; an answer of exactly the limit arrives. Would catch an operation sent without the
// limit (a 300 MB answer read whole into memory and parsed).
TEST_P(HSHttpClientTimeoutTest, AnswerSizeLimit)
{
    const QByteArray body = "{\"answer\":\"" + QByteArray(100, 'x') + "\"}";
    server->setDefaultResponse(TestResponse::json(body));
    startOperation(body.size() - 1);
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    EXPECT_EQ(result().failures, 1);
    EXPECT_EQ(result().error.code, HttpError::AnswerTooLarge);
    EXPECT_EQ(signIns, 0);

    results.clear();
    clients.clear();
    startOperation(body.size());
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    EXPECT_EQ(result().successes, 1);
    EXPECT_EQ(result().answer.toMap().value(QStringLiteral("answer")).toString(),
              QString(100, QLatin1Char('x')));
}

INSTANTIATE_TEST_SUITE_P(Cases, HSHttpClientTimeoutTest,
                         ::testing::Values(TimeoutCase{"Get", Operation::Get, 10'000, 30'000},
                                           TimeoutCase{"Upload", Operation::Upload, 30'000, 0},
                                           TimeoutCase{"Chat", Operation::Chat, 30'000, 0},
                                           TimeoutCase{"RepeatedFields", Operation::RepeatedFields, 10'000,
                                                       30'000}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- indicator, cancel and client lifetime --------------------------------------------------------

// The indicator covers the client's view with its text while the request runs and goes on the
// answer, on a failure and on cancel; a cancelled request calls neither block even when the answer
// arrives later. A client without showHUD shows none.
TEST_F(HSHttpClientTest, IndicatorAndCancel)
{
    QObject view;
    server->setResponse(school(QStringLiteral("rest/ok")), TestResponse::json("{}"));
    server->setResponse(school(QStringLiteral("rest/bad")), TestResponse::json("{}", 500));
    server->setResponse(school(QStringLiteral("rest/slow")), TestResponse::json("{}").held());

    HSHttpClient *ok = newClient(&view, true);
    ok->httpResqustSessionWithUrlString(QStringLiteral("rest/ok"), QStringLiteral("GET"), {}, success(0),
                                        failure(0));
    QINDRA_PUMP_UNTIL(result(0).reports() == 1);
    EXPECT_EQ(indicators.shown, 1);
    EXPECT_EQ(indicators.lastView, &view);
    EXPECT_EQ(indicators.lastText, QStringLiteral("加载..."));
    EXPECT_FALSE(indicators.visible());

    HSHttpClient *bad = newClient(&view, true);
    bad->httpResqustSessionWithUrlString(QStringLiteral("rest/bad"), QStringLiteral("GET"), {}, success(1),
                                         failure(1));
    QINDRA_PUMP_UNTIL(result(1).reports() == 1);
    EXPECT_EQ(indicators.shown, 2);
    EXPECT_FALSE(indicators.visible());

    HSHttpClient *slow = newClient(&view, true);
    slow->httpResqustSessionWithUrlString(QStringLiteral("rest/slow"), QStringLiteral("GET"), {}, success(2),
                                          failure(2));
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    EXPECT_TRUE(indicators.visible());
    slow->cancelHTTPRequest();
    EXPECT_FALSE(indicators.visible());
    // Stopped, the request closes its connection: its answer can come no more, nor its time-out.
    QINDRA_PUMP_UNTIL(server->heldCount() == 0);
    server->releaseHeld();
    advance(60'000);
    support::pumpEvents();
    EXPECT_EQ(result(2).reports(), 0);

    HSHttpClient *quiet = newClient(&view, false);
    quiet->httpResqustSessionWithUrlString(QStringLiteral("rest/ok"), QStringLiteral("GET"), {}, success(3),
                                           failure(3));
    QINDRA_PUMP_UNTIL(result(3).reports() == 1);
    EXPECT_EQ(indicators.shown, 3);
}

// A second call on a client replaces the first: the earlier request is stopped, so its late answer
// cannot arrive in the blocks of the second.
TEST_F(HSHttpClientTest, NewCallCancelsThePrevious)
{
    server->setResponse(school(QStringLiteral("rest/slow")),
                        TestResponse::json("{\"which\":\"slow\"}").held());
    server->setResponse(school(QStringLiteral("rest/fast")), TestResponse::json("{\"which\":\"fast\"}"));
    HSHttpClient *client = newClient();
    client->httpResqustSessionWithUrlString(QStringLiteral("rest/slow"), QStringLiteral("GET"), {}, success(),
                                            failure());
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    client->httpResqustSessionWithUrlString(QStringLiteral("rest/fast"), QStringLiteral("GET"), {}, success(),
                                            failure());
    QINDRA_PUMP_UNTIL(result().successes == 1);
    // The earlier request was stopped: its connection is closed, so its answer can come no more.
    QINDRA_PUMP_UNTIL(server->heldCount() == 0);
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(result().reports(), 1);
    EXPECT_EQ(result().answer.toMap().value("which").toString(), QStringLiteral("fast"));
}

// A holder may drop its client inside a block (a screen closing on the answer) without a crash, and a
// client dropped while its request runs never calls back.
TEST_F(HSHttpClientTest, ClientDroppedInsideBlockOrWhileRunning)
{
    server->setResponse(school(QStringLiteral("rest/ok")), TestResponse::json("{}"));
    server->setResponse(school(QStringLiteral("rest/slow")), TestResponse::json("{}").held());
    auto holder = std::make_unique<HSHttpClient>();
    bool answered = false;
    holder->httpResqustSessionWithUrlString(
        QStringLiteral("rest/ok"), QStringLiteral("GET"), {},
        [&](const QVariant &) {
            answered = true;
            holder.reset();
        },
        [](const HttpError &) {});
    QINDRA_PUMP_UNTIL(answered);
    EXPECT_EQ(holder, nullptr);

    int calls = 0;
    auto dropped = std::make_unique<HSHttpClient>();
    dropped->httpResqustSessionWithUrlString(
        QStringLiteral("rest/slow"), QStringLiteral("GET"), {}, [&](const QVariant &) { ++calls; },
        [&](const HttpError &) { ++calls; });
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    dropped.reset();
    // Gone with its client, the request closed its connection: its answer can come no more.
    QINDRA_PUMP_UNTIL(server->heldCount() == 0);
    server->releaseHeld();
    advance(60'000);
    support::pumpEvents();
    EXPECT_EQ(calls, 0);
}

// ---- uploads and form variants --------------------------------------------------------------------

// An upload sends the text fields, the voice clip as a file part (never as a text field), the empty
// "typeControl" part, then every picture as JPEG numbered on across the groups in group order; the
// caller's method (PUT here) is kept.
TEST_F(HSHttpClientTest, UploadPartsAndNumbering)
{
    storeSession(QStringLiteral("S-1"));
    server->setResponse(school(QStringLiteral("rest/feed")), TestResponse::json("{\"ok\":true}"));
    HSHttpClient *client = newClient();
    const QByteArray voice("RIFF\x00\x01voice", 11);
    const HSHttpClient::ImageGroups groups = {
        {QStringLiteral("pic"), {picture(Qt::red), picture(Qt::green), picture(Qt::blue)}},
        {QStringLiteral("image"), {picture(Qt::white), picture(Qt::black)}}};
    client->uploadImageDataWithUrlString(QStringLiteral("rest/feed"), {{"content", "你好"}, {"voice", voice}},
                                         QStringLiteral("PUT"), groups, success(), failure());
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    ASSERT_EQ(result().successes, 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.header("Cookie"), "rsessionid=S-1; code=" + kAppCode.toLatin1());
    ASSERT_TRUE(seen.isMultipart());
    const QStringList names = {"content", "voice", "typeControl", "image", "image", "pic", "pic", "pic"};
    const QStringList files = {"", "file", "file", "0.png", "1.png", "2.png", "3.png", "4.png"};
    ASSERT_EQ(seen.parts.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(seen.parts[i].name, names[i]) << i;
        EXPECT_EQ(seen.parts[i].fileName, files[i]) << i;
    }
    EXPECT_EQ(seen.parts[0].data, QStringLiteral("你好").toUtf8());
    EXPECT_EQ(seen.parts[1].data, voice);
    EXPECT_EQ(seen.parts[1].contentType, "application/octet-stream");
    EXPECT_TRUE(seen.parts[2].data.isEmpty());
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(seen.parts[i].contentType, "image/jpeg");
        const QImage decoded = QImage::fromData(seen.parts[i].data, "JPEG");
        EXPECT_EQ(decoded.size(), QSize(8, 6)) << i;
    }
}

// Without parameters there is no "typeControl" part, an empty picture group still sends one empty part
// of its name without a number, and with neither parameters nor pictures the request has no body.
TEST_F(HSHttpClientTest, UploadEdgeForms)
{
    server->setResponse(school(QStringLiteral("rest/q")), TestResponse::json("{}"));
    HSHttpClient *pictures = newClient();
    pictures->uploadImageDataWithUrlString(
        QStringLiteral("rest/q"), {}, QStringLiteral("POST"),
        {{QStringLiteral("answer_image"), {}}, {QStringLiteral("question_image"), {picture(Qt::red)}}},
        success(0), failure(0));
    HSHttpClient *nothing = newClient();
    nothing->uploadImageDataWithUrlString(QStringLiteral("rest/q"), {}, QStringLiteral("POST"), {},
                                          success(1), failure(1));
    QINDRA_PUMP_UNTIL(result(0).reports() == 1 && result(1).reports() == 1);
    const RecordedRequest first =
        server->requests().at(0).parts.isEmpty() ? server->requests().at(1) : server->requests().at(0);
    const RecordedRequest second =
        server->requests().at(0).parts.isEmpty() ? server->requests().at(0) : server->requests().at(1);
    ASSERT_EQ(first.parts.size(), 2);
    EXPECT_EQ(first.parts[0].name, QStringLiteral("answer_image"));
    EXPECT_EQ(first.parts[0].fileName, QStringLiteral("file"));
    EXPECT_TRUE(first.parts[0].data.isEmpty());
    EXPECT_EQ(first.parts[1].name, QStringLiteral("question_image"));
    EXPECT_EQ(first.parts[1].fileName, QStringLiteral("0.png"));
    EXPECT_TRUE(second.body.isEmpty());
    EXPECT_FALSE(second.isMultipart());
}

namespace {
struct ChatCase
{
    const char *name;
    QVariant type;
    QVariant description;
    QStringList partNames;
    QStringList partFiles;
};

void PrintTo(const ChatCase &c, std::ostream *os)
{
    *os << c.name;
}

class HSHttpClientChatTest : public HSHttpClientTest, public ::testing::WithParamInterface<ChatCase>
{
};
} // namespace

// A text message (type 0) sends "description" as a text field plus the empty extra part; a voice
// message sends it only as a file part holding the bytes. Both are multipart POSTs.
TEST_P(HSHttpClientChatTest, DescriptionByType)
{
    const ChatCase &c = GetParam();
    server->setResponse(school(QStringLiteral("rest/chat")), TestResponse::json("{}"));
    HSHttpClient *client = newClient();
    client->sendDataWithUrlString(QStringLiteral("rest/chat"),
                                  {{"classesId", 9}, {"type", c.type}, {"description", c.description}},
                                  success(), failure());
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    ASSERT_TRUE(seen.isMultipart());
    QStringList names;
    QStringList files;
    for (const auto &part : seen.parts) {
        names << part.name;
        files << part.fileName;
    }
    EXPECT_EQ(names, c.partNames);
    EXPECT_EQ(files, c.partFiles);
    const int description = int(names.indexOf(QStringLiteral("description")));
    ASSERT_GE(description, 0);
    EXPECT_EQ(seen.parts[description].data, c.description.toByteArray());
}

INSTANTIATE_TEST_SUITE_P(Cases, HSHttpClientChatTest,
                         ::testing::Values(ChatCase{"Text",
                                                    0,
                                                    QStringLiteral("明天见"),
                                                    {"classesId", "type", "description", "fdsaffdsafeedsrq"},
                                                    {"", "", "", "file"}},
                                           ChatCase{"Voice",
                                                    1,
                                                    QByteArray("#!AMR\n\x3c\x00", 8),
                                                    {"classesId", "type", "description"},
                                                    {"", "", "file"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Repeated fields: each list element becomes its own field under the list's name, in list order and
// none replacing another; an entry that is not a list is left out; the body stays URL-encoded.
TEST_F(HSHttpClientTest, RepeatedFieldsPost)
{
    server->setResponse(QStringLiteral("/custom/rest/elective"), TestResponse::json("{}"));
    HSHttpClient *client = newClient();
    client->httpResqustWithBaseUrl(
        server->address() + QStringLiteral("/custom/"), QStringLiteral("rest/elective"), {{"studentId", 12}},
        {{"electiveId", QVariantList{31, 7, 19}}, {"ignored", QStringLiteral("x")}}, success(), failure());
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_FALSE(seen.isMultipart());
    EXPECT_EQ(seen.formValues(QStringLiteral("electiveId")), (QStringList{"31", "7", "19"}));
    EXPECT_EQ(seen.formValues(QStringLiteral("studentId")), QStringList{"12"});
    EXPECT_TRUE(seen.formValues(QStringLiteral("ignored")).isEmpty());
    EXPECT_EQ(seen.form.size(), 4);
}

// ---- log ------------------------------------------------------------------------------------------

// The log names every request and answer but never the password, the SMS code, the session id (stored
// or newly issued in the answer) or the app code.
TEST_F(HSHttpClientTest, LogLinesHideSecrets)
{
    storeSession(QStringLiteral("STORED-SESSION-1"));
    server->setResponse(school(QStringLiteral("rest/auth")),
                        TestResponse::json("{\"rsessionid\":\"NEW-SESSION-2\",\"name\":\"王老师\"}"));
    LogCapture capture({HSHttpClientLog::kCategory});
    HSHttpClient *signIn = newClient();
    signIn->httpResqustWithUrlString(QStringLiteral("rest/auth"), QStringLiteral("GET"),
                                     {{"phone", "13800000000"}, {"password", "pa55&word"}}, success(0),
                                     failure(0));
    HSHttpClient *post = newClient();
    post->httpResqustSessionWithUrlString(
        QStringLiteral("rest/auth"), QStringLiteral("POST"),
        {{"psd", "other-secret"}, {"verifyCode", "482913"}, {"teacherId", 5}}, success(1), failure(1));
    QINDRA_PUMP_UNTIL(result(0).reports() == 1 && result(1).reports() == 1);
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QStringLiteral("completeUrl = ")));
    EXPECT_TRUE(log.contains(QStringLiteral("parameterDic = ")));
    EXPECT_TRUE(log.contains(QStringLiteral("succ:")));
    EXPECT_TRUE(log.contains(QStringLiteral("13800000000")));
    EXPECT_TRUE(log.contains(QStringLiteral("王老师")));
    for (const QString &secret :
         {QStringLiteral("pa55"), QStringLiteral("other-secret"), QStringLiteral("482913"),
          QStringLiteral("STORED-SESSION-1"), QStringLiteral("NEW-SESSION-2"), kAppCode})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// A parameter is a secret by a word its name holds, in any case.
TEST(HSHttpClientLogTest, SecretNames)
{
    for (const char *name : {"password", "PSD", "userPwd", "rsessionid", "accessToken", "clientSecret",
                             "verifyCode", "newPassWord"})
        EXPECT_TRUE(HSHttpClientLog::isSecretName(QString::fromLatin1(name))) << name;
    for (const char *name : {"phone", "teacherId", "session", "verify", "pas", "", "p-ass"})
        EXPECT_FALSE(HSHttpClientLog::isSecretName(QString::fromLatin1(name))) << name;
}

// A long answer reaches the log by its head only, with a note of its size: a huge answer must not
// flood the console. Would catch the whole body written out.
TEST_F(HSHttpClientTest, LogShowsTheHeadOfALongAnswer)
{
    const QByteArray body = "{\"rows\":\"" + QByteArray(100'000, 'r') + "\"}";
    server->setResponse(school(QStringLiteral("rest/list")), TestResponse::json(body));
    LogCapture capture({HSHttpClientLog::kCategory});
    get(QStringLiteral("rest/list"));
    QINDRA_PUMP_UNTIL(result().reports() == 1);
    EXPECT_EQ(result().successes, 1);
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QStringLiteral("succ:")));
    EXPECT_TRUE(log.contains(QStringLiteral("(%1 bytes in all)").arg(body.size())));
    EXPECT_LT(log.size(), 2 * HSHttpClientLog::kMaxLoggedBodyBytes);
}

namespace {
const QString kLoggedSecret = QStringLiteral("SECRET-0123456789-SESSION-ID");

struct ExcerptCase
{
    const char *name;
    QByteArray body;
    QStringList shown;
    QStringList hidden;
};

void PrintTo(const ExcerptCase &c, std::ostream *os)
{
    *os << c.name;
}

// Filler that ends `before` bytes ahead of the excerpt's cut.
QByteArray fillerUpTo(int before)
{
    return QByteArray(HSHttpClientLog::kMaxLoggedBodyBytes - before, 'f');
}

class HSHttpClientLogExcerptTest : public ::testing::TestWithParam<ExcerptCase>
{
};
} // namespace

// The body in a log line: a short one whole, a long one cut with its size noted, and never any part
// of a secret the cut runs through (a value the request carried, or a secret-named member's text).
// Would catch a cut made after masking's chance has passed, leaving the first half of a session id.
TEST_P(HSHttpClientLogExcerptTest, HeadWithSecretsMasked)
{
    const ExcerptCase &c = GetParam();
    const QString excerpt = HSHttpClientLog::bodyExcerpt(c.body, {kLoggedSecret});
    EXPECT_LE(excerpt.toUtf8().size(), HSHttpClientLog::kMaxLoggedBodyBytes + 40);
    for (const QString &text : c.shown)
        EXPECT_TRUE(excerpt.contains(text)) << text.toStdString();
    for (const QString &text : c.hidden)
        EXPECT_FALSE(excerpt.contains(text)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HSHttpClientLogExcerptTest,
    ::testing::Values(
        ExcerptCase{"Short",
                    QStringLiteral("{\"name\":\"王老师\",\"rsessionid\":\"%1\"}").arg(kLoggedSecret).toUtf8(),
                    {QStringLiteral("{\"name\":\"王老师\",\"rsessionid\":\"***\"}")},
                    {kLoggedSecret, QStringLiteral("bytes in all")}},
        ExcerptCase{"Long",
                    "[\"" + QByteArray(100'000, 'a') + "\"]",
                    {QStringLiteral("[\"aaaa"), QStringLiteral("(100004 bytes in all)")},
                    {}},
        ExcerptCase{"SecretValueAcrossTheCut",
                    fillerUpTo(6) + kLoggedSecret.toUtf8() + QByteArray(5000, 'z'),
                    {QStringLiteral("fff ... (")},
                    {kLoggedSecret.left(6), kLoggedSecret.left(1) + QStringLiteral(" ...")}},
        ExcerptCase{"SecretMemberAcrossTheCut",
                    fillerUpTo(17) + "\"password\":\"hunter2hunter2\"" + QByteArray(5000, 'z'),
                    {QStringLiteral("\"password\":\"***")},
                    {QStringLiteral("hunte")}}),
    [](const auto &info) { return std::string(info.param.name); });
