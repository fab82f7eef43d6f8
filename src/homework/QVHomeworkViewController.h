#pragma once

#include <memory>

#include <QVariantList>
#include <QVariantMap>

#include "homework/QVHomeworkCellDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVHomeworkCell;

// The class's homework (aType 0) or activities (aType 1), optionally of one course: one row per
// record with its finished count, picture and tool buttons. A row opens the detail; a parent's finish
// button on work not handed in opens the submit form. A teacher publishes ("添加") and deletes by
// swiping a row. Every screen opened from here reloads the list when it changed something.
//
// A delete runs on a request of its own, so a reload never cancels it, and acts on the record that was
// swiped, whatever the list shows when the alert is answered; it counts only when the server takes it.
class QVHomeworkViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public QVHomeworkCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)
    Q_PROPERTY(QVariantMap courseData READ courseData WRITE setCourseData)

public:
    explicit QVHomeworkViewController(QObject *parent = nullptr);
    ~QVHomeworkViewController() override;

    int aType() const { return m_aType; }
    void setAType(int aType) { m_aType = aType; }
    // Only "courseId" is read; ignored for activities.
    QVariantMap courseData() const { return m_courseData; }
    void setCourseData(const QVariantMap &courseData) { m_courseData = courseData; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList homeworkData() const { return m_homeworkData; }
    platform::ui::Button *addButton() const { return m_addButton; }
    bool isDeleting() const { return m_deleting; }
    // The cache name of this list for the current class.
    QString cacheName() const;

    void viewDidLoad() override;

    // Cache first, then the server.
    void requestHomeworkDataInfo();
    void requestFoodDataWhenPullDown();
    void dealNoticeDataWithData(const QVariant &data);
    void pushDetailViewWithType(int type, const platform::ui::IndexPath &indexPath, bool isFinshed);
    void addHomeworkButtonPressed();
    // Asks to delete `record` (the swiped row's) and deletes it when "删除" is pressed.
    void askToDeleteHomework(const QVariantMap &record);
    void sureDeleteHomework(const QVariantMap &record);

    void homeworkCell(QVHomeworkCell *cell, int clickAtIndex, bool isSubmitWork) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QVariantMap recordAt(int row) const;

    int m_aType = 0;
    QVariantMap m_courseData;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addButton = nullptr;
    QVariantList m_homeworkData;
    std::unique_ptr<HSHttpClient> m_deleteClient;
    bool m_deleting = false;
};
