/*
 * Shows the settings as a table and runs the action behind each row. Titles and icons sit in two
 * parallel lists, and a tap is matched by the row's title text, not by its position. Clearing the
 * cache and installing a new version each ask first: the row or the version check shows a tagged
 * alert, and the shared alert handler does the work once button 0 is pressed.
 */
#include "account/QVSettingViewController.h"

#include <QCoreApplication>

#include "account/QVAboutViewController.h"
#include "account/QVPushSettingViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/account/QVAppInstall.h"
#include "core/account/QVLocateCacheCleaner.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVSettingViewController::QVSettingViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSettingViewController::~QVSettingViewController() = default;

void QVSettingViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    // The table starts under the navigation bar and is shortened by the bar's height, so its last
    // row does not end below the page.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Grouped);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(44);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews already there, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Comes after the table and its data source are in place, since it ends by reloading the
    // table.
    setSourceData();
}

// One section of five rows. Title and icon are paired by position, so a row must be added, moved
// or removed at the same place in both lists; a new title also needs a branch in
// tableViewDidSelectRowAtIndexPath.
void QVSettingViewController::setSourceData()
{
    m_titles = {{QStringLiteral("消息设置"), QStringLiteral("清空缓存"), QStringLiteral("检查更新"),
                 QStringLiteral("关于我们"), QStringLiteral("意见反馈")}};
    m_images = {{QStringLiteral("set_3"), QStringLiteral("set_8"), QStringLiteral("set_5"),
                 QStringLiteral("set_6"), QStringLiteral("set_7")}};
    // Allows a call before the view has loaded: the lists are filled and no table is touched.
    if (m_myTableView)
        m_myTableView->reloadData();
}

// Fetches the manifest and lets QVAppInstall compare it with the running application's version.
// The reply comes later, through one of the two handlers, and ends in an offer, an up-to-date
// notice or the failure notice.
void QVSettingViewController::checkApplicationVersion()
{
    HSHttpClient *client = httpClientshowHUD(true, QString::fromUtf8(QVAppInstall::kCheckingText));
    client->httpResqustWithBaseUrl(
        QVConfigrationTool::educationRoot(), QVAppInstall::manifestPath(), QStringLiteral("GET"), true, {},
        [this](const QVariant &answer) {
            const QVAppInstall::Check check =
                QVAppInstall::evaluateManifest(answer, QCoreApplication::applicationVersion());
            switch (check.result) {
            case QVAppInstall::Check::Result::NewVersion: {
                // "更新" has to stay first in the button list, because the alert handler takes index
                // 0 as consent; swapping the two would make cancelling open the install link.
                AlertView *alert = AlertView::create(
                    QStringLiteral("新版本"),
                    QStringLiteral("检测到新版本%1，是否更新？").arg(check.publishedVersion), this, QString(),
                    {QStringLiteral("更新"), QStringLiteral("取消")});
                // The tag is the only thing that tells this alert from the cache one in the
                // handler, so it is set before the alert is shown.
                alert->setTag(kNewVersionAlertTag);
                alert->show();
                break;
            }
            case QVAppInstall::Check::Result::UpToDate:
                UIViewController_ZRPOP::popAlertWithTitle(this, QStringLiteral("提示"),
                                                          QStringLiteral("已经是最新版本!"));
                break;
            // A manifest that arrived but could not be understood gets the same notice as a
            // request that failed.
            case QVAppInstall::Check::Result::Unreadable:
                showErrorMsgWithStyle(0);
                break;
            }
        },
        [this](const platform::HttpError &) { showErrorMsgWithStyle(0); });
}

// Deletes without asking; the question is put by the row's alert beforehand. The call returns its
// outcome directly, which selects the text shown.
void QVSettingViewController::deleteAllLocateCache()
{
    const bool done = QVLocateCacheCleaner::deleteAllLocateCache();
    UIViewController_ZRPOP::popAlertWithInfo(
        this,
        QString::fromUtf8(done ? QVLocateCacheCleaner::kSucceededText : QVLocateCacheCleaner::kFailedText));
}

// Tag and index must both match. Button 1, the cancel choice of both alerts, falls through and
// does nothing.
void QVSettingViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    if (alertView->tag() == kClearCacheAlertTag && buttonIndex == 0)
        deleteAllLocateCache();
    else if (alertView->tag() == kNewVersionAlertTag && buttonIndex == 0)
        platform::UrlOpener::openUrl(QVAppInstall::installLink());
}

int QVSettingViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_titles.size());
}

int QVSettingViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // value() yields an empty list for a section out of range, so the count is then 0 instead of
    // an invalid access.
    return int(m_titles.value(section).size());
}

TableViewCell *QVSettingViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    // Cells are reused between rows, so everything that differs by row is set again below, whether
    // the cell is new or not.
    auto *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyNewsCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyNewsCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::white);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    const QString title = m_titles.value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(QVLook::titleTextColor());
    cell->imageView()->setImage(Image::named(m_images.value(indexPath.section()).value(indexPath.row())));
    cell->detailTextLabel()->setFont(Label::systemFont(11));
    const QString version = QVAppInstall::versionText();
    // Only the update row carries a detail text: a version text of 1.2 shows as "当前版本 1.2". The
    // other rows get an empty string on purpose, which wipes the version from a cell that served
    // the update row before.
    cell->detailTextLabel()->setText(title == QStringLiteral("检查更新") && !version.isEmpty()
                                         ? QStringLiteral("当前版本 ") + version
                                         : QString());
    return cell;
}

// Compares the title with the literals of setSourceData, so a renamed row must be changed in both
// places; a title without a branch does nothing.
void QVSettingViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    // The mark is taken off at once, so the row is not still selected when the user returns from a
    // pushed page.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString title = m_titles.value(indexPath.section()).value(indexPath.row());
    if (title == QStringLiteral("消息设置")) {
        auto *page = new QVPushSettingViewController;
        page->setTitle(title);
        tabPushViewController(page);
    } else if (title == QStringLiteral("清空缓存")) {
        AlertView *alert = AlertView::create(QString(""), QStringLiteral("确定清空缓存？"), this, QString(),
                                             {QStringLiteral("确定"), QStringLiteral("取消")});
        // Nothing is deleted yet. The tag leads the answer to alertViewClickedButtonAtIndex, which
        // clears the cache on button 0.
        alert->setTag(kClearCacheAlertTag);
        alert->show();
    } else if (title == QStringLiteral("检查更新")) {
        checkApplicationVersion();
    } else if (title == QStringLiteral("关于我们")) {
        tabPushViewController(new QVAboutViewController);
    } else if (title == QStringLiteral("意见反馈")) {
        // The feedback page is created through the registry by its class name, so this code needs
        // no header for it; the string must match the name it is registered under.
        tabPushViewController(
            QVScreenRegistry::createByClassName(QStringLiteral("QVFeedbackViewController")));
    }
}
