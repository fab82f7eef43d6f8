#pragma once

#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "考试列表": a teacher's exams of one course in the current class (the list cached for the class and
// course first, "暂无考试" when there is none); an exam opens its score book.
class QVExamsListViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant courseId READ courseId WRITE setCourseId)

public:
    explicit QVExamsListViewController(QObject *parent = nullptr);
    ~QVExamsListViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }

    void viewDidLoad() override;
    void requestExamDataInfo();

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &examData() const { return m_examData; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void showExams(const QVariantList &exams);

    QVariant m_courseId;
    QVariantList m_examData;
    platform::ui::TableView *m_myTableView = nullptr;
};
