// The end of a run: what the orderly shutdown leaves for the application object's destructor.
#include <functional>
#include <memory>
#include <ostream>

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/QVAppShutdown.h"
#include "core/resources/QVDownloadHndler.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MovieFetch.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ImageLoader.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

namespace {

// Starts a transfer to `url` the way one kind of the app's traffic does; what it returns keeps the
// transfer's owner alive until the test ends.
using StartTransfer = std::function<std::shared_ptr<void>(const QUrl &url, const void *owner)>;

struct TransferCase
{
    const char *name;
    StartTransfer start;
};

void PrintTo(const TransferCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVAppShutdownTest : public support::AppHomeFixture, public ::testing::WithParamInterface<TransferCase>
{
};

class QVAppShutdownSettingsTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        platform::UserDefaults::standardUserDefaults().release();
        support::AppHomeFixture::TearDown();
    }
};

} // namespace

// A transfer still under way when the app ends (a signal right after the start's requests went out)
// is ended by the shutdown, while the application object is whole: Qt's network thread frees a running
// transfer through events the application delivers as the thread ends. Left to the application's
// destructor, those events came when it was half gone and were dropped: the transfers leaked.
TEST_P(QVAppShutdownTest, EndsTheTransfersUnderWay)
{
    support::TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.setDefaultResponse(support::TestResponse::text("late").held());
    const std::shared_ptr<void> transfer =
        GetParam().start(QUrl(server.address() + QStringLiteral("/under-way")), this);
    QINDRA_PUMP_UNTIL(server.heldCount() == 1);

    QVAppShutdown::releaseServices();
    // The connection closes: the transfer was ended, not left to the network thread.
    EXPECT_TRUE(support::pumpUntil([&] { return server.heldCount() == 0; }))
        << "the transfer was still open after the shutdown";
    platform::ImageLoader::shared().cancelAll(this);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, QVAppShutdownTest,
    ::testing::Values(TransferCase{"appRequest",
                                   [](const QUrl &url, const void *) {
                                       auto request = std::make_shared<platform::HttpRequestPtr>(
                                           platform::HttpRequest::create(url));
                                       (*request)->start();
                                       return std::shared_ptr<void>(request);
                                   }},
                      TransferCase{"pictureLoad",
                                   [](const QUrl &url, const void *owner) {
                                       platform::ImageLoader::shared().load(url, QImage(), owner,
                                                                            [](const QImage &) {});
                                       return std::shared_ptr<void>();
                                   }},
                      TransferCase{"movieFetch",
                                   [](const QUrl &url, const void *) {
                                       auto fetch = std::make_shared<platform::media::MovieFetch>(url);
                                       fetch->start([](bool, const QString &) {});
                                       return std::shared_ptr<void>(fetch);
                                   }},
                      // The download queue is a static object: without the shutdown it would end
                      // only after the application object.
                      TransferCase{"resourceDownload",
                                   [](const QUrl &url, const void *) {
                                       QVDownloadHndler::Transfer transfer;
                                       transfer.key = QStringLiteral("under-way");
                                       transfer.url = url;
                                       transfer.tempPath = platform::AppHome::libraryPath() +
                                                           QStringLiteral("/under-way.part");
                                       transfer.finalPath =
                                           platform::AppHome::libraryPath() + QStringLiteral("/under-way");
                                       QVDownloadHndler::sharedDownloadHndler().start(transfer, nullptr);
                                       return std::shared_ptr<void>();
                                   }}),
    [](const ::testing::TestParamInfo<TransferCase> &info) { return std::string(info.param.name); });

// The settings' last changes reach the disk when the app ends: those the start still held (the app
// ended before its first frame was painted) and those waiting for a turn of the event loop that
// does not come after the loop has returned.
TEST_F(QVAppShutdownSettingsTest, WritesTheSettingsNotYetSaved)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held by the start" : "waiting for the event loop");
        if (held)
            defaults.hold();
        defaults.setBool(held, "sampleHeld");
        QVAppShutdown::run(nullptr);
        const QVariantMap stored =
            platform::KeyedArchive::unarchiveObjectWithFile(defaults.filePath()).value_or(QVariant()).toMap();
        ASSERT_TRUE(stored.contains("sampleHeld")) << "the change was lost";
        EXPECT_EQ(stored.value("sampleHeld").toBool(), held);
    }
}
