#pragma once

#include <QPointer>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/ZRMyViewController.h"

class QVHCheckCommentCell;

// The homework check list "查看评论": the current class's homework, each row with its date and time,
// course and text, and a tool bar whose first button shows the names of the children who finished it
// (a names card; one shown before gives way to the new one).
class QVHCheckCommentView : public ZRMyViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVHCheckCommentView(QObject *parent = nullptr);
    ~QVHCheckCommentView() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList homeworkData() const { return m_homeworkData; }
    QVFinishedStudentsView *finishedStudentsNameView() const { return m_finishedStudentsNameView; }

    void viewDidLoad() override;
    void requestHomeworkDataInfo();
    void dealNoticeDataWithData(const QVariant &data);
    void checkCommentCell(QVHCheckCommentCell *cell, int clickAtIndex);
    void popFinishedStudentsNameView();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_homeworkData;
    QPointer<QVHCheckCommentCell> m_selectCell;
    QPointer<QVFinishedStudentsView> m_finishedStudentsNameView;
};
