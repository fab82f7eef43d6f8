/*
 * Lists the videos of one course and plays the one whose button is tapped. viewDidLoad builds the
 * table and then requests the list; the callback stores it in m_myVideoData and reloads the table,
 * which reads its rows from there. Each play button carries its row as its tag, and
 * playVideoButtonPressed uses that tag to find the video. The course id must be set before the
 * view loads, because both the request and the cache name are made from it.
 */
#include "resources/QVMyCourseVideoViewController.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "resources/QVCourseVideoCell.h"
#include "resources/QVVideoPlayerViewController.h"
#include "resources/ZRCellButton.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVMyCourseVideoViewController::QVMyCourseVideoViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyCourseVideoViewController::~QVMyCourseVideoViewController() = default;

QString QVMyCourseVideoViewController::cacheName(const QVariant &courseId)
{
    // Both ids are filled in by one call, the class first and the course second, so a percent sign
    // inside the first is not taken for a place to fill.
    return QString::fromLatin1(QVCacheNames::kCourseVideoCacheName)
        .arg(QVUserTool::currentClassId().toString(), VariantValue::textValue(courseId));
}

void QVMyCourseVideoViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("微课堂"));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Put at the bottom of the view, so that what the view already holds stays above the list.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Comes last, because the callback reloads m_myTableView, which must exist by then.
    requestClassVideoViewInfo();
}

void QVMyCourseVideoViewController::requestClassVideoViewInfo()
{
    // One page of up to 1000 entries is requested, and no further page is asked for.
    const QVariantMap parameters{{QStringLiteral("classesId"), QVUserTool::currentClassId()},
                                 {QStringLiteral("courseId"), m_courseId},
                                 {QStringLiteral("page"), 0},
                                 {QStringLiteral("rows"), 1000}};
    QVListRequest::load(this, {QStringLiteral("rest/courseClassroom"), parameters, cacheName(m_courseId)},
                        [this](const QVariant &list, bool) {
                            // The list is replaced, not extended, so a cached list and the
                            // server's answer after it don't add up.
                            m_myVideoData = list.toList();
                            m_myTableView->reloadData();
                        });
}

int QVMyCourseVideoViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_myVideoData.size());
}

std::optional<qreal> QVMyCourseVideoViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                     const IndexPath &)
{
    return QVCourseVideoCell::kRowHeight;
}

TableViewCell *QVMyCourseVideoViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    // The unchecked cast holds because this table is given cells of this one class only.
    auto *cell = static_cast<QVCourseVideoCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVCourseVideoCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVCourseVideoCell(tableView->bounds().width());
        // The target is added only when the cell is made; adding it at every fill would start
        // several players with one tap. It captures the button and not the row, because the cell
        // is reused for other rows.
        cell->playVideoButton()->addTarget(
            this, [this, button = cell->playVideoButton()] { playVideoButtonPressed(button); },
            Control::TouchUpInside);
    }
    cell->setViewWithInfo(m_myVideoData.value(indexPath.row()).toMap());
    // Set at every fill, so a reused cell's button points to the row it shows now.
    cell->playVideoButton()->setTag(indexPath.row());
    return cell;
}

void QVMyCourseVideoViewController::playVideoButtonPressed(Button *sender)
{
    const int row = sender->tag();
    // The list may have become shorter since the tag was set, and at() needs a valid position.
    if (row < 0 || row >= m_myVideoData.size())
        return;
    const QUrl address = QVCourseVideoCell::videoUrl(m_myVideoData.at(row).toMap());
    auto *player = new MoviePlayerViewController(address);
    // If the player can't be presented, neither it nor a full-screen button is kept.
    if (!MoviePlayerViewController::presentMoviePlayerViewController(player, view()))
        return;
    m_playerViewController = player;
    m_fullScreenButton = QVVideoPlayerViewController::addFullScreenButton(
        player, Qt::black, [this](Button *button) { fullScreen(button); });
}

void QVMyCourseVideoViewController::fullScreen(Button *sender)
{
    // The pointer turns null once the player is gone, so a late tap does nothing.
    if (m_playerViewController)
        QVVideoPlayerViewController::toggleFullScreen(m_playerViewController, sender, 70);
}
