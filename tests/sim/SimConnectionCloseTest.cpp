// A client that asks for "Connection: close" (or speaks HTTP/1.0 without asking to keep the connection)
// gets its answer and then the end of the connection, from every kind of route and refusal; a client
// that does not ask keeps its connection for the next request.
#include <gtest/gtest.h>

#include "RawHttpConnection.h"
#include "SimDemoSeed.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QByteArray kCloseBoundary = "closing";
const QByteArray kCloseDownload = "/brell_spring/file/download/20260305_jianghua.docx";

enum class CloseSession { None, Teacher };

struct CloseCase
{
    const char *name;
    QByteArray method;
    QByteArray target;
    QByteArray connection; // the Connection header's value
    QByteArray extraHeaders;
    QByteArray body; // a multipart body when not empty
    bool appCode;
    CloseSession session;
    bool held; // the answer waits for the test to release it
    int status;
    QByteArray version = "HTTP/1.1";
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray filePart(const QByteArray &name, const QByteArray &bytes)
{
    return "--" + kCloseBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"; filename=\"notes.txt\"\r\nContent-Type: text/plain\r\n\r\n" + bytes + "\r\n";
}

QByteArray multipartBody(int parts)
{
    QByteArray body;
    for (int i = 0; i < parts; ++i)
        body += filePart(i == 0 ? "content" : "more", "第" + QByteArray::number(i) + "页");
    return body + "--" + kCloseBoundary + "--\r\n";
}

class SimConnectionCloseTest : public support::SimServerFixture
{
protected:
    QByteArray request(const CloseCase &c)
    {
        QByteArray cookies;
        if (c.appCode)
            cookies = "code=" + sim::SimServer::kDefaultAppCode.toLatin1();
        if (c.session == CloseSession::Teacher)
            cookies +=
                "; rsessionid=" +
                simServer().sessions().create(kTeacherAccount, 0, kSchoolA, kTeacherAtSchoolA).id.toLatin1();
        QByteArray head = c.method + ' ' + c.target + ' ' + c.version + "\r\nHost: 127.0.0.1\r\n";
        if (!cookies.isEmpty())
            head += "Cookie: " + cookies + "\r\n";
        if (!c.connection.isEmpty())
            head += "Connection: " + c.connection + "\r\n";
        head += c.extraHeaders;
        if (!c.body.isEmpty())
            head += "Content-Type: multipart/form-data; boundary=" + kCloseBoundary + "\r\n";
        if (!c.body.isEmpty() || c.method == "POST")
            head += "Content-Length: " + QByteArray::number(c.body.size()) + "\r\n";
        return head + "\r\n" + c.body;
    }
};

class SimConnectionCloseCaseTest : public SimConnectionCloseTest,
                                   public ::testing::WithParamInterface<CloseCase>
{
};

// The answer comes whole, says "Connection: close", and the server then ends the connection, for a
// plain route, a multipart upload, a download whole or in part, an answer held back and released, the
// routes' refusals, the refusals made before a request is read whole and an HTTP/1.0 request that does
// not ask to keep its connection. A server that answered and kept the connection open (as it did after
// a multipart upload, and for any HTTP/1.0 request) would leave the client waiting for an end that
// never comes.
TEST_P(SimConnectionCloseCaseTest, AnswersAndCloses)
{
    const CloseCase &c = GetParam();
    if (c.held) {
        sim::SimFault hold;
        hold.path = QString::fromLatin1(c.target.mid(1));
        hold.hold = true;
        hold.times = 1;
        simServer().addFault(hold);
    }
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    connection.send(request(c));
    if (c.held) {
        QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
        EXPECT_EQ(simServer().releaseHeld(), 1);
    }

    const std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value()) << "no answer";
    EXPECT_EQ(answer->status, c.status);
    EXPECT_TRUE(answer->head.toLower().contains("\r\nconnection: close")) << answer->head.constData();
    EXPECT_TRUE(connection.waitForClose()) << "the connection stayed open";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SimConnectionCloseCaseTest,
    ::testing::Values(
        CloseCase{"Plain",
                  "GET",
                  "/brell_spring/rest/auth?username=13800000001&password=123456",
                  "close",
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  200},
        CloseCase{"Multipart",
                  "POST",
                  "/brell_spring/rest/attachment",
                  "close",
                  {},
                  multipartBody(1),
                  true,
                  CloseSession::Teacher,
                  false,
                  200},
        CloseCase{"Download", "GET", kCloseDownload, "close", {}, {}, false, CloseSession::None, false, 200},
        CloseCase{"DownloadPart",
                  "GET",
                  kCloseDownload,
                  "close",
                  "Range: bytes=1000-\r\n",
                  {},
                  false,
                  CloseSession::None,
                  false,
                  206},
        CloseCase{"DownloadPastTheEnd",
                  "GET",
                  kCloseDownload,
                  "close",
                  "Range: bytes=999999999-\r\n",
                  {},
                  false,
                  CloseSession::None,
                  false,
                  416},
        CloseCase{
            "HeldAndReleased", "GET", kCloseDownload, "close", {}, {}, false, CloseSession::None, true, 200},
        CloseCase{"AmongOtherOptions",
                  "GET",
                  kCloseDownload,
                  "keep-alive, Close",
                  {},
                  {},
                  false,
                  CloseSession::None,
                  false,
                  200},
        // HTTP/1.0 ends a connection with each answer unless the client asks to keep it.
        CloseCase{
            "Http10", "GET", kCloseDownload, {}, {}, {}, false, CloseSession::None, false, 200, "HTTP/1.0"},
        CloseCase{"Http10Plain",
                  "GET",
                  "/brell_spring/rest/auth?username=13800000001&password=123456",
                  {},
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  200,
                  "HTTP/1.0"},
        CloseCase{"NotFound",
                  "GET",
                  "/brell_spring/rest/nothing-here",
                  "close",
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  404},
        CloseCase{"WithoutAppCode",
                  "GET",
                  "/brell_spring/rest/userMenu?type=school",
                  "close",
                  {},
                  {},
                  false,
                  CloseSession::None,
                  false,
                  403},
        CloseCase{"WithoutSession",
                  "POST",
                  "/brell_spring/rest/attachment",
                  "close",
                  {},
                  multipartBody(1),
                  true,
                  CloseSession::None,
                  false,
                  401},
        CloseCase{"PastTheParserLimits",
                  "POST",
                  "/brell_spring/rest/attachment",
                  "close",
                  {},
                  multipartBody(1100),
                  true,
                  CloseSession::Teacher,
                  false,
                  413},
        CloseCase{"RequestLineTooLong",
                  "GET",
                  "/" + QByteArray(70 * 1024, 'a'),
                  "close",
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  414}),
    [](const auto &info) { return std::string(info.param.name); });

// Without "Connection: close" the connection stays for the next request, after a plain answer, an
// upload and a refusal alike, and after an HTTP/1.0 request that asks to keep it: closing every
// connection would make each request pay for a new one.
TEST_F(SimConnectionCloseTest, KeepsTheConnectionOtherwise)
{
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    const QList<CloseCase> steps = {
        CloseCase{"Plain",
                  "GET",
                  "/brell_spring/rest/auth?username=13800000001&password=123456",
                  {},
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  200},
        CloseCase{"Multipart",
                  "POST",
                  "/brell_spring/rest/attachment",
                  "keep-alive",
                  {},
                  multipartBody(1),
                  true,
                  CloseSession::Teacher,
                  false,
                  200},
        CloseCase{"NotFound",
                  "GET",
                  "/brell_spring/rest/nothing-here",
                  {},
                  {},
                  {},
                  true,
                  CloseSession::None,
                  false,
                  404},
        CloseCase{"Download", "GET", kCloseDownload, {}, {}, {}, false, CloseSession::None, false, 200},
        CloseCase{"Http10KeepAlive",
                  "GET",
                  kCloseDownload,
                  "keep-alive",
                  {},
                  {},
                  false,
                  CloseSession::None,
                  false,
                  200,
                  "HTTP/1.0"},
        CloseCase{"AfterHttp10", "GET", kCloseDownload, {}, {}, {}, false, CloseSession::None, false, 200}};
    for (const CloseCase &step : steps) {
        SCOPED_TRACE(step.name);
        connection.send(request(step));
        const std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, step.status);
        EXPECT_FALSE(answer->head.toLower().contains("connection: close"));
        ASSERT_TRUE(connection.connected());
    }
}

struct ConnectionAnswerCase
{
    const char *name;
    QByteArray version;
    QByteArray connection; // the request's Connection header's value
    int status;
    QByteArray answered; // the answer's Connection header's value; empty for none
    bool closed;         // the server ends the connection after the answer
};

void PrintTo(const ConnectionAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimConnectionAnswerTest : public SimConnectionCloseTest,
                                public ::testing::WithParamInterface<ConnectionAnswerCase>
{
};

// The answer says what becomes of the connection whenever the client could not know otherwise, and the
// server does what it said. An HTTP/1.0 client that asked to keep its connection and heard no
// "keep-alive" back takes the end of the connection as the end of the answer, and waits for it while the
// server keeps it open; a request in no HTTP/1.x version (HTTP/0.9, with a version or without one; a
// later major version) cannot read the answer's length or keep-alive at all, so it is refused and its
// connection ended rather than kept open.
TEST_P(SimConnectionAnswerTest, SaysWhatBecomesOfTheConnection)
{
    const ConnectionAnswerCase &c = GetParam();
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    CloseCase step{c.name, "GET",    kCloseDownload, c.connection, {}, {}, false, CloseSession::None,
                   false,  c.status, c.version};
    connection.send(request(step));

    const std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value()) << "no answer";
    EXPECT_EQ(answer->status, c.status);
    const QByteArray head = answer->head.toLower();
    const qsizetype at = head.indexOf("\r\nconnection:");
    const QByteArray answered =
        at < 0 ? QByteArray() : head.mid(at + 13, head.indexOf("\r\n", at + 2) - at - 13).trimmed();
    EXPECT_EQ(answered, c.answered) << answer->head.constData();
    if (c.closed) {
        EXPECT_TRUE(connection.waitForClose()) << "the connection stayed open";
        return;
    }
    // Kept: the next request on it is answered.
    step.version = "HTTP/1.1";
    step.connection = "close";
    step.status = 200;
    connection.send(request(step));
    const std::optional<RawHttpConnection::Answer> next = connection.nextAnswer();
    ASSERT_TRUE(next.has_value()) << "the kept connection answered no second request";
    EXPECT_EQ(next->status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SimConnectionAnswerTest,
    ::testing::Values(
        ConnectionAnswerCase{"Http10KeepAlive", "HTTP/1.0", "keep-alive", 200, "keep-alive", false},
        ConnectionAnswerCase{"Http10KeepAliveAmongOthers", "HTTP/1.0", "Keep-Alive, TE", 200, "keep-alive",
                             false},
        ConnectionAnswerCase{"Http10Plain", "HTTP/1.0", {}, 200, "close", true},
        ConnectionAnswerCase{"Http10Close", "HTTP/1.0", "close", 200, "close", true},
        ConnectionAnswerCase{"Http11Plain", "HTTP/1.1", {}, 200, {}, false},
        ConnectionAnswerCase{"Http11KeepAlive", "HTTP/1.1", "keep-alive", 200, "keep-alive", false},
        ConnectionAnswerCase{"Http11Close", "HTTP/1.1", "close", 200, "close", true},
        ConnectionAnswerCase{"Http09", "HTTP/0.9", {}, 505, "close", true},
        ConnectionAnswerCase{"Http09KeepAlive", "HTTP/0.9", "keep-alive", 505, "close", true},
        ConnectionAnswerCase{"NoVersion", {}, {}, 505, "close", true},
        ConnectionAnswerCase{"Http2", "HTTP/2.0", "keep-alive", 505, "close", true},
        ConnectionAnswerCase{"NotHttp", "FTP/1.1", {}, 505, "close", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
