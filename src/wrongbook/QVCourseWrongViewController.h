#pragma once

#include <limits>
#include <memory>

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"
#include "wrongbook/QVCourseWrongCellDelegate.h"
#include "wrongbook/QVWrongQuestionCellDelegate.h"

namespace platform::ui {
class ScrollView;
class View;
} // namespace platform::ui

class QVWrongQuestionCell;

// "错题集" by exam: a strip of exam tabs under the navigation bar and the selected exam's wrong
// questions of the current pupil (a teacher, who has none, sees the class's). Exams and lists show
// from their caches first; the first exam is selected after each load. A row deletes itself after a
// confirmation; "添加" files a new question under the selected exam.
class QVCourseWrongViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QVCourseWrongCellDelegate,
                                    public QVWrongQuestionCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant courseId READ courseId WRITE setCourseId)

public:
    static constexpr qint64 kNoSelection = std::numeric_limits<qint64>::max();
    static constexpr qreal kStripHeight = 83;
    static constexpr int kTabTagBase = 1000;
    static constexpr int kIndicatorTag = -1000;
    static constexpr int kLineTag = -1001;

    explicit QVCourseWrongViewController(QObject *parent = nullptr);
    ~QVCourseWrongViewController() override;

    QVariant courseId() const { return m_courseId; }
    void setCourseId(const QVariant &courseId) { m_courseId = courseId; }

    void viewDidLoad() override;
    void requestCourseWrongDataInfo();
    void reloadScrollViewLoadSubData(bool load);
    void selectMenuAtIndex(qint64 index);
    void requestCourseWrongDetailDataInfoLoad(bool load);
    void sureDeleteWrongQuestion(const QVariantMap &record);
    void addWrongButtonPressed();

    const QVariantList &examData() const { return m_examData; }
    const QVariantList &courseWrongData() const { return m_courseWrongData; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    platform::ui::ScrollView *myScrollView() const { return m_myScrollView; }
    platform::ui::TableView *contentTableView() const { return m_contentTableView; }

    void courseWrongDidSelectedAtIndex(int index) override;
    void wrongQuestionCell(QVWrongQuestionCell *cell) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    QVariantMap selectedExam() const;

    QVariant m_courseId;
    QVariantList m_examData;
    QVariantList m_courseWrongData;
    qint64 m_selectedIndex = kNoSelection;
    platform::ui::ScrollView *m_myScrollView = nullptr;
    platform::ui::TableView *m_contentTableView = nullptr;
    // The list screen's own client for the list, so that a list request never cancels the exams'.
    std::unique_ptr<class HSHttpClient> m_listClient;
};
