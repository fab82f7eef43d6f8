#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/ImPictureThumbnail.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

using platform::ImMessageBody;
using platform::ImPictureThumbnail;

namespace {

using scenario_cases::PrintTo;

struct ThumbnailCase
{
    const char *scenario;
    int bodyType;
    QSize picture;     // empty: the file holds no picture
    bool hasThumbnail; // the body names a thumbnail already
    QSize expected;    // empty: the body is left as it was
};

class ImPictureThumbnailTest : public support::AppHomeFixture,
                               public ::testing::WithParamInterface<ThumbnailCase>
{
};

// A sent picture gets a JPEG thumbnail that fits 240 pixels, in its proportions and colour, recorded
// as downloaded; a small picture keeps its size. A body that is no picture, already has a thumbnail or
// whose file cannot be read is left alone, and nothing is written for it. Would catch a thumbnail
// stretched or blown up, one that replaces the caller's, or a broken file noted as a thumbnail.
TEST_P(ImPictureThumbnailTest, MakesThumbnailsOfPicturesOnly)
{
    const ThumbnailCase &c = GetParam();
    const QString source = platform::AppHome::tmpPath() + QStringLiteral("/sent.png");
    if (c.picture.isEmpty()) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    } else {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(QColor(32, 194, 219));
        ASSERT_TRUE(picture.save(source, "PNG"));
    }
    ImMessageBody body;
    body.type = c.bodyType;
    body.localPath = source;
    if (c.hasThumbnail)
        body.thumbnailLocalPath = source;
    const ImMessageBody before = body;
    const QString folder = platform::AppHome::tmpPath() + QStringLiteral("/files");

    ImPictureThumbnail::addTo(body, folder);

    if (c.expected.isEmpty()) {
        EXPECT_EQ(body.thumbnailLocalPath, before.thumbnailLocalPath);
        EXPECT_EQ(body.thumbnailDownloadStatus, before.thumbnailDownloadStatus);
        EXPECT_TRUE(QDir(folder).isEmpty());
        return;
    }
    EXPECT_EQ(body.localPath, source);
    EXPECT_EQ(body.thumbnailDownloadStatus, ImMessageBody::Downloaded);
    EXPECT_EQ(QFileInfo(body.thumbnailLocalPath).absolutePath(), QDir(folder).absolutePath());
    const QImage thumbnail(body.thumbnailLocalPath, "JPEG");
    ASSERT_EQ(thumbnail.size(), c.expected);
    const QColor middle = thumbnail.pixelColor(c.expected.width() / 2, c.expected.height() / 2);
    EXPECT_NEAR(middle.red(), 32, 8);
    EXPECT_NEAR(middle.green(), 194, 8);
    EXPECT_NEAR(middle.blue(), 219, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ImPictureThumbnailTest,
    ::testing::Values(ThumbnailCase{"wide", ImMessageBody::Image, {1000, 500}, false, {240, 120}},
                      ThumbnailCase{"tall", ImMessageBody::Image, {300, 600}, false, {120, 240}},
                      ThumbnailCase{"small", ImMessageBody::Image, {64, 48}, false, {64, 48}},
                      ThumbnailCase{"notAPicture", ImMessageBody::Image, {}, false, {}},
                      ThumbnailCase{"thumbnailGiven", ImMessageBody::Image, {1000, 500}, true, {}},
                      ThumbnailCase{"video", ImMessageBody::Video, {1000, 500}, false, {}}),
    [](const ::testing::TestParamInfo<ThumbnailCase> &info) { return std::string(info.param.scenario); });

} // namespace
