// Requests past the server's size limits are refused as soon as their first bytes show it, and
// requests within them, however they arrive, are answered as before.
#include <gtest/gtest.h>

#include "RawHttpConnection.h"
#include "SimClient.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

constexpr qsizetype kLineLimit = 4096;
constexpr qsizetype kHeaderLimit = 4096;
constexpr qint64 kBodyLimit = 64 * 1024;

// A request line of exactly `length` bytes (without its line end) for an unknown path.
QByteArray requestLine(const QByteArray &method, qsizetype length)
{
    const QByteArray start = method + " /";
    const QByteArray end = " HTTP/1.1";
    return start + QByteArray(length - start.size() - end.size(), 'a') + end;
}

// Header lines whose block (the closing empty line included) is exactly `length` bytes.
QByteArray headerBlock(qsizetype length)
{
    const QByteArray start = "Host: 127.0.0.1\r\nX-Filler: ";
    const QByteArray end = "\r\n\r\n";
    return start + QByteArray(length - start.size() - end.size(), 'b') + end;
}

struct LimitCase
{
    const char *label;
    QByteArray bytes;
    int status;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.label;
}

sim::SimRequestLimits smallLimits()
{
    sim::SimRequestLimits limits;
    limits.maxRequestLine = kLineLimit;
    limits.maxHeaderBytes = kHeaderLimit;
    limits.maxBodyBytes = kBodyLimit;
    return limits;
}

class SimRequestLimitsTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        simServer().setRequestLimits(smallLimits());
    }
};

class SimRequestLimitCaseTest : public SimRequestLimitsTest, public ::testing::WithParamInterface<LimitCase>
{
};

// Each oversized request gets its refusal although the client has not sent it whole (nor ever
// will), and never reaches the routes; a request exactly at a limit reaches them (403: it has no
// app code). Would catch a limit checked only once Qt has read the request whole (no answer would
// come), a limit off by one, or a refusal that let the request through as well.
TEST_P(SimRequestLimitCaseTest, RefusesBeforeReadingItWhole)
{
    const LimitCase &c = GetParam();
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    connection.send(c.bytes);

    const std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value()) << "no answer";
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(requestLog().size(), c.status == 403 ? 1 : 0);
    if (c.status != 403) {
        EXPECT_TRUE(answer->head.toLower().contains("connection: close"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SimRequestLimitCaseTest,
    ::testing::Values(
        LimitCase{"line_cut_short_past_limit", "GET /" + QByteArray(kLineLimit, 'a'), 414},
        LimitCase{"line_at_limit", requestLine("GET", kLineLimit) + "\r\n" + headerBlock(64), 403},
        LimitCase{"line_one_past_limit", requestLine("GET", kLineLimit + 1) + "\r\n" + headerBlock(64), 414},
        LimitCase{"blank_lines_before_the_line_count",
                  QByteArray(kLineLimit, '\n') + requestLine("GET", 64) + "\r\n", 414},
        LimitCase{"headers_cut_short_past_limit",
                  requestLine("GET", 64) + "\r\n" + headerBlock(kHeaderLimit + 8).chopped(4), 431},
        LimitCase{"headers_at_limit", requestLine("GET", 64) + "\r\n" + headerBlock(kHeaderLimit), 403},
        LimitCase{"body_declared_past_limit",
                  requestLine("POST", 64) + "\r\nHost: 127.0.0.1\r\nContent-Length: " +
                      QByteArray::number(kBodyLimit + 1) + "\r\n\r\n",
                  413},
        LimitCase{"body_at_limit",
                  requestLine("POST", 64) + "\r\nHost: 127.0.0.1\r\nContent-Length: " +
                      QByteArray::number(kBodyLimit) + "\r\n\r\n" + QByteArray(kBodyLimit, 'c'),
                  403},
        LimitCase{"chunked_body",
                  requestLine("POST", 64) + "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", 411}),
    [](const auto &info) { return std::string(info.param.label); });

// A request that arrives in pieces (the line split, the headers split, the body after a pause) is
// answered, and so is the next one on the same connection. The guard rewinds Qt's half-read
// request to look at it; would catch a rewind that left Qt to read some bytes twice or skip some.
TEST_F(SimRequestLimitsTest, RequestsInPiecesAreAnswered)
{
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    const QByteArray request = "POST /brell_spring/rest/nothing-here HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\n"
                               "Content-Length: 11\r\n\r\nname=value1";
    qsizetype sent = 0;
    for (const qsizetype cut :
         {qsizetype(10), qsizetype(30), qsizetype(70), qsizetype(100), request.size()}) {
        connection.send(request.mid(sent, cut - sent));
        sent = cut;
        support::pumpEvents();
    }
    std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 403);

    connection.send("GET /brell_spring/rest/second HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 403);

    const QList<sim::SimLogEntry> log = requestLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(0).path, QStringLiteral("brell_spring/rest/nothing-here"));
    EXPECT_EQ(log.at(0).value(QStringLiteral("name")), QStringLiteral("value1"));
    EXPECT_EQ(log.at(1).path, QStringLiteral("brell_spring/rest/second"));
}

// A client sending a 3 MB query at the default limits is refused, and another client's small
// request meanwhile is answered; the long one never reaches the routes. Qt alone reads such a line
// a byte at a time, holding up every other client while it does.
TEST_F(SimRequestLimitsTest, ALongQueryIsRefusedWhileOthersAreServed)
{
    simServer().setRequestLimits(sim::SimRequestLimits{});
    RawHttpConnection longQuery(simServer().port());
    ASSERT_TRUE(longQuery.connected());
    longQuery.send("GET /brell_spring/rest/auth?username=" + QByteArray(3 * 1024 * 1024, '1') +
                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

    SimClient other(baseUrl());
    EXPECT_EQ(other.send("GET", QStringLiteral("brell_spring/rest/halt/get")).status, 200);
    const std::optional<RawHttpConnection::Answer> answer = longQuery.nextAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 414);
    ASSERT_EQ(requestLog().size(), 1);
    EXPECT_EQ(requestLog().first().path, QStringLiteral("brell_spring/rest/halt/get"));
}

} // namespace
