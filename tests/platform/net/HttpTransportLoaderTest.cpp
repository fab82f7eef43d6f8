#include <cstdlib>
#include <memory>

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/HttpTransportFactory.h"
#include "platform/net/HttpTransportLoader.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"
#include "support/TestServerFixture.h"

using platform::HttpError;
using platform::HttpQueue;
using platform::HttpRequest;
using platform::HttpTransfer;
using platform::HttpTransport;
using platform::HttpTransportFactory;
using platform::HttpTransportLoader;

namespace {
class HttpTransportLoaderTest : public support::TestServerFixture
{
protected:
    // A transport of the built plugin, its network objects children of `parent`.
    std::unique_ptr<HttpTransport> builtTransport()
    {
        HttpTransportFactory *factory = loader.factory();
        if (!factory)
            return nullptr;
        return factory->createTransport(&parent);
    }

    HttpTransportLoader loader{HttpTransportLoader::defaultCandidates()};
    QObject parent;
};
} // namespace

// Without the network plugin there is no transport, and one warning names the file tried: a request
// then fails as a connection failure rather than the app failing to start.
TEST(HttpTransportLoaderMissingTest, WithoutThePluginGivesNothingAndWarnsOnce)
{
    support::ExpectWarning warning(QStringLiteral("network access unavailable"));
    HttpTransportLoader loader({QStringLiteral("/nowhere/libqindra_network.so")});
    EXPECT_EQ(loader.factory(), nullptr);
    EXPECT_EQ(loader.factory(), nullptr);
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(warning.count(), 1);
}

// The built plugin sends the method, the headers in order, the body with its type, and hands back the
// status, the answer's headers and its body; its access manager is a child of the parent it was given
// and goes with the transport. Would catch a header, the content type or the body lost on the way to
// Qt Network, or a manager left behind.
TEST_F(HttpTransportLoaderTest, TheBuiltPluginCarriesAnExchange)
{
    bool built = false;
    for (const QString &path : HttpTransportLoader::defaultCandidates())
        built = built || QFile::exists(path);
    ASSERT_TRUE(built) << "the build put no network plugin beside the tests";
    support::TestResponse answer = support::TestResponse::text("pong", 201);
    answer.headers << qMakePair(QByteArray("X-Answer"), QByteArray("42"));
    server->setResponse(QStringLiteral("/ping"), answer);

    std::unique_ptr<HttpTransport> transport = builtTransport();
    ASSERT_NE(transport, nullptr);
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_EQ(parent.findChildren<QNetworkAccessManager *>().size(), 1);
    HttpTransport::Request request;
    request.url = url(QStringLiteral("/ping"));
    request.method = "PUT";
    request.headers = {{"Cookie", "a=1; b=2"}, {"X-Mine", "mine"}};
    request.contentType = "application/json";
    request.body = R"({"n":1})";
    bool finished = false;
    HttpTransfer::Handlers handlers;
    handlers.finished = [&] { finished = true; };
    std::unique_ptr<HttpTransfer> transfer = transport->send(std::move(request), std::move(handlers));
    ASSERT_TRUE(support::pumpUntil([&] { return finished; }));

    ASSERT_EQ(server->requestsTo(QStringLiteral("/ping")).size(), 1);
    const support::RecordedRequest seen = server->requestsTo(QStringLiteral("/ping")).first();
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.header("Cookie"), "a=1; b=2");
    EXPECT_EQ(seen.header("X-Mine"), "mine");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    EXPECT_EQ(seen.body, R"({"n":1})");
    EXPECT_EQ(transfer->failure(), HttpTransfer::Failure::None);
    EXPECT_EQ(transfer->statusCode(), 201);
    EXPECT_EQ(transfer->rawHeader("X-Answer"), "42");
    EXPECT_EQ(transfer->announcedLength(), 4);
    EXPECT_EQ(transfer->readAll(), "pong");

    transfer.reset();
    transport.reset();
    EXPECT_TRUE(parent.findChildren<QNetworkAccessManager *>().isEmpty());
}

// Without the plugin a request that leaves its queue fails as a connection failure, on a later turn of
// the event loop and once, and nothing reaches the server. It runs in a fresh process (a death test
// that ends cleanly), as the process's loader has loaded the plugin in earlier tests. Would catch a
// request that crashes on the missing transport, or waits for an answer that never comes.
TEST_F(HttpTransportLoaderTest, WithoutThePluginARequestFailsAsAConnectionFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv(HttpTransportLoader::kPathVariable, "/nowhere/libqindra_network.so");
            support::ExpectWarning warning(QStringLiteral("network access unavailable"));
            HttpQueue queue(1);
            platform::HttpRequestPtr request = HttpRequest::create(url(QStringLiteral("/x")));
            int failed = 0;
            request->setFailedHandler([&] { ++failed; });
            request->start(queue);
            const bool laterTurn = failed == 0;
            support::pumpUntil([&] { return failed > 0; }, 5000);
            const bool ok = laterTurn && failed == 1 &&
                            request->error().code == HttpError::ConnectionFailure &&
                            server->requestCount() == 0 && warning.count() == 1 && queue.requestCount() == 0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
struct TransportFailureCase
{
    const char *name;
    const char *address; // "%1" stands for a loopback port that refuses connections
    HttpTransfer::Failure failure;
};

class HttpTransportFailureTest : public HttpTransportLoaderTest,
                                 public ::testing::WithParamInterface<TransportFailureCase>
{
};
} // namespace

// A transfer that breaks says how, in the kinds the request turns into its errors. Would catch a
// refused connection read as an answer, or an address the transport does not speak read as a broken
// connection (the request would then report a connection failure instead of a bad address).
TEST_P(HttpTransportFailureTest, SaysHowItBroke)
{
    const TransportFailureCase &c = GetParam();
    // A port that was free a moment ago: nothing listens there now.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    std::unique_ptr<HttpTransport> transport = builtTransport();
    ASSERT_NE(transport, nullptr);
    HttpTransport::Request request;
    request.url = QUrl(QString::fromLatin1(c.address).arg(closedPort));
    request.method = "GET";
    bool finished = false;
    HttpTransfer::Handlers handlers;
    handlers.finished = [&] { finished = true; };
    std::unique_ptr<HttpTransfer> transfer = transport->send(std::move(request), std::move(handlers));
    ASSERT_TRUE(support::pumpUntil([&] { return finished; }));
    EXPECT_EQ(transfer->failure(), c.failure);
    EXPECT_EQ(transfer->statusCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpTransportFailureTest,
                         ::testing::Values(TransportFailureCase{"RefusedConnection", "http://127.0.0.1:%1/x",
                                                                HttpTransfer::Failure::Connection},
                                           TransportFailureCase{"UnknownScheme", "gopher://127.0.0.1:%1/x",
                                                                HttpTransfer::Failure::UnknownProtocol}),
                         [](const auto &info) { return std::string(info.param.name); });
