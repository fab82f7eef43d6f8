#pragma once

#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

// The knowledge points of one course of the current class, a flat list under the title "知识树". A
// teacher's bar button opens the publish form; a row opens the point's detail. Both hand back a block
// that loads the list again once they changed it.
class QVKnowledgeViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVKnowledgeViewController(QObject *parent = nullptr);
    ~QVKnowledgeViewController() override;

    // The course, set before the push.
    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *addButton() const { return m_addButton; }
    QVariantList knowledgeData() const { return m_knowledgeData; }

    void viewDidLoad() override;
    void requestClassKnowledgeViewInfo();
    void knowledgeAddButtonPressed();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QVariant m_courseId;
    QVariantList m_knowledgeData;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addButton = nullptr;
};
