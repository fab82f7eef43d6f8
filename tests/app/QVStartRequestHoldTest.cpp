#include <QWidget>

#include <gtest/gtest.h>

#include "app/QVStartRequestHold.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ImageLoader.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

using platform::ImageLoader;

namespace {

constexpr qint64 kStartHoldMSecs = 2000;

enum class StartRequest { AppRequest, PictureLoad };
enum class StartRelease { FirstFrame, LongestHold };

struct StartHoldCase
{
    const char *name;
    StartRequest request;
    StartRelease release;
};

class QVStartRequestHoldTest : public support::AppHomeFixture,
                               public ::testing::WithParamInterface<StartHoldCase>
{
protected:
    void TearDown() override
    {
        ImageLoader::shared().cancelAll(this);
        platform::HttpQueue::shared().release();
        ImageLoader::shared().release();
        support::AppHomeFixture::TearDown();
    }
};

} // namespace

// A request made during the start, the app's own or a picture's load (the region tab's logo), leaves
// only once the window has painted its first frame, or after the longest hold when it is not painted.
// A picture load that went out at once would load TLS, the proxy settings and a name lookup while the
// user still waits for the first frame.
TEST_P(QVStartRequestHoldTest, StartRequestsWaitForTheFirstFrame)
{
    const StartHoldCase &c = GetParam();
    support::TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    const QUrl url(server.address() + QStringLiteral("/logo.png"));
    QVStartRequestHold::hold();
    platform::HttpRequestPtr request;
    if (c.request == StartRequest::AppRequest) {
        request = platform::HttpRequest::create(url);
        request->start();
    } else {
        ImageLoader::shared().load(url, QImage(), this, [](const QImage &) {});
    }
    QWidget window;
    window.resize(120, 80);
    QVStartRequestHold::releaseAfterFirstFrame(&window, kStartHoldMSecs);
    advance(kStartHoldMSecs - 1);
    // A request on a queue of its own, started after the held one: once it has arrived, a held request
    // that had been let out would have arrived too.
    platform::HttpQueue probeQueue(1);
    const platform::HttpRequestPtr probe =
        platform::HttpRequest::create(QUrl(server.address() + QStringLiteral("/probe")));
    probe->start(probeQueue);
    QINDRA_PUMP_UNTIL(server.requestsTo(QStringLiteral("/probe")).size() == 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/logo.png")).isEmpty());

    if (c.release == StartRelease::FirstFrame)
        window.show();
    else
        advance(1);
    QINDRA_PUMP_UNTIL(server.requestsTo(QStringLiteral("/logo.png")).size() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QVStartRequestHoldTest,
    ::testing::Values(
        StartHoldCase{"appRequestAtFirstFrame", StartRequest::AppRequest, StartRelease::FirstFrame},
        StartHoldCase{"appRequestUnpainted", StartRequest::AppRequest, StartRelease::LongestHold},
        StartHoldCase{"pictureAtFirstFrame", StartRequest::PictureLoad, StartRelease::FirstFrame},
        StartHoldCase{"pictureUnpainted", StartRequest::PictureLoad, StartRelease::LongestHold}),
    [](const ::testing::TestParamInfo<StartHoldCase> &info) { return std::string(info.param.name); });
