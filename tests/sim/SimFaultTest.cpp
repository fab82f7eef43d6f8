// Faults planted by tests: other answers, held answers, dropped connections.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "RawHttpConnection.h"
#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSimFaultAuth = QStringLiteral("brell_spring/rest/auth");
const QString kSimFaultUserMenu = QStringLiteral("brell_spring/rest/userMenu");
const QString kHalt = QStringLiteral("brell_spring/rest/halt/get");
const sim::SimFields kCredentials{{QStringLiteral("username"), kTeacherAccount},
                                  {QStringLiteral("password"), kPassword}};

class SimFaultTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        m_client = std::make_unique<SimClient>(baseUrl());
    }
    void TearDown() override
    {
        m_client.reset();
        SimServerFixture::TearDown();
    }
    SimClient &client() { return *m_client; }

private:
    std::unique_ptr<SimClient> m_client;
};

// A planted answer replaces the route's, checks included (a 500 on the sign-in step, a text body),
// and is logged with its status; once removed the route answers again. Would catch a fault that
// the route still overrides, or one that sticks after removal.
TEST_F(SimFaultTest, PlantedAnswerReplacesTheRouteUntilRemoved)
{
    sim::SimFault fault;
    fault.method = QStringLiteral("GET");
    fault.path = kSimFaultAuth;
    fault.status = 500;
    fault.body = "<html>Internal Server Error</html>";
    fault.contentType = "text/html";
    const int id = simServer().addFault(fault);

    const SimClient::Answer planted = client().send("GET", kSimFaultAuth, kCredentials);
    EXPECT_EQ(planted.status, 500);
    EXPECT_EQ(planted.body, fault.body);
    EXPECT_EQ(planted.contentType, "text/html");
    EXPECT_EQ(simServer().requestLog().last().status, 500);

    simServer().removeFault(id);
    EXPECT_EQ(client().send("GET", kSimFaultAuth, kCredentials).status, 200);
}

struct MatchCase
{
    const char *label;
    QString method;
    QString path;
    sim::SimFields query;
    int times;
    QList<int> statuses; // of GET userMenu?type=classes, GET userMenu?type=school, POST auth, GET
                         // userMenu?type=classes
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimFaultMatchTest : public SimFaultTest, public ::testing::WithParamInterface<MatchCase>
{
};

// A fault touches only the requests it names: by method, path pattern, query items and count.
// Would catch a query filter ignored, a method filter ignored, or `times` never running out.
TEST_P(SimFaultMatchTest, HitsOnlyWhatItNames)
{
    const MatchCase &c = GetParam();
    client().signIn(kTeacherAccount, kPassword);
    sim::SimFault fault;
    fault.method = c.method;
    fault.path = c.path;
    fault.query = c.query;
    fault.times = c.times;
    fault.status = 503;
    simServer().addFault(fault);

    const sim::SimFields classes{{QStringLiteral("type"), QStringLiteral("classes")}};
    const sim::SimFields school{{QStringLiteral("type"), QStringLiteral("school")}};
    QList<int> statuses;
    statuses.append(client().send("GET", kSimFaultUserMenu, classes).status);
    statuses.append(client().send("GET", kSimFaultUserMenu, school).status);
    statuses.append(client()
                        .send("POST", kSimFaultAuth + QStringLiteral("/teacher"), {},
                              {{QStringLiteral("schoolId"), QStringLiteral("101")},
                               {QStringLiteral("username"), kTeacherAccount},
                               {QStringLiteral("password"), kPassword}})
                        .status);
    statuses.append(client().send("GET", kSimFaultUserMenu, classes).status);
    EXPECT_EQ(statuses, c.statuses);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaultMatchTest,
    ::testing::Values(
        MatchCase{"any_method_any_query", QString(), kSimFaultUserMenu, {}, -1, {503, 503, 200, 503}},
        MatchCase{"query_item",
                  QStringLiteral("GET"),
                  kSimFaultUserMenu,
                  {{QStringLiteral("type"), QStringLiteral("classes")}},
                  -1,
                  {503, 200, 200, 503}},
        MatchCase{"once", QStringLiteral("GET"), kSimFaultUserMenu, {}, 1, {503, 200, 200, 200}},
        MatchCase{"other_method", QStringLiteral("POST"), kSimFaultUserMenu, {}, -1, {200, 200, 200, 200}},
        MatchCase{"path_pattern",
                  QStringLiteral("*"),
                  QStringLiteral("brell_spring/rest/*rest"),
                  {},
                  -1,
                  {503, 503, 503, 503}}),
    [](const auto &info) { return std::string(info.param.label); });

// Headers planted without a status go out with the route's own answer.
TEST_F(SimFaultTest, PlantedHeadersJoinTheRouteAnswer)
{
    sim::SimFault fault;
    fault.path = kHalt;
    fault.headers = {{"Set-Cookie", "rsessionid=abc; Path=/"}};
    simServer().addFault(fault);

    QNetworkReply *reply = client().start("GET", kHalt);
    ASSERT_TRUE(support::pumpUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->rawHeader("Set-Cookie"), "rsessionid=abc; Path=/");
    delete reply;
}

// A held answer does not arrive, while other requests are answered, until the test releases it;
// releases go oldest first, one at a time when asked. This is how tests show a request in flight
// without sleeping. Would catch a hold that answers at once, or releases in the wrong order.
TEST_F(SimFaultTest, HeldAnswersWaitForRelease)
{
    sim::SimFault fault;
    fault.path = kHalt;
    fault.hold = true;
    fault.times = 2;
    simServer().addFault(fault);
    simServer().setSystemNotice(1, QStringLiteral("第一条"));

    QNetworkReply *first = client().start("GET", kHalt);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    simServer().setSystemNotice(2, QStringLiteral("第二条"));
    QNetworkReply *second = client().start("GET", kHalt);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 2);
    // A request not held is answered meanwhile, so the held ones had every chance to arrive.
    EXPECT_EQ(client().send("GET", kHalt).status, 200);
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());
    EXPECT_TRUE(simServer().requestLog().first().held);

    EXPECT_EQ(simServer().releaseHeld(1), 1);
    const SimClient::Answer firstAnswer = SimClient::finish(first);
    EXPECT_EQ(firstAnswer.json().object().value(QStringLiteral("id")).toInt(), 1);
    EXPECT_FALSE(second->isFinished());
    EXPECT_EQ(simServer().releaseHeld(), 1);
    EXPECT_EQ(SimClient::finish(second).json().object().value(QStringLiteral("id")).toInt(), 2);
    EXPECT_EQ(simServer().heldCount(), 0);
}

// The client gives up on a held request (the app cancels it); releasing it later neither crashes
// nor disturbs the next request.
TEST_F(SimFaultTest, ReleasingAnAnswerNobodyWaitsForIsHarmless)
{
    sim::SimFault fault;
    fault.path = kHalt;
    fault.hold = true;
    fault.times = 1;
    simServer().addFault(fault);

    QNetworkReply *reply = client().start("GET", kHalt);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    reply->abort();
    delete reply;
    support::pumpEvents();
    EXPECT_EQ(simServer().releaseHeld(), 1);
    EXPECT_EQ(client().send("GET", kHalt).status, 200);
}

// A held answer goes out after its connection has carried another request. Qt reuses one request
// object for all the requests of a connection (and frees it with the connection), so an answer
// that kept a pointer to it would be sent with another request's state. Both answers arrive whole.
TEST_F(SimFaultTest, HeldAnswerOutlivesTheNextRequestOnItsConnection)
{
    sim::SimFault fault;
    fault.path = kHalt;
    fault.hold = true;
    fault.times = 1;
    simServer().addFault(fault);
    simServer().setSystemNotice(7, QStringLiteral("held"));
    const QByteArray headers =
        "Host: 127.0.0.1\r\nCookie: code=" + sim::SimServer::kDefaultAppCode.toUtf8() + "\r\n\r\n";

    RawHttpConnection connection(simServer().port());
    ASSERT_TRUE(connection.connected());
    connection.send("GET /" + kHalt.toUtf8() + " HTTP/1.1\r\n" + headers);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    connection.send("GET /brell_spring/rest/nothing-here?x=" + QByteArray(2000, 'x') + " HTTP/1.1\r\n" +
                    headers);
    std::optional<RawHttpConnection::Answer> second = connection.nextAnswer();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(simServer().releaseHeld(), 1);
    std::optional<RawHttpConnection::Answer> first = connection.nextAnswer();
    ASSERT_TRUE(first.has_value());

    EXPECT_EQ(second->status, 404);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(first->body).object().value(QStringLiteral("id")).toInt(), 7);
    EXPECT_EQ(simServer().requestLog().size(), 2);
}

// A dropped connection reaches the client as a network failure, not an answer, and is logged with
// status 0.
TEST_F(SimFaultTest, DroppedConnectionIsANetworkFailure)
{
    sim::SimFault fault;
    fault.path = kSimFaultAuth;
    fault.dropConnection = true;
    simServer().addFault(fault);

    const SimClient::Answer answer = client().send("GET", kSimFaultAuth, kCredentials);
    EXPECT_NE(answer.error, QNetworkReply::NoError);
    EXPECT_EQ(answer.status, 0);
    ASSERT_FALSE(simServer().requestLog().isEmpty());
    EXPECT_EQ(simServer().requestLog().last().status, 0);
}

} // namespace
