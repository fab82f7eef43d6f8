#pragma once

#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "成绩册": the scores of one course in the current class in five columns under a header bar. A
// teacher opens it from the exam list and sees that exam's pupils; anybody else sees the current
// pupil's exams in the course. The scores cached for the request show first ("暂无考试成绩" when
// there are none), then the server's answer.
class QVScoreBookViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant courseId READ courseId WRITE setCourseId)
    Q_PROPERTY(QVariant examId READ examId WRITE setExamId)

public:
    static constexpr qreal kTopHeadHeight = 32;

    explicit QVScoreBookViewController(QObject *parent = nullptr);
    ~QVScoreBookViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }
    QVariant examId() const { return m_examId; }
    void setExamId(const QVariant &examId) { m_examId = examId; }

    void viewDidLoad() override;
    void layoutTopHeadView();
    void requestScoreDataInfo();

    platform::ui::View *topHeadView() const { return m_topHeadView; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &scoreData() const { return m_scoreData; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    void showScores(const QVariantList &scores);

    QVariant m_courseId;
    QVariant m_examId;
    QVariantList m_scoreData;
    platform::ui::View *m_topHeadView = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
};
