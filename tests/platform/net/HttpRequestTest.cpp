#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include <QDir>
#include <QFile>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include "platform/net/HttpCookie.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

using platform::HttpError;
using platform::HttpQueue;
using platform::HttpRequest;
using platform::HttpRequestPtr;
using support::RecordedRequest;
using support::TestHttpServer;
using support::TestResponse;

namespace {
// What one request reported, counted so that a second report (or one after cancel) shows.
struct Outcome
{
    int started = 0;
    int finished = 0;
    int failed = 0;
    int reports() const { return finished + failed; }
};

class HttpRequestTest : public support::TestServerFixture
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(support::TestServerFixture::SetUp()); }

    void TearDown() override
    {
        requests.clear();
        outcomes.clear();
        support::TestServerFixture::TearDown();
    }

    // A request whose reports are counted in outcomes[index].
    HttpRequest *make(const QUrl &address)
    {
        requests.push_back(HttpRequest::create(address));
        outcomes.push_back(std::make_unique<Outcome>());
        HttpRequest *request = requests.back().get();
        Outcome *outcome = outcomes.back().get();
        request->setStartedHandler([outcome] { ++outcome->started; });
        request->setFinishedHandler([outcome] { ++outcome->finished; });
        request->setFailedHandler([outcome] { ++outcome->failed; });
        return request;
    }

    HttpRequest *make(const QString &path) { return make(url(path)); }

    std::vector<HttpRequestPtr> requests;
    std::vector<std::unique_ptr<Outcome>> outcomes;
};
} // namespace

// The methods reach the server as given, with their bodies: a PUT or DELETE form must not turn into a
// GET or lose its fields.
TEST_F(HttpRequestTest, MethodsCarryTheirForms)
{
    const QList<QByteArray> methods = {"GET", "POST", "PUT", "DELETE"};
    server->setDefaultResponse(TestResponse::json("{}"));
    for (const QByteArray &method : methods) {
        HttpRequest *request = make(QStringLiteral("/m/") + QString::fromLatin1(method));
        request->setMethod(method);
        if (method != "GET")
            request->addPostValue(QStringLiteral("id"), QStringLiteral("7"));
        request->start();
    }
    QINDRA_PUMP_UNTIL(
        std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->finished == 1; }));
    for (const QByteArray &method : methods) {
        const QList<RecordedRequest> seen =
            server->requestsTo(QStringLiteral("/m/") + QString::fromLatin1(method));
        ASSERT_EQ(seen.size(), 1) << method.constData();
        EXPECT_EQ(seen[0].method, method);
        EXPECT_EQ(seen[0].formValues(QStringLiteral("id")),
                  method == "GET" ? QStringList() : QStringList{QStringLiteral("7")});
    }
}

// URL-encoded forms keep repeated names and their order, and encode each piece on its own, so a
// value holding "&" or "=" does not split into more fields.
TEST_F(HttpRequestTest, UrlEncodedFormKeepsRepeatsAndOrder)
{
    server->setResponse(QStringLiteral("/f"), TestResponse::json("{}"));
    HttpRequest *request = make(QStringLiteral("/f"));
    request->setMethod("POST");
    request->addPostValue(QStringLiteral("electiveId"), QStringLiteral("3"));
    request->addPostValue(QStringLiteral("note"), QStringLiteral("a&b=c+d 名"));
    request->addPostValue(QStringLiteral("electiveId"), QStringLiteral("1"));
    request->addPostValue(QStringLiteral("electiveId"), QStringLiteral("2"));
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1);
    const RecordedRequest seen = server->requests().at(0);
    EXPECT_TRUE(seen.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(seen.form.size(), 4);
    EXPECT_EQ(seen.formValues(QStringLiteral("electiveId")),
              (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(seen.formValues(QStringLiteral("note")), QStringList{QStringLiteral("a&b=c+d 名")});
}

// A form with file parts goes out multipart: text fields first, then the files in the order added,
// each with its part name, file name, content type and exact bytes (an empty part stays a part).
TEST_F(HttpRequestTest, MultipartPartsInOrder)
{
    server->setResponse(QStringLiteral("/u"), TestResponse::json("{}"));
    HttpRequest *request = make(QStringLiteral("/u"));
    request->setMethod("PUT");
    const QByteArray binary("\x00\r\n--\xff", 6);
    request->addData(binary, QStringLiteral("a.bin"), QStringLiteral("application/octet-stream"),
                     QStringLiteral("voice"));
    request->addPostValue(QStringLiteral("title"), QStringLiteral("周末作业"));
    request->addData({}, QStringLiteral("file"), QStringLiteral("application/octet-stream"),
                     QStringLiteral("typeControl"));
    request->addData("jpeg", QStringLiteral("0.png"), QStringLiteral("image/jpeg"), QStringLiteral("pic"));
    request->addPostValue(QStringLiteral("title"), QStringLiteral("second"));
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1);
    const RecordedRequest seen = server->requests().at(0);
    ASSERT_TRUE(seen.isMultipart());
    EXPECT_EQ(seen.method, "PUT");
    ASSERT_EQ(seen.parts.size(), 5);
    const QStringList names = {"title", "title", "voice", "typeControl", "pic"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seen.parts[i].name, names[i]) << i;
    EXPECT_EQ(seen.parts[0].data, QStringLiteral("周末作业").toUtf8());
    EXPECT_FALSE(seen.parts[0].hasFileName);
    EXPECT_EQ(seen.parts[2].data, binary);
    EXPECT_EQ(seen.parts[2].fileName, QStringLiteral("a.bin"));
    EXPECT_TRUE(seen.parts[3].hasFileName);
    EXPECT_TRUE(seen.parts[3].data.isEmpty());
    EXPECT_EQ(seen.parts[4].contentType, "image/jpeg");
    EXPECT_EQ(seen.parts[4].fileName, QStringLiteral("0.png"));
}

// Cookies go out as one header in list order; a cookie the server sets is never stored and sent on
// a later request (the shared store stays off).
TEST_F(HttpRequestTest, CookiesPerRequestOnly)
{
    TestResponse setsCookie = TestResponse::json("{}");
    setsCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("JSESSIONID=leak; Path=/")));
    server->setResponse(QStringLiteral("/c"), setsCookie);
    HttpRequest *first = make(QStringLiteral("/c"));
    first->setRequestCookies({platform::HttpCookie("rsessionid", "S1"), platform::HttpCookie("code", "abc")});
    first->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1);
    HttpRequest *second = make(QStringLiteral("/c"));
    second->start();
    QINDRA_PUMP_UNTIL(outcomes[1]->finished == 1);
    EXPECT_EQ(server->requests().at(0).header("Cookie"), "rsessionid=S1; code=abc");
    EXPECT_TRUE(server->requests().at(1).header("Cookie").isEmpty());
}

namespace {
struct FailureCase
{
    const char *name;
    TestResponse response;
    int code;
    int httpStatus;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpRequestFailureTest : public HttpRequestTest, public ::testing::WithParamInterface<FailureCase>
{
};
} // namespace

// Each way a request can go wrong ends in exactly one failure report with its code; a 401 carries
// the status so the caller can tell it from a dropped connection.
TEST_P(HttpRequestFailureTest, ReportsCode)
{
    server->setResponse(QStringLiteral("/x"), GetParam().response);
    TestResponse loop;
    loop.status = 302;
    loop.headers = {{"Location", "/loop"}};
    server->setResponse(QStringLiteral("/loop"), loop);
    HttpRequest *request = make(QStringLiteral("/x"));
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->failed, 1);
    EXPECT_EQ(outcomes[0]->reports(), 1);
    EXPECT_EQ(request->error().code, GetParam().code);
    EXPECT_EQ(request->error().message, HttpError::textForCode(GetParam().code, GetParam().httpStatus));
    EXPECT_EQ(request->error().httpStatus, GetParam().httpStatus);
}

namespace {
TestResponse redirectTo(const QByteArray &location)
{
    TestResponse response;
    response.status = 302;
    response.headers = {{"Location", location}};
    return response;
}

TestResponse closedEarly()
{
    TestResponse response;
    response.closeWithoutAnswer = true;
    return response;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRequestFailureTest,
    ::testing::Values(FailureCase{"Unauthorized", TestResponse::json("{\"msg\":\"login\"}", 401),
                                  HttpError::AuthenticationNeeded, 401},
                      FailureCase{"RedirectLoop", redirectTo("/loop"), HttpError::TooManyRedirections, 302},
                      FailureCase{"ClosedWithoutAnswer", closedEarly(), HttpError::ConnectionFailure, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Failures that never reach a server: a refused connection and an address that is no HTTP address.
// Both report asynchronously, once.
TEST_F(HttpRequestTest, ConnectionRefusedAndBadAddress)
{
    const QUrl refused = url(QStringLiteral("/x"));
    server.reset(); // the port now refuses connections
    HttpRequest *first = make(refused);
    first->start();
    HttpRequest *second = make(QUrl(QStringLiteral("ftp://example.invalid/x")));
    second->start();
    HttpRequest *third = make(QUrl(QStringLiteral("no address")));
    third->start();
    EXPECT_EQ(outcomes[1]->reports() + outcomes[2]->reports(), 0) << "reported before start returned";
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1 && outcomes[1]->reports() == 1 &&
                      outcomes[2]->reports() == 1);
    EXPECT_EQ(first->error().code, HttpError::ConnectionFailure);
    EXPECT_EQ(second->error().code, HttpError::BadUrl);
    EXPECT_EQ(third->error().code, HttpError::BadUrl);
}

// Error pages are answers at this level: the owner receives status and body and judges them.
TEST_F(HttpRequestTest, ErrorPagesFinishWithStatus)
{
    server->setResponse(QStringLiteral("/gone"), TestResponse::text("<html>404</html>", 404, "text/html"));
    server->setResponse(QStringLiteral("/boom"), TestResponse::text("<html>500</html>", 500, "text/html"));
    HttpRequest *gone = make(QStringLiteral("/gone"));
    gone->start();
    HttpRequest *boom = make(QStringLiteral("/boom"));
    boom->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1 && outcomes[1]->finished == 1);
    EXPECT_EQ(gone->responseStatusCode(), 404);
    EXPECT_EQ(boom->responseStatusCode(), 500);
    EXPECT_EQ(boom->responseData(), "<html>500</html>");
}

// The answer text is decoded in the character set the content type names, else as ISO Latin-1.
TEST_F(HttpRequestTest, ResponseStringCharset)
{
    const QByteArray utf8 = QStringLiteral("好").toUtf8();
    server->setResponse(QStringLiteral("/utf8"), TestResponse::text(utf8, 200, "text/plain; charset=UTF-8"));
    server->setResponse(QStringLiteral("/none"), TestResponse::text(utf8, 200, "text/plain"));
    HttpRequest *named = make(QStringLiteral("/utf8"));
    named->start();
    HttpRequest *unnamed = make(QStringLiteral("/none"));
    unnamed->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1 && outcomes[1]->finished == 1);
    EXPECT_EQ(named->responseString(), QStringLiteral("好"));
    EXPECT_EQ(unnamed->responseString(), QString::fromLatin1(utf8));
}

// The time-out runs on the manual clock: nothing happens before it, exactly one TimedOut report at
// it, and the late answer afterwards is not reported.
TEST_F(HttpRequestTest, TimeoutOnManualClock)
{
    server->setResponse(QStringLiteral("/slow"), TestResponse::json("{}").held());
    HttpRequest *request = make(QStringLiteral("/slow"));
    request->start();
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    advance(HttpRequest::kDefaultTimeoutMSecs - 1);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 0);
    advance(1);
    EXPECT_EQ(outcomes[0]->failed, 1);
    EXPECT_EQ(request->error().code, HttpError::TimedOut);
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 1);
}

// A request waiting in a full queue is not timing out: its time starts when it goes on the wire.
TEST_F(HttpRequestTest, TimeoutCountsFromLeavingTheQueue)
{
    HttpQueue queue(1);
    server->setResponse(QStringLiteral("/slow"), TestResponse::json("{}").held());
    make(QStringLiteral("/slow"))->start(queue);
    HttpRequest *second = make(QStringLiteral("/slow"));
    second->start(queue);
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    advance(9000);
    server->releaseHeld(1);
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1 && server->heldCount() == 1);
    advance(9000);
    EXPECT_EQ(outcomes[1]->reports(), 0);
    advance(1000);
    EXPECT_EQ(outcomes[1]->failed, 1);
    EXPECT_EQ(second->error().code, HttpError::TimedOut);
}

// A held queue puts nothing on the wire and lets nothing time out; released, it runs what waited in
// the order it came, still no more at once than its limit.
TEST_F(HttpRequestTest, AHeldQueueStartsItsRequestsInOrderWhenReleased)
{
    HttpQueue queue(2);
    queue.hold();
    server->setResponse(QStringLiteral("/h"), TestResponse::json("{}").held());
    QList<HttpRequest *> requests;
    for (int i = 0; i < 3; ++i) {
        requests << make(QStringLiteral("/h?n=%1").arg(i));
        requests.last()->start(queue);
    }
    // A queue puts a request on the wire as it starts it, so a started one would say so at once.
    advance(60000);
    for (HttpRequest *request : std::as_const(requests))
        EXPECT_EQ(request->state(), HttpRequest::State::Waiting);
    EXPECT_EQ(queue.runningCount(), 0);
    EXPECT_EQ(queue.waitingCount(), 3);
    for (const auto &outcome : outcomes)
        EXPECT_EQ(outcome->reports(), 0);

    queue.release();
    QINDRA_PUMP_UNTIL(server->heldCount() == 2);
    EXPECT_EQ(queue.runningCount(), 2);
    while (server->requestCount() < 3 || server->heldCount() > 0) {
        server->releaseHeld();
        support::pumpUntil([&] { return server->heldCount() > 0; }, 200);
    }
    QINDRA_PUMP_UNTIL(outcomes[2]->finished == 1);
    EXPECT_EQ(outcomes[0]->finished + outcomes[1]->finished, 2);
    EXPECT_EQ(server->maxOpenRequests(), 2);
    EXPECT_EQ(server->requests().last().rawQuery, QByteArray("n=2"));
}

// More than four requests at once: the shared queue puts four on the wire and holds the rest back
// until one ends, so the server never sees more than four open at a time and every request finishes.
TEST_F(HttpRequestTest, SharedQueueRunsAtMostFour)
{
    server->setResponse(QStringLiteral("/q"), TestResponse::json("{}").held());
    for (int i = 0; i < 7; ++i)
        make(QStringLiteral("/q"))->start();
    QINDRA_PUMP_UNTIL(server->heldCount() == 4);
    // A queue puts a request on the wire as it starts it, so a fifth started would say so at once.
    const QList<HttpRequest *> queued = HttpQueue::shared().requests();
    ASSERT_EQ(queued.size(), 7);
    for (qsizetype i = 0; i < queued.size(); ++i)
        EXPECT_EQ(queued[i]->state(), i < 4 ? HttpRequest::State::Running : HttpRequest::State::Waiting) << i;
    EXPECT_EQ(HttpQueue::shared().runningCount(), 4);
    EXPECT_EQ(HttpQueue::shared().waitingCount(), 3);
    server->releaseHeld(1);
    QINDRA_PUMP_UNTIL(server->heldCount() == 4 && server->requestCount() == 5);
    while (server->requestCount() < 7 || server->heldCount() > 0) {
        server->releaseHeld();
        support::pumpUntil([&] { return server->heldCount() > 0; }, 200);
    }
    QINDRA_PUMP_UNTIL(outcomes.back()->finished == 1);
    int finished = 0;
    for (const auto &outcome : outcomes)
        finished += outcome->finished;
    EXPECT_EQ(finished, 7);
    EXPECT_EQ(server->maxOpenRequests(), 4);
    EXPECT_EQ(HttpQueue::shared().runningCount(), 0);
}

// Cancel guarantees silence: a running request cancelled before its answer, a waiting one cancelled
// before it ran (it never reaches the server), and a request dropped by its owner. The slots they
// held go to the next requests.
TEST_F(HttpRequestTest, CancelBeforeAnswerIsSilent)
{
    HttpQueue queue(1);
    server->setResponse(QStringLiteral("/c"), TestResponse::json("{}").held());
    HttpRequest *running = make(QStringLiteral("/c"));
    running->start(queue);
    HttpRequest *waiting = make(QStringLiteral("/c"));
    waiting->start(queue);
    make(QStringLiteral("/c"))->start(queue);
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    waiting->cancel();
    running->cancel();
    QINDRA_PUMP_UNTIL(server->requestCount() == 2 && server->heldCount() == 1);
    requests[2].reset(); // the owner drops the third while it runs
    // Dropped, it closed its connection: its answer can come no more, nor any time-out.
    QINDRA_PUMP_UNTIL(server->heldCount() == 0);
    server->releaseHeld();
    advance(60'000);
    support::pumpEvents();
    for (const auto &outcome : outcomes)
        EXPECT_EQ(outcome->reports(), 0);
    EXPECT_EQ(running->state(), HttpRequest::State::Cancelled);
    EXPECT_EQ(queue.runningCount(), 0);
}

// An owner may drop its request from inside the request's own report (a screen closing on answer).
TEST_F(HttpRequestTest, OwnerDropsRequestInsideHandler)
{
    server->setResponse(QStringLiteral("/d"), TestResponse::json("{}"));
    HttpRequestPtr request = HttpRequest::create(url(QStringLiteral("/d")));
    bool reported = false;
    request->setFinishedHandler([&] {
        reported = true;
        request.reset();
    });
    request->start();
    QINDRA_PUMP_UNTIL(reported);
    support::pumpEvents();
    EXPECT_EQ(request, nullptr);
}

// Byte progress reaches the owner with the full size at the end, for uploads and downloads.
TEST_F(HttpRequestTest, ProgressReportsBytes)
{
    const QByteArray payload(256 * 1024, 'x');
    server->setResponse(QStringLiteral("/p"), TestResponse::text(payload));
    HttpRequest *request = make(QStringLiteral("/p"));
    request->setMethod("POST");
    request->setBody(payload, "application/octet-stream");
    qint64 lastUp = 0, upTotal = 0, lastDown = 0, downTotal = 0;
    request->setUploadProgressHandler([&](qint64 done, qint64 total) {
        lastUp = done;
        upTotal = total;
    });
    request->setDownloadProgressHandler([&](qint64 done, qint64 total) {
        lastDown = done;
        downTotal = total;
    });
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->finished == 1);
    EXPECT_EQ(lastUp, payload.size());
    EXPECT_EQ(upTotal, payload.size());
    EXPECT_EQ(lastDown, payload.size());
    EXPECT_EQ(downTotal, payload.size());
}

namespace {
struct ResumeCase
{
    const char *name;
    QByteArray onDisk;        // before the request; empty: no file
    QByteArray expectedRange; // the Range header the server must see
    TestResponse response;
    bool succeeds;
    QByteArray fileAfter;
};

void PrintTo(const ResumeCase &c, std::ostream *os)
{
    *os << c.name;
}

TestResponse partial(const QByteArray &body, const QByteArray &range)
{
    TestResponse response;
    response.status = 206;
    response.headers = {{"Content-Range", range}};
    response.body = body;
    return response;
}

TestResponse rangeNotSatisfiable(int total)
{
    TestResponse response = partial({}, "bytes */" + QByteArray::number(total));
    response.status = 416;
    return response;
}

class DownloadResumeTest : public HttpRequestTest, public ::testing::WithParamInterface<ResumeCase>
{
};
} // namespace

// Resumable downloads: a 206 continues the file at the server's offset, a 200 starts it over, a 416
// for a file already whole succeeds untouched, a short or mismatched answer fails instead of leaving
// a corrupt file that looks complete, and an error page never lands in the file.
TEST_P(DownloadResumeTest, ResumesOrStartsOver)
{
    const ResumeCase &c = GetParam();
    const QString path = homePath() + QStringLiteral("/Documents/video.mp4");
    if (!c.onDisk.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.onDisk);
        // The version the part came from, as its first answer named it.
        QFile validator(HttpRequest::resumeValidatorPath(path));
        ASSERT_TRUE(validator.open(QIODevice::WriteOnly));
        validator.write("\"v1\"");
    }
    server->setResponse(QStringLiteral("/file/v.mp4"), c.response);
    HttpRequest *request = make(QStringLiteral("/file/v.mp4"));
    request->setDownloadDestinationPath(path, true);
    qint64 lastDone = -1;
    request->setDownloadProgressHandler([&](qint64 done, qint64) { lastDone = done; });
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    EXPECT_EQ(server->requests().at(0).header("Range"), c.expectedRange);
    EXPECT_EQ(outcomes[0]->finished, c.succeeds ? 1 : 0) << request->error().message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.fileAfter);
    if (c.succeeds && c.response.status != 416) {
        EXPECT_EQ(lastDone, c.fileAfter.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadResumeTest,
    ::testing::Values(
        ResumeCase{"Fresh", {}, {}, TestResponse::text("abcdef"), true, "abcdef"},
        ResumeCase{"Continues206", "abc", "bytes=3-", partial("def", "bytes 3-5/6"), true, "abcdef"},
        ResumeCase{"StartsOver200", "xyz", "bytes=3-", TestResponse::text("abcdef"), true, "abcdef"},
        ResumeCase{"AlreadyWhole416", "abcdef", "bytes=6-", rangeNotSatisfiable(6), true, "abcdef"},
        ResumeCase{"Not416Whole", "abcd", "bytes=4-", rangeNotSatisfiable(6), false, "abcd"},
        ResumeCase{"ShortOfTotal", "abc", "bytes=3-", partial("def", "bytes 3-5/10"), false, "abcdef"},
        ResumeCase{"GapInRange", "abc", "bytes=3-", partial("ef", "bytes 4-5/6"), false, "abc"},
        // A range whose last byte comes before its first cannot be joined, even where the bytes would
        // make the file as long as its total.
        ResumeCase{"InvalidRange", "abc", "bytes=3-", partial("def", "bytes 3-1/6"), false, "abc"},
        ResumeCase{"ErrorPage", "abc", "bytes=3-", TestResponse::text("<html>gone</html>", 404), false,
                   "abc"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {
struct ValidatorCase
{
    const char *name;
    support::HeaderList firstHeaders; // of the answer that starts the file
    QByteArray expectedIfRange;       // sent with the resume; empty: none
};

void PrintTo(const ValidatorCase &c, std::ostream *os)
{
    *os << c.name;
}

class DownloadValidatorTest : public HttpRequestTest, public ::testing::WithParamInterface<ValidatorCase>
{
};
} // namespace

// A resumed download names the version its part came from (If-Range), so that a file changed on the
// server comes whole and starts the file over instead of being spliced onto the old part: the strong
// ETag of the first answer, else its Last-Modified (a weak ETag may not guard a range), else nothing.
// The new version's validator replaces the old one. A request that forgot the validator, sent a weak
// one or kept the stale one after starting over shows here.
TEST_P(DownloadValidatorTest, ResumesOnlyTheVersionItStarted)
{
    const ValidatorCase &c = GetParam();
    const QString path = homePath() + QStringLiteral("/Documents/paper.pdf");
    TestResponse first = TestResponse::text("abcdef");
    first.headers += c.firstHeaders;
    server->setResponse(QStringLiteral("/file/p.pdf"), first);
    HttpRequest *fresh = make(QStringLiteral("/file/p.pdf"));
    fresh->setDownloadDestinationPath(path, true);
    fresh->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    ASSERT_EQ(outcomes[0]->finished, 1);
    ASSERT_TRUE(QFile::resize(path, 3)) << "a part of the file, as a broken transfer leaves it";

    TestResponse changed = TestResponse::text("UVWXYZ!");
    changed.headers = {{"ETag", "\"v2\""}};
    server->setResponse(QStringLiteral("/file/p.pdf"), changed);
    HttpRequest *resumed = make(QStringLiteral("/file/p.pdf"));
    resumed->setDownloadDestinationPath(path, true);
    resumed->start();
    QINDRA_PUMP_UNTIL(outcomes[1]->reports() == 1);
    // Only a part with a validator is continued.
    EXPECT_EQ(server->requests().at(1).header("Range"),
              c.expectedIfRange.isEmpty() ? QByteArray() : QByteArray("bytes=3-"));
    EXPECT_EQ(server->requests().at(1).header("If-Range"), c.expectedIfRange);
    EXPECT_EQ(outcomes[1]->finished, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "UVWXYZ!");
    QFile validator(HttpRequest::resumeValidatorPath(path));
    ASSERT_TRUE(validator.open(QIODevice::ReadOnly));
    EXPECT_EQ(validator.readAll(), "\"v2\"");
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadValidatorTest,
                         ::testing::Values(ValidatorCase{"StrongETag",
                                                         {{"ETag", "\"v1\""},
                                                          {"Last-Modified", "Mon, 07 Dec 2026 10:00:00 GMT"}},
                                                         "\"v1\""},
                                           ValidatorCase{"WeakETagFallsBack",
                                                         {{"ETag", "W/\"v1\""},
                                                          {"Last-Modified", "Mon, 07 Dec 2026 10:00:00 GMT"}},
                                                         "Mon, 07 Dec 2026 10:00:00 GMT"},
                                           ValidatorCase{"NoValidator", {}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {
// A file server that answers a range of whatever version it has now, as many do: with a validator only
// when told to, and then honouring If-Range.
struct VersionCase
{
    const char *name;
    bool validators;      // the answers carry an ETag
    bool changed;         // the file changed between the first transfer and the resume
    QByteArray resumedAt; // the Range of the second request; empty: none
};

void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.name;
}

class DownloadVersionTest : public HttpRequestTest, public ::testing::WithParamInterface<VersionCase>
{
};
} // namespace

// A part whose first answer named no version (no ETag, no Last-Modified) used to be continued with a
// bare Range: a server whose file had changed answered 206 with the new version's bytes, and the old
// head and the new tail were joined into a file that passed for complete. Such a part now starts again
// from zero; a part with a validator still continues, guarded by If-Range.
TEST_P(DownloadVersionTest, JoinsNoTwoVersions)
{
    const VersionCase &c = GetParam();
    QByteArray version = "abcdef";
    server->setHandler(QStringLiteral("/file/s.pdf"), [&](const support::RecordedRequest &request) {
        const QByteArray etag = '"' + version.toHex() + '"';
        TestResponse response = TestResponse::text(version, 200, "application/pdf");
        if (c.validators)
            response.headers.append({"ETag", etag});
        const QByteArray range = request.header("Range");
        const QByteArray ifRange = request.header("If-Range");
        if (range.startsWith("bytes=") && range.endsWith('-') && (ifRange.isEmpty() || ifRange == etag)) {
            const qsizetype first = range.mid(6, range.size() - 7).toLongLong();
            response.status = 206;
            response.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                                          QByteArray::number(version.size() - 1) + '/' +
                                                          QByteArray::number(version.size())});
            response.body = version.mid(first);
        }
        return response;
    });
    const QString path = homePath() + QStringLiteral("/Documents/scores.pdf");
    HttpRequest *fresh = make(QStringLiteral("/file/s.pdf"));
    fresh->setDownloadDestinationPath(path, true);
    fresh->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    ASSERT_EQ(outcomes[0]->finished, 1);
    ASSERT_TRUE(QFile::resize(path, 3)) << "a part of the file, as a broken transfer leaves it";
    if (c.changed)
        version = "UVWXYZ!";

    HttpRequest *resumed = make(QStringLiteral("/file/s.pdf"));
    resumed->setDownloadDestinationPath(path, true);
    resumed->start();
    QINDRA_PUMP_UNTIL(outcomes[1]->reports() == 1);
    ASSERT_EQ(server->requestCount(), 2);
    EXPECT_EQ(server->requests().at(1).header("Range"), c.resumedAt);
    EXPECT_EQ(server->requests().at(1).header("If-Range").isEmpty(), c.resumedAt.isEmpty());
    EXPECT_EQ(outcomes[1]->finished, 1) << resumed->error().message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), version);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadVersionTest,
                         ::testing::Values(VersionCase{"NoValidatorChanged", false, true, {}},
                                           VersionCase{"NoValidatorSame", false, false, {}},
                                           VersionCase{"ETagChanged", true, true, "bytes=3-"},
                                           VersionCase{"ETagSame", true, false, "bytes=3-"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- redirects, deadline and answer size ------------------------------------------------------------

namespace {
enum class RedirectTarget { SameServer, OtherAddress, OtherPort };
// How the request asks: an answer kept in memory with or without cookies (the REST client, a picture, a
// chat attachment), or a download into a file (a resource, a video).
enum class RedirectKind { Memory, Cookies, File };

struct RedirectCase
{
    const char *name;
    RedirectKind kind;
    RedirectTarget target;
    bool follows;
};

void PrintTo(const RedirectCase &c, std::ostream *os)
{
    *os << c.name;
}

// Beside the fixture's server, one on a second loopback address (another machine, as far as the
// request can tell) and one on another port of the same address.
class HttpRequestRedirectTest : public HttpRequestTest, public ::testing::WithParamInterface<RedirectCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HttpRequestTest::SetUp());
        otherAddress = std::make_unique<TestHttpServer>(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
        otherPort = std::make_unique<TestHttpServer>();
        ASSERT_TRUE(otherAddress->isListening());
        ASSERT_TRUE(otherPort->isListening());
    }
    void TearDown() override
    {
        requests.clear();
        otherAddress.reset();
        otherPort.reset();
        HttpRequestTest::TearDown();
    }
    TestHttpServer *target(RedirectTarget which) const
    {
        switch (which) {
        case RedirectTarget::SameServer:
            return server.get();
        case RedirectTarget::OtherAddress:
            return otherAddress.get();
        case RedirectTarget::OtherPort:
            return otherPort.get();
        }
        return nullptr;
    }

    std::unique_ptr<TestHttpServer> otherAddress;
    std::unique_ptr<TestHttpServer> otherPort;
};
} // namespace

// The owner checks the address it starts a request with (a peer's attachment, a picture named by an
// answer); a redirect must not take the request anywhere else. On the same server a redirect is
// followed (with the cookies); to another address or port it fails with TooManyRedirections before
// anything reaches that server, and a download leaves no file. Would catch a request without cookies
// (a thumbnail, a voice clip, a resource) following a 302 to whatever host it names, and the raw Cookie
// header carried along to another server.
TEST_P(HttpRequestRedirectTest, RedirectsStayOnTheirServer)
{
    const RedirectCase &c = GetParam();
    TestHttpServer *landing = target(c.target);
    landing->setResponse(QStringLiteral("/landing"), TestResponse::json("{\"ok\":1}"));
    server->setResponse(QStringLiteral("/moved"),
                        redirectTo((landing->address() + QStringLiteral("/landing")).toLatin1()));
    HttpRequest *request = make(QStringLiteral("/moved"));
    if (c.kind == RedirectKind::Cookies)
        request->setRequestCookies(
            {platform::HttpCookie("rsessionid", "S1"), platform::HttpCookie("code", "abc")});
    const QString path = homePath() + QStringLiteral("/Documents/landing.json");
    if (c.kind == RedirectKind::File)
        request->setDownloadDestinationPath(path, true);
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 1);
    const QList<RecordedRequest> landed = landing->requestsTo(QStringLiteral("/landing"));
    if (c.follows) {
        EXPECT_EQ(outcomes[0]->finished, 1) << request->error().message.toStdString();
        ASSERT_EQ(landed.size(), 1);
        EXPECT_EQ(landed[0].header("Cookie"),
                  c.kind == RedirectKind::Cookies ? QByteArray("rsessionid=S1; code=abc") : "");
    } else {
        EXPECT_EQ(outcomes[0]->failed, 1);
        EXPECT_EQ(request->error().code, HttpError::TooManyRedirections);
        EXPECT_EQ(request->error().httpStatus, 302);
        EXPECT_EQ(landing->requestCount(), 0);
        EXPECT_TRUE(request->responseData().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRequestRedirectTest,
    ::testing::Values(
        RedirectCase{"CookiesSameServer", RedirectKind::Cookies, RedirectTarget::SameServer, true},
        RedirectCase{"CookiesOtherAddress", RedirectKind::Cookies, RedirectTarget::OtherAddress, false},
        RedirectCase{"CookiesOtherPort", RedirectKind::Cookies, RedirectTarget::OtherPort, false},
        RedirectCase{"MemorySameServer", RedirectKind::Memory, RedirectTarget::SameServer, true},
        RedirectCase{"MemoryOtherAddress", RedirectKind::Memory, RedirectTarget::OtherAddress, false},
        RedirectCase{"MemoryOtherPort", RedirectKind::Memory, RedirectTarget::OtherPort, false},
        RedirectCase{"FileSameServer", RedirectKind::File, RedirectTarget::SameServer, true},
        RedirectCase{"FileOtherAddress", RedirectKind::File, RedirectTarget::OtherAddress, false},
        RedirectCase{"FileOtherPort", RedirectKind::File, RedirectTarget::OtherPort, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that keeps the line alive with one byte every 5 s: each byte restarts the 10 s idle
// time-out, so only the deadline ends the request, exactly when due (counted from leaving the queue),
// with one TimedOut report. Would catch a missing deadline, one restarted by bytes, and an idle
// time-out the bytes do not restart (it would end the request at 10 s).
TEST_F(HttpRequestTest, DeadlineEndsATricklingAnswer)
{
    server->setResponse(QStringLiteral("/drip"), TestResponse::text(QByteArray(100, 'x')).dripped());
    HttpRequest *request = make(QStringLiteral("/drip"));
    request->setTimeoutMSecs(10'000);
    request->setDeadlineMSecs(30'000);
    request->start();
    QINDRA_PUMP_UNTIL(server->requestCount() == 1);
    qint64 elapsed = 0;
    for (qint64 received = 1; elapsed + 5000 < 30'000; ++received) {
        advance(5000);
        elapsed += 5000;
        server->dripBytes(1);
        QINDRA_PUMP_UNTIL(request->bytesReceived() == received);
        ASSERT_EQ(outcomes[0]->reports(), 0) << "ended after " << elapsed << " ms";
    }
    advance(30'000 - elapsed - 1);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 0);
    advance(1);
    EXPECT_EQ(outcomes[0]->failed, 1);
    EXPECT_EQ(request->error().code, HttpError::TimedOut);
    server->dripBytes(100);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 1);
}

namespace {
constexpr qint64 kSizeLimit = 1000;

struct SizeCase
{
    const char *name;
    TestResponse response;
    bool fits;
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

// A body of `size` bytes sent in chunks, so that no length is announced.
TestResponse chunked(int size)
{
    const QByteArray half(size / 2, 'c');
    const QByteArray rest(size - half.size(), 'd');
    TestResponse response;
    response.headers = {{"Content-Type", "application/json"}, {"Transfer-Encoding", "chunked"}};
    response.body = QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n" +
                    QByteArray::number(rest.size(), 16) + "\r\n" + rest + "\r\n0\r\n\r\n";
    return response;
}

class HttpRequestSizeTest : public HttpRequestTest, public ::testing::WithParamInterface<SizeCase>
{
};
} // namespace

// An answer kept in memory may not pass the request's limit: one announced longer fails on its head
// alone (its body never comes), one that announces nothing fails on the bytes received, and an error
// page counts like any answer. Would catch a limit checked on only one of the two, or not at all.
TEST_P(HttpRequestSizeTest, RefusesAnswersOverTheLimit)
{
    const SizeCase &c = GetParam();
    server->setResponse(QStringLiteral("/big"), c.response);
    HttpRequest *request = make(QStringLiteral("/big"));
    request->setMaxResponseBytes(kSizeLimit);
    request->start();
    QINDRA_PUMP_UNTIL(outcomes[0]->reports() == 1);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->reports(), 1);
    if (c.fits) {
        EXPECT_EQ(outcomes[0]->finished, 1) << request->error().message.toStdString();
        EXPECT_EQ(request->responseData().size(), kSizeLimit);
    } else {
        EXPECT_EQ(outcomes[0]->failed, 1);
        EXPECT_EQ(request->error().code, HttpError::AnswerTooLarge);
        EXPECT_EQ(request->error().message, HttpError::textForCode(HttpError::AnswerTooLarge));
        EXPECT_TRUE(request->responseData().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRequestSizeTest,
    ::testing::Values(
        SizeCase{"AtTheLimit", TestResponse::text(QByteArray(kSizeLimit, 'a')), true},
        SizeCase{"ChunkedAtTheLimit", chunked(kSizeLimit), true},
        SizeCase{"AnnouncedOver", TestResponse::text(QByteArray(kSizeLimit + 1, 'a')).dripped(), false},
        SizeCase{"ChunkedOver", chunked(kSizeLimit + 1), false},
        SizeCase{"ErrorPageOver", TestResponse::text(QByteArray(2 * kSizeLimit, 'e'), 500), false}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {
enum class StopInErrorWindow { Cancel, Drop, TimeOut };

struct ErrorWindowCase
{
    const char *name;
    StopInErrorWindow stop;
    int failures;
};

void PrintTo(const ErrorWindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpRequestErrorWindowTest : public HttpRequestTest,
                                   public ::testing::WithParamInterface<ErrorWindowCase>
{
};
} // namespace

// A transfer error arrives a moment before the end of the transfer; a request stopped in between (its
// owner cancels or drops it, or its time-out falls there) must not abort the transfer again, which
// makes Qt report a second error on the reply and warn. The request reports at most once. Would catch
// an abort of a transfer that has already failed (the test main fails on the warning).
TEST_P(HttpRequestErrorWindowTest, StopAfterTransferErrorIsQuiet)
{
    const ErrorWindowCase &c = GetParam();
    server->setResponse(QStringLiteral("/x"), closedEarly());
    HttpQueue queue(1);
    HttpRequest *request = make(QStringLiteral("/x"));
    request->start(queue);
    // The transport's network objects are the queue's children.
    const QList<QNetworkReply *> replies = queue.findChildren<QNetworkReply *>();
    ASSERT_EQ(replies.size(), 1);
    bool stopped = false;
    QObject::connect(replies[0], &QNetworkReply::errorOccurred, replies[0], [&] {
        stopped = true;
        switch (c.stop) {
        case StopInErrorWindow::Cancel:
            request->cancel();
            break;
        case StopInErrorWindow::Drop:
            requests[0].reset();
            break;
        case StopInErrorWindow::TimeOut:
            advance(HttpRequest::kDefaultTimeoutMSecs);
            break;
        }
    });
    QINDRA_PUMP_UNTIL(stopped);
    support::pumpEvents();
    EXPECT_EQ(outcomes[0]->failed, c.failures);
    EXPECT_EQ(outcomes[0]->finished, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpRequestErrorWindowTest,
                         ::testing::Values(ErrorWindowCase{"Cancel", StopInErrorWindow::Cancel, 0},
                                           ErrorWindowCase{"Drop", StopInErrorWindow::Drop, 0},
                                           ErrorWindowCase{"TimeOut", StopInErrorWindow::TimeOut, 1}),
                         [](const auto &info) { return std::string(info.param.name); });
