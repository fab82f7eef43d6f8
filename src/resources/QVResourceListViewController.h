#pragma once

#include <memory>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "DrawerViewDelegate.h"
#include "ResourceDownloadCellDelegate.h"
#include "ResourceMenuDelagete.h"
#include "UploadHndlerDelegare.h"
#include "UploadProgressDelegate.h"
#include "core/resources/QVResourceTransferRule.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableView.h"
#include "widgets/SubMenuViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class MoviePlayerViewController;
class View;
} // namespace platform::ui

class QVDownloadHndler;
class QVResourceListQuery;
class QVResourceMenu;
class QVResourceTableViewCell;
class QVSubMenuView;

// The resources of one scope (resourceType: 0 the school's, 1 a school course's, 2 a class course's,
// 3 the bureau's; courseInfo: the course record of kinds 1 and 2). Kinds 1 to 3 ask for the tags
// first and build their filter bar from them: a drawer menu (grade and type; the bureau's grade,
// subject and type), or for a class course a tag strip with a drawer of tags and file types. The list
// shows from the cache first, pinned items first. Adding is offered to the school administrator
// (kind 0) and to every teacher (kind 2).
//
// Each row shows its item's transfer: downloaded, downloading, paused (a part without a download) or
// not downloaded, read from the user's folders and the download queue whenever the row is filled, so
// downloads outlive the screen and a screen opened again finds them. The queue's recorder files a
// finished download (QVResourceDownRecorder); the screen reloads when the server counted it. Pictures,
// videos and camera photos go to the upload queue; a header over the list counts the running uploads
// and a notice bar reports each outcome.
class QVResourceListViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public ResourceMenuDelagete,
                                     public DrawerViewDelegate,
                                     public SubMenuViewDelegate,
                                     public ResourceDownloadCellDelegate,
                                     public UploadHndlerDelegare,
                                     public UploadProgressDelegate
{
    Q_OBJECT
    Q_PROPERTY(int resourceType READ resourceType WRITE setResourceType)
    Q_PROPERTY(QVariantMap courseInfo READ courseInfo WRITE setCourseInfo)

public:
    static constexpr int kSchoolKind = 0;
    static constexpr int kSchoolCourseKind = 1;
    static constexpr int kClassCourseKind = 2;
    static constexpr int kBureauKind = 3;
    static constexpr int kMenuTag = -1000;
    static constexpr const char *kServerFailedText = "加载失败，服务器异常！";
    static constexpr const char *kNetworkFailedText = "加载失败，请检查网络连接！";
    static constexpr const char *kLoadingText = "加载...";
    static constexpr const char *kDeleteDownloadText = "确定删除该下载任务？";
    static constexpr const char *kNoCameraText = "设备无照相机！";
    static constexpr const char *kUploadingFormat = "%1个文件正在上传，查看详情。";
    static constexpr const char *kUploadSucceededText = "上传成功,列表刷新！";
    static constexpr const char *kUploadFailedText = "上传失败，重新上传！";
    static constexpr qreal kUploadHeaderHeight = 44;
    static constexpr int kMaxPickedItems = 9;
    static constexpr double kNoticeSeconds = 0.35;
    static constexpr qint64 kNoticeStayMSecs = 2000;

    explicit QVResourceListViewController(QObject *parent = nullptr);
    ~QVResourceListViewController() override;

    int resourceType() const { return m_resourceType; }
    void setResourceType(int type) { m_resourceType = type; }
    QVariantMap courseInfo() const { return m_courseInfo; }
    void setCourseInfo(const QVariantMap &info) { m_courseInfo = info; }

    const QVResourceListQuery &query() const { return *m_query; }
    QVariantList resourceTag() const { return m_resourceTag; }
    QVariantList resourceData() const { return m_resourceData; }
    QVariantMap selectedInfo() const { return m_selectedInfo; }
    qreal menuHeight() const { return m_menuHeight; }
    QRectF curFrame() const { return m_curFrame; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *addButton() const { return m_addButton; }
    platform::ui::Button *downloadButton() const { return m_downloadButton; }
    platform::ui::View *headerView() const { return m_headerView; }
    platform::ui::Button *headButton() const { return m_headButton; }
    // The movie player last presented, while it is up.
    platform::ui::MoviePlayerViewController *playerViewController() const;
    // The texts of the notice bars now over the list, oldest first.
    QStringList noticeTexts();

    // The download queue the rows work on: the app's shared one unless a test gives its own.
    QVDownloadHndler &downloader();
    void setDownloadEngine(QVDownloadHndler *engine) { m_engine = engine; }
    // Replaces the picker's file dialog (tests).
    void setImagePickerChooser(platform::ui::ImagePicker::Chooser chooser) { m_chooser = std::move(chooser); }
    QVResourceMenu *menuView();
    QVSubMenuView *tagStrip();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestResourceTag();
    void requestResourceData();
    // A list answer: shown in pinned-first order and cached under `cacheName`; anything else alerts
    // and keeps the rows.
    void showResourceAnswer(const QVariant &answer, const QString &cacheName);
    // Requests the list when a filter changed since the last request.
    void reloadRecourceData();
    // Opens the class course's drawer of tags and file types.
    void classButtonPressed();
    void downloadButtonPressed();
    void addButtonPressed();
    // What the add sheet's row at `index` does: 0 camera, 1 pictures, 2 videos (uploadResourceWithType),
    // 3 the upload list.
    void addSheetChosen(int index);
    void uploadResourceWithType(int type);
    // Starts the uploads of the input items ({"url", "dataType"} or a picture) and shows the header.
    void uploadResourceWithData(const QVariantList &items);
    void headerProgressViewPressed();
    // A notice bar over the list with `text`, which grows in, stays two seconds and goes.
    void showViewWithInfo(const QString &text);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

    void selectedMenuDataClickWithType(int filterKind, int index, const QVariantMap &entry) override;
    void selectedMenuClickDismiss() override;
    void resourceTypeDramerDidClickedWithType(int filterKind, int index, const QVariantMap &entry) override;
    void resourceTypeDramerViewDismiss() override;
    void subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data) override;

    void deleteCurrentDownWithCell(QVResourceTableViewCell *cell, int index) override;
    void videoDownloadWithCell(QVResourceTableViewCell *cell, int index) override;
    void downloadFinishWithIndex(int index) override;

    void uploadATaskFinished() override;
    void uploadAllTaskFinished() override;
    void uploadFailed() override;
    void setProgress(float progress) override;

    // The local file name of an item: "<kind>_<resourceId>.<suffix>".
    QString getFileNameWithDic(const QVariantMap &item) const;
    // The key the downloaded-resources list files this screen's downloads under.
    QString getCurrentTypeKey() const;
    // What the upload queue copies into each upload record: where the second step goes.
    QVariantMap getRequestUserInfo() const;

private:
    void setNaviBarView();
    void setRightTwoButton();
    void setTableView();
    void setSourceData();
    void setMenuView();
    void setSchoolCourseResourceMenuView();
    void setClassResourceMenuView();
    void showViewWithCell(QVResourceTableViewCell *cell, const QVariantMap &item);
    void setCurrentItem(const QVariantMap &item, QVResourceTableViewCell *cell);
    // Runs `action` on the item shown by `cell`.
    void runTransferAction(QVResourceTransferRule::Action action, const QVariantMap &item,
                           QVResourceTableViewCell *cell);
    void playMovie(const QUrl &address);
    void deleteUnfinishedDownload(const QVariantMap &item);
    int rowOfItem(const QVariantMap &item) const;
    void setUploadHeader();
    void showUploadHeader(qreal top);
    void updateUploadTitle();
    void picked(const platform::ui::ImagePicker::Result &result, bool videos);

    int m_resourceType = kSchoolKind;
    QVariantMap m_courseInfo;
    std::unique_ptr<QVResourceListQuery> m_query;
    QVariantList m_resourceTag;
    QVariantList m_resourceData;
    QVariantMap m_selectedInfo;
    qreal m_menuHeight = 41;
    QRectF m_curFrame;
    platform::ui::TableView *m_myTableView = nullptr;
    QPointer<platform::ui::Button> m_addButton;
    QPointer<platform::ui::Button> m_downloadButton;
    QPointer<platform::ui::View> m_classBar;
    QVDownloadHndler *m_engine = nullptr;
    QPointer<platform::ui::MoviePlayerViewController> m_playerViewController;
    platform::ui::View *m_headerView = nullptr;
    platform::ui::Button *m_headButton = nullptr;
    platform::ui::ImagePicker::Chooser m_chooser;
};
