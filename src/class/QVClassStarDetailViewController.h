#pragma once

#include <memory>

#include <QVariantList>
#include <QVariantMap>

#include "feed/QVBroadcastCommentCellDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/QVChangeRequest.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

class QVInputBarView;
class QVPreviewImageView;

// One class star: its name, who added it and when, the class, the picture (a tap opens the large one)
// and the description, then its comments and the comment bar. Everybody comments; a teacher deletes the
// star and any comment, anybody else their own comments.
//
// A comment or a delete runs on a request of its own (a reload never cancels it, and another one
// pressed meanwhile waits for it to end), acts on the record it was asked for, and counts only when the
// server takes it. A comment refused for its length or not taken goes back into the bar.
class QVClassStarDetailViewController : public ZRMyViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public QVBroadcastCommentCellDelegate,
                                        public QVInputBarViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kPictureTag = 1000;
    static constexpr qreal kInputBarHeight = 44;
    static constexpr qreal kHeaderTopHeight = 71;

    explicit QVClassStarDetailViewController(QObject *parent = nullptr);
    ~QVClassStarDetailViewController() override;

    qint64 dataId() const { return m_dataId; }
    void setDataId(qint64 dataId) { m_dataId = dataId; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headerView() const { return m_headerView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *nameTimeLabel() const { return m_NameTimeLabel; }
    platform::ui::Button *classNameLabel() const { return m_classNameLabel; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    QVPreviewImageView *starImageView() const { return m_starImageView; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    QVariantMap starDetailInfo() const { return m_starDetailInfo; }
    QVariantList commentData() const { return m_commentData; }
    qreal headerHeight() const { return m_headerHeight; }
    // A comment or a delete is on its way.
    bool isChanging() const { return m_change.isRunning(); }

    void viewDidLoad() override;

    void requestClassStarDetailData();
    void dealBaseViewWithData(const QVariant &data);
    void reloadView();
    void requestStarDetailCommentInfoScrollToBottom(bool scrollToBottom);
    // A comment list answer: shown and, with `scrollToBottom`, scrolled to its last comment.
    void dealCommentDataWithData(const QVariant &data, bool scrollToBottom);
    void scrollTableToFoot(bool animated);
    // The star's delete: asks, then deletes.
    void deleteButtonPressed();
    void sureDelete();
    // Asks to delete `comment` and deletes that record when "删除" is pressed.
    void askToDeleteComment(const QVariantMap &comment);
    void sureDeleteComment(const QVariantMap &comment);

    void commentCell(QVBroadcastCommentCell *cell, int operateWithType) override;
    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

private:
    qreal screenWidth() const;
    // Puts a text that was not sent back into the bar, unless something new was typed meanwhile.
    void restoreComment(const QString &text);

    qint64 m_dataId = 0;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::View *m_headerView = nullptr;
    platform::ui::View *m_headerBottomLine = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_NameTimeLabel = nullptr;
    platform::ui::Button *m_classNameLabel = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
    QVPreviewImageView *m_starImageView = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    QVInputBarView *m_inputBarView = nullptr;
    QVariantMap m_starDetailInfo;
    QVariantList m_commentData;
    qreal m_headerHeight = 0;
    QVChangeRequest m_change;
};
