// The chat screen over the local IM client, signed in as the parent 3001: a mixed conversation with the
// teacher 2002 (texts, a picture and own messages in each send state, time rows between), the edit menu
// over a row, and a chat room whose members' names come from the chat-user cache.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMChatBaseBubbleView.h"
#include "chatViews/IMChatViewCell.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

// These ids do double duty: the parent is the account signed in and the addressee of single
// messages, the teacher the other party and the key by which galleryMessage() picks a name.
const QString kGalleryParent = QStringLiteral("3001");
const QString kGalleryTeacher = QStringLiteral("2002");

// Writes the picture to a file because a message body refers to its thumbnail by path. The folder
// lies under the app's home, so the callers sign in first. The name is fixed, so a later call
// writes over the same file.
QString chatScreenPhoto()
{
    const QString path = platform::AppHome::tmpPath() + QStringLiteral("/gallery-chat-photo.png");
    QDir().mkpath(platform::AppHome::tmpPath());
    QImage image(240, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, QColor(120, 190, 235));
    sky.setColorAt(1, QColor(235, 245, 250));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(90, 160, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(70, 190), 150, 80);
    // The painter has to finish before the image is saved from under it.
    painter.end();
    image.save(path, "PNG");
    return path;
}

// The app's IM client, local, signed in as the parent.
platform::LocalImClient &signInIm()
{
    return gallery::signInWithLocalIm(kGalleryParent);
}

// Builds a delivered message as it reaches the signed-in parent. In a single chat it goes from the
// sender to the parent. In a room both ends are the room's id, and the person who spoke is kept in
// groupSenderName. Own messages need their addressee corrected by the caller, as
// fillConversation() does.
ImMessage galleryMessage(const QString &id, const QString &chatter, int type, const QString &sender,
                         qint64 minutesAgo, const ImMessageBody &body)
{
    ImMessage message;
    message.messageId = id;
    message.messageType = type;
    message.conversationChatter = chatter;
    message.from = type == ImMessage::Chat ? sender : chatter;
    message.groupSenderName = type == ImMessage::Chat ? QString() : sender;
    message.to = type == ImMessage::Chat ? kGalleryParent : chatter;
    // Ages count back from the app's clock in minutes: 95 gives 5,700,000 ms before now. The times
    // therefore keep their distance from each other whenever the gallery runs.
    message.timestamp = platform::Clock::nowMSecsSinceEpoch() - minutesAgo * 60000;
    message.deliveryState = ImMessage::Delivered;
    message.bodies = {body};
    // The sender's details travel with the message. Only the teacher's id gets the first name and
    // type 0; whoever else speaks gets the second name and type 1.
    message.ext = {{"name", sender == kGalleryTeacher ? QStringLiteral("陈志强") : QStringLiteral("刘芳")},
                   {"id", sender},
                   {"type", sender == kGalleryTeacher ? 0 : 1},
                   {"updateTime", QStringLiteral("1735862400000")}};
    return message;
}

// Adds six messages from oldest to newest, at 95, 94, 40, 12, 2 and 1 minutes ago. chatScreen()
// waits for exactly six, so adding or dropping one means changing the count there.
void fillConversation(platform::LocalImClient &client)
{
    const auto text = ImMessageBody::textBody;
    client.simulateIncomingMessage(galleryMessage(QStringLiteral("t1"), kGalleryTeacher, ImMessage::Chat,
                                                  kGalleryTeacher, 95,
                                                  text(QStringLiteral("张同学家长您好，明天上午九点开家长会，"
                                                                      "请准时到三楼会议室。"))));
    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    picture.width = 240;
    picture.height = 180;
    // The path points at a file already written and the status says downloaded, so the thumbnail
    // is described as present and not as one still to be fetched.
    picture.thumbnailLocalPath = chatScreenPhoto();
    picture.thumbnailDownloadStatus = ImMessageBody::Downloaded;
    client.simulateIncomingMessage(
        galleryMessage(QStringLiteral("t2"), kGalleryTeacher, ImMessage::Chat, kGalleryTeacher, 94, picture));
    // The own messages differ in state and read mark, which is why they are a table: delivered and
    // read, failed, and still being sent.
    const struct
    {
        const char *id;
        qint64 minutesAgo;
        int state;
        bool readAcked;
        const char *text;
    } own[] = {
        {"o1", 40, ImMessage::Delivered, true, "好的陈老师，我一定准时参加，谢谢提醒！"},
        {"o2", 12, ImMessage::Failure, false, "需要带孩子的作业本吗？"},
        {"o3", 2, ImMessage::Delivering, false, "好的"},
    };
    for (const auto &o : own) {
        // Here text() is the body maker declared at the top, while o.text is the string in the
        // table.
        ImMessage message = galleryMessage(QLatin1String(o.id), kGalleryTeacher, ImMessage::Chat,
                                           kGalleryParent, o.minutesAgo, text(QString::fromUtf8(o.text)));
        message.from = kGalleryParent;
        // galleryMessage() addresses single messages to the parent, so an own one would otherwise
        // be sent to its own author.
        message.to = kGalleryTeacher;
        message.deliveryState = o.state;
        message.isReadAcked = o.readAcked;
        // Put into the conversation directly, not sent, since the state is already chosen above
        // and sending is a process with a state of its own.
        client.insertMessageToConversation(message);
    }
    client.simulateIncomingMessage(galleryMessage(QStringLiteral("t3"), kGalleryTeacher, ImMessage::Chat,
                                                  kGalleryTeacher, 1,
                                                  text(QStringLiteral("不用，带上笔就行 😊"))));
}

// The conversation is filled before the screen is created, so it opens on existing history. The
// view is scrolled to the end once the six messages are in, and the menu, if wanted, is opened
// after that.
std::unique_ptr<QWidget> chatScreen(const QSize &size, bool withMenu)
{
    platform::LocalImClient &client = signInIm();
    fillConversation(client);
    auto *screen = new ChatViewController(kGalleryTeacher, false);
    screen->setTitle(QStringLiteral("陈志强"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    gallery::settle([screen] { return screen->messages().size() == 6; });
    screen->scrollViewToBottom(false);
    gallery::settle();
    if (withMenu) {
        // dataSource() is not the same as messages(): it holds the rows shown, time rows included.
        // Row 3 is taken if there are that many, otherwise row 1.
        const int row = screen->dataSource().size() > 3 ? 3 : 1;
        screen->tableView()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle,
                                                    false);
        // The scroll is not animated, and this lays the rows out at once, so the cell asked for
        // next is there with its final frame.
        screen->tableView()->layoutIfNeeded();
        // The cast gives null for a time row or a row without a cell; then no menu is opened and
        // the plain screen is returned.
        if (auto *cell = qobject_cast<IMChatViewCell *>(
                screen->tableView()->cellForRowAtIndexPath(IndexPath(0, row)))) {
            const QRectF bubble = cell->bubbleView()->frame();
            const QPoint inTable =
                cell->bubbleView()->parentWidget()->mapTo(screen->tableView(), bubble.center().toPoint());
            // The bubble's centre is first mapped to the visible area of the table, then moved by
            // the scroll offset, since the press is given in content coordinates. With the centre
            // 300 down the table and 200 scrolled away, the press lands at 500.
            screen->handleLongPressAt(QPointF(inTable) + screen->tableView()->contentOffset());
        }
        gallery::settle();
    }
    return window;
}

// Three messages wait in the room before the screen opens, and the parent's two are sent through
// the screen itself, so they pass through its own sending path instead of being inserted
// ready-made.
std::unique_ptr<QWidget> chatRoomScreen(const QSize &size)
{
    platform::LocalImClient &client = signInIm();
    const QString room = QStringLiteral("room-2024-3");
    const auto text = ImMessageBody::textBody;
    client.simulateIncomingMessage(
        galleryMessage(QStringLiteral("r1"), room, ImMessage::ChatRoom, kGalleryTeacher, 30,
                       text(QStringLiteral("欢迎各位家长加入三年级二班聊天室。"))));
    client.simulateIncomingMessage(galleryMessage(QStringLiteral("r2"), room, ImMessage::ChatRoom,
                                                  QStringLiteral("3002"), 28,
                                                  text(QStringLiteral("老师好！请问运动会几点开始？"))));
    client.simulateIncomingMessage(galleryMessage(QStringLiteral("r3"), room, ImMessage::ChatRoom,
                                                  kGalleryTeacher, 27,
                                                  text(QStringLiteral("上午八点半，在学校操场集合。"))));
    auto *screen = new ChatViewController(room, int(ImMessage::ChatRoom));
    screen->setTitle(QStringLiteral("三年级二班聊天室"));
    std::unique_ptr<Window> window = gallery::windowWith(screen, size);
    // The history must be in before anything is sent, so that the answer and the picture follow
    // it.
    gallery::settle([screen] { return screen->messages().size() == 3; });
    // The parent's own answer and picture, sent as the user sends them: on the right, named.
    screen->sendTextMessage(QStringLiteral("收到，谢谢老师！"));
    screen->sendImageMessage(QImage(chatScreenPhoto()));
    gallery::settle([screen] {
        const QList<ChatRow> &rows = screen->dataSource();
        // Five is the three received plus the two sent. The checks run in this order because
        // last() needs a list that is not empty, and a row may have no model. Waiting for the last
        // row to be delivered keeps the picture from being shown halfway through sending.
        return screen->messages().size() == 5 && !rows.isEmpty() && rows.last().model &&
               rows.last().model->status() == ImMessage::Delivered;
    });
    screen->scrollViewToBottom(false);
    gallery::settle();
    return window;
}

} // namespace

// The lambdas fix whether the menu is opened, so the two entries share one builder.
GALLERY_ENTRY("chat-screen", [](const QSize &size) { return chatScreen(size, false); });
GALLERY_ENTRY("chat-screen-menu", [](const QSize &size) { return chatScreen(size, true); });
GALLERY_ENTRY("chat-screen-room", [](const QSize &size) { return chatRoomScreen(size); });
