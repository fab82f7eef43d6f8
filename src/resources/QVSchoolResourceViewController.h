#pragma once

#include <QStringList>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

// The school tab's resource entry: a "校级资源" header that opens the school's resource list and a
// "课程资源" section with one row per course of the school, each opening that course's list. The
// courses show from the cache first, then from the server.
class QVSchoolResourceViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 55;
    static constexpr qreal kHeaderHeight = 44;
    static constexpr const char *kReuseIdentifier = "courseCell";
    static constexpr const char *kFailedText = "网络连接错误，请检查网络连接！";

    explicit QVSchoolResourceViewController(QObject *parent = nullptr);
    ~QVSchoolResourceViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QStringList sectionData() const { return m_sectionData; }
    QVariantList courseData() const { return m_courseData; }
    static QString cacheName();

    void viewDidLoad() override;
    void viewConfiguration();
    void requestSchoolCourse();
    // The section headers' action: "校级资源" opens the school's list, the other header nothing.
    void sectionViewPressed(int section);

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void pushResourceList(int kind, const QVariantMap &courseInfo);

    platform::ui::TableView *m_myTableView = nullptr;
    QStringList m_sectionData;
    QVariantList m_courseData;
};
