#pragma once

#include <QPointer>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class View;
}

// The school's teacher showcase, a page made to sit inside the school tab: the school's news records
// of the showcase kind as picture cards, two to a row. It has no bar of its own; a card opens the news
// item's detail page through the host.
class QVSchoolTeacherViewController : public ZRMyViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kShowcaseNewsType = 3;
    static constexpr int kRows = 1000;
    // The detail page's kind of a school news item.
    static constexpr int kNewsDetailType = 6;

    explicit QVSchoolTeacherViewController(QObject *parent = nullptr);
    ~QVSchoolTeacherViewController() override;

    ZRMyViewController *schoolParentViewController() const { return m_schoolParentViewController; }
    void setSchoolParentViewController(ZRMyViewController *host) { m_schoolParentViewController = host; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList teacherData() const { return m_teacherData; }
    static QString cacheName();

    void viewDidLoad() override;

    void requestClassStarViewInfo();
    void starViewPressed(platform::ui::View *card);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    QPointer<ZRMyViewController> m_schoolParentViewController;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_teacherData;
};
