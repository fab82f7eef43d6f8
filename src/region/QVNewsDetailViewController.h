#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QVariantMap>

#include "core/region/QVNewsDetailKind.h"
#include "region/QVNewsBottomMenuViewDelegate.h"
#include "widgets/QVMyWebView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

// The one detail page of the short records with a title, a time and an HTML body: news of the bureau
// and of the school, a cookbook entry, an elective, a course knowledge item and a question of the
// bureau's service page (the kinds of QVNewsDetailKind). It shows the cached copy first, then the
// server's; "更多" opens the bottom menu (sharing the app's install page, and "收藏" where the record can
// be reopened from the favourites); a teacher deletes a course knowledge item when the opener allows.
//
// The body is shown as HTML text with its scripts off; its pictures open the photo browser.
// Two clients: the base screen's (the record, the deletion) and the favourite's, so that neither
// cancels the other.
class QVNewsDetailViewController : public ZRMyViewController, public QVNewsBottomMenuViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 dataId READ dataId WRITE setDataId)
    Q_PROPERTY(int newsType READ newsType WRITE setNewsType)
    Q_PROPERTY(bool canShowDelete READ canShowDelete WRITE setCanShowDelete)
    Q_PROPERTY(bool canShowStore READ canShowStore WRITE setCanShowStore)

public:
    static constexpr int kHeaderTag = -1000;
    static constexpr qreal kHeaderHeight = 60;
    static constexpr qreal kDeleteButtonHeight = 44;

    explicit QVNewsDetailViewController(QObject *parent = nullptr);
    ~QVNewsDetailViewController() override;

    qint64 dataId() const { return m_dataId; }
    void setDataId(qint64 dataId) { m_dataId = dataId; }
    int newsType() const { return m_newsType; }
    void setNewsType(int newsType) { m_newsType = newsType; }
    bool canShowDelete() const { return m_canShowDelete; }
    void setCanShowDelete(bool can) { m_canShowDelete = can; }
    // Kept for the opener; the menu follows the kind.
    bool canShowStore() const { return m_canShowStore; }
    void setCanShowStore(bool can) { m_canShowStore = can; }

    QVariantMap newsContentInfo() const { return m_newsContentInfo; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    QVMyWebView *contentWebView() const { return m_contentWebView; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    HSHttpClient *storeHttpClient() const { return m_storeHttpClient.get(); }
    // The HTML and base address last handed to the web view.
    QString shownHtml() const { return m_shownHtml; }
    QUrl shownBaseUrl() const { return m_shownBaseUrl; }

    void viewDidLoad() override;

    void moreButtonPressed();
    void newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *menu, int index) override;
    void storeButtonPressed();
    void deleteButtonPressed();
    void sureDelete();
    // Asks "确定从收藏中删除吗？"; neither button does anything: no opener offers removing here.
    void deleteFavotiteButtonPressed();
    void dealViewWithData(const QVariantMap &data);

private:
    void buildViews();
    void requestData();

    qint64 m_dataId = 0;
    int m_newsType = 0;
    bool m_canShowDelete = false;
    bool m_canShowStore = false;
    std::optional<QVNewsDetailKind::Kind> m_kind;
    QVariantMap m_newsContentInfo;
    QString m_shownHtml;
    QUrl m_shownBaseUrl;
    std::unique_ptr<HSHttpClient> m_storeHttpClient;

    platform::ui::View *m_headerView = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    QPointer<QVMyWebView> m_contentWebView;
    platform::ui::Button *m_deleteButton = nullptr;
};
