#pragma once

#include <QPointer>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The class's message groups kept by the school server: the class chat and one entry per private
// partner, each with its new-message mark. Built to sit in a host screen (its own bar hidden); a tap
// opens the class chat or the private conversation on the host's navigation stack.
class QVMyMessageViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVMyMessageViewController(QObject *parent = nullptr);
    ~QVMyMessageViewController() override;

    platform::ui::ViewController *pViewController() const { return m_pViewController; }
    void setPViewController(platform::ui::ViewController *host) { m_pViewController = host; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList myMessageGroupInfo() const { return m_myMessageGroupInfo; }

    void requestMyMessageGroupInfo();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::ui::ViewController> m_pViewController;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_myMessageGroupInfo;
};
