#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QVariant>

#include "core/messages/QVClassChatPollTimer.h"
#include "messages/HSMessageCellDelegate.h"
#include "messages/QVPasteImageViewDelegate.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class HSMessageTableViewCell;

namespace platform::media {
class AudioPlayer;
class AudioRecorder;
} // namespace platform::media

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TextView;
class View;
} // namespace platform::ui

// The class chat of the current class, or a private conversation with one user, as the school
// server keeps them: the latest 200 messages, asked for again 3 s after each answer while the screen
// shows, and an input bar that sends text (return key), pictures (album or pasteboard) and clips
// recorded while "按住说话" is held. Each send runs on its own request and reports its own outcome;
// clips are read only once the recorder has finished their file, and the file goes afterwards.
class QVClassChatViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public HSMessageCellDelegate,
                                  public QVPasteImageViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kListRows = 200;
    static constexpr qreal kBarHeight = 45;
    static constexpr qreal kPanelHeight = 100;
    static constexpr qreal kTextMaxHeight = 90;
    static constexpr qint64 kVoiceDeadlineMSecs = 15'000;
    static constexpr qint64 kAfterSendMSecs = 500;

    explicit QVClassChatViewController(QObject *parent = nullptr);
    ~QVClassChatViewController() override;

    // Set before the screen loads: a name (also an empty one) makes a private conversation with
    // `someoneId`; without one the screen is the current class's chat.
    std::optional<QString> someoneName() const { return m_someoneName; }
    void setSomeoneName(const QString &name) { m_someoneName = name; }
    QVariant someoneId() const { return m_someoneId; }
    void setSomeoneId(const QVariant &someoneId) { m_someoneId = someoneId; }
    bool isPrivateConversation() const { return m_someoneName.has_value(); }

    QVariantList messageList() const { return m_messageList; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *myMenuView() const { return m_myMenuView; }
    platform::ui::TextView *inputTextView() const { return m_inputTextView; }
    platform::ui::Button *recordButton() const { return m_recordButton; }
    platform::ui::Button *moreButton() const { return m_moreButton; }
    platform::ui::Button *speakButton() const { return m_speakButton; }
    platform::ui::View *textKeyBoardInputView() const { return m_textKeyBoardInputView; }
    platform::ui::ImageView *audioImageView() const { return m_audioImageView; }
    platform::ui::Label *promptLabel() const { return m_promptLabel; }
    bool speakModal() const { return m_speakModal; }
    bool imageModal() const { return m_imageModal; }
    bool isPolling() const { return m_poll.isPending(); }
    bool isPlayingVoice() const;
    int sendsInFlight() const { return int(m_sendClients.size()); }
    // The row of `row`, scrolled into view.
    HSMessageTableViewCell *messageCell(int row);
    // Tests choose the album's files here instead of a file dialog.
    void setImagePickerChooser(platform::ui::ImagePicker::Chooser chooser) { m_chooser = std::move(chooser); }

    // The list.
    void requestMessageListCache(bool silent);
    void requestMessageList();
    void dealDataAfterLoadData(const QVariant &answer);
    void reloadTableData();
    // Sends one message on a request of its own: text, or the picture's or clip's bytes.
    void sendMessageWith(const QVariant &content, int type, int voiceLength, const QVariant &toUserId);
    void sendButtonPressed();
    void palyVoiceOrScanImage(platform::ui::Button *button);

    // The input bar.
    void recordButtonPressed();
    void moreButtonPressed();
    void setSpeakModal(bool on);
    void setImageModal(bool on);
    void imagePickButtonPressed(int tag);
    void textViewDidChange();
    // The paste menu of the input text: its one item, offered while the pasteboard holds a picture.
    void handleLongPress();
    bool canPasteImage() const;
    void pasteImage();
    // The navigation bar's button: the class address book for browsing, pushed.
    void schoolmateButtonPress();

    // Hold to talk.
    void speakButtonTouchDown();
    void showSpeakButtonHeld(bool held);
    void speakButtonTouchUp();
    void speakButtonTouchDragOut();
    void speakButtonTouchDragUp();

    // HSMessageCellDelegate, QVPasteImageViewDelegate.
    void sendMessageToOtherUserWithData(const QVariant &content, int type) override;
    void saveMessagePicture(const QImage &picture) override;
    void sendPasteImage(const QImage &image) override;

    // TableViewDataSource / TableViewDelegate.
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString cacheName() const;
    void buildInputMenuView();
    void layoutBar(qreal barHeight);
    void keyboardChanged(bool shown, const QRectF &endFrame);
    void scrollToBottom();
    void resignTextFirstResponder();
    qreal measureHeightOfInputText() const;
    void sendPicture(const QImage &image);
    void detectionVoice();
    void willTimeout();
    void finishRecording(bool send);
    void removeAudioImageView();
    void playVoice(const QByteArray &clip, platform::ui::Button *button);
    void stopVoice();
    void proximityChanged(bool near);

    std::optional<QString> m_someoneName;
    QVariant m_someoneId;
    std::unique_ptr<HSHttpClient> m_messageHttpClient;
    std::vector<std::unique_ptr<HSHttpClient>> m_sendClients;
    QVClassChatPollTimer m_poll;
    QVariantList m_messageList;
    QVariant m_lastMessageId;

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::View *m_myMenuView = nullptr;
    platform::ui::TextView *m_inputTextView = nullptr;
    platform::ui::Button *m_recordButton = nullptr;
    platform::ui::Button *m_moreButton = nullptr;
    platform::ui::Button *m_speakButton = nullptr;
    platform::ui::View *m_textKeyBoardInputView = nullptr;
    bool m_speakModal = false;
    bool m_imageModal = false;
    qreal m_menuVieNowY = 0;
    bool m_showKeyBoard = false;
    qreal m_keyboardTop = 0;

    std::unique_ptr<platform::media::AudioRecorder> m_recorder;
    // Recorders finishing their file; each goes once its clip was read.
    std::vector<std::unique_ptr<platform::media::AudioRecorder>> m_stoppingRecorders;
    QString m_urlPath;
    QPointer<platform::ui::ImageView> m_audioImageView;
    QPointer<platform::ui::Label> m_promptLabel;
    platform::Scheduler::TaskId m_timer = 0;
    platform::Scheduler::TaskId m_countdownTimer = 0;
    int m_count = 0;
    int m_recordings = 0;

    platform::HttpRequestPtr m_voiceRequest;
    std::unique_ptr<platform::media::AudioPlayer> m_audioPlayer;
    QPointer<platform::ui::Button> m_currentPlayButton;
    int m_proximityObserver = 0;
    platform::ui::ImagePicker::Chooser m_chooser;
};
