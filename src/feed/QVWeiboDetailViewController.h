#pragma once

#include <memory>

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "core/feed/QVWeiboFavorite.h"
#include "feed/WeiBoViewControllerDelegate.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVSchoolWeiBoViewController;

namespace platform::ui {
class Button;
class View;
} // namespace platform::ui

// One feed post on its own page ("微博详情"): the feed list in detail mode draws it with its likes,
// comments and replies, and the star in the bar keeps it among the user's favourites or removes it.
//
// Openers hand the fields as properties: a feed list gives the post, its id and the mode (5 from a
// person's page, else 4) and reloads when the user comes back; the favourites list gives the id only,
// from the favourites, and reloads only when the favourite changed; a push gives the id only. The star
// can add the post only once the record is known (given, or loaded), since the favourite is made from
// its text, id and time. A post the server answers for without a record is gone: the page closes and its
// favourite is removed; a request that fails (no answer, a server error) removes nothing.
class QVWeiboDetailViewController : public ZRMyViewController, public WeiBoViewControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant weiboId READ weiboId WRITE setWeiboId)
    Q_PROPERTY(QVariantMap weiboData READ weiboData WRITE setWeiboData)
    Q_PROPERTY(int detailType READ detailType WRITE setDetailType)
    Q_PROPERTY(bool isFromFavorite READ isFromFavorite WRITE setIsFromFavorite)

public:
    static constexpr int kDeleteAlertTag = -2000;

    explicit QVWeiboDetailViewController(QObject *parent = nullptr);
    ~QVWeiboDetailViewController() override;

    QVariant weiboId() const { return m_weiboId; }
    void setWeiboId(const QVariant &weiboId) { m_weiboId = weiboId; }
    QVariantMap weiboData() const { return m_weiboData; }
    void setWeiboData(const QVariantMap &weiboData);
    int detailType() const { return m_detailType; }
    void setDetailType(int detailType) { m_detailType = detailType; }
    bool isFromFavorite() const { return m_isFromFavorite; }
    void setIsFromFavorite(bool isFromFavorite) { m_isFromFavorite = isFromFavorite; }

    bool didStore() const { return m_didStore; }
    // Keeps the state and shows the star for it.
    void setDidStore(bool didStore);
    HSHttpClient *storeHttpClient() const { return m_storeHttpClient.get(); }
    QVSchoolWeiBoViewController *weiBoViewController() const { return m_weiBoViewController; }
    platform::ui::View *contentView() const { return m_contentView; }
    // The star in the bar; none before the view has loaded.
    platform::ui::Button *storeButton() const;

    void viewDidLoad() override;

    // Reads whether the post is a favourite (not while signed out); a newer query cancels an older one.
    void requestStoreState();
    // Adds the post to the favourites.
    void storeButtonPressed();
    // Asks before removing the favourite.
    void deleteFavoriteButtonPressed();
    // Removes the favourite after the confirmation; the star follows the server's state.
    void removeFavorite();
    // The feed list found the post gone: its favourite is removed, even after the page has closed,
    // and the opener's list reloads.
    void sureDeleteFavorite() override;
    void back();

    void weiBoViewControllerOperateWithData(QVSchoolWeiBoViewController *controller,
                                            const QVariantMap &data) override;
    void weiBoViewControllerOperateWithType(QVSchoolWeiBoViewController *controller, int type) override;

private:
    void storeHttpClientInit();
    void refreshStar();
    void callRefresh(QVWeiboFavorite::Leave leave);

    QVariant m_weiboId;
    QVariantMap m_weiboData;
    int m_detailType = 0;
    bool m_isFromFavorite = false;
    bool m_didStore = false;
    std::unique_ptr<HSHttpClient> m_storeHttpClient;
    platform::ui::View *m_contentView = nullptr;
    QPointer<QVSchoolWeiBoViewController> m_weiBoViewController;
};
