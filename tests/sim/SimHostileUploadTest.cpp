// Uploads that would stall or swell the simulated server: a caller without a session is refused
// before its body is read or parsed, a body past the parser's limits is refused, and the bodies
// being read at once have a budget.
#include <gtest/gtest.h>

#include "RawHttpConnection.h"
#include "SimDemoSeed.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QByteArray kUploadTarget = "/brell_spring/rest/attachment";
const QByteArray kUploadBoundary = "hostile";

QByteArray manyParts(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "--" + kUploadBoundary + "\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n";
    return body + "--" + kUploadBoundary + "--\r\n";
}

// One file part of `bytes` bytes.
QByteArray onePart(qsizetype bytes)
{
    return "--" + kUploadBoundary +
           "\r\nContent-Disposition: form-data; name=\"content\"; filename=\"clip.mov\"\r\nContent-Type: "
           "video/quicktime\r\n\r\n" +
           QByteArray(bytes, 'v') + "\r\n--" + kUploadBoundary + "--\r\n";
}

QByteArray semicolonHeader(qsizetype semicolons)
{
    return "--" + kUploadBoundary + "\r\nContent-Disposition: form-data" + QByteArray(semicolons, ';') +
           "\r\n\r\nx\r\n--" + kUploadBoundary + "--\r\n";
}

class SimHostileUploadTest : public support::SimServerFixture
{
protected:
    QString teacherSession()
    {
        return simServer().sessions().create(kTeacherAccount, 0, kSchoolA, kTeacherAtSchoolA).id;
    }

    // The head of a multipart POST announcing `length` body bytes, with the app code and, when given,
    // a session.
    static QByteArray uploadHead(qint64 length, const QString &session = QString())
    {
        QByteArray cookie = "code=" + sim::SimServer::kDefaultAppCode.toLatin1();
        if (!session.isEmpty())
            cookie += "; rsessionid=" + session.toLatin1();
        return "POST " + kUploadTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
               "\r\nContent-Type: multipart/form-data; boundary=" + kUploadBoundary +
               "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }

    std::optional<RawHttpConnection::Answer> upload(const QByteArray &body, const QString &session)
    {
        RawHttpConnection connection(simServer().port());
        EXPECT_TRUE(connection.connected());
        connection.send(uploadHead(body.size(), session) + body);
        return connection.nextAnswer();
    }
};

// A large upload without a session gets its 401 as soon as its head arrives: the client has sent
// none of its 8 MB body (nor will), the refusal closes the connection, and the log has the request
// without a body. Would catch access checked only once Qt has read the body whole: no answer
// comes until the body does.
TEST_F(SimHostileUploadTest, ALargeUploadWithoutSessionIsRefusedBeforeItsBody)
{
    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    connection.send(uploadHead(8 * 1024 * 1024));

    const std::optional<RawHttpConnection::Answer> answer = connection.nextAnswer();
    ASSERT_TRUE(answer.has_value()) << "no answer before the body";
    EXPECT_EQ(answer->status, 401);
    EXPECT_TRUE(answer->head.toLower().contains("connection: close"));
    ASSERT_EQ(requestLog().size(), 1);
    EXPECT_EQ(requestLog().first().status, 401);
    EXPECT_EQ(requestLog().first().path, QStringLiteral("brell_spring/rest/attachment"));
    EXPECT_TRUE(requestLog().first().parts.isEmpty());
}

// A hostile body small enough to be read gets 401 without a session and is never parsed (the log
// holds none of its parts); with a session the parser's limits refuse it with 413. Would catch a
// body parsed before the access check (one semicolon header cost 20 s and 1.7 GB, once any client
// could send it), or a parser without limits.
TEST_F(SimHostileUploadTest, HostileBodiesAreRefused)
{
    const QString session = teacherSession();
    const struct
    {
        const char *label;
        QByteArray body;
    } bodies[] = {// read whole before the access check (under 64 KB), and one refused before it is read
                  {"many parts", manyParts(1050)},
                  {"semicolon header", semicolonHeader(32 * 1024)},
                  {"very many parts", manyParts(5000)}};
    for (const auto &hostile : bodies) {
        SCOPED_TRACE(hostile.label);
        simServer().clearRequestLog();
        std::optional<RawHttpConnection::Answer> answer = upload(hostile.body, QString());
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, 401);
        ASSERT_EQ(requestLog().size(), 1);
        EXPECT_TRUE(requestLog().first().parts.isEmpty()) << "parsed without a session";

        answer = upload(hostile.body, session);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, 413);
        EXPECT_TRUE(requestLog().last().parts.isEmpty());
    }
    // The same route still takes a sound upload.
    const std::optional<RawHttpConnection::Answer> sound = upload(manyParts(3), session);
    ASSERT_TRUE(sound.has_value());
    EXPECT_NE(sound->status, 413);
    EXPECT_EQ(requestLog().last().parts.size(), 3);
}

// The bodies being read at once have a budget: while one upload is on its way, another that would
// pass the budget is refused at once with 503; once the first is answered its bytes count no more.
// Would catch uploads that each hold their whole body without a bound on all of them (three rounds
// of sixteen 60 MB uploads held gigabytes).
TEST_F(SimHostileUploadTest, BodiesInFlightHaveABudget)
{
    sim::SimRequestLimits limits;
    limits.maxBodyBytesInFlight = 150 * 1024;
    simServer().setRequestLimits(limits);
    const QString session = teacherSession();
    const QByteArray body = manyParts(2000); // about 100 KB
    ASSERT_GT(body.size(), limits.maxBodyBytesInFlight / 2);

    RawHttpConnection first(simServer().port());
    ASSERT_TRUE(first.connected());
    first.send(uploadHead(body.size(), session) + body.left(1000));
    support::pumpEvents();

    RawHttpConnection second(simServer().port());
    ASSERT_TRUE(second.connected());
    second.send(uploadHead(body.size(), session));
    std::optional<RawHttpConnection::Answer> answer = second.nextAnswer();
    ASSERT_TRUE(answer.has_value()) << "no answer while another body is read";
    EXPECT_EQ(answer->status, 503);

    first.send(body.mid(1000));
    answer = first.nextAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->status, 503);

    answer = upload(body, session);
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->status, 503);
}

// A body the server allows (within maxBodyBytes) but larger than the whole budget is taken when it is
// the only one being read, and still waits its turn behind another. Would catch the lone body told
// "503, come back in a second" for good: a 256 MB video never went through, however often it was sent.
TEST_F(SimHostileUploadTest, ALoneBodyLargerThanTheBudgetIsTaken)
{
    sim::SimRequestLimits limits;
    limits.maxBodyBytesInFlight = 150 * 1024;
    simServer().setRequestLimits(limits);
    const QString session = teacherSession();
    const QByteArray large = onePart(200 * 1024);
    ASSERT_GT(large.size(), limits.maxBodyBytesInFlight);
    ASSERT_LT(large.size(), limits.maxBodyBytes);

    std::optional<RawHttpConnection::Answer> answer = upload(large, session);
    ASSERT_TRUE(answer.has_value());
    ASSERT_NE(answer->status, 503) << "a lone body refused for the budget";
    ASSERT_FALSE(requestLog().isEmpty());
    ASSERT_EQ(requestLog().last().parts.size(), 1) << "the body was not read";
    EXPECT_EQ(requestLog().last().parts.first().data.size(), 200 * 1024);

    RawHttpConnection first(simServer().port());
    ASSERT_TRUE(first.connected());
    const QByteArray small = manyParts(3);
    first.send(uploadHead(small.size(), session) + small.left(10));
    support::pumpEvents();
    answer = upload(large, session);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 503) << "taken past the budget while another body is read";
    first.send(small.mid(10));
    answer = first.nextAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->status, 503);
}

} // namespace
