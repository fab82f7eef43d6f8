#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/QVStartRequestHold.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/Image.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

using platform::ImageLoader;
using platform::UserDefaults;
using platform::ui::DrawnImageWriter;
using platform::ui::Image;

namespace {

constexpr qint64 kStartHoldMSecs = 2000;

enum class StartRequest { AppRequest, PictureLoad, DrawingWrite, SettingsSave };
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
        DrawnImageWriter::shared().release();
        UserDefaults::standardUserDefaults().release();
        Image::setDrawingCacheFolder(QString());
        support::AppHomeFixture::TearDown();
    }

    // Draws a picture that is kept in the folder of drawings, as the start does its icons.
    void drawPicture()
    {
        const QString svg = homePath() + QStringLiteral("/badge.svg");
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\">"
                   "<circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"#20c2db\"/></svg>");
        file.close();
        Image::setDrawingCacheFolder(drawingFolder());
        ASSERT_FALSE(Image::fromSvg(svg).isNull());
    }
    QString drawingFolder() const { return homePath() + QStringLiteral("/drawn"); }
    // The drawings on disk once every write let go so far has ended.
    qsizetype keptDrawings() const
    {
        DrawnImageWriter::shared().waitForWrites();
        return QDir(drawingFolder()).entryList(QDir::Files).size();
    }
};

} // namespace

// A request made during the start, the app's own or a picture's load (the region tab's logo), leaves
// only once the window has painted its first frame, or after the longest hold when it is not painted.
// A picture load that went out at once would load TLS, the proxy settings and a name lookup while the
// user still waits for the first frame. The drawings the start makes are written to disk only then
// too: the first start, which draws every icon, would otherwise wait for their files. So are the
// settings the start saves, each save synced to disk.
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
    } else if (c.request == StartRequest::PictureLoad) {
        ImageLoader::shared().load(url, QImage(), this, [](const QImage &) {});
    } else if (c.request == StartRequest::DrawingWrite) {
        drawPicture();
    } else {
        // A fresh home's start sets its first-use marks and synchronises them.
        UserDefaults::standardUserDefaults().setInteger(1, "sampleFirstUse");
        EXPECT_TRUE(UserDefaults::standardUserDefaults().synchronize());
    }
    const QString settingsFile = UserDefaults::standardUserDefaults().filePath();
    const auto arrived = [&] {
        switch (c.request) {
        case StartRequest::DrawingWrite:
            return keptDrawings() == 1;
        case StartRequest::SettingsSave:
            return QFileInfo::exists(settingsFile);
        default:
            return server.requestsTo(QStringLiteral("/logo.png")).size() == 1;
        }
    };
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
    EXPECT_EQ(keptDrawings(), 0);
    EXPECT_FALSE(QFileInfo::exists(settingsFile));

    if (c.release == StartRelease::FirstFrame)
        window.show();
    else
        advance(1);
    QINDRA_PUMP_UNTIL(arrived());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, QVStartRequestHoldTest,
    ::testing::Values(
        StartHoldCase{"appRequestAtFirstFrame", StartRequest::AppRequest, StartRelease::FirstFrame},
        StartHoldCase{"appRequestUnpainted", StartRequest::AppRequest, StartRelease::LongestHold},
        StartHoldCase{"pictureAtFirstFrame", StartRequest::PictureLoad, StartRelease::FirstFrame},
        StartHoldCase{"pictureUnpainted", StartRequest::PictureLoad, StartRelease::LongestHold},
        StartHoldCase{"drawingAtFirstFrame", StartRequest::DrawingWrite, StartRelease::FirstFrame},
        StartHoldCase{"drawingUnpainted", StartRequest::DrawingWrite, StartRelease::LongestHold},
        StartHoldCase{"settingsAtFirstFrame", StartRequest::SettingsSave, StartRelease::FirstFrame},
        StartHoldCase{"settingsUnpainted", StartRequest::SettingsSave, StartRelease::LongestHold}),
    [](const ::testing::TestParamInfo<StartHoldCase> &info) { return std::string(info.param.name); });
