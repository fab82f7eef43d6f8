#pragma once

#include <optional>

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
}

// "详情": one wrong question as its row shows it (without the tool bar), then its comments and replies
// in a box. Anybody signed in comments ("评论" at the bottom), replies to another's comment by tapping
// it, and deletes an own comment (same user id and user type) from a sheet. An unsent text is kept per
// question and per replied comment; a sent one goes only when the server took it. Every change
// reloads the whole detail.
class QVWrongDetailViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public QVInputBarViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant wrongId READ wrongId WRITE setWrongId)

public:
    static constexpr int kCommentTag = -100;
    static constexpr int kReplyTag = -200;
    static constexpr int kBottomBarTag = -500;
    static constexpr qreal kBottomBarHeight = 50;
    static constexpr qreal kInputBarHeight = 44;

    explicit QVWrongDetailViewController(QObject *parent = nullptr);
    ~QVWrongDetailViewController() override;

    QVariant wrongId() const { return m_wrongId; }
    void setWrongId(const QVariant &wrongId) { m_wrongId = wrongId; }

    void viewDidLoad() override;
    void requestWrongDetailData();
    void commentButtonPressed();
    void showInputViewWithTag(int tag, const QString &placeholder, const QString &key);
    void deleteCommentWithData(const QVariantMap &comment);
    void dismissInputView();

    const QVariantMap &wrongData() const { return m_wrongData; }
    const QVariantList &commentListData() const { return m_commentListData; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *commentButton() const { return m_commentButton; }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    // The unsent text kept under a key ("wrong_<id>" for the question, "comment_<id>" for a reply).
    QString savedText(const QString &key) const { return m_commentContentCache.value(key); }
    static QString questionKey(const QVariant &wrongId);
    static QString replyKey(const QVariant &commentId);

    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;
    void inputBarViewDismiss(QVInputBarView *inputBarView, const QString &withContent) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    std::optional<qreal> tableViewHeightForFooterInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    QWidget *tableViewViewForFooterInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void keepListAboveTheBar(const platform::Notification &notification);
    void showDetail(const QVariant &data);
    QString keyForTag(int tag) const;

    QVariant m_wrongId;
    QVariantMap m_wrongData;
    QVariantList m_commentListData;
    QVariantMap m_selectedCommentDic;
    QHash<QString, QString> m_commentContentCache;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_commentButton = nullptr;
    QPointer<QVInputBarView> m_inputBarView;
};
