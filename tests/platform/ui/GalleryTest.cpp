#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "../../../tools/gallery/Gallery.h"
#include "platform/ui/Label.h"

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
