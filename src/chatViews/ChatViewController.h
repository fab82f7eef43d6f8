#pragma once

#include <functional>

#include <memory>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "chatViews/IMCDDeviceManagerDelegate.h"
#include "chatViews/LocationViewDelegate.h"
#include "chatViews/QVChatBarMoreViewDelegate.h"
#include "chatViews/QVMessageToolBarDelegate.h"
#include "chatViews/UIResponder_Router.h"
#include "core/chat/ChatMessageRows.h"
#include "core/chat/ChatReadRule.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImConversation.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class IMChatBaseBubbleView;
class MessageReadManager;
class QVMessageToolBar;

namespace platform {
class ImClient;
}

namespace platform::ui {
class ImagePicker;
class LongPressGestureRecognizer;
class PullToRefreshControl;
} // namespace platform::ui

// The chat screen over the instant-messaging service: one conversation (a single chat, a group chat or
// a chat room) as a table of time rows and message rows, paged from the client's store by pulling
// down, new messages appended as they arrive, delivery and read marks on the user's own messages, a
// copy and delete menu on a long press, clearing the conversation, and read acknowledgements sent
// while the screen shows.
//
// The held messages and the rows belong to the main thread. The screen's message queue is a serial
// queue of steps run on the main thread in the order asked: page loads, formatting and acknowledgements
// run one after another, and a step that redraws a row looks its row up again by message id when it
// runs. Other screens open it through the screen registry with "chatter" and "conversationType" (or
// "isGroup") as properties.
//
// The sending side answers the input toolbar (texts, voice recordings, its height) and the more panel
// (album pictures, camera movies exported to MPEG-4 off the main thread, voice and video calls, the
// location screen, whose chosen place goes out as a location message); every message sent carries the
// sender's extension. Taps in the rows arrive as router events: links open outside the app (web
// addresses only), a voice plays (fetched first when its file is missing) and loses its unplayed mark
// for good, a picture opens in the photo browser, a video plays, a failed message is sent again and a
// head opens the sender's page.
class ChatViewController : public ZRMyViewController,
                           public platform::ImChatListener,
                           public platform::ImCallListener,
                           public UIResponder_Router::Responder,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public QVMessageToolBarDelegate,
                           public QVChatBarMoreViewDelegate,
                           public IMCDDeviceManagerDelegate,
                           public LocationViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString chatter READ chatter WRITE setChatter)
    Q_PROPERTY(int conversationType READ conversationType WRITE setConversationType)
    Q_PROPERTY(bool isGroup READ isChatGroup WRITE setIsGroup)

public:
    static constexpr int kPageSize = 20;
    static constexpr qreal kNaviBarHeight = 64;
    static constexpr qreal kTimeRowHeight = 30;
    // The chatter of the system messages, which get no input bar.
    static constexpr const char *kSystemChatter = "0";
    static constexpr const char *kRemoveAllImage = "chat_remove_all";

    // For the screen registry: the fields come as properties before the view loads.
    explicit ChatViewController(QObject *parent = nullptr);
    ChatViewController(const QString &chatter, bool isGroup);
    ChatViewController(const QString &chatter, int conversationType);
    ~ChatViewController() override;

    QString chatter() const { return m_chatter; }
    void setChatter(const QString &chatter);
    int conversationType() const { return m_conversationType; }
    void setConversationType(int type);
    void setIsGroup(bool isGroup) { setConversationType(isGroup ? 1 : 0); }
    bool isChatGroup() const { return m_conversationType != 0; }
    platform::ImConversation conversation() const { return m_conversation; }

    const QList<ChatRow> &dataSource() const { return m_rows.rows(); }
    const QList<platform::ImMessage> &messages() const { return m_rows.messages(); }
    platform::ui::TableView *tableView() const { return m_tableView; }
    // None for the system messages.
    QVMessageToolBar *chatToolBar() const { return m_chatToolBar; }
    platform::ui::PullToRefreshControl *slimeView() const { return m_slimeView; }
    bool isInvisible() const { return m_isInvisible; }
    bool isKicked() const { return m_isKicked; }

    // Covered (by a picker or a call) or shown again; showing acknowledges what the screen holds.
    void setIsInvisible(bool isInvisible);
    // All rows made again from the held messages; acknowledges and marks read while shown.
    void reloadData();
    // A message sent or received: held at once, its rows appended in queue order; the messages added
    // before that step runs (a burst) get theirs in the same step, measured once each.
    void addMessage(const platform::ImMessage &message);
    void sendTextMessage(const QString &text);
    void sendImageMessage(const QImage &image);
    // `voice`: a voice body with the AMR file, display name "audio" and whole seconds.
    void sendAudioMessage(const platform::ImMessageBody &voice);
    // `video`: a video body with the MPEG-4 file and display name "video.mp4".
    void sendVideoMessage(const platform::ImMessageBody &video);
    // The place chosen on the location screen the more panel opened.
    void sendLocationLatitude(double latitude, double longitude, const QString &address) override;
    // The message type of the conversation: 1 group, 2 chat room, else 0.
    int messageType() const;
    // Pages before `from` (ms): older ones go on top (append), the first replaces everything.
    void loadMoreMessagesFrom(qint64 from, int count, bool append);
    void scrollViewToBottom(bool animated);
    // Redraws the row of that message, found again by id when the step runs.
    void reloadTableViewDataWithMessage(const platform::ImMessage &message);

    // The copy and delete menu over the row long-pressed at a point of the table's content.
    void handleLongPressAt(const QPointF &pointInContent);
    void showMenuViewController(IMChatBaseBubbleView *bubble, int row, int messageType);
    void copyMenuAction();
    void deleteMenuAction();
    int longPressRow() const { return m_longPressRow; }
    // The clear button; asks before it empties the conversation.
    void removeAllMessages();

    // The read rules as they stand for this screen now.
    bool shouldAckMessage(const platform::ImMessage &message, bool read) const;
    bool shouldMarkMessageAsRead() const;
    void sendHasReadResponseForMessages(const QList<platform::ImMessage> &messages);
    void markMessagesAsRead(const QList<platform::ImMessage> &messages);

    // Answers whether the microphone may record: the granted permission, asking first when the user
    // has not decided yet. `answer` runs on the main thread.
    void canRecord(std::function<void(bool)> answer);

    void joinChatroom(const QString &chatroomId);
    // Asks for the account's groups again where this chat's group is not among them.
    void askForTheGroupWhenNotIn();
    void saveChatroom(const platform::ImChatroom &chatroom);

    // ImChatListener
    void didSendMessage(const platform::ImMessage &message, const platform::ImErrorOpt &error) override;
    void didReceiveHasReadResponse(const platform::ImReadReceipt &receipt) override;
    void didMessageAttachmentsStatusChanged(const platform::ImMessage &message,
                                            const platform::ImErrorOpt &error) override;
    void didReceiveMessage(const platform::ImMessage &message) override;
    void didReceiveCmdMessage(const platform::ImMessage &cmdMessage) override;
    void didFailToSendMessage(const QString &messageId, const QString &chatter,
                              const platform::ImErrorOpt &error) override;
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &offlineMessages) override;
    void didLeaveGroup(const platform::ImGroup &group, int reason,
                       const platform::ImErrorOpt &error) override;
    void groupDidUpdateInfo(const platform::ImGroup &group, const platform::ImErrorOpt &error) override;
    void chatroomOccupantDidJoin(const platform::ImChatroom &chatroom, const QString &username) override;
    void chatroomOccupantDidLeave(const platform::ImChatroom &chatroom, const QString &username) override;
    void didBeRemovedFromChatroom(const platform::ImChatroom &chatroom, int reason) override;
    void didFetchingMessageAttachments(const platform::ImMessage &message, float progress) override;
    // The user's IM session ended under the screen: signed in on another device, or the account was
    // removed. The screen stays open (the app signs off); a camera movie being taken stops.
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;

    // ImCallListener: a call's state changed; one without a reason stops the voice playing.
    void callSessionStatusChanged(const platform::ImCallSession &callSession, int reason,
                                  const platform::ImErrorOpt &error) override;
    // Stops the voice playing (its row stops showing it) and the proximity sensor; `changeCategory`
    // also returns the audio session to idle, where a call keeps its own.
    void stopAudioPlayingWithChangeCategory(bool changeCategory);

    // Router events of the rows.
    bool routerEventWithName(const QString &eventName, const QVariantMap &userInfo) override;

    // Table
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

    // Toolbar
    void didSendText(const QString &text) override;
    void inputTextViewWillBeginEditing(QVMessageToolBar *toolBar) override;
    void didChangeFrameToHeight(qreal toHeight) override;
    void didStartRecordingVoiceAction(platform::ui::View *recordView) override;
    void didCancelRecordingVoiceAction(platform::ui::View *recordView) override;
    void didFinishRecoingVoiceAction(platform::ui::View *recordView) override;
    // A call or the background cut the recording short.
    void didInterruptionRecordAudio();
    // Closes the keyboard and any panel of the toolbar.
    void keyBoardHidden();

    // More panel
    void moreViewPhotoAction(QVChatBarMoreView *moreView) override;
    void moreViewTakePicAction(QVChatBarMoreView *moreView) override;
    void moreViewLocationAction(QVChatBarMoreView *moreView) override;
    void moreViewAudioCallAction(QVChatBarMoreView *moreView) override;
    void moreViewVideoCallAction(QVChatBarMoreView *moreView) override;

    // The picker's answer: "mediaType" "public.image" with "originalImage" (QImage), or "public.movie"
    // with "mediaURL" (a file URL of the picked movie).
    void imagePickerDidFinishPickingMediaWithInfo(const QVariantMap &info);
    void imagePickerControllerDidCancel();
    // The album's picker, made on first use (tests give it a chooser).
    platform::ui::ImagePicker *imagePicker();
    bool hasImagePicker() const { return m_imagePicker != nullptr; }
    // Exports a movie to an MPEG-4 file of the same name with the index at the front, off the main
    // thread; `completion` gets the new file's URL, or an empty URL and the reason, on the main thread.
    static void convert2Mp4(const QUrl &movieUrl,
                            std::function<void(const QUrl &mp4Url, const QString &error)> completion);

    // Bubble actions
    void chatTextCellUrlPressed(const QUrl &url);
    void chatAudioCellBubblePressed(const MessageModel &model);
    void chatImageCellBubblePressed(const MessageModel &model);
    void chatVideoCellPressed(const MessageModel &model);
    void chatLocationCellBubblePressed(const MessageModel &model);
    void chatHeadImagePressed(const MessageModel &model);
    void playVideoWithVideoPath(const QString &path);
    bool isPlayingAudio() const { return m_isPlayingAudio; }
    MessageReadManager &messageReadManager() const;

    // IMCDDeviceManagerDelegate: the voice moves to the earpiece at the ear.
    void proximitySensorChanged(bool isCloseToUser) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // A press of the record button that starts no recording ends at once.
    void endHoldThatRecordsNothing();
    void takeConversation();
    bool isSystemChat() const;
    // The cache took a newer record of the bureau for `loginUser`: the title of a single chat with
    // that user and the rows of that user's messages show it.
    void senderRecordChanged(const QString &loginUser);
    platform::ImClient &client() const;
    ChatReadRule::Screen readScreen() const;
    platform::ImMessageKey ownMessageKey(const QString &messageId) const;
    // A step on the screen's serial message queue.
    void enqueue(std::function<void()> step);
    // The step of addMessage(): rows for the held messages that have none, inserted in the table.
    void appendRowsOfNewMessages();
    void buildTableView();
    void buildToolBar();
    void acknowledgeHeldMessages();
    void handleCallNotification(const QVariant &object);
    void insertCallMessage(const QVariant &object);
    void removeAllMessagesForGroup(const QVariant &groupId);
    void clearConversation();
    void popScreen(bool animated);
    void downloadMessageAttachments(const platform::ImMessage &message);
    qreal hintOffset() const;
    void playVoice(MessageModel model);
    void markVoiceRows(const MessageModel *previous, const MessageModel *current);
    void showImageAtPath(const MessageModel &model, const QString &path);
    void acknowledgeOpened(const platform::ImMessage &message);
    void resendMessageOfCell(const QVariant &cell);
    void sendPickedMovie(const QUrl &movieUrl);
    // Plays a received video in the movie player, presented over the chat.
    void presentMoviePlayer(const QString &path);

    QString m_chatter;
    int m_conversationType = 0;
    platform::ImConversation m_conversation;
    ChatMessageRows m_rows;
    bool m_isInvisible = true;
    bool m_isScrollToBottom = false;
    bool m_isPlayingAudio = false;
    bool m_isKicked = false;
    bool m_appInBackground = false;
    bool m_listening = false;
    int m_longPressRow = -1;
    // Work asked for and not yet done by its queued step, which takes whatever joined it meanwhile.
    bool m_appendDue = false;
    QList<platform::ImMessage> m_readAcksDue;
    QList<platform::ImMessage> m_readMarksDue;

    platform::ui::TableView *m_tableView = nullptr;
    platform::ui::PullToRefreshControl *m_slimeView = nullptr;
    QVMessageToolBar *m_chatToolBar = nullptr;
    std::unique_ptr<platform::ui::ImagePicker> m_imagePicker;
};
