// The upload list against the simulated bureau server: rows in every state (uploading part-way and at
// 0 %, interrupted, failed, finished), the "批量" sheet and the delete alert of a swiped row.
#include <QImage>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "core/resources/QVUploadArchive.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "resources/QVUploadHndler.h"
#include "resources/QVUploadListTableViewCell.h"
#include "resources/QVUploadListViewController.h"

using namespace platform::ui;

namespace {

enum class UploadsOverlay { None, BatchSheet, DeleteAlert };

// The fill is needed because a QImage made by size starts with undefined pixels.
QImage uploadsPicture(const QColor &color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A record of the paused archive as the queue leaves it: interrupted (requestType 0) or failed (1).
QVariantMap uploadsPausedRecord(int tag, const QString &name, const QString &type, const QString &date,
                                int requestType)
{
    return {{"tag", tag},   {"attachmentName", name},     {"attachmentType", type},
            {"date", date}, {"requestType", requestType}, {"urlPath", "resourceAttachment/classes"}};
}

// Builds the five rows from two sources: records written straight into the archives, and two real
// uploads that the server keeps waiting. The overlay is opened last, on top of the finished list.
std::unique_ptr<QWidget> uploadList(const QSize &size, UploadsOverlay overlay)
{
    gallery::signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher);
    // The shared queue is reset after sign-in, and the reference is fetched only after the reset.
    // Clearing the records then removes rows of an earlier entry, which would upset the count of
    // five below.
    QVUploadHndler::resetSharedUploadHndler();
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    queue.clearAllRecords();

    // The archive belongs to the current user, so sign-in has to come first.
    QVUploadArchive archive = QVUploadArchive::currentUser();
    const QString paused = QLatin1String(QVUploadArchive::kPausedArchive);
    archive.append(paused, uploadsPausedRecord(9001, QStringLiteral("IMG_0007.MOV"), QStringLiteral("video"),
                                               QStringLiteral("2026-03-14 09:12:40"), 0));
    archive.append(paused,
                   uploadsPausedRecord(9002, QStringLiteral("三年级数学第二单元课件.jpg"),
                                       QStringLiteral("image"), QStringLiteral("2026-03-13 16:05:11"), 1));
    archive.append(QLatin1String(QVUploadArchive::kFinishedArchive), {{"attachmentId", 7001},
                                                                      {"attachmentName", "期中复习提纲.jpg"},
                                                                      {"attachmentType", "image"},
                                                                      {"date", "2026-03-12 08:30:00"}});

    // Two pictures whose file step the server holds: both stay uploading; one is shown part-way.
    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = QStringLiteral("brell_spring/rest/attachment");
    hold.hold = true;
    const int fault = gallery::simServer().addFault(hold);
    // Requests held for an earlier entry may still be counted, so the wait is relative: with 2
    // held before, it ends at 4.
    const int heldBefore = gallery::simServer().heldCount();
    queue.startUploadWithData(
        {uploadsPicture(Qt::darkCyan), uploadsPicture(Qt::darkYellow)},
        {{"urlPath", "resourceAttachment/classes"},
         {"parameter", QVariantMap{{"courseId", 502}, {"classesId", 1011}, {"open", 0}}}});
    gallery::settle([heldBefore] { return gallery::simServer().heldCount() >= heldBefore + 2; });
    // The fault goes only once both requests are caught; removed earlier, it could let the second
    // one through. Later requests are no longer held by it.
    gallery::simServer().removeFault(fault);

    auto *list = new QVUploadListViewController;
    std::unique_ptr<Window> window = gallery::windowWith(list, size);
    // Two uploading, two paused and one finished record make five.
    gallery::settle([list] { return list->dataArr().size() == 5; });
    // The cast gives null when no such cell is there, and the step is then skipped. The progress
    // is set on the cell alone and the queue is not told, so this must follow the loading of the
    // rows.
    if (auto *first = qobject_cast<QVUploadListTableViewCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))))
        first->setProgress(0.42f);
    if (overlay == UploadsOverlay::BatchSheet)
        list->deleteButtonPressed();
    else if (overlay == UploadsOverlay::DeleteAlert)
        list->tableViewCommitEditingStyle(list->myTableView(), TableViewCell::EditingStyle::Delete,
                                          IndexPath::forRow(2, 0));
    gallery::settle();
    return window;
}

GALLERY_ENTRY("resources-upload-list",
              [](const QSize &size) { return uploadList(size, UploadsOverlay::None); });
GALLERY_ENTRY("resources-upload-batch",
              [](const QSize &size) { return uploadList(size, UploadsOverlay::BatchSheet); });
GALLERY_ENTRY("resources-upload-delete",
              [](const QSize &size) { return uploadList(size, UploadsOverlay::DeleteAlert); });

} // namespace
