#include <QNetworkReply>

#include <gtest/gtest.h>

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LoopbackGuard.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::HttpError;
using platform::HttpQueue;
using platform::HttpRequest;
using platform::LoopbackGuard;

namespace {
struct HostCase
{
    const char *scenario;
    const char *host;
    bool loopback;
};

class LoopbackHostTest : public ::testing::TestWithParam<HostCase>
{
};

// Sets the guard as a case needs it and puts back what the test run had.
class GuardSetting
{
public:
    explicit GuardSetting(const char *value) : m_before(qgetenv(LoopbackGuard::kVariable))
    {
        if (value)
            qputenv(LoopbackGuard::kVariable, value);
        else
            qunsetenv(LoopbackGuard::kVariable);
    }
    ~GuardSetting() { qputenv(LoopbackGuard::kVariable, m_before); }
    GuardSetting(const GuardSetting &) = delete;
    GuardSetting &operator=(const GuardSetting &) = delete;

private:
    QByteArray m_before;
};
} // namespace

// Only this machine's own addresses pass: a name that merely begins or ends like one, an address
// written in a form the resolver would have to read, or a neighbour's address would let a run leave.
TEST_P(LoopbackHostTest, TellsLoopbackFromEverythingElse)
{
    EXPECT_EQ(LoopbackGuard::isLoopbackHost(QString::fromUtf8(GetParam().host)), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, LoopbackHostTest,
    ::testing::Values(HostCase{"ipv4", "127.0.0.1", true}, HostCase{"ipv4Block", "127.8.9.10", true},
                      HostCase{"name", "localhost", true}, HostCase{"nameUpper", "LocalHost", true},
                      HostCase{"ipv6", "::1", true}, HostCase{"ipv6Bracketed", "[::1]", true},
                      HostCase{"bureauDefault", "app.qindra-bureau.cn", false},
                      HostCase{"neighbour", "10.0.0.1", false}, HostCase{"nextBlock", "128.0.0.1", false},
                      HostCase{"nameAfterLocalhost", "localhost.example.cn", false},
                      HostCase{"nameBeforeLocalhost", "evil-localhost", false},
                      HostCase{"addressAsName", "127.0.0.1.example.cn", false},
                      HostCase{"hexOctet", "0x7f.0.0.1", false}, HostCase{"oneNumber", "2130706433", false},
                      HostCase{"octetTooLarge", "127.0.0.256", false},
                      HostCase{"signedOctet", "127.+0.0.1", false},
                      HostCase{"emptyMeansLookUpTheDomain", "", false}),
    [](const ::testing::TestParamInfo<HostCase> &info) { return std::string(info.param.scenario); });

class RefusedHttpHostTest : public ::testing::TestWithParam<const char *>
{
};

// A run under the guard that asks for a host beyond loopback (the app's default bureau host, as a run
// without --server does) fails as a connection failure, with the warning that fails a test, and the
// request never reaches Qt Network, so no name is looked up. Without the refusal the queue's access
// manager would hold a reply, and no warning would come.
TEST_P(RefusedHttpHostTest, ARequestBeyondLoopbackIsRefusedBeforeItLeaves)
{
    const GuardSetting guard("1");
    support::ExpectWarning refusal(QString::fromLatin1(LoopbackGuard::kRefusal));
    HttpQueue queue(1);
    const platform::HttpRequestPtr request =
        HttpRequest::create(QUrl(QStringLiteral("http://%1/brell_spring/rest/auth").arg(GetParam())));
    int failed = 0;
    request->setFailedHandler([&failed] { ++failed; });
    request->start(queue);
    EXPECT_TRUE(queue.findChildren<QNetworkReply *>().isEmpty()) << "the request went to the network";
    EXPECT_EQ(refusal.count(), 1);
    ASSERT_TRUE(support::pumpUntil([&] { return failed > 0; }, 5000));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(request->error().code, HttpError::ConnectionFailure);
    request->cancel();
}

INSTANTIATE_TEST_SUITE_P(Hosts, RefusedHttpHostTest,
                         ::testing::Values("app.qindra-bureau.cn", "10.0.0.1", "localhost.example.cn"));

// The guard is test tooling: where the setting is off (the app's own runs) or switched off with 0,
// every host passes and nothing is said.
TEST(LoopbackGuardTest, OffItRefusesNothing)
{
    for (const char *value : {static_cast<const char *>(nullptr), "0", ""}) {
        const GuardSetting guard(value);
        support::ExpectWarning refusal(QString::fromLatin1(LoopbackGuard::kRefusal));
        EXPECT_FALSE(LoopbackGuard::isOn()) << (value ? value : "unset");
        EXPECT_FALSE(LoopbackGuard::refuses(QStringLiteral("app.qindra-bureau.cn"), "an HTTP request"));
        EXPECT_EQ(refusal.count(), 0);
    }
    const GuardSetting guard("1");
    EXPECT_TRUE(LoopbackGuard::isOn());
    EXPECT_FALSE(LoopbackGuard::refuses(QStringLiteral("127.0.0.1"), "an HTTP request"));
}
