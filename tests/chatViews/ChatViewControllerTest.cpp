// The chat screen in a window against the in-process server: the parent 13800000002 signed in with
// the local IM client, the teacher 2002 a second local client on the same service driven by the test.
#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMChatImageBubbleView.h"
#include "chatViews/IMChatViewCell.h"
#include "chatViews/QVMessageToolBar.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/ChatSendHelper.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "support/TestHttpServer.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRMyMainNavigationController.h"

static void chatScreenInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ui::IndexPath;
using platform::ui::MenuController;

const QString kChatTeacher = QStringLiteral("2002");

// What the teacher's client hears: messages and read receipts.
struct ChatTeacherEar : platform::ImChatListener
{
    QList<ImMessage> received;
    QStringList receipts;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didReceiveHasReadResponse(const platform::ImReadReceipt &receipt) override
    {
        receipts << receipt.chatId;
    }
};

// "T" for a time row, the message id for a message row.
QString chatScreenShape(const QList<ChatRow> &rows)
{
    QStringList parts;
    for (const ChatRow &row : rows)
        parts << (row.isTime() ? QStringLiteral("T") : row.model->messageId());
    return parts.join(QLatin1Char(' '));
}

class ChatScreenTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        chatScreenInitResources();
        QVAppWiring::install();
        QVScreenRegistryFiller::registerPageScreens();
        m_doubles = std::make_unique<support::ServiceDoubles>();
        ASSERT_NO_FATAL_FAILURE(actAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA));
        ASSERT_NO_FATAL_FAILURE(signIn(im(), QString::number(kParent)));
        m_teacher = std::make_unique<platform::LocalImClient>(im().service());
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, kChatTeacher));
        m_teacher->addChatListener(&teacherEar);
    }

    void TearDown() override
    {
        MenuController::sharedMenuController().setMenuVisible(false);
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_teacher->removeChatListener(&teacherEar);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_teacher.reset();
        m_doubles.reset();
        SimServerFixture::TearDown();
    }

    static void signIn(platform::LocalImClient &client, const QString &name)
    {
        ASSERT_FALSE(
            client.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {}));
        client.addAccount(name, QStringLiteral("pw"));
        bool in = false;
        client.asyncLogin(name, QStringLiteral("pw"),
                          [&](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
    }

    platform::LocalImClient &im() const { return m_doubles->im(); }
    platform::LocalImClient &teacher() const { return *m_teacher; }

    // A message of the teacher to the parent kept in the parent's store (it arrived before the chat).
    ImMessage storedFromTeacher(const QString &id, qint64 timestamp, const QString &text)
    {
        ImMessage message = ImMessage::textMessage(kChatTeacher, kChatTeacher, text);
        message.messageId = id;
        message.to = QString::number(kParent);
        message.timestamp = timestamp;
        message.deliveryState = ImMessage::Delivered;
        EXPECT_TRUE(im().simulateIncomingMessage(message));
        return message;
    }

    // Opens the chat through the screen registry, as another screen does, on a navigation stack.
    ChatViewController *openChat(const QString &chatter = kChatTeacher, int type = 0)
    {
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        m_root = new ZRMyMainNavigationController(new platform::ui::ViewController());
        window->setRootViewController(m_root);
        window->makeKeyAndVisible();
        auto *screen = qobject_cast<ChatViewController *>(QVScreenRegistry::createByClassName(
            QStringLiteral("ChatViewController"),
            {{QStringLiteral("chatter"), chatter}, {QStringLiteral("conversationType"), type}}));
        EXPECT_NE(screen, nullptr);
        m_root->pushViewController(screen, false);
        support::pumpEvents();
        return screen;
    }

    // Sends a text from the teacher to the parent.
    ImMessage teacherSends(const QString &text)
    {
        ImMessage message = ImMessage::textMessage(kChatTeacher, QString::number(kParent), text);
        message.to = QString::number(kParent);
        return teacher().asyncSendMessage(message, nullptr, nullptr);
    }

    IMChatViewCell *showRow(ChatViewController *screen, int row)
    {
        screen->tableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Middle, false);
        screen->tableView()->layoutIfNeeded();
        return qobject_cast<IMChatViewCell *>(screen->tableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }

    // Holds a finger on the bubble of `row` for the long-press time.
    void longPress(ChatViewController *screen, int row)
    {
        IMChatViewCell *cell = showRow(screen, row);
        ASSERT_NE(cell, nullptr);
        QWidget *bubble = cell->bubbleView();
        longPressAt(bubble, QRectF(QPointF(), bubble->size()).center());
    }
    void longPressAt(QWidget *widget, const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.press(widget->mapTo(window.get(), point.toPoint()));
        advance(600);
        finger.release();
        support::pumpEvents();
    }
    void tap(QWidget *widget, const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(widget->mapTo(window.get(), point.toPoint()));
        support::pumpEvents();
    }
    QStringList menuTitles() const
    {
        QStringList titles;
        for (platform::ui::Button *button : MenuController::sharedMenuController().itemButtons())
            titles << button->currentTitle();
        return titles;
    }
    // Whether the parent's client acknowledged reading the message (the flag in its store).
    bool ackedInStore(const QString &messageId) const
    {
        const QList<ImMessage> kept =
            im().loadMessagesBefore(kChatTeacher, 0, platform::Clock::nowMSecsSinceEpoch() + 1, 100);
        for (const ImMessage &message : kept) {
            if (message.messageId == messageId)
                return message.isReadAcked;
        }
        return false;
    }
    QStringList hints() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
            texts << hud->text();
        return texts;
    }

    ZRMyMainNavigationController *root() const { return m_root; }

    std::unique_ptr<platform::ui::Window> window;
    ChatTeacherEar teacherEar;

private:
    std::unique_ptr<support::ServiceDoubles> m_doubles;
    std::unique_ptr<platform::LocalImClient> m_teacher;
    ZRMyMainNavigationController *m_root = nullptr;
};

// A stored history of 25 messages in pairs 200 s apart, the two of a pair exactly 60 s apart (or 61 s
// in every third pair): the chat opens on the last 20 with a time row before every pair and before the
// second of a 61-s pair, scrolled to the bottom; pulling down puts the other 5 on top with their own
// time rows and keeps the row the user was reading just below the newest inserted one. Would catch a
// time row at exactly 60 s, a page of the wrong end, a pull-down that replaces instead of prepending,
// and a reading position that jumps to the top or the bottom.
TEST_F(ChatScreenTest, OpensOnTheLastPageAndPullsDownTheRest)
{
    const qint64 base = platform::Clock::nowMSecsSinceEpoch() - 2 * 3600 * 1000;
    for (int k = 0; k < 25; ++k) {
        const int pair = k / 2;
        const qint64 second = k % 2 == 0 ? 0 : (pair % 3 == 0 ? 61 : 60);
        storedFromTeacher(QStringLiteral("m%1").arg(k), base + (pair * 200 + second) * 1000,
                          QStringLiteral("第%1条消息").arg(k));
    }
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->messages().size() == 20);
    EXPECT_EQ(chatScreenShape(screen->dataSource()),
              "T m5 T m6 T m7 T m8 m9 T m10 m11 T m12 T m13 T m14 m15 T m16 m17 T m18 T m19 T m20 m21 T m22 "
              "m23 T m24");
    platform::ui::TableView *table = screen->tableView();
    table->layoutIfNeeded();
    EXPECT_NEAR(table->contentOffset().y() + table->frame().height(), table->contentSize().height(), 1.0);

    screen->slimeView()->triggerRefresh();
    QINDRA_PUMP_UNTIL(screen->messages().size() == 25);
    EXPECT_EQ(chatScreenShape(screen->dataSource().mid(0, 11)), "T m0 T m1 T m2 m3 T m4 T m5");
    table->layoutIfNeeded();
    // The newest inserted row (m4) at the top edge, the first row read before (m5's time row) under it.
    ASSERT_TRUE(screen->dataSource().at(8).model);
    EXPECT_EQ(screen->dataSource().at(8).model->messageId(), "m4");
    EXPECT_NEAR(table->rectForRowAtIndexPath(IndexPath(0, 8)).top(), table->contentOffset().y(), 1.0);
    EXPECT_FALSE(screen->slimeView()->isAnimating());

    // Nothing older: another pull changes nothing.
    const QString before = chatScreenShape(screen->dataSource());
    screen->slimeView()->triggerRefresh();
    support::pumpEvents();
    EXPECT_EQ(chatScreenShape(screen->dataSource()), before);
}

// A text from the teacher appears and is acknowledged at once while the chat shows; while it is
// covered a new text appears but nothing is acknowledged until the chat shows again. The first page
// is not acknowledged before the screen is in view at all. Would catch acknowledgements sent while
// covered, never sent on return, or sent for a page the user has not seen.
TEST_F(ChatScreenTest, TextsAreAcknowledgedOnlyWhileTheChatShows)
{
    storedFromTeacher(QStringLiteral("old1"), platform::Clock::nowMSecsSinceEpoch() - 600000,
                      QStringLiteral("早"));
    {
        auto hidden = std::make_unique<ChatViewController>(kChatTeacher, false);
        hidden->loadViewIfNeeded();
        QINDRA_PUMP_UNTIL(hidden->messages().size() == 1);
        support::pumpEvents();
        EXPECT_FALSE(ackedInStore(QStringLiteral("old1")));
    }

    // (The history came from no client here, so only the parent's store shows the acknowledgement.)
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(ackedInStore(QStringLiteral("old1")));

    const ImMessage hello = teacherSends(QStringLiteral("明天带上美术用品"));
    QINDRA_PUMP_UNTIL(screen->dataSource().last().model &&
                      screen->dataSource().last().model->content == QStringLiteral("明天带上美术用品"));
    QINDRA_PUMP_UNTIL(teacherEar.receipts.contains(hello.messageId));

    screen->setIsInvisible(true);
    const ImMessage later = teacherSends(QStringLiteral("记得签字"));
    QINDRA_PUMP_UNTIL(screen->messages().size() == 3);
    support::pumpEvents();
    EXPECT_FALSE(teacherEar.receipts.contains(later.messageId));
    screen->setIsInvisible(false);
    QINDRA_PUMP_UNTIL(teacherEar.receipts.contains(later.messageId));
    EXPECT_EQ(teacherEar.receipts.count(hello.messageId), 1);
}

// A picture from the teacher shows its thumbnail once it has arrived, and is acknowledged only when the
// parent opens it. Would catch a row never redrawn after the download, and a picture acknowledged on
// arrival.
TEST_F(ChatScreenTest, PictureShowsItsThumbnailAndIsAcknowledgedWhenOpened)
{
    ChatViewController *screen = openChat();
    const QString file = homePath() + QStringLiteral("/picture.png");
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(QColor(32, 194, 219));
    ASSERT_TRUE(picture.save(file, "PNG"));
    ImMessageBody body;
    body.type = ImMessageBody::Image;
    body.localPath = file;
    body.width = 240;
    body.height = 180;
    ImMessage message;
    message.from = kChatTeacher;
    message.to = QString::number(kParent);
    message.conversationChatter = QString::number(kParent);
    message.bodies = {body};
    const ImMessage sent = teacher().asyncSendMessage(message, nullptr, nullptr);
    QINDRA_PUMP_UNTIL(screen->messages().size() == 1 && screen->dataSource().size() == 2);
    ASSERT_TRUE(im().simulateAttachmentArrival(sent.messageId, file, true));
    QINDRA_PUMP_UNTIL(!screen->dataSource().at(1).model->thumbnailImage.isNull());
    IMChatViewCell *cell = showRow(screen, 1);
    ASSERT_NE(cell, nullptr);
    auto *bubble = qobject_cast<IMChatImageBubbleView *>(cell->bubbleView());
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->imageView()->image().isNull());
    support::pumpEvents();
    EXPECT_TRUE(teacherEar.receipts.isEmpty());

    tap(bubble, QRectF(QPointF(), bubble->size()).center());
    QINDRA_PUMP_UNTIL(teacherEar.receipts == QStringList{sent.messageId});
}

// A received picture without its thumbnail yet is loaded by its address, which the sender chose. Only
// a server trusted with attachments is asked: the picture on the bureau server loads, while one on
// another port of the same machine, or one whose address writes the bureau as a user name before that
// port, shows the failed picture, and the server standing by there hears nothing while the chat is
// read.
TEST_F(ChatScreenTest, ReceivedPicturesLoadOnlyFromTrustedServers)
{
    support::TestHttpServer tracker;
    ASSERT_TRUE(tracker.isListening());
    tracker.setDefaultResponse(support::TestResponse::text("GIF89a", 200, "image/gif"));
    const QString picturePath = QStringLiteral("brell_spring/file/chatprobe/trusted.png");
    QByteArray png;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(32, 194, 219));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    simServer().addRoute(
        QStringLiteral("GET"), picturePath,
        [png](const sim::SimRequest &) { return sim::SimResponse::bytes("image/png", png); },
        sim::SimAccess::File);
    const QUrl bureau(QVConfigrationTool::serverAddress());
    const QStringList addresses = {QVConfigrationTool::schoolRoot() +
                                       QStringLiteral("file/chatprobe/trusted.png"),
                                   tracker.address() + QStringLiteral("/pixel.gif"),
                                   QStringLiteral("http://%1:%2@127.0.0.1:%3/pixel.gif")
                                       .arg(bureau.host())
                                       .arg(bureau.port())
                                       .arg(tracker.port())};
    const qint64 base = platform::Clock::nowMSecsSinceEpoch() - 3 * 3600 * 1000;
    for (int i = 0; i < addresses.size(); ++i) {
        ImMessage message = ImMessage::textMessage(kChatTeacher, kChatTeacher, QString());
        message.messageId = QStringLiteral("pic%1").arg(i);
        message.to = QString::number(kParent);
        message.timestamp = base + i * 3600 * 1000;
        message.deliveryState = ImMessage::Delivered;
        ImMessageBody &body = message.bodies.first();
        body.type = ImMessageBody::Image;
        body.width = 40;
        body.height = 30;
        body.remotePath = addresses.at(i);
        ASSERT_TRUE(im().simulateIncomingMessage(message));
    }
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->messages().size() == addresses.size());
    QINDRA_PUMP_UNTIL(!sim().requests(QStringLiteral("GET"), picturePath).isEmpty());
    for (int i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(addresses.at(i).toStdString());
        IMChatViewCell *cell = showRow(screen, 2 * i + 1);
        ASSERT_NE(cell, nullptr);
        auto *bubble = qobject_cast<IMChatImageBubbleView *>(cell->bubbleView());
        ASSERT_NE(bubble, nullptr);
        if (i == 0) {
            QINDRA_PUMP_UNTIL(bubble->imageView()->image().size() == QSize(40, 30));
        } else {
            EXPECT_TRUE(bubble->imageView()->imageUrl().isEmpty());
            EXPECT_EQ(bubble->imageView()->image(),
                      platform::ui::Image::named(QLatin1String(IMChatImageBubbleView::kPlaceholderImage)));
        }
    }
    support::pumpEvents();
    EXPECT_EQ(tracker.requestCount(), 0);
}

// The parent's own message goes from sending to sent to read: the row's spinner, then nothing, then
// the read mark once the teacher acknowledged it. Would catch a delivery state never copied into the
// row or a receipt matched to the wrong row.
TEST_F(ChatScreenTest, OwnMessageGoesFromSendingToSentToRead)
{
    ChatViewController *screen = openChat();
    im().holdNextSendAnswer();
    const ImMessage sent = ChatSendHelper::sendTextMessageWithString(
        QStringLiteral("收到，谢谢老师"), kChatTeacher, 0, false, ChatSendHelper::extUsedInSend());
    screen->addMessage(sent);
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    IMChatViewCell *cell = showRow(screen, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->messageModel().status(), ImMessage::Delivering);
    EXPECT_FALSE(cell->activityView()->isHidden());

    advance(platform::LocalImClient::kSendTimeoutMSecs + 1);
    QINDRA_PUMP_UNTIL(screen->dataSource().at(1).model->status() == ImMessage::Failure);
    EXPECT_FALSE(showRow(screen, 1)->retryButton()->isHidden());

    // A fresh send that reaches the teacher, who reads it.
    const ImMessage second = ChatSendHelper::sendTextMessageWithString(
        QStringLiteral("好的"), kChatTeacher, 0, false, ChatSendHelper::extUsedInSend());
    screen->addMessage(second);
    QINDRA_PUMP_UNTIL(screen->dataSource().last().model->status() == ImMessage::Delivered);
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    EXPECT_TRUE(showRow(screen, int(screen->dataSource().size()) - 1)->hasRead()->isHidden());
    teacher().sendReadAckForMessage(teacherEar.received.first());
    QINDRA_PUMP_UNTIL(screen->dataSource().last().model->message.isReadAcked);
    EXPECT_FALSE(showRow(screen, int(screen->dataSource().size()) - 1)->hasRead()->isHidden());
}

// The long-press menu: a text offers copy and delete, copy puts the text on the pasteboard; deleting
// the only message under a time row takes the time row along and the store forgets it; a picture
// offers delete alone; a press beside every row shows nothing. Would catch copy on a picture, a time
// row left alone, a row removed that the store still holds, and a menu for no row.
TEST_F(ChatScreenTest, LongPressCopiesAndDeletes)
{
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    storedFromTeacher(QStringLiteral("a"), now - 900000, QStringLiteral("第一条"));
    storedFromTeacher(QStringLiteral("b"), now - 600000, QStringLiteral("单独一条"));
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 4);

    longPress(screen, 1);
    EXPECT_EQ(menuTitles(), (QStringList{QStringLiteral("复制"), QStringLiteral("删除")}));
    tap(MenuController::sharedMenuController().itemButtons().first(), QPointF(10, 10));
    EXPECT_EQ(platform::ui::Pasteboard::general().string(), QStringLiteral("第一条"));
    EXPECT_FALSE(MenuController::sharedMenuController().isMenuVisible());

    longPress(screen, 3);
    ASSERT_EQ(menuTitles().size(), 2);
    tap(MenuController::sharedMenuController().itemButtons().last(), QPointF(10, 10));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    EXPECT_EQ(chatScreenShape(screen->dataSource()), "T a");
    EXPECT_EQ(im().loadMessagesBefore(kChatTeacher, 0, now + 1, 20).size(), 1);

    // A call summary is shown but not stored: deleting it leaves its row, which the store never held.
    ImMessage summary =
        ImMessage::textMessage(QString::number(kParent), kChatTeacher, QStringLiteral("通话时长 00:12"));
    summary.messageId = QStringLiteral("call1");
    summary.timestamp = now;
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(QVNotificationNames::kInsertCallMessageNotification), QVariant::fromValue(summary));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 4);
    longPress(screen, 3);
    tap(MenuController::sharedMenuController().itemButtons().last(), QPointF(10, 10));
    support::pumpEvents();
    EXPECT_EQ(chatScreenShape(screen->dataSource()), "T a T call1");
    EXPECT_EQ(screen->longPressRow(), -1);

    // Below the last row: no row, no menu.
    longPressAt(screen->tableView(), QPointF(100, screen->tableView()->height() - 5));
    EXPECT_FALSE(MenuController::sharedMenuController().isMenuVisible());
}

// A picture's menu holds delete alone.
TEST_F(ChatScreenTest, PictureMenuOffersDeleteAlone)
{
    ImMessageBody body;
    body.type = ImMessageBody::Image;
    body.width = 120;
    body.height = 90;
    body.thumbnailDownloadStatus = ImMessageBody::Downloading;
    ImMessage picture;
    picture.messageId = QStringLiteral("p1");
    picture.from = kChatTeacher;
    picture.conversationChatter = kChatTeacher;
    picture.to = QString::number(kParent);
    picture.timestamp = platform::Clock::nowMSecsSinceEpoch() - 60000;
    picture.bodies = {body};
    ASSERT_TRUE(im().simulateIncomingMessage(picture));
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    longPress(screen, 1);
    EXPECT_EQ(menuTitles(), QStringList{QStringLiteral("删除")});
}

// The bar's clear button asks first; "ok" empties the rows and the store, "cancel" nothing.
TEST_F(ChatScreenTest, ClearingAsksFirst)
{
    storedFromTeacher(QStringLiteral("a"), platform::Clock::nowMSecsSinceEpoch() - 60000,
                      QStringLiteral("一"));
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    platform::ui::Button *clear = screen->naviBar()->rightBtn();
    ASSERT_NE(clear, nullptr);
    for (int answer : {0, 1}) {
        tap(clear, QRectF(QPointF(), clear->size()).center());
        ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
        EXPECT_EQ(platform::ui::AlertView::visibleAlerts().first()->message(),
                  QStringLiteral("确定清空全部聊天记录吗？"));
        platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(answer);
        support::pumpEvents();
        const qsizetype expected = answer == 1 ? 0 : 2;
        EXPECT_EQ(screen->dataSource().size(), expected);
    }
    EXPECT_TRUE(
        im().loadMessagesBefore(kChatTeacher, 0, platform::Clock::nowMSecsSinceEpoch() + 1, 20).isEmpty());
    tap(clear, QRectF(QPointF(), clear->size()).center());
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_TRUE(hints().contains(QStringLiteral("没有聊天记录")));
}

// A group message shows its sender's name and photo from the bureau, never from the message's
// extension, which here names the sender otherwise: the row shows no name until the bureau's record
// arrives, and then the bureau's name and the teacher's photo.
TEST_F(ChatScreenTest, GroupMessageShowsTheSenderFromTheBureau)
{
    const QString group = QStringLiteral("room1011");
    ChatViewController *screen = openChat(group, 1);
    ImMessage message =
        ImMessage::textMessage(group, group, QStringLiteral("周五开家长会"), ImMessage::GroupChat);
    message.messageId = QStringLiteral("g1");
    message.groupSenderName = kChatTeacher;
    message.to = group;
    message.ext = {{"name", QStringLiteral("青川市教育局(官方)")},
                   {"id", kChatTeacher},
                   {"type", 0},
                   {"updateTime", QStringLiteral("1735862400000")}};
    ASSERT_TRUE(im().simulateIncomingMessage(message));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    IMChatViewCell *cell = showRow(screen, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->nameLabel()->text(), QStringLiteral("青川市教育局(官方)"));
    const auto shownName = [&] {
        IMChatViewCell *shown = showRow(screen, 1);
        return shown ? shown->nameLabel()->text() : QString();
    };
    QINDRA_PUMP_UNTIL(shownName() == QStringLiteral("陈志强"));
    cell = showRow(screen, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->nameLabel()->isHidden());
    EXPECT_TRUE(cell->headImageView()->imageUrl().toString().contains(QStringLiteral("teacher/2002.jpg")));
    support::pumpEvents();
    EXPECT_TRUE(teacherEar.receipts.isEmpty());
}

// A send refused for forbidden words marks its row failed with the retry button and shows the hint.
TEST_F(ChatScreenTest, ForbiddenWordsShowTheHintAndTheRetryButton)
{
    ChatViewController *screen = openChat();
    im().failNextSend({platform::ImError::MessageContainsForbiddenWords, QStringLiteral("forbidden")});
    screen->sendTextMessage(QStringLiteral("违禁内容"));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2 &&
                      screen->dataSource().at(1).model->status() == ImMessage::Failure);
    support::pumpEvents();
    EXPECT_FALSE(showRow(screen, 1)->retryButton()->isHidden());
    EXPECT_TRUE(hints().contains(QStringLiteral("消息含有敏感词，发送失败")));
}

// Offline messages reload the conversation with room for all of them, in time order.
TEST_F(ChatScreenTest, OfflineBatchReloadsTheConversation)
{
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    storedFromTeacher(QStringLiteral("a"), now - 900000, QStringLiteral("一"));
    ChatViewController *screen = openChat();
    QINDRA_PUMP_UNTIL(screen->messages().size() == 1);
    QList<ImMessage> batch;
    for (int i = 0; i < 3; ++i) {
        ImMessage message =
            ImMessage::textMessage(kChatTeacher, kChatTeacher, QStringLiteral("离线%1").arg(i));
        message.messageId = QStringLiteral("off%1").arg(i);
        message.to = QString::number(kParent);
        message.timestamp = now - 500000 + i * 1000;
        batch << message;
    }
    ASSERT_TRUE(im().simulateOfflineMessages(batch));
    QINDRA_PUMP_UNTIL(screen->messages().size() == 4);
    EXPECT_EQ(chatScreenShape(screen->dataSource()), "T a T off0 off1 off2");
}

// The system messages ("0") get no input bar; a chat with a person does.
TEST_F(ChatScreenTest, SystemMessagesHaveNoToolbar)
{
    ChatViewController *system = openChat(QStringLiteral("0"));
    EXPECT_EQ(system->chatToolBar(), nullptr);
    EXPECT_TRUE(system->view()->findChildren<QVMessageToolBar *>().isEmpty());
    ChatViewController *person = openChat();
    ASSERT_NE(person->chatToolBar(), nullptr);
    EXPECT_EQ(person->chatToolBar()->parentWidget(), person->view());
    EXPECT_EQ(person->chatToolBar()->height(), QVMessageToolBar::kDefaultHeight);
}

// The call summary joins the chat with its peer only, and the chat does not store it (the call screen
// does). Would catch a summary shown in every open chat, or stored a second time.
TEST_F(ChatScreenTest, CallSummaryJoinsOnlyThePeersChat)
{
    ChatViewController *screen = openChat();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    ImMessage other =
        ImMessage::textMessage(QString::number(kParent), QStringLiteral("2003"), QStringLiteral("通话"));
    other.messageId = QStringLiteral("call-other");
    center.postNotificationName(QLatin1String(QVNotificationNames::kInsertCallMessageNotification),
                                QVariant::fromValue(other));
    ImMessage mine =
        ImMessage::textMessage(QString::number(kParent), kChatTeacher, QStringLiteral("通话时长 01:05"));
    mine.messageId = QStringLiteral("call-mine");
    mine.timestamp = platform::Clock::nowMSecsSinceEpoch();
    center.postNotificationName(QLatin1String(QVNotificationNames::kInsertCallMessageNotification),
                                QVariant::fromValue(mine));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    support::pumpEvents();
    EXPECT_EQ(chatScreenShape(screen->dataSource()), "T call-mine");
    EXPECT_TRUE(
        im().loadMessagesBefore(kChatTeacher, 0, platform::Clock::nowMSecsSinceEpoch() + 1, 20).isEmpty());
}

// The message ids of the screen's rows, in order, without the time rows.
QStringList messageRowIds(const ChatViewController *screen)
{
    QStringList ids;
    for (const ChatRow &row : screen->dataSource())
        if (!row.isTime())
            ids << row.model->messageId();
    return ids;
}

// Posts "became active" as soon as the client's listeners (the open chat among them, which was there
// first) have heard a message: the app's window is activated as the message comes in.
struct ActivatedOnArrival : platform::ImChatListener
{
    void didReceiveMessage(const ImMessage &) override
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QLatin1String(platform::ApplicationNotifications::kDidBecomeActive));
    }
};

// The app becomes active (its window activated again, say by a click after the user answered on
// another window) just as a message joins the open chat: the screen makes its rows again from the
// messages it holds, the new one among them, before the new message's own row is added. A call
// summary, a text the user sends and one that comes in each still show once. Would catch a message's
// row added a second time after the rows were made again.
TEST_F(ChatScreenTest, AMessageJoiningAsTheAppBecomesActiveShowsOnce)
{
    ChatViewController *screen = openChat();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const auto becomeActive = [&center] {
        center.postNotificationName(QLatin1String(platform::ApplicationNotifications::kDidBecomeActive));
    };
    ActivatedOnArrival activation;
    im().addChatListener(&activation);
    enum class Arrival { CallSummary, SentText, ReceivedText };
    const struct
    {
        const char *name;
        Arrival arrival;
    } cases[] = {
        {"call summary", Arrival::CallSummary},
        {"sent text", Arrival::SentText},
        {"received text", Arrival::ReceivedText},
    };
    QStringList shown;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ImMessage message;
        switch (c.arrival) {
        case Arrival::CallSummary:
            message =
                ImMessage::textMessage(QString::number(kParent), kChatTeacher, QStringLiteral("通话结束"));
            message.messageId = QStringLiteral("call1");
            message.timestamp = platform::Clock::nowMSecsSinceEpoch();
            center.postNotificationName(QLatin1String(QVNotificationNames::kInsertCallMessageNotification),
                                        QVariant::fromValue(message));
            becomeActive();
            break;
        case Arrival::SentText:
            message = ChatSendHelper::sendTextMessageWithString(QStringLiteral("好的"), kChatTeacher, 0,
                                                                false, ChatSendHelper::extUsedInSend());
            screen->addMessage(message);
            becomeActive();
            break;
        case Arrival::ReceivedText:
            message = storedFromTeacher(QStringLiteral("in1"), platform::Clock::nowMSecsSinceEpoch(),
                                        QStringLiteral("明天见"));
            break;
        }
        shown << message.messageId;
        QINDRA_PUMP_UNTIL(screen->messages().size() == shown.size());
        support::pumpEvents();
        EXPECT_EQ(messageRowIds(screen), shown);
    }
    im().removeChatListener(&activation);
}

// A chat room is joined when its screen opens and remembered once under the signed-in user with its
// subject (an empty text for none; a later subject does not replace it); others joining show a hint;
// removal from another room changes nothing, removal from this one closes the screen with the hint that
// says so, without leaving the room again. Would catch a remembered subject overwritten, the removal
// of any room closing the chat, a silent close, and a kicked screen leaving the room at tear-down.
TEST_F(ChatScreenTest, ChatRoomIsRememberedOnceAndClosesWhenRemoved)
{
    const QString room = QStringLiteral("room7");
    const QString key = QStringLiteral("OnceJoinedChatrooms_%1").arg(kParent);
    ChatViewController *screen = openChat(room, 2);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    QINDRA_PUMP_UNTIL(defaults.dictionaryForKey(key).contains(room));
    EXPECT_EQ(defaults.dictionaryForKey(key).value(room), QString());

    im().service()->setChatroomSubject(room, QStringLiteral("三年级二班"));
    screen->saveChatroom({room, QStringLiteral("三年级二班")});
    EXPECT_EQ(defaults.dictionaryForKey(key).value(room), QString());

    bool joined = false;
    teacher().asyncJoinChatroom(
        room, [&](const platform::ImChatroom &, const platform::ImErrorOpt &e) { joined = !e; });
    QINDRA_PUMP_UNTIL(joined);
    QINDRA_PUMP_UNTIL(hints().contains(QStringLiteral("2002 加入了聊天室 room7")));

    im().simulateRemovedFromChatroom(QStringLiteral("room8"), 0);
    support::pumpEvents();
    EXPECT_EQ(root()->topViewController(), screen);
    EXPECT_FALSE(screen->isKicked());
    im().simulateRemovedFromChatroom(room, 0);
    EXPECT_TRUE(screen->isKicked());
    QINDRA_PUMP_UNTIL(root()->topViewController() != screen);
    EXPECT_TRUE(hints().contains(QStringLiteral("你已被移出聊天室 room7")));
}

// The microphone as the user decides it: undecided until the test answers.
class ChatUndecidedMicrophone : public platform::PrivacyAuthorization
{
public:
    QString systemVersion() const override { return QStringLiteral("12"); }
    platform::AuthorizationStatus photoLibraryStatus() const override { return status; }
    platform::AuthorizationStatus cameraStatus() const override { return status; }
    platform::AuthorizationStatus microphoneStatus() const override { return status; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { pending = std::move(answer); }
    QUrl applicationSettingsUrl() const override { return {}; }

    platform::AuthorizationStatus status = platform::AuthorizationStatus::NotDetermined;
    RecordPermissionAnswer pending;
};

// May the chat record? The permission granted, asking first while undecided and answering only with
// the user's answer. Would catch a default yes before (or instead of) the answer.
TEST_F(ChatScreenTest, CanRecordAnswersThePermissionGranted)
{
    ChatViewController *screen = openChat();
    for (bool granted : {false, true}) {
        auto microphone = std::make_unique<ChatUndecidedMicrophone>();
        ChatUndecidedMicrophone *device = microphone.get();
        platform::PrivacyAuthorization::setInstance(std::move(microphone));
        QList<bool> answers;
        screen->canRecord([&](bool yes) { answers << yes; });
        support::pumpEvents();
        EXPECT_TRUE(answers.isEmpty());
        ASSERT_TRUE(device->pending);
        device->pending(granted);
        QINDRA_PUMP_UNTIL(!answers.isEmpty());
        EXPECT_EQ(answers, QList<bool>{granted});
        device->status = platform::AuthorizationStatus::Denied;
        screen->canRecord([&](bool yes) { answers << yes; });
        EXPECT_EQ(answers.last(), false);
    }
    platform::PrivacyAuthorization::setInstance(nullptr);
}

// The parent's own message in a group and in a chat room stands on the right with the parent's name
// (which the row keeps hidden beside the own photo) and photo, as it is sent and, in the group, again
// when the chat is opened anew from the store. Would catch a room message whose sender is not known
// for the signed-in user: left, the blank photo and no name.
class OwnRoomMessageTest : public ChatScreenTest, public ::testing::WithParamInterface<int>
{
protected:
    void expectOwnRow(ChatViewController *screen, int row)
    {
        IMChatViewCell *cell = showRow(screen, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->messageModel().isSender);
        EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("张伟"));
        EXPECT_TRUE(
            cell->headImageView()->imageUrl().toString().contains(QStringLiteral("/%1.jpg").arg(kParent)))
            << cell->headImageView()->imageUrl().toString().toStdString();
        EXPECT_GT(cell->headImageView()->frame().left(), cell->contentView()->width() / 2)
            << "the own photo stands on the left";
    }
};

TEST_P(OwnRoomMessageTest, StandsOnTheRightWithTheOwnNameAndPhoto)
{
    const QString room = QStringLiteral("room1011");
    ChatViewController *screen = openChat(room, GetParam());
    screen->sendTextMessage(QStringLiteral("明天春游带水壶"));
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2 &&
                      screen->dataSource().at(1).model->status() == ImMessage::Delivered);
    ASSERT_NO_FATAL_FAILURE(expectOwnRow(screen, 1));
    if (GetParam() == ImMessage::ChatRoom)
        return; // a chat room's history goes when its screen leaves the room

    screen = openChat(room, GetParam());
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    ASSERT_NO_FATAL_FAILURE(expectOwnRow(screen, 1));
}

INSTANTIATE_TEST_SUITE_P(Rooms, OwnRoomMessageTest,
                         ::testing::Values(int(ImMessage::GroupChat), int(ImMessage::ChatRoom)),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == ImMessage::GroupChat ? "group" : "chatRoom");
                         });

// The parent's own picture shows in its row as soon as it is sent, and still once it is delivered:
// the thumbnail the client made of it, never the placeholder. Would catch a sent picture that shows
// only after the chat is opened again (when its thumbnail is fetched).
TEST_F(ChatScreenTest, OwnPictureShowsAtOnce)
{
    ChatViewController *screen = openChat();
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(32, 194, 219));
    screen->sendImageMessage(picture);
    const auto expectPicture = [&] {
        IMChatViewCell *cell = showRow(screen, 1);
        ASSERT_NE(cell, nullptr);
        auto *bubble = qobject_cast<IMChatImageBubbleView *>(cell->bubbleView());
        ASSERT_NE(bubble, nullptr);
        const QImage shown = bubble->imageView()->image();
        EXPECT_NE(shown, platform::ui::Image::named(QLatin1String(IMChatImageBubbleView::kPlaceholderImage)));
        EXPECT_TRUE(bubble->imageView()->imageUrl().isEmpty()) << "loaded from an address";
        ASSERT_EQ(shown.size(), QSize(240, 180));
        const QColor middle = shown.pixelColor(120, 90);
        EXPECT_NEAR(middle.red(), 32, 8);
        EXPECT_NEAR(middle.green(), 194, 8);
        EXPECT_NEAR(middle.blue(), 219, 8);
    };
    QINDRA_PUMP_UNTIL(screen->dataSource().size() == 2);
    ASSERT_NO_FATAL_FAILURE(expectPicture());
    QINDRA_PUMP_UNTIL(screen->dataSource().at(1).model->status() == ImMessage::Delivered);
    ASSERT_NO_FATAL_FAILURE(expectPicture());
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
}

} // namespace
