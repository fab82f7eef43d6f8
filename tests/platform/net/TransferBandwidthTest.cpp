#include <algorithm>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/TransferBandwidth.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

namespace {

using platform::TransferBandwidth;

class TransferBandwidthTest : public support::AppHomeFixture
{
};

// Each running transfer counts with its bytes since its first report over its own time; the measure is
// their average, and an ended transfer drops out. A resumed download's offset is not speed.
TEST_F(TransferBandwidthTest, AverageOfTheRunningTransfers)
{
    TransferBandwidth measure;
    int first = 0;
    int second = 0;
    EXPECT_EQ(measure.averageBytesPerSecond(), 0);
    measure.progressed(&first, 1000);
    EXPECT_EQ(measure.averageBytesPerSecond(), 0);
    advance(1000);
    measure.progressed(&first, 5000);
    EXPECT_EQ(measure.averageBytesPerSecond(), 4000);
    measure.progressed(&second, 700000); // resumed at 700000 bytes
    advance(1000);
    measure.progressed(&second, 702000);
    // first: 4000 B in 2 s, second: 2000 B in 1 s.
    EXPECT_EQ(measure.averageBytesPerSecond(), (2000 + 2000) / 2);
    measure.ended(&second);
    EXPECT_EQ(measure.runningCount(), 1);
    EXPECT_EQ(measure.averageBytesPerSecond(), 2000);
    measure.ended(&first);
    EXPECT_EQ(measure.averageBytesPerSecond(), 0);
}

class TransferBandwidthFeedTest : public support::TestServerFixture
{
};

// A request counts in the shared measure while its body arrives and no longer once it finished, so a
// finished download never holds the average down.
TEST_F(TransferBandwidthFeedTest, RequestCountsWhileReceiving)
{
    TransferBandwidth *measure = TransferBandwidth::shared();
    ASSERT_NE(measure, nullptr);
    server->setResponse(QStringLiteral("/b"), support::TestResponse::text(QByteArray(128 * 1024, 'x')));
    platform::HttpRequestPtr request = platform::HttpRequest::create(url(QStringLiteral("/b")));
    int countedWhileReceiving = 0;
    bool finished = false;
    request->setDownloadProgressHandler([&](qint64 done, qint64) {
        countedWhileReceiving = std::max(countedWhileReceiving, done > 0 ? measure->runningCount() : 0);
    });
    request->setFinishedHandler([&] { finished = true; });
    request->start();
    QINDRA_PUMP_UNTIL(finished);
    EXPECT_EQ(countedWhileReceiving, 1);
    EXPECT_EQ(measure->runningCount(), 0);
}

} // namespace
