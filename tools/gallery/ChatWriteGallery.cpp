// The chat's input side over the local IM client, signed in as the parent 3001 in a chat with the teacher
// 2002: the toolbar with a typed text and in voice mode, with the emoji board, the more panel of a
// single and of a group chat, the recording overlay while the finger is on the button and outside, and
// the hint of a machine without a microphone.
#include <QCoreApplication>
#include <QMouseEvent>

#include "Gallery.h"
#include "GalleryPrivacy.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/QVMessageToolBar.h"
#include "chatViews/QVRecordView.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

// The signed-in account and the receiver of the sample message. The teacher below is its sender
// and the partner of the single chat.
const QString kChatWriteParent = QStringLiteral("3001");
const QString kChatWriteTeacher = QStringLiteral("2002");

// RecordInside and RecordOutside share one branch and differ in its last touch step. More serves
// both the single and the group chat.
enum class ChatWriteState { Text, Voice, Emoji, More, RecordInside, RecordOutside, NoMicrophone };

// Signs in and then delivers one message from the teacher, so the single chat has something to
// show. The client belongs to the gallery; the caller gets a reference.
platform::LocalImClient &chatWriteSignIn()
{
    platform::LocalImClient *client = &gallery::signInWithLocalIm(kChatWriteParent);
    ImMessage message = ImMessage::textMessage(
        kChatWriteTeacher, kChatWriteTeacher, QStringLiteral("张同学家长您好，明天的语文作业是背诵第三课。"));
    message.messageId = QStringLiteral("w1");
    message.to = kChatWriteParent;
    // Five minutes before now (5 × 60000 ms), so the message looks recent whenever the gallery is
    // run.
    message.timestamp = platform::Clock::nowMSecsSinceEpoch() - 5 * 60000;
    message.deliveryState = ImMessage::Delivered;
    // The message's own fields hold ids; the teacher's display name travels in this map.
    message.ext = {{"name", QStringLiteral("陈志强")},
                   {"id", kChatWriteTeacher},
                   {"type", 0},
                   {"updateTime", QStringLiteral("1735862400000")}};
    // Delivered after every field is set, and before chatWriteScreen creates the chat, so the
    // message is already there when the chat opens.
    client->simulateIncomingMessage(message);
    return *client;
}

std::unique_ptr<QWidget> chatWriteScreen(const QSize &size, ChatWriteState state, bool group = false)
{
    chatWriteSignIn();
    // The flag must fit the id: true goes with a group's id, false with a person's.
    auto *screen = group ? new ChatViewController(QStringLiteral("room1011"), true)
                         : new ChatViewController(kChatWriteTeacher, false);
    screen->setTitle(group ? QStringLiteral("三年级二班") : QStringLiteral("陈志强"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle();
    // The toolbar is fetched once the screen has been shown and has settled; the steps below act
    // on its finished buttons.
    QVMessageToolBar *bar = screen->chatToolBar();
    switch (state) {
    case ChatWriteState::Text:
        bar->setText(QStringLiteral("好的陈老师，今晚会督促孩子背诵，明天按时交作业😊"));
        break;
    case ChatWriteState::Voice:
        // The draft goes in before the switch, so this entry shows voice mode on a bar that
        // already held text.
        bar->setText(QStringLiteral("草稿"));
        // One action handles the toolbar's buttons and is told which of them was pressed by its
        // argument.
        bar->buttonAction(bar->styleChangeButton());
        break;
    case ChatWriteState::Emoji:
        bar->buttonAction(bar->faceButton());
        break;
    case ChatWriteState::More:
        bar->buttonAction(bar->moreButton());
        break;
    case ChatWriteState::RecordInside:
    case ChatWriteState::RecordOutside: {
        // A steady voice in place of the microphone, at a middling level.
        platform::media::AudioRecorder::setInputFactory(
            [] { return platform::media::FedAudioInput::tone(440.0, 0.55); });
        // The tone factory is already set here, ahead of the recording, so the recorder does not
        // open a real microphone.
        bar->buttonAction(bar->styleChangeButton());
        QVRecordView *overlay = bar->recordView();
        // The overlay covers the space between the navigation bar and the lowest 44 points, where
        // the toolbar stays visible.
        overlay->setFrame(QRectF(0, ChatViewController::kNaviBarHeight, size.width(),
                                 size.height() - ChatViewController::kNaviBarHeight - 44));
        screen->view()->addSubview(overlay);
        overlay->show();
        // Raised last so that it lies above the views already in the screen.
        overlay->raise();
        // The recording is started directly, since no finger presses the button; this is also why
        // the touch steps and the highlight below are made by hand. No callback is passed.
        IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName(QStringLiteral("gallery"),
                                                                            nullptr);
        overlay->recordButtonTouchDown();
        bar->recordButton()->setHighlighted(true);
        // The condition is never true, so the wait lasts until its limit of 300 and gives the
        // overlay time to react to the tone.
        gallery::settle([] { return false; }, 300);
        overlay->recordButtonTouchUpInside();
        // Up to this point both recording states are the same; the extra drag is all that
        // separates the two pictures.
        if (state == ChatWriteState::RecordOutside)
            overlay->recordButtonDragOutside();
        // The recording is cancelled before the factory is reset, so the tone source is not
        // replaced under a running recording. Without the reset, later entries would record the
        // tone too.
        IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
        platform::media::AudioRecorder::setInputFactory(nullptr);
        break;
    }
    case ChatWriteState::NoMicrophone: {
        // The restricted status must be in place before the press, because the press is what makes
        // the toolbar look at it.
        platform::PrivacyAuthorization::setInstance(
            std::make_unique<gallery::MicrophonePrivacy>(platform::AuthorizationStatus::Restricted));
        bar->buttonAction(bar->styleChangeButton());
        Button *record = bar->recordButton();
        const QPointF centre = record->rect().center();
        // A real mouse event is used so that the press takes the button's own path. It can live on
        // the stack because sendEvent delivers it before returning and does not take ownership.
        QMouseEvent press(QEvent::MouseButtonPress, centre, record->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(record, &press);
        gallery::settle([] { return false; }, 200);
        // The replacement is removed after the wait, so the hint appears while the status is still
        // restricted and later entries do not inherit it.
        platform::PrivacyAuthorization::setInstance(nullptr);
        break;
    }
    }
    gallery::settle();
    return window;
}

} // namespace

GALLERY_ENTRY("chat-toolbar-text",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::Text); });
GALLERY_ENTRY("chat-toolbar-voice",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::Voice); });
GALLERY_ENTRY("chat-toolbar-emoji",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::Emoji); });
GALLERY_ENTRY("chat-more-single",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::More); });
// The same branch as the single chat's panel; the group flag changes the chat that is opened and
// its title.
GALLERY_ENTRY("chat-more-group",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::More, true); });
GALLERY_ENTRY("chat-record-inside",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::RecordInside); });
GALLERY_ENTRY("chat-record-outside",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::RecordOutside); });
GALLERY_ENTRY("chat-record-no-microphone",
              [](const QSize &size) { return chatWriteScreen(size, ChatWriteState::NoMicrophone); });
