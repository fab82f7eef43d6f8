// The downloads against the simulated bureau server: a course's classroom videos, the movie player
// upright and turned, the cloud disk chooser, and a class disk with rows in every transfer state.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "core/resources/QVCloudFile.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "resources/QVCloudDiskViewController.h"
#include "resources/QVCloudGroupViewController.h"
#include "resources/QVCourseVideoCell.h"
#include "resources/QVDownloadCell.h"
#include "resources/QVMyCourseVideoViewController.h"
#include "resources/QVProgressView.h"
#include "resources/QVVideoPlayerViewController.h"

using namespace platform::ui;

namespace {

// The course videos of the class's first course, once every row shows its cover.
QVMyCourseVideoViewController *galleryCourseVideos(const QSize &size, std::unique_ptr<Window> *window)
{
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *videos = new QVMyCourseVideoViewController;
    videos->setCourseId(501);
    *window = gallery::windowWith(videos, size);
    const QSize placeholder = Image::named(QString::fromLatin1(QVCourseVideoCell::kPlaceholderImage)).size();
    gallery::settle(
        [videos, placeholder] {
            if (videos->myVideoData().size() != 3)
                return false;
            for (int row = 0; row < 3; ++row) {
                auto *cell = qobject_cast<QVCourseVideoCell *>(
                    videos->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
                if (!cell || cell->classroomVideoImageView()->image().size() == placeholder)
                    return false;
            }
            return true;
        },
        8000);
    return videos;
}

// The player of the first video, once its first pictures show; turned when asked.
std::unique_ptr<QWidget> galleryPlayer(const QSize &size, bool turned)
{
    std::unique_ptr<Window> window;
    QVMyCourseVideoViewController *videos = galleryCourseVideos(size, &window);
    if (videos->myVideoData().isEmpty())
        return window;
    auto *player = new QVVideoPlayerViewController(
        QUrl(QStringLiteral("%1/brell_spring/file/101/course/501/classroom/61001.mp4")
                 .arg(gallery::simServer().baseUrl())));
    MoviePlayerViewController::presentMoviePlayerViewController(player, videos->view());
    gallery::settle([player] { return !player->movieView()->picture().isNull(); }, 8000);
    player->pause();
    if (turned && player->fullScreenButton()) {
        // The turned end state, not a moment of the quarter-turn animation.
        const bool animating = Animation::isEnabled();
        Animation::setEnabled(false);
        player->fullScreenButton()->sendActions(Control::TouchUpInside);
        Animation::setEnabled(animating);
    }
    gallery::settle();
    return window;
}

void galleryWrite(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
}

} // namespace

GALLERY_ENTRY("resources-course-videos", [](const QSize &size) -> std::unique_ptr<QWidget> {
    std::unique_ptr<Window> window;
    galleryCourseVideos(size, &window);
    return window;
});
GALLERY_ENTRY("resources-video-player", [](const QSize &size) { return galleryPlayer(size, false); });
GALLERY_ENTRY("resources-video-player-turned", [](const QSize &size) { return galleryPlayer(size, true); });

GALLERY_ENTRY("resources-cloud-chooser", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    std::unique_ptr<Window> window = gallery::windowWith(new QVCloudGroupViewController, size);
    gallery::settle();
    return window;
});

// The class disk of class 1011: row 0 downloaded, row 1 paused at a third, row 2 downloading (its first
// bytes in, the rest held back by the server), the others not downloaded.
GALLERY_ENTRY("resources-cloud-disk", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    const QList<QJsonObject> files = gallery::simServer().data().recordsWhere(
        QStringLiteral("cloudFiles"), QStringLiteral("classesId"), 1011);
    if (files.size() >= 3) {
        const QString first = files.at(0).value(QStringLiteral("nameFile")).toString();
        const QString second = files.at(1).value(QStringLiteral("nameFile")).toString();
        galleryWrite(QVCloudFile::copyPath(first), files.at(0).value(QStringLiteral("size")).toInteger());
        galleryWrite(QVCloudFile::partialPath(second),
                     files.at(1).value(QStringLiteral("size")).toInteger() / 3);
        sim::SimFault part;
        part.path = QStringLiteral("brell_spring/file/download/") +
                    files.at(2).value(QStringLiteral("nameFile")).toString();
        part.cutAfterBytes = files.at(2).value(QStringLiteral("size")).toInteger() * 3 / 5;
        part.hold = true;
        part.times = 1;
        gallery::simServer().addFault(part);
    }
    auto *disk = new QVCloudDiskViewController;
    disk->setViewType(QVCloudFile::ClassDisk);
    std::unique_ptr<Window> window = gallery::windowWith(disk, size);
    gallery::settle([disk] { return !disk->downloadData().isEmpty(); }, 4000);
    if (disk->downloadData().size() >= 3) {
        QPointer<QVDownloadCell> downloading = qobject_cast<QVDownloadCell *>(
            disk->myTableView()->cellForRowAtIndexPath(platform::ui::IndexPath(0, 2)));
        disk->downCell(downloading);
        // Until its first bytes are in, the row shows no bar yet.
        gallery::settle([downloading] { return !downloading || !downloading->progressView()->isHidden(); },
                        8000);
    }
    return window;
});
