#pragma once

#include <limits>

#include <QList>
#include <QVariantList>

#include "health/QVTeacherSectionViewDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The teacher's safety check-in list of the current class: one section per pupil (in the order each
// first appears) whose header counts the late arrivals and early leavings; one section at a time opens
// to list the pupil's records. The class's records are read 100 a page until a short page, so none is
// dropped; the cached list shows first.
class QVSecurityViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public QVTeacherSectionViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kNoneOpen = std::numeric_limits<int>::max();

    explicit QVSecurityViewController(QObject *parent = nullptr);
    ~QVSecurityViewController() override;

    void viewDidLoad() override;
    void requestSecurityViewInfo();
    void dealTeacherSecurityWithData(const QVariant &data);

    QList<QVariantList> securityData() const { return m_securityData; }
    int openIndex() const { return m_openIndex; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void teacherSectionViewPressedWithSection(int section) override;

private:
    void requestPage(int page, QVariantList received, bool hasCache);

    platform::ui::TableView *m_myTableView = nullptr;
    QList<QVariantList> m_securityData;
    int m_openIndex = kNoneOpen;
};
