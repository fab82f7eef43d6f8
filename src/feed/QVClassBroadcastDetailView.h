#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "feed/QVBroadcastCommentCellDelegate.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/TableView.h"
#include "widgets/QVChangeRequest.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVInputBarView;

namespace platform::media {
class AudioPlayer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// One class broadcast: title, author and time, text, pictures and the recorded voice, then its
// comments and the comment bar. A parent signs for it (the bar button, or by reaching the end of the
// content); any teacher deletes it and, when it asks for receipts, lists who signed; a comment is
// removed by its author or by a teacher.
//
// The broadcast and the signers load on the base screen's client; the comment list on a client of its
// own, where a newer list replaces an older one. The receipt, and the comment post and both deletes,
// each run on a client of their own, so no reload cancels them; a delete or a post acts on the record
// it was asked for and counts only when the server takes it. The voice clip is fetched in the
// background with a deadline, and stops when the screen leaves.
class QVClassBroadcastDetailView : public ZRMyViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public QVBroadcastCommentCellDelegate,
                                   public QVInputBarViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant broadcastId READ broadcastId WRITE setBroadcastId)

public:
    static constexpr int kPictureTagBase = 1000;
    static constexpr int kTopBlockTag = -200;
    static constexpr qreal kInputBarHeight = 44;
    static constexpr qreal kTextTop = 70;
    static constexpr qint64 kVoiceDeadlineMSecs = 30'000;

    explicit QVClassBroadcastDetailView(QObject *parent = nullptr);
    ~QVClassBroadcastDetailView() override;

    QVariant broadcastId() const { return m_broadcastId; }
    void setBroadcastId(const QVariant &broadcastId) { m_broadcastId = broadcastId; }

    QVariantMap broadcastContent() const { return m_broadcastContent; }
    QVariantList commentData() const { return m_commentData; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headerView() const { return m_headerView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Button *speakerButton() const { return m_speakerButton; }
    QList<platform::ui::ImageView *> pictureViews() const;
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    QVFinishedStudentsView *signedParentsNameView() const { return m_signedParentsNameView; }
    QVPhotoBrowserScreen *photoBrowserScreen() const { return m_photoBrowserScreen; }
    platform::media::AudioPlayer *player() const { return m_player.get(); }
    bool isFetchingVoice() const { return m_voiceRequest != nullptr; }
    bool isSigning() const { return m_signing; }
    // A comment post or a delete is on its way.
    bool isChanging() const { return m_change.isRunning(); }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void requestBroadcastDetailInfo();
    void dealViewWithData(const QVariantMap &data);
    void reloadView();
    // Stacks the pictures under the text, each as high as its arrived picture, and ends the header below
    // them.
    void layoutPictures();
    void setFunctiontState();
    void requestBroadcastDetailCommentInfoScrollToBottom(bool scrollToBottom);
    // A comment list answer: shown and, with `scrollToBottom`, scrolled to its last comment. Any other
    // kind of answer changes nothing.
    void dealCommentDataWithData(const QVariant &data, bool scrollToBottom);
    void scrollTableToFoot(bool animated);

    void moreButtonPressed();
    void checkSignParentInfo();
    void deleteButtonPressed();
    void sureDelete();
    void signButtonPressed();
    void sureSignShowHUD(bool showHUD);
    // Asks to delete `comment` and deletes that record when "删除" is pressed.
    void askToDeleteComment(const QVariantMap &comment);
    void sureDeleteComment(const QVariantMap &comment);
    void imageButtonPressed(int index);
    void speakButtonPressed();

    void commentCell(QVBroadcastCommentCell *cell, int operateWithType) override;
    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

private:
    void buildViews();
    qreal screenWidth() const;
    void sendSign(bool showHUD, bool automatic);
    // Puts a text that was not sent back into the bar, unless something new was typed meanwhile.
    void restoreComment(const QString &text);
    void playVoice(const QByteArray &clip);
    void stopVoice();

    QVariant m_broadcastId;
    QVariantMap m_broadcastContent;
    QVariantList m_commentData;
    // The comments' text font, made once: a font kept keeps the face it found, so measuring a thousand
    // rows does not look the face up again for each.
    const QFont m_commentFont = QVLook::bodyFont();
    // Whether the record shown came from the server in this screen's life (not only from the cache).
    bool m_shownFromServer = false;
    // The automatic receipt went out (or succeeded); cleared again when it failed.
    bool m_autoSignSent = false;
    bool m_signing = false;
    QVChangeRequest m_change;
    std::unique_ptr<HSHttpClient> m_commentHttpClient;
    std::unique_ptr<HSHttpClient> m_signHttpClient;
    platform::HttpRequestPtr m_voiceRequest;
    std::unique_ptr<platform::media::AudioPlayer> m_player;
    QPointer<QVFinishedStudentsView> m_signedParentsNameView;
    QPointer<QVPhotoBrowserScreen> m_photoBrowserScreen;

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::View *m_headerView = nullptr;
    qreal m_picturesTop = 0;
    platform::ui::View *m_headerBottomLine = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_broadcastTypeLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Button *m_speakerButton = nullptr;
    QVInputBarView *m_inputBarView = nullptr;
};
