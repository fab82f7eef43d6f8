#pragma once

#include <memory>

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "homework/QVHomeworkCellDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class ImageView;
class View;
} // namespace platform::ui

class HSHttpClient;
class QVHomeworkCell;
class QVInputBarView;

// One homework or activity: the record drawn whole by a homework row as the header, an arrow under
// the tool button of the list shown, and the list itself: the children's submissions (0) or the
// comments (1) with the comment bar under them. A parent whose child has not handed in is taken to
// the submit form by the first button. Teachers delete submissions and comments by swiping. An empty
// comment list shows "暂无评论" under the homework.
//
// A delete or a comment runs on a request of its own (a reload never cancels it, and a second one
// waits for the first to end), acts on the record it was asked for, and counts only when the server
// takes it. A comment refused for its length or not taken goes back into the bar.
class QVHomeworkDetailViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public QVHomeworkCellDelegate,
                                       public QVInputBarViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kArrowTag = 1000;
    static constexpr int kRowLineTag = -2000;
    static constexpr qreal kInputBarHeight = 44;
    // The footer that says the comment list is empty, and its line's top in it.
    static constexpr qreal kEmptyFooterHeight = 90;
    static constexpr qreal kEmptyTipTop = 30;

    explicit QVHomeworkDetailViewController(QObject *parent = nullptr);
    ~QVHomeworkDetailViewController() override;

    int detailType() const { return m_detailType; }
    void setDetailType(int detailType) { m_detailType = detailType; }
    int checkType() const { return m_checkType; }
    void setCheckType(int checkType) { m_checkType = checkType; }
    bool isFinshed() const { return m_isFinshed; }
    void setIsFinshed(bool isFinshed) { m_isFinshed = isFinshed; }
    QVariant dataId() const { return m_dataId; }
    void setDataId(const QVariant &dataId) { m_dataId = dataId; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headerView() const { return m_headerView; }
    QVHomeworkCell *headerCell() const { return m_headerCell; }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    QVariantMap detailData() const { return m_detailData; }
    QVariantList dataArray() const { return m_dataArray; }
    bool isChanging() const { return m_changing; }
    QString cacheName() const;

    void viewDidLoad() override;

    void requestHomeworkDataInfo();
    void dealViewWithData(const QVariant &data);
    void setDataSourceAndView();
    void setTableViewHeadView();
    qreal getCellHeightWithData(const QVariantMap &data, qreal oy, int type) const;
    void refreshViewWithIndex(int index);
    void animationTipImageViewPositionWithIndex(int index);
    // Asks to delete `record` of list `kind` and deletes it when "删除" is pressed.
    void askToDeleteRecord(const QVariantMap &record, int kind);
    void sureDeleteRecord(const QVariantMap &record, int kind);
    void layoutInputTextView();

    void homeworkCell(QVHomeworkCell *cell, int clickAtIndex, bool isSubmitWork) override;
    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;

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
    qreal screenWidth() const;
    qreal screenHeight() const;
    // Puts a text that was not sent back into the bar, unless something new was typed meanwhile.
    void restoreComment(const QString &text);

    int m_detailType = 0;
    int m_checkType = 0;
    bool m_isFinshed = false;
    QVariant m_dataId;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::View *m_headerView = nullptr;
    QVHomeworkCell *m_headerCell = nullptr;
    QVInputBarView *m_inputBarView = nullptr;
    QVariantMap m_detailData;
    QVariantList m_dataArray;
    std::unique_ptr<HSHttpClient> m_changeClient;
    bool m_changing = false;
};
