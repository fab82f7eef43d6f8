#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "core/feed/QVWeiboFeed.h"
#include "feed/QVWeiBoCellDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TableView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVWeiBoCell;
class WeiBoViewControllerDelegate;

namespace platform::ui {
class Button;
}

// The feed list engine every feed screen embeds (the host sets the mode before the view loads): the
// school's, a class's, both together, a person's posts, or one post (detail mode), 20 at a time with
// pull-down and pull-up, the first page from the response cache first. The rules live in QVWeiboFeed
// (modes, paging, cache, drafts, rights) and QVWeiboPostLayout (row heights); rows are QVWeiBoCell.
//
// Acting on a post: like and unlike, comment and reply through a pop-up comment bar (unsent texts kept
// per post and per post and comment), delete a post or one's own comment, open the author's page or the
// post's detail. An action works on the post (and comment) taken when it starts, whatever the table
// shows by the time it is sent. Writes run on request clients of their own, so no later load or action
// cancels them; a write the server refuses shows its message and changes nothing. Only a write the
// server took reloads the list. A comment refused for its length, or not taken, keeps its text.
class QVSchoolWeiBoViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QVWeiBoCellDelegate,
                                    public QVInputBarViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kCommentBarTag = -100;
    static constexpr int kReplyBarTag = -200;
    static constexpr qreal kInputBarHeight = 44;
    static constexpr const char *kTooLongText = "微博不能超过256个字";
    static constexpr const char *kCommentFailedText = "提交失败，请检查网络连接！";
    static constexpr const char *kDeleteQuestion = "确定删除此微博？";

    explicit QVSchoolWeiBoViewController(QObject *parent = nullptr);
    ~QVSchoolWeiBoViewController() override;

    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *screen) { m_pViewController = screen; }
    WeiBoViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(WeiBoViewControllerDelegate *delegate) { m_delegate = delegate; }
    int weiboType() const { return m_weiboType; }
    void setWeiboType(int weiboType) { m_weiboType = weiboType; }
    QVariant weiboUserId() const { return m_weiboUserId; }
    void setWeiboUserId(const QVariant &weiboUserId) { m_weiboUserId = weiboUserId; }

    void setTableHeadView(QWidget *view);
    platform::ui::TableView *contentTableView() const { return m_myTableView; }
    void scrollToTop();
    // Loads again, from page 0, as many posts as are shown.
    void refreshCurrentWeiBoList();
    // Closes the comment bar, keeping its text as unsent.
    void dismissInputView();
    void requestWeiboDataWhenPullTop();
    void requestWeiboDataWhenPullBottom();
    void addWeibobuttonPressed();

    const QVWeiboFeed *feed() const { return m_feed.get(); }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    platform::ui::Button *addWeiboButton() const { return m_addWeiboButton; }
    // Whether a row height is kept for the row.
    bool hasCachedHeight(int row) const;
    // The row heights this list measured itself as the table asked for them; an appended page's rows
    // come measured.
    int rowHeightsMeasured() const { return m_rowHeightsMeasured; }
    // Writes still on their way.
    int runningWriteCount() const { return m_runningWrites; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

    void weiBoCell(QVWeiBoCell *cell, const QVariantMap &withData, int operateWithType) override;
    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;
    void inputBarViewDismiss(QVInputBarView *inputBarView, const QString &withContent) override;

private:
    // What a comment bar was opened for.
    struct BarAction
    {
        QVariantMap post;
        QVariantMap comment; // empty for a comment on the post
    };

    void load(QVWeiboFeed::Load load);
    // Shows the answer to `request`; `heights` are those of an appended page's rows, measured beforehand.
    void takeAnswer(const QVWeiboFeed::Request &request, const QVariant &answer, const QList<qreal> &heights);
    // `replaced`: the answer replaced the list (row heights go); else it appended a page to the
    // `shownBefore` posts shown until then.
    void applyOutcome(const QVWeiboFeed::Outcome &outcome, bool replaced, int shownBefore);
    void stopPullControls();
    void showVanishedAlert();
    void openInputBar(const QVariantMap &post, const QVariantMap &comment);
    void sendComment(const BarAction &action, const QString &text);
    void askToDeletePost(const QVariantMap &post);
    void deleteCommentWithData(const QVariantMap &comment);
    void openAuthorPage(const QVariantMap &post);
    void pushOnHost(ZRMyViewController *screen);
    // Runs a write on a client of its own; `done` hears whether the server took it. A write the server
    // took reloads the list unless `refresh` is off.
    void runWrite(const QString &path, const QString &method, const QVariantMap &parameters,
                  const QString &progressText, const QString &failureText, std::function<void(bool)> done,
                  bool refresh = true);
    QString rowKey(const platform::ui::IndexPath &indexPath) const;

    QPointer<ZRMyViewController> m_pViewController;
    WeiBoViewControllerDelegate *m_delegate = nullptr;
    int m_weiboType = 0;
    QVariant m_weiboUserId;
    std::unique_ptr<QVWeiboFeed> m_feed;
    platform::DateFormatter m_formatter{QString::fromUtf8(QVWeiboFeed::kDateFormat)};
    QHash<QString, qreal> m_cellHeightCache;
    int m_rowHeightsMeasured = 0;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addWeiboButton = nullptr;
    QPointer<QVInputBarView> m_inputBarView;
    QHash<const QVInputBarView *, BarAction> m_barActions;
    std::vector<std::unique_ptr<HSHttpClient>> m_writeClients;
    int m_runningWrites = 0;
};
