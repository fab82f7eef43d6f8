#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include "../../../tools/gallery/Gallery.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/TestServerFixture.h"

namespace {

std::unique_ptr<QWidget> redScreen(const QSize &size)
{
    auto screen = std::make_unique<platform::ui::View>(QRectF(QPointF(0, 0), QSizeF(size)));
    screen->setBackgroundColor(Qt::red);
    auto *label = new platform::ui::Label(QRectF(10, 10, 100, 20));
    label->setText(QStringLiteral("测试"));
    screen->addSubview(label);
    return screen;
}

GALLERY_ENTRY("test-red", redScreen);

// The address the next "test-late-picture" screen shows its picture from.
QUrl &latePictureUrl()
{
    static QUrl url;
    return url;
}

// A screen with one picture that loads from the network, grey until it arrives.
std::unique_ptr<QWidget> latePictureScreen(const QSize &size)
{
    auto screen = std::make_unique<platform::ui::View>(QRectF(QPointF(0, 0), QSizeF(size)));
    auto *picture = new platform::ui::ImageView(QRectF(0, 0, 40, 40));
    screen->addSubview(picture);
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    QPointer<platform::ui::ImageView> shown(picture);
    picture->setImage(platform::ImageLoader::shared().load(latePictureUrl(), grey, screen.get(),
                                                           [shown](const QImage &image) {
                                                               if (shown)
                                                                   shown->setImage(image);
                                                           }));
    return screen;
}

GALLERY_ENTRY("test-late-picture", latePictureScreen);

QString galleryProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/gallery"));
}

} // namespace

// Entries registered from any file are listed once by name; a second entry of the same name is refused
// and rendering gives the screen at the asked size.
TEST(GalleryTest, RegistryListsAndRendersEntries)
{
    gallery::Registry &registry = gallery::Registry::instance();
    EXPECT_TRUE(registry.names().contains(QStringLiteral("test-red")));
    EXPECT_FALSE(registry.add(QStringLiteral("test-red"), redScreen));
    EXPECT_FALSE(registry.add(QString(), redScreen));
    const QImage image = registry.render(QStringLiteral("test-red"), QSize(320, 568));
    ASSERT_EQ(image.size(), QSize(320, 568));
    EXPECT_EQ(image.pixelColor(300, 500), QColor(Qt::red));
    EXPECT_TRUE(registry.render(QStringLiteral("no-such-entry"), QSize(320, 568)).isNull());
}

// The program lists its entries and writes one PNG per entry and size; an unknown name is an error.
TEST(GalleryTest, ProgramRendersTheControlsEntry)
{
    const QString program = galleryProgram();
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the gallery first: " << program.toStdString();
    QProcess list;
    list.start(program, {QStringLiteral("--list")});
    ASSERT_TRUE(list.waitForFinished(60000));
    EXPECT_TRUE(
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n')).contains("controls"));

    QTemporaryDir out;
    QProcess render;
    render.start(program, {QStringLiteral("--out"), out.path(), QStringLiteral("--size"),
                           QStringLiteral("320x568"), QStringLiteral("controls")});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage png(QDir(out.path()).filePath(QStringLiteral("controls_320x568.png")));
    EXPECT_EQ(png.size(), QSize(320, 568));

    QProcess unknown;
    unknown.start(program, {QStringLiteral("--out"), out.path(), QStringLiteral("nonexistent")});
    ASSERT_TRUE(unknown.waitForFinished(60000));
    EXPECT_NE(unknown.exitCode(), 0);
}

class GalleryPicturesTest : public support::TestServerFixture
{
protected:
    void TearDown() override
    {
        platform::ImageLoader::releaseShared();
        support::TestServerFixture::TearDown();
    }
};

// An entry is shown once the pictures its screen asked for have arrived, here one the server answers a
// moment late: grabbed before, the screen would show grey at the first size and, out of the loader's
// memory, the picture at the next, so the two sizes would differ.
TEST_F(GalleryPicturesTest, ShowsAnEntryOnceItsPicturesHaveArrived)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    support::TestResponse late = support::TestResponse::text(png, 200, "image/png");
    late.realDelayMSecs = 300;
    server->setResponse(QStringLiteral("/late.png"), late);
    latePictureUrl() = url(QStringLiteral("/late.png"));

    const QImage image =
        gallery::Registry::instance().render(QStringLiteral("test-late-picture"), QSize(320, 568));
    EXPECT_EQ(platform::ImageLoader::shared().loadsInFlight(), 0);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
}
