#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include "platform/net/HttpRequest.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

namespace platform::media {
class AudioPlayer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
} // namespace platform::ui

// One school notice: title, author and time, text, pictures and voice clip. A reader keeps it as a
// favourite and signs for it when it asks for a receipt (by hand, or by reaching the end of the
// content); its author or the school's administrator reads the receipt counts and deletes it.
//
// Three request clients: the base screen's (the notice, adding and removing the favourite, the
// deletion, the signer list), the favourite state's and the receipt's; each start cancels only its own
// predecessor. The opener sets `dataId` and, when it wants to hear of a change, the refresh callback.
class QVSchoolNoticeDetailViewController : public ZRMyViewController, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 dataId READ dataId WRITE setDataId)

public:
    static constexpr int kTopBlockTag = -100;
    static constexpr int kPictureTagBase = 1000;

    explicit QVSchoolNoticeDetailViewController(QObject *parent = nullptr);
    ~QVSchoolNoticeDetailViewController() override;

    qint64 dataId() const { return m_dataId; }
    void setDataId(qint64 dataId) { m_dataId = dataId; }

    QVariantMap noticeContentInfo() const { return m_noticeContentInfo; }
    bool didStore() const { return m_didStore; }
    bool didScrollToBottom() const { return m_didScrollToBottom; }
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *broadcastTypeLabel() const { return m_broadcastTypeLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Button *speakerButton() const { return m_speakerButton; }
    QList<platform::ui::ImageView *> pictureViews() const;
    QVFinishedStudentsView *signedParentsNameView() const { return m_signedParentsNameView; }
    QVPhotoBrowserScreen *photoBrowserScreen() const { return m_photoBrowserScreen; }
    platform::media::AudioPlayer *player() const { return m_player.get(); }
    // Whether the clip is on its way from the server.
    bool isFetchingVoice() const { return m_voiceRequest != nullptr; }

    // Shows the cached notice, then asks the server for it.
    void requestNoticeDetailInfo();
    void dealViewWithData(const QVariantMap &data);
    void requestStoreState();
    // Keeps the favourite state and puts the bar button the record calls for: "更多" or the star.
    void setDidStore(bool didStore);
    void favotiteDeal();
    void storeButtonPressed();
    void deleteFavotiteButtonPressed();
    void sureDeleteFavorite();
    void moreButtonPressed();
    void showSignStatistics();
    void deleteButtonPressed();
    void sureDelete();
    void signButtonPressed();
    void sureSignShowHUD(bool showHUD);
    void checkSignParentInfo();
    bool isMyAuth() const;
    void imageButtonPressed(int index);
    void speakButtonPressed();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    // Stacks the pictures under the text, each as high as its arrived picture, and ends the content
    // below them.
    void layoutPictures();

private:
    void buildViews();
    void stopVoice();
    void playVoice(const QByteArray &clip);
    // The automatic receipt, once per screen: after the end was reached and a record from the server
    // allows it.
    void signOnceAtEndIfDue();

    qint64 m_dataId = 0;
    QVariantMap m_noticeContentInfo;
    // Whether the record shown came from the server in this screen's life (not only from the cache).
    bool m_shownFromServer = false;
    bool m_didStore = false;
    bool m_didScrollToBottom = false;
    bool m_autoSignSent = false;
    std::unique_ptr<HSHttpClient> m_storeHttpClient;
    std::unique_ptr<HSHttpClient> m_signHttpClient;
    platform::HttpRequestPtr m_voiceRequest;
    std::unique_ptr<platform::media::AudioPlayer> m_player;
    QPointer<QVFinishedStudentsView> m_signedParentsNameView;
    QPointer<QVPhotoBrowserScreen> m_photoBrowserScreen;

    platform::ui::ScrollView *m_contentScrollView = nullptr;
    qreal m_picturesTop = 0;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_broadcastTypeLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Button *m_speakerButton = nullptr;
};
