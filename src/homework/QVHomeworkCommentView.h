#pragma once

#include <functional>
#include <memory>

#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVHomeworkCommentCell;
class QVInputBarView;

// The comments of one homework of the older list, with the comment bar at the bottom. Teachers delete
// every comment, parents their own; "暂无评论" shows while there is none.
//
// A comment or a delete runs on a request of its own (a reload never cancels it, and a second one waits
// for the first to end), a delete acts on the comment asked for, and either counts only when the
// server takes it: then the opener's block runs and the list reloads. A comment refused for its length
// or not taken goes back into the bar.
class QVHomeworkCommentView : public ZRMyViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public QVInputBarViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kInputBarHeight = 44;

    explicit QVHomeworkCommentView(QObject *parent = nullptr);
    ~QVHomeworkCommentView() override;

    QVariant homeworkId() const { return m_homeworkId; }
    void setHomeworkId(const QVariant &homeworkId) { m_homeworkId = homeworkId; }
    std::function<void()> refreshHomeworkData() const { return m_refreshHomeworkData; }
    void setRefreshHomeworkData(std::function<void()> block) { m_refreshHomeworkData = std::move(block); }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    QVariantList commentData() const { return m_commentData; }
    bool isChanging() const { return m_changing; }

    void viewDidLoad() override;
    void requestHomeworkCommentDataInfo();
    // A press on a row: 0 asks to delete its comment.
    void homeworkCommentCell(QVHomeworkCommentCell *cell, int clickAtIndex);
    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    void showComments(const QVariant &data);
    void sureDelete(const QVariantMap &comment);
    void changed();
    void restoreComment(const QString &text);

    QVariant m_homeworkId;
    std::function<void()> m_refreshHomeworkData;
    platform::ui::TableView *m_myTableView = nullptr;
    QVInputBarView *m_inputBarView = nullptr;
    QVariantList m_commentData;
    std::unique_ptr<HSHttpClient> m_changeClient;
    bool m_changing = false;
};
