// The transfer side of a class resource list against the simulated bureau server: rows downloading,
// paused and done under the upload header, the add sheet, and the downloaded files (also while
// deleting).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "resources/QVLocalDownResourceViewController.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVUploadHndler.h"

using namespace platform::ui;

namespace {

// The course number stands under both `id` and `courseId`; keep the two equal when changing it.
const QVariantMap kTransfersCourse{{"id", 502}, {"courseId", 502}, {"name", "数学"}};

// List and AddSheet go through the running download and the held uploads. Downloaded and
// DownloadedEditing leave resourceTransfers earlier and start no transfer.
enum class TransfersView { List, AddSheet, Downloaded, DownloadedEditing };

// The gallery's download queue: it goes with the application, not among the static destructors.
QVDownloadHndler &transfersEngine()
{
    // Created at the first call, when the application object must already exist, and owned by it
    // as its parent. The entries share this one engine, so a download begun by one entry is still
    // known to the next.
    static QVDownloadHndler *engine = new QVDownloadHndler(QCoreApplication::instance());
    return *engine;
}

// The bytes are filler, so only name, folder and length carry meaning. The folder is made first
// because QFile doesn't create missing ones. Opening with WriteOnly cuts an existing file to
// nothing, so a repeated call leaves exactly `bytes` again. If the file can't be opened, nothing
// is written.
void transfersWrite(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
}

QImage transfersPicture(const QColor &color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// An empty map means that the id isn't in the list, which lets the caller use isEmpty() as a test
// of whether the resource has arrived. With equal ids the first item wins.
QVariantMap transfersItem(const QVariantList &items, qint64 id)
{
    for (const QVariant &item : items)
        if (item.toMap().value(QStringLiteral("resourceId")).toLongLong() == id)
            return item.toMap();
    return {};
}

std::unique_ptr<QWidget> resourceTransfers(const QSize &size, TransfersView shown)
{
    // A static initialiser runs once per process, so the routine is registered once however many
    // entries are rendered; the comma expression merely gives the constant a value. Qt calls the
    // routine while the application object is being destroyed, so the shared upload queue is
    // dropped then and not left for later.
    static const bool transfersDropQueueAtQuit =
        (qAddPostRoutine(&QVUploadHndler::resetSharedUploadHndler), true);
    Q_UNUSED(transfersDropQueueAtQuit);
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    // The queue of an earlier entry is dropped first; the records are then cleared on the one that
    // sharedUploadHndler() hands out next.
    QVUploadHndler::resetSharedUploadHndler();
    QVUploadHndler::sharedUploadHndler().clearAllRecords();
    // Done: the picture's whole file; paused: a third of the video; downloading: half of the song,
    // whose rest the server holds.
    transfersWrite(QVResourceTool::getResourcePathWithFileName(QStringLiteral("2_12195.jpg")), 512);
    // A finished file lies under the resource path, an unfinished one under the temp path, and
    // that place sets the two states apart. Both are written before the list is shown, so its rows
    // find them when they first appear.
    transfersWrite(QVResourceTool::getResourceTempPathWithFileName(QStringLiteral("2_12196.mp4")), 6827);

    auto *list = new QVResourceListViewController;
    list->setResourceType(QVResourceListViewController::kClassCourseKind);
    list->setCourseInfo(kTransfersCourse);
    // The engine is handed over before the window is shown, so the rows and the steps below work
    // with the same queue.
    list->setDownloadEngine(&transfersEngine());
    std::unique_ptr<Window> window = gallery::windowWith(list, size);
    // The list counts as loaded once resource 12317 is in it. The later lookups read the same
    // resourceData, so they rely on this wait.
    gallery::settle([list] { return !transfersItem(list->resourceData(), 12317).isEmpty(); });

    if (shown == TransfersView::Downloaded || shown == TransfersView::DownloadedEditing) {
        // Each resource gets a small file and a record in the download list. If localFileName
        // gives no name, the file is left out but the record is still made.
        for (const qint64 id : {12195, 12317, 12196, 12194}) {
            const QVariantMap item = transfersItem(list->resourceData(), id);
            if (const std::optional<QString> name = QVDownloadHndler::localFileName(2, item))
                transfersWrite(QVResourceTool::getResourcePathWithFileName(*name), 512);
            // Entries that run in one process can meet records made earlier. The test compares the
            // whole item, so the same item isn't listed twice.
            if (!QVResourceDownList::items(list->getCurrentTypeKey()).contains(item))
                QVResourceDownList::appendItem(item, list->getCurrentTypeKey());
        }
        list->downloadButtonPressed();
        gallery::settle();
        // The settle above gives the pushed page time to become the top one. The cast guards the
        // press: if another kind of page is on top, nothing is pressed.
        if (shown == TransfersView::DownloadedEditing)
            if (auto *files = qobject_cast<QVLocalDownResourceViewController *>(
                    list->navigationController()->topViewController()))
                files->deleteButtonPressed();
        gallery::settle();
        return window;
    }

    // The rule must be with the server before startDownload() asks for the file. After 524288
    // bytes (512 × 1024) the answer is held open, which keeps the row in its downloading state; it
    // applies to one request.
    sim::SimFault half;
    half.path = QStringLiteral("brell_spring/file/101/resource/12197.mp3");
    half.cutAfterBytes = 524288;
    half.hold = true;
    half.times = 1;
    gallery::simServer().addFault(half);
    const QVariantMap song = transfersItem(list->resourceData(), 12197);
    transfersEngine().setDownloadHndlerInfoWithDictionary(song, {{"tag", 12197}}, 2, nullptr);
    // An entry rendered before left its download running: this home gets its own.
    transfersEngine().pauseDownLoad();
    transfersEngine().startDownload();
    const QString part = QVResourceTool::getResourceTempPathWithFileName(QStringLiteral("2_12197.mp3"));
    // This size has to equal cutAfterBytes above. With a smaller one the wait could end early,
    // with a larger one it would run to its limit.
    gallery::settle([part] { return QFileInfo(part).size() == 524288; });

    // Two pictures whose file step the server holds: the header counts them.
    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = QStringLiteral("brell_spring/rest/attachment");
    hold.hold = true;
    // Unlike the song's rule this one has no count of uses, so its id is kept for taking it away
    // again.
    const int fault = gallery::simServer().addFault(hold);
    list->uploadResourceWithData({transfersPicture(Qt::darkCyan), transfersPicture(Qt::darkYellow)});
    // The header can count two uploads only when both are queued, so the rule stays in force until
    // then; removing it keeps it from holding requests of later entries.
    gallery::settle([] { return QVUploadHndler::sharedUploadHndler().queue().requestCount() == 2; });
    gallery::simServer().removeFault(fault);
    // The transfers began after the rows were first drawn, so the table is reloaded to show them.
    // The add sheet comes afterwards and lies over the updated list.
    list->myTableView()->reloadData();
    if (shown == TransfersView::AddSheet)
        list->addButtonPressed();
    gallery::settle();
    return window;
}

GALLERY_ENTRY("resources-transfers-list",
              [](const QSize &size) { return resourceTransfers(size, TransfersView::List); });
GALLERY_ENTRY("resources-transfers-add-sheet",
              [](const QSize &size) { return resourceTransfers(size, TransfersView::AddSheet); });
GALLERY_ENTRY("resources-downloaded-files",
              [](const QSize &size) { return resourceTransfers(size, TransfersView::Downloaded); });
GALLERY_ENTRY("resources-downloaded-files-editing",
              [](const QSize &size) { return resourceTransfers(size, TransfersView::DownloadedEditing); });

} // namespace
