#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The settings list: message settings, clearing the caches, the update check (with the installed
// version), the about page and the feedback form. The update check's offer "更新" opens the install
// link; a manifest the check cannot read gives the failure notice, never an offer.
class QVSettingViewController : public ZRMyViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kClearCacheAlertTag = -1000;
    static constexpr int kNewVersionAlertTag = -100;

    explicit QVSettingViewController(QObject *parent = nullptr);
    ~QVSettingViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QList<QStringList> titles() const { return m_titles; }

    void setSourceData();
    void checkApplicationVersion();
    void deleteAllLocateCache();

    void viewDidLoad() override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QPointer<platform::ui::TableView> m_myTableView;
    QList<QStringList> m_titles;
    QList<QStringList> m_images;
};
