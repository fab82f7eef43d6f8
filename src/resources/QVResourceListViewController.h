#pragma once

#include <memory>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "DrawerViewDelegate.h"
#include "ResourceDownloadCellDelegate.h"
#include "ResourceMenuDelagete.h"
#include "platform/ui/TableView.h"
#include "widgets/SubMenuViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class View;
} // namespace platform::ui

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
class QVResourceListViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public ResourceMenuDelagete,
                                     public DrawerViewDelegate,
                                     public SubMenuViewDelegate,
                                     public ResourceDownloadCellDelegate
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
    QVResourceMenu *menuView();
    QVSubMenuView *tagStrip();

    void viewDidLoad() override;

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

    // The local file name of an item: "<kind>_<resourceId>.<suffix>".
    QString getFileNameWithDic(const QVariantMap &item) const;

private:
    void setNaviBarView();
    void setRightTwoButton();
    void setTableView();
    void setSourceData();
    void setMenuView();
    void setSchoolCourseResourceMenuView();
    void setClassResourceMenuView();
    void showViewWithCell(QVResourceTableViewCell *cell, const QVariantMap &item);
    void pushStandIn(const QString &className);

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
};
