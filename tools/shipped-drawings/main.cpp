// shipped-drawings FOLDER: draws the pictures that the first screen of a fresh home shows, and the
// welcome pages' titles at the window's default size, into FOLDER, in the form and under the keys the
// app keeps its own drawings in (Image::setDrawingCacheFolder).
// The build puts FOLDER beside the executable, where the app looks for them before drawing
// (Image::setShippedDrawingsFolder): its first start then reads them as a later start reads the
// drawings it kept, without loading Qt SVG or the icon font. They are drawn by the app's own provider
// at the scale of a screen without scaling; a picture of other content or at another scale has
// another key, and is drawn by the app as before.
#include <cstdio>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "account/QVWelcomeViewController.h"
#include "core/QindraOptions.h"
#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/PreparedLabelText.h"
#include "widgets/QVAppImages.h"

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
// What a fresh home's first frame draws (the welcome page over the tabs, the window's icon); the
// first-start test of the app checks that it draws nothing else.
const char *const kFirstScreenPictures[] = {
    "p1",           "login_logo",   "region_map",   "app_back_h",   "menu_default",
    "tab_item_1",   "tab_item_1_s", "tab_item_2",   "tab_item_2_s", "tab_item_3",
    "tab_item_3_s", "tab_item_4",   "tab_item_4_s",
};
constexpr qreal kScale = 1;

// Read by whoever runs the app, not only by the user who built it (the app keeps its own drawings
// for its user alone).
bool makeReadableByAll(const QString &folder)
{
    bool ok = QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        ok = QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ReadGroup | QFile::ReadOther) &&
             ok;
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    // No display is needed, nor used when there is one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initResources();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        fprintf(stderr, "usage: shipped-drawings FOLDER\n");
        return 2;
    }
    const QString folder = arguments.at(1);
    using platform::ui::Image;
    Image::setRenderScale(kScale);
    Image::setDrawingCacheFolder(folder);
    int status = 0;
    for (const char *name : kFirstScreenPictures) {
        if (QVAppImages::imageNamed(QString::fromLatin1(name)).isNull()) {
            fprintf(stderr, "shipped-drawings: no picture named %s\n", name);
            status = 1;
        }
    }
    // Each title is kept as two drawings, its pixels and its size, once the events are handled.
    const QList<platform::ui::LabelTextStyle> titles =
        QVWelcomeViewController::titleStyles(QSizeF(QindraOptions().size), kScale);
    for (const platform::ui::PreparedLabelText &title : platform::ui::LabelTextDrawings::prepare(titles)) {
        if (title.get().image.isNull()) {
            fprintf(stderr, "shipped-drawings: a welcome title could not be drawn\n");
            status = 1;
        }
    }
    QCoreApplication::sendPostedEvents();
    platform::ui::DrawnImageWriter::shared().waitForWrites();
    Image::setDrawingCacheFolder(QString());
    const qsizetype written = QDir(folder).entryList(QDir::Files).size();
    const qsizetype expected = qsizetype(std::size(kFirstScreenPictures)) + 2 * titles.size();
    if (written != expected) {
        fprintf(stderr, "shipped-drawings: %lld of %lld drawings written to %s\n", qlonglong(written),
                qlonglong(expected), qPrintable(folder));
        status = 1;
    }
    if (!makeReadableByAll(folder)) {
        fprintf(stderr, "shipped-drawings: could not make %s readable\n", qPrintable(folder));
        status = 1;
    }
    return status;
}
