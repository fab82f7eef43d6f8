#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/QVHomeSecondParentViewController.h"

// The questions users put to the current bureau, in two sections for a signed-in user ("我的咨询", the
// user's own, and "其他咨询") and one list without headers for a signed-out one. A row opens the
// question; "添加" (in the bar, or in the first header when the page is embedded) opens the ask form,
// or the sign-in screen for a signed-out user, and the list reloads once a question is published.
class QVEdcConsultViewController : public QVHomeSecondParentViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kAddTitle = "添加";

    explicit QVEdcConsultViewController(QObject *parent = nullptr);
    ~QVEdcConsultViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList myConsultData() const { return m_myConsultData; }
    QVariantList allConsultData() const { return m_allConsultData; }
    // How many of the list's requests have ended, with an answer of any kind or a failure.
    int finishedLoads() const { return m_finishedLoads; }

    void loadView() override;
    void viewDidLoad() override;

    void requestRegionConsultInfo();
    void dealConsultData(const QVariant &data);
    void addConsultButtonPressed();

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    static bool signedIn();

    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_myConsultData;
    QVariantList m_allConsultData;
    int m_finishedLoads = 0;
};
