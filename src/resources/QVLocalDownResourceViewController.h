#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "ResourceMenuDelagete.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class MoviePlayerViewController;
}

class QVResourceMenu;

// "已下载资料": the downloads the signed-in user finished in one resource list (its list key and kind,
// set by the opener), narrowed by file type with an underline menu. A row opens its file: a video in
// the movie player, anything else in the system's viewer. "删除" switches deleting on; a confirmed
// deletion removes the file and its entries (also when the file is already gone). The list is read again
// when a download finishes elsewhere ("downloadFinished"); leaving after a deletion calls the opener's
// refresh block.
class QVLocalDownResourceViewController : public ZRMyViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public ResourceMenuDelagete
{
    Q_OBJECT
    Q_PROPERTY(QString typeKey READ typeKey WRITE setTypeKey)
    Q_PROPERTY(int type READ type WRITE setType)

public:
    static constexpr const char *kTitle = "已下载资料";
    static constexpr const char *kDeleteTitle = "删除";
    static constexpr const char *kDeleteMessage = "确定删除该资料？";
    static constexpr qreal kMenuHeight = 41;

    explicit QVLocalDownResourceViewController(QObject *parent = nullptr);
    ~QVLocalDownResourceViewController() override;

    QString typeKey() const { return m_typeKey; }
    void setTypeKey(const QString &typeKey) { m_typeKey = typeKey; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVResourceMenu *menuView() const { return m_menuView; }
    QVariantList dataSource() const { return m_dataSource; }
    QVariantList dataArr() const { return m_dataArr; }
    int curIndex() const { return m_curIndex; }
    bool isRefresh() const { return m_isRefresh; }
    // The movie player last presented, while it is up.
    platform::ui::MoviePlayerViewController *playerViewController() const;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void selectedMenuWithIndex(int index, const QVariantMap &item) override;
    void reloadDataWithIndex(int index, const QVariantMap &fileType);
    QVariantList getCurrentTypeResourceData() const;
    // The right button: deleting on or off.
    void deleteButtonPressed();
    // What the deletion alert's "确定" does for the item.
    void deleteLocalResource(const QVariantMap &item);
    void downloadFinishRefresh();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;

private:
    void setMenuView();

    QString m_typeKey;
    int m_type = 0;
    platform::ui::TableView *m_myTableView = nullptr;
    QVResourceMenu *m_menuView = nullptr;
    QVariantList m_dataSource;
    QVariantList m_dataArr;
    int m_curIndex = 0;
    QVariantMap m_curDic;
    bool m_isRefresh = false;
    QPointer<platform::ui::MoviePlayerViewController> m_playerViewController;
};
