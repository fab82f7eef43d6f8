#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/QVHomeSecondParentViewController.h"
#include "widgets/QVListRequest.h"

// The bureau's list pages, pushed on their own or embedded under a host's top menu: a table under the
// bar, filled once per screen by QVListRequest on the education-bureau root (the cached list first,
// "加载..." only without one, only a list accepted, then the cache overwritten). A page names its
// request, its rows and what a tap opens.
class QVRegionListPage : public QVHomeSecondParentViewController,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVRegionListPage(QObject *parent = nullptr);
    ~QVRegionListPage() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList sourceData() const { return m_sourceData; }
    // How many of the page's requests have ended, with an answer of any kind or a failure.
    int finishedLoads() const { return m_finishedLoads; }

    void loadView() override;
    void viewDidLoad() override;

    // Shows the cached list and asks the server for the current one.
    void requestList();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;

protected:
    virtual QVListRequest::Request listRequest() const = 0;
    virtual qreal rowHeight() const = 0;
    // A list that arrived (cached true: from the cache); by default it becomes the rows.
    virtual void showList(const QVariantList &list, bool cached);
    void setSourceData(const QVariantList &list) { m_sourceData = list; }
    // Pushes a page made through the screen registry with the properties.
    void pushPage(const QString &className, const QVariantMap &properties);

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_sourceData;
    int m_finishedLoads = 0;
};
