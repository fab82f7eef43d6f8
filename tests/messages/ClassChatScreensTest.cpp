// The class chat, the private messages and their groups in a window against the simulated server,
// on the manual clock: loading and polling, every way of sending, the row menu, pasting and clips.
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "class/ClassScreenFixture.h"
#include "core/VariantValue.h"
#include "messages/HSMessageTableViewCell.h"
#include "messages/QVClassChatViewController.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVMessageGroupCell.h"
#include "messages/QVMyMessageViewController.h"
#include "messages/QVPasteImageView.h"
#include "platform/foundation/AppHome.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/services/RecordingPhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "support/ComposerDoubles.h"
#include "widgets/ZRMyViewController.h"

namespace {

using platform::media::AudioSession;
using platform::ui::Control;
using platform::ui::MenuController;
using platform::ui::Pasteboard;

const QString kClassChatListRoute = QStringLiteral("brell_spring/rest/chat");
const QString kClassChatMessageRoute = QStringLiteral("brell_spring/rest/message");
const QString kClassChatGroupsRoute = QStringLiteral("brell_spring/rest/message/class");
const QString kClassChatTeacher = QStringLiteral("13800000004"); // teacher 2002 of class 1011

class ClassChatScreensTest : public class_test::ClassScreenFixture
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        // Pictures come from the server here: copy and save wait for them.
        QVAppWiring::install();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        audio = std::make_unique<support::FedAudio>();
        AudioSession::instance().reset();
        Pasteboard::general().setString(QString());
    }
    void TearDown() override
    {
        audio.reset();
        platform::PrivacyAuthorization::setInstance(nullptr);
        AudioSession::instance().reset();
        ClassScreenFixture::TearDown();
    }

    // The class chat (or a private one with `partnerName`) pushed over a plain screen; the first list
    // answer is waited for.
    QVClassChatViewController *openChat(const std::optional<QString> &partnerName = std::nullopt,
                                        const QVariant &partnerId = QVariant())
    {
        signIn(kClassChatTeacher, 0);
        show(new ZRMyViewController());
        auto *chat = new QVClassChatViewController();
        if (partnerName) {
            chat->setSomeoneName(*partnerName);
            chat->setSomeoneId(partnerId);
        }
        navigation->pushViewController(chat, false);
        support::pumpEvents();
        advance(1000);
        EXPECT_TRUE(support::pumpUntil([chat] { return !chat->messageList().isEmpty(); }));
        return chat;
    }
    // Posts of `type` that reached `route` (answered or not).
    QList<sim::SimLogEntry> posts(const QString &route, int type = -1)
    {
        QList<sim::SimLogEntry> found;
        for (const sim::SimLogEntry &entry : sim().requests("POST", route))
            if (type < 0 || entry.value(QStringLiteral("type")).toInt() == type)
                found << entry;
        return found;
    }
    static QList<sim::SimPart> descriptionParts(const sim::SimLogEntry &entry)
    {
        QList<sim::SimPart> parts;
        for (const sim::SimPart &part : entry.parts)
            if (part.name == QStringLiteral("description"))
                parts << part;
        return parts;
    }
    static QStringList menuTitles(HSMessageTableViewCell *cell)
    {
        QStringList titles;
        for (const auto &item : cell->getMenuItems())
            titles << item.title;
        return titles;
    }
    static void runMenuItem(HSMessageTableViewCell *cell, const QString &title)
    {
        for (const auto &item : cell->getMenuItems())
            if (item.title == title)
                item.action();
    }
    // The last row whose record is of `type`; -1 when there is none.
    static int lastRowOfType(QVClassChatViewController *chat, int type)
    {
        const QVariantList list = chat->messageList();
        for (int row = int(list.size()) - 1; row >= 0; --row)
            if (list.at(row).toMap().value(QStringLiteral("type")).toInt() == type)
                return row;
        return -1;
    }
    QString writePicture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 90, 40));
        const QString path = QDir(homePath()).filePath(QStringLiteral("album.png"));
        image.save(path);
        return path;
    }
    enum class Release { Inside, Outside, Never };
    // Holds the hold-to-talk button for `msecs`, then lets go as told.
    void holdToTalk(QVClassChatViewController *chat, qint64 msecs, Release release = Release::Inside)
    {
        if (!chat->speakModal())
            chat->recordButtonPressed();
        chat->speakButton()->sendActions(Control::TouchDown);
        advance(msecs);
        if (release != Release::Never)
            chat->speakButton()->sendActions(release == Release::Inside ? Control::TouchUpInside
                                                                        : Control::TouchUpOutside);
        support::pumpEvents();
    }

    std::unique_ptr<support::FedAudio> audio;
};

// The teacher's groups in a host screen: the class entry with the class's name and the group
// picture, the parent's private entry with its mark. A tap on the parent's entry opens the private
// conversation on the host's stack, whose list is the pair's messages read by "timeSend".
TEST_F(ClassChatScreensTest, GroupsShowMarksAndOpenTheConversation)
{
    signIn(kClassChatTeacher, 0);
    auto *host = new ZRMyViewController();
    show(host);
    auto *groups = new QVMyMessageViewController();
    groups->setPViewController(host);
    host->addChildViewController(groups);
    host->view()->addSubview(groups->view());
    groups->view()->setFrame(QRectF(0, 64, 375, 603));
    QINDRA_PUMP_UNTIL(groups->myMessageGroupInfo().size() == 3);
    EXPECT_EQ(sim().requests("GET", kClassChatGroupsRoute).last().value("classesId"), "1011");

    const auto row = [groups](int index) {
        groups->myTableView()->layoutIfNeeded();
        return qobject_cast<QVMessageGroupCell *>(
            groups->myTableView()->cellForRowAtIndexPath(platform::ui::IndexPath(0, index)));
    };
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->userNameLabel()->text(), QStringLiteral("一年级(1)班"));
    EXPECT_EQ(row(1)->userNameLabel()->text(), QStringLiteral("张伟"));
    EXPECT_FALSE(row(1)->newMessageImageView()->isHidden());

    groups->tableViewDidSelectRowAtIndexPath(groups->myTableView(), platform::ui::IndexPath(0, 1));
    support::pumpEvents();
    auto *chat = qobject_cast<QVClassChatViewController *>(topScreen());
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isPrivateConversation());
    EXPECT_EQ(chat->naviBar()->title(), QStringLiteral("张伟"));
    advance(1000);
    QINDRA_PUMP_UNTIL(chat->messageList().size() == 3);
    EXPECT_EQ(sim().requests("GET", kClassChatMessageRoute).last().value("userId"), "3001");
    EXPECT_EQ(chat->messageList().last().toMap().value("description").toString(),
              QStringLiteral("陈老师，孩子明天有点发烧，想请一天假。"));
}

// The cached list shows at once, then the answer replaces it; 3 s after each answer the list is
// asked for again (one poll, never more), and what a parent posts meanwhile appears.
TEST_F(ClassChatScreensTest, CachedListThenAnswerThenPolls)
{
    signIn(kClassChatTeacher, 0);
    ZRMyViewController().creatCache(QVariantList{QVariantMap{{"id", 1},
                                                             {"type", 0},
                                                             {"userId", 2001},
                                                             {"userType", 0},
                                                             {"description", "旧消息"},
                                                             {"time", 1773400000000.0}}},
                                    QStringLiteral("1011_get_class_message"));
    show(new ZRMyViewController());
    auto *chat = new QVClassChatViewController();
    navigation->pushViewController(chat, false);
    support::pumpEvents();
    ASSERT_EQ(chat->messageList().size(), 1);
    EXPECT_EQ(chat->naviBar()->title(), QStringLiteral("一年级(1)班"));
    EXPECT_EQ(requestCount("GET", kClassChatListRoute), 0);
    advance(1000);
    QINDRA_PUMP_UNTIL(chat->messageList().size() == 4);
    EXPECT_EQ(requestCount("GET", kClassChatListRoute), 1);

    simServer().data().insert("classChats", QJsonObject{{"classesId", 1011},
                                                        {"schoolId", 101},
                                                        {"userId", 3001},
                                                        {"userType", 1},
                                                        {"userName", "张伟"},
                                                        {"type", 0},
                                                        {"description", "好的，明天见"},
                                                        {"time", 1773540100000.0}});
    advance(2999);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kClassChatListRoute), 1);
    advance(1);
    QINDRA_PUMP_UNTIL(chat->messageList().size() == 5);
    EXPECT_EQ(chat->messageList().last().toMap().value("description").toString(),
              QStringLiteral("好的，明天见"));
    // Each answer asks once more: after 9 s three more polls, not a growing number.
    for (int i = 0; i < 3; ++i) {
        advance(3000);
        QINDRA_PUMP_UNTIL(requestCount("GET", kClassChatListRoute) == 3 + i);
        // The next poll is timed from the answer: wait for it before the clock moves on.
        QINDRA_PUMP_UNTIL(chat->isPolling());
    }
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kClassChatListRoute), 5);
    EXPECT_TRUE(chat->isPolling());
    // A send asks at once; its answer takes the place of the poll already waiting, so 3 s later one
    // poll goes out, not two.
    chat->sendMessageWith(QStringLiteral("收到"), 0, 0, QVariant());
    QINDRA_PUMP_UNTIL(requestCount("GET", kClassChatListRoute) == 6 && chat->messageList().size() == 6);
    support::pumpEvents();
    advance(3000);
    QINDRA_PUMP_UNTIL(requestCount("GET", kClassChatListRoute) == 7);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kClassChatListRoute), 7);
}

// Text goes out with the return key and the input empties; two sends in quick succession both
// arrive (neither cancels the other); a library picture goes as one "description" part, a JPEG
// fitted to 400 × 400.
TEST_F(ClassChatScreensTest, TextsAndPictureArrive)
{
    QVClassChatViewController *chat = openChat();
    chat->inputTextView()->setText(QStringLiteral("明天记得带水杯"));
    chat->sendButtonPressed();
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 0).size() == 1);
    EXPECT_EQ(posts(kClassChatListRoute, 0).last().value("classesId"), "1011");
    QINDRA_PUMP_UNTIL(chat->sendsInFlight() == 0);
    advance(500);
    QINDRA_PUMP_UNTIL(chat->inputTextView()->text().isEmpty());

    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = kClassChatListRoute;
    hold.hold = true;
    hold.times = 2;
    sim().addFault(hold);
    chat->sendMessageWith(QStringLiteral("第一条"), 0, 0, QVariant());
    chat->sendMessageWith(QStringLiteral("第二条"), 0, 0, QVariant());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 2);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(chat->sendsInFlight() == 0);
    QStringList stored;
    for (const QJsonObject &record : simServer().data().records("classChats"))
        stored << record.value("description").toString();
    EXPECT_TRUE(stored.contains(QStringLiteral("第一条")));
    EXPECT_TRUE(stored.contains(QStringLiteral("第二条")));

    const QString album = writePicture(1200, 900);
    chat->setImagePickerChooser([album](bool) { return QStringList{album}; });
    chat->moreButtonPressed();
    ASSERT_TRUE(chat->imageModal());
    chat->imagePickButtonPressed(1);
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 1).size() == 1);
    const QList<sim::SimPart> parts = descriptionParts(posts(kClassChatListRoute, 1).last());
    ASSERT_EQ(parts.size(), 1);
    QBuffer buffer;
    buffer.setData(parts.first().data);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(400, 300));
}

// While held, the talk button turns the system blue and its title stays dark grey; the overlay is 100 by
// 150 with its prompt at (15, 110, 70, 40) in 15 points, on two lines. Letting go brings the bar's grey
// back.
TEST_F(ClassChatScreensTest, HeldButtonAndOverlay)
{
    QVClassChatViewController *chat = openChat();
    const QColor title = chat->speakButton()->titleColor(Control::StateNormal);
    holdToTalk(chat, 1000, Release::Never);
    EXPECT_EQ(chat->speakButton()->backgroundColor(), QColor(0, 122, 255));
    EXPECT_EQ(chat->speakButton()->titleColor(Control::StateNormal), title);
    EXPECT_EQ(title, QColor(Qt::darkGray));
    ASSERT_NE(chat->audioImageView(), nullptr);
    EXPECT_EQ(chat->audioImageView()->bounds(), QRectF(0, 0, 100, 150));
    ASSERT_NE(chat->promptLabel(), nullptr);
    EXPECT_EQ(chat->promptLabel()->frame(), QRectF(15, 110, 70, 40));
    EXPECT_EQ(chat->promptLabel()->font(), platform::ui::Label::systemFont(15));
    EXPECT_EQ(chat->promptLabel()->text(), QStringLiteral("手指上滑,取消发送"));
    // Both halves show in the 40 points, neither cut short.
    EXPECT_EQ(chat->promptLabel()->displayedLines(), QStringList({"手指上滑,", "取消发送"}));
    chat->speakButton()->sendActions(Control::TouchUpOutside);
    support::pumpEvents();
    EXPECT_EQ(chat->speakButton()->backgroundColor(), QColor(235, 235, 235));
    EXPECT_EQ(chat->speakButton()->titleColor(Control::StateNormal), title);
}

// Clips: 5 s held goes out with its length; 65 s held goes out at 60; 1.5 s or a release outside
// sends nothing and rests the button 0.8 s. The clip's bytes are the finished AAC file, which is
// gone afterwards. A tapped clip then loads and plays, and the sound item switches to the earpiece.
TEST_F(ClassChatScreensTest, ClipsByLengthAndPlayback)
{
    QVClassChatViewController *chat = openChat();
    holdToTalk(chat, 5000);
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 2).size() == 1);
    sim::SimLogEntry clip = posts(kClassChatListRoute, 2).last();
    EXPECT_EQ(clip.value("voiceLength"), "5");
    ASSERT_EQ(descriptionParts(clip).size(), 1);
    const QByteArray bytes = descriptionParts(clip).first().data;
    ASSERT_GT(bytes.size(), 2);
    EXPECT_EQ(quint8(bytes.at(0)), 0xff) << "an ADTS AAC file, finished";
    EXPECT_TRUE(
        QDir(platform::AppHome::tmpPath()).entryList({QStringLiteral("Audio*")}, QDir::Files).isEmpty());

    holdToTalk(chat, 1500);
    EXPECT_FALSE(chat->speakButton()->isEnabled());
    ASSERT_NE(chat->promptLabel(), nullptr);
    EXPECT_EQ(chat->promptLabel()->text(), QStringLiteral("录音时间太短"));
    advance(800);
    EXPECT_TRUE(chat->speakButton()->isEnabled());
    holdToTalk(chat, 5000, Release::Outside);
    EXPECT_FALSE(chat->speakButton()->isEnabled());
    advance(800);
    support::pumpEvents();
    EXPECT_EQ(posts(kClassChatListRoute, 2).size(), 1);

    holdToTalk(chat, 50500, Release::Never);
    ASSERT_NE(chat->promptLabel(), nullptr);
    EXPECT_EQ(chat->promptLabel()->text(), QStringLiteral("10"));
    advance(14500);
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 2).size() == 2);
    EXPECT_EQ(posts(kClassChatListRoute, 2).last().value("voiceLength"), "60");
    // Letting go afterwards finds no recording: nothing more goes out.
    chat->speakButton()->sendActions(Control::TouchUpInside);
    advance(800);
    support::pumpEvents();
    EXPECT_EQ(posts(kClassChatListRoute, 2).size(), 2);

    advance(3000);
    QINDRA_PUMP_UNTIL(lastRowOfType(chat, 2) >= 0);
    HSMessageTableViewCell *row = chat->messageCell(lastRowOfType(chat, 2));
    ASSERT_NE(row, nullptr);
    // Recording left the session playing and recording: the item offers the loudspeaker.
    EXPECT_EQ(menuTitles(row), QStringList{QStringLiteral("扬声器播放")});
    chat->palyVoiceOrScanImage(row->contentButton());
    EXPECT_FALSE(chat->isPlayingVoice()) << "the tap returns while the clip is still on its way";
    QINDRA_PUMP_UNTIL(chat->isPlayingVoice());
    EXPECT_NE(audio->sink, nullptr);
    AudioSession::instance().setCategory(AudioSession::Category::Playback);
    // A poll answer may have reloaded the table meanwhile and given the row another message.
    row = chat->messageCell(lastRowOfType(chat, 2));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(menuTitles(row), QStringList{QStringLiteral("听筒播放")});
    runMenuItem(row, QStringLiteral("听筒播放"));
    EXPECT_EQ(AudioSession::instance().category(), AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(AudioSession::instance().route(), AudioSession::Route::Earpiece);
}

// Hold to talk on a machine without a microphone: the press says "录音启动失败" at once, as the chat
// does, with no level overlay over a recording that is not happening, and the release sends nothing
// and leaves the button usable. Would catch a failed start left unsaid, or taken for a short clip.
TEST_F(ClassChatScreensTest, WithoutAMicrophoneHoldToTalkSaysSo)
{
    QVClassChatViewController *chat = openChat();
    platform::media::AudioRecorder::setInputFactory(
        [] { return std::unique_ptr<platform::media::AudioInput>(); });
    if (!chat->speakModal())
        chat->recordButtonPressed();
    chat->speakButton()->sendActions(Control::TouchDown);
    QStringList tips;
    for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
        tips << hud->text();
    EXPECT_EQ(tips, QStringList{QStringLiteral("录音启动失败")});
    EXPECT_EQ(chat->promptLabel(), nullptr) << "the overlay shows over no recording";
    advance(3000);
    chat->speakButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(chat->promptLabel(), nullptr);
    EXPECT_TRUE(chat->speakButton()->isEnabled());
    advance(1000);
    support::pumpEvents();
    EXPECT_TRUE(posts(kClassChatListRoute, 2).isEmpty());
}

// A clip tapped on a machine without an audio output, or one whose output breaks down while it plays,
// says "播放失败" instead of staying silent. Would catch the failure left unsaid.
TEST_F(ClassChatScreensTest, ClipThatCannotPlaySaysSo)
{
    QVClassChatViewController *chat = openChat();
    holdToTalk(chat, 5000);
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 2).size() == 1);
    advance(3000);
    QINDRA_PUMP_UNTIL(lastRowOfType(chat, 2) >= 0);
    const auto tips = [this] {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
            texts << hud->text();
        return texts;
    };
    for (const bool outputStarts : {false, true}) {
        SCOPED_TRACE(outputStarts ? "the output breaks down" : "no audio output");
        platform::media::AudioPlayer::setOutputFactory(
            [outputStarts]() -> std::unique_ptr<platform::media::AudioOutput> {
                if (!outputStarts)
                    return nullptr;
                auto breaking = std::make_unique<platform::media::RecordingAudioOutput>();
                breaking->failAfterFrames(4410);
                return breaking;
            });
        HSMessageTableViewCell *row = chat->messageCell(lastRowOfType(chat, 2));
        ASSERT_NE(row, nullptr);
        chat->palyVoiceOrScanImage(row->contentButton());
        if (outputStarts) {
            QINDRA_PUMP_UNTIL(chat->isPlayingVoice());
            EXPECT_TRUE(tips().isEmpty());
            advance(200);
        }
        QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("播放失败")));
        advance(1100);
        support::pumpEvents();
        EXPECT_FALSE(chat->isPlayingVoice());
    }
}

// "复制" puts the message's own text on the pasteboard and leaves the bubble as it was; the input's
// long press offers "粘贴" only while the pasteboard holds a picture; a pasted picture shows the
// preview over everything and goes out; pasted text takes the place of the whole input.
TEST_F(ClassChatScreensTest, CopyAndPaste)
{
    QVClassChatViewController *chat = openChat();
    HSMessageTableViewCell *row = chat->messageCell(0);
    ASSERT_NE(row, nullptr);
    const QString text = row->contentButton()->title(Control::StateNormal);
    Pasteboard::general().setString(QStringLiteral("别的内容"));
    EXPECT_EQ(menuTitles(row), (QStringList{QStringLiteral("复制"), QStringLiteral("转发")}));
    runMenuItem(row, QStringLiteral("复制"));
    EXPECT_EQ(Pasteboard::general().string(), text);
    EXPECT_EQ(row->contentButton()->title(Control::StateNormal), text);

    chat->inputTextView()->setText(QStringLiteral("ab"));
    chat->inputTextView()->setSelectedRange(platform::ui::TextRange{1, 0});
    Pasteboard::general().setString(QStringLiteral("XY"));
    chat->handleLongPress();
    EXPECT_TRUE(MenuController::sharedMenuController().menuItems().isEmpty());
    EXPECT_FALSE(MenuController::sharedMenuController().isMenuVisible());
    chat->pasteImage();
    EXPECT_EQ(chat->inputTextView()->text(), QStringLiteral("XY"));

    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    Pasteboard::general().setImage(picture);
    chat->handleLongPress();
    ASSERT_EQ(MenuController::sharedMenuController().menuItems().size(), 1);
    EXPECT_EQ(MenuController::sharedMenuController().menuItems().first().title, QStringLiteral("粘贴"));
    EXPECT_TRUE(MenuController::sharedMenuController().isMenuVisible());
    MenuController::sharedMenuController().menuItems().first().action();
    support::pumpEvents();
    QVPasteImageView *preview = nullptr;
    for (QWidget *overlay : window->overlays())
        if (auto *found = qobject_cast<QVPasteImageView *>(overlay))
            preview = found;
    ASSERT_NE(preview, nullptr);
    preview->sendButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(posts(kClassChatListRoute, 1).size() == 1);
    EXPECT_EQ(descriptionParts(posts(kClassChatListRoute, 1).last()).size(), 1);
}

// The navigation bar's "同学录" pushes the class address book for browsing over the class chat.
// Would catch a missing button, or a book opened to choose a member to forward to.
TEST_F(ClassChatScreensTest, SchoolmateButtonOpensTheAddressBook)
{
    QVClassChatViewController *chat = openChat();
    platform::ui::Button *button = chat->naviBar()->rightBtn();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(Control::StateNormal), QStringLiteral("同学录"));
    button->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *book = qobject_cast<QVContactsViewController *>(navigation->topViewController());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->contactsType(), 0);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// The private conversation sends to "message" with the partner as "toUserId", its rows read by
// "timeSend", and a picture row offers its items only once the picture has arrived.
TEST_F(ClassChatScreensTest, PrivateConversationSendsToThePartner)
{
    QVClassChatViewController *chat = openChat(QStringLiteral("张伟"), 3001);
    EXPECT_EQ(chat->messageList().size(), 3);
    chat->inputTextView()->setText(QStringLiteral("好的，注意休息"));
    chat->sendButtonPressed();
    QINDRA_PUMP_UNTIL(posts(kClassChatMessageRoute, 0).size() == 1);
    EXPECT_EQ(posts(kClassChatMessageRoute, 0).last().value("toUserId"), "3001");
    QINDRA_PUMP_UNTIL(chat->messageList().size() == 4);

    chat->sendPasteImage(QImage(QSize(50, 40), QImage::Format_RGB32));
    QINDRA_PUMP_UNTIL(chat->messageList().size() == 5);
    HSMessageTableViewCell *row = chat->messageCell(4);
    ASSERT_NE(row, nullptr);
    QINDRA_PUMP_UNTIL(row->isPictureLoaded());
    EXPECT_EQ(menuTitles(row),
              (QStringList{QStringLiteral("复制"), QStringLiteral("保存图片"), QStringLiteral("转发")}));
    runMenuItem(row, QStringLiteral("复制"));
    EXPECT_EQ(Pasteboard::general().image().size(), QSize(50, 40));
    runMenuItem(row, QStringLiteral("保存图片"));
    QINDRA_PUMP_UNTIL(services->photos().savedImages().size() == 1);
    EXPECT_EQ(services->photos().savedImages().first().size(), QSize(50, 40));
    QINDRA_PUMP_UNTIL(!platform::ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().first()->message(), QStringLiteral("保存图片成功"));
}

// Forwarding from the class chat: the row's "转发" presents the address book in forward mode; a
// teacher confirmed there gets the row's text as a private message on "message", not on "chat";
// "取消" in the confirmation closes the book and sends nothing.
struct ClassChatForwardCase
{
    const char *scenario;
    int alertButton; // 1 "确定", 0 "取消"
    bool sent;
};

class ClassChatForwardTest : public ClassChatScreensTest,
                             public ::testing::WithParamInterface<ClassChatForwardCase>
{
};

TEST_P(ClassChatForwardTest, ChosenTeacherGetsThePrivateMessage)
{
    const ClassChatForwardCase &c = GetParam();
    QVClassChatViewController *chat = openChat();
    const int row = lastRowOfType(chat, 0);
    ASSERT_GE(row, 0);
    HSMessageTableViewCell *cell = chat->messageCell(row);
    ASSERT_NE(cell, nullptr);
    const QString text = cell->contentButton()->title(Control::StateNormal);
    ASSERT_FALSE(text.isEmpty());
    const qsizetype chatsBefore = simServer().data().records("classChats").size();
    const qsizetype privateBefore = simServer().data().records("privateMessages").size();

    runMenuItem(cell, QStringLiteral("转发"));
    support::pumpEvents();
    auto *book = qobject_cast<QVContactsViewController *>(navigation->presentedViewController());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->contactsType(), 1);
    QINDRA_PUMP_UNTIL(!book->teacherContacts().isEmpty());
    int teacherRow = -1;
    const QVariantList teachers = book->teacherContacts();
    for (int i = 0; i < teachers.size(); ++i)
        if (teachers.at(i).toMap().value("id").toLongLong() == 2001)
            teacherRow = i;
    ASSERT_GE(teacherRow, 0);
    book->tableViewDidSelectRowAtIndexPath(book->myTableView(), platform::ui::IndexPath(0, teacherRow));
    support::pumpEvents();
    ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().isEmpty());
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(c.alertButton);
    QINDRA_PUMP_UNTIL(navigation->presentedViewController() == nullptr);
    QINDRA_PUMP_UNTIL(chat->sendsInFlight() == 0);

    EXPECT_EQ(posts(kClassChatMessageRoute).size(), c.sent ? 1 : 0);
    EXPECT_EQ(posts(kClassChatListRoute).size(), 0);
    EXPECT_EQ(simServer().data().records("classChats").size(), chatsBefore);
    const QList<QJsonObject> privates = simServer().data().records("privateMessages");
    ASSERT_EQ(privates.size(), privateBefore + (c.sent ? 1 : 0));
    if (c.sent) {
        const QJsonObject &message = privates.last();
        EXPECT_EQ(message.value("description").toString(), text);
        EXPECT_EQ(message.value("type").toInt(), 0);
        EXPECT_EQ(message.value("userId").toInteger(), 2002);
        EXPECT_EQ(message.value("toUserId").toInteger(), 2001);
        EXPECT_EQ(message.value("toUserType").toInteger(), 0);
    }
}

// The message table sits between the navigation bar and the input bar in every input mode, with the
// keyboard and the picture panel too: rows scrolled past the top go out at the bar's edge, never behind
// the bar, and the last rows never behind the input bar. Would catch a table laid out from the screen's
// top (or left where it was when the bar moved).
TEST_F(ClassChatScreensTest, TableSitsBetweenTheNavigationBarAndTheInputBar)
{
    QVClassChatViewController *chat = openChat();
    const auto expectBetweenBars = [chat](const char *mode) {
        const QRectF table = chat->myTableView()->frame();
        EXPECT_EQ(table.top(), chat->naviBar()->frame().bottom()) << mode;
        EXPECT_EQ(table.bottom(), chat->myMenuView()->frame().top()) << mode;
        EXPECT_EQ(chat->myTableView()->parentWidget(), chat->naviBar()->parentWidget()) << mode;
    };
    expectBetweenBars("text");
    chat->recordButtonPressed();
    support::pumpEvents();
    expectBetweenBars("voice");
    chat->recordButtonPressed();
    support::pumpEvents();
    expectBetweenBars("text with the keyboard");
    chat->moreButtonPressed();
    support::pumpEvents();
    expectBetweenBars("picture panel");
}

// While the finger is down the recording overlay is stacked in front of every view of the screen it
// overlaps, also once a clip from a parent has arrived under it and the list has scrolled to it.
// Would catch an overlay put behind the message list or a list raised above it on reloading.
TEST_F(ClassChatScreensTest, RecordingOverlayStaysInFrontOfTheList)
{
    QVClassChatViewController *chat = openChat();
    const auto expectInFront = [chat](const char *moment) {
        platform::ui::ImageView *overlay = chat->audioImageView();
        ASSERT_NE(overlay, nullptr) << moment;
        ASSERT_EQ(overlay->parentWidget(), chat->view()) << moment;
        EXPECT_TRUE(overlay->isVisible()) << moment;
        bool above = false;
        for (QObject *child : chat->view()->children()) {
            auto *sibling = qobject_cast<QWidget *>(child);
            if (sibling == overlay) {
                above = true;
            } else if (above && sibling && sibling->isVisible() &&
                       sibling->geometry().intersects(overlay->geometry())) {
                ADD_FAILURE() << moment << ": " << sibling->metaObject()->className() << " in front";
            }
        }
    };
    holdToTalk(chat, 500, Release::Never);
    expectInFront("on touch-down");
    const int before = int(chat->messageList().size());
    simServer().data().insert("classChats", QJsonObject{{"classesId", 1011},
                                                        {"schoolId", 101},
                                                        {"userId", 3001},
                                                        {"userType", 1},
                                                        {"userName", "张伟"},
                                                        {"type", 2},
                                                        {"description", QString()},
                                                        {"voiceLength", 3},
                                                        {"time", 1773540100000.0},
                                                        {"file", "AAAA"}});
    advance(3000);
    QINDRA_PUMP_UNTIL(chat->messageList().size() == before + 1);
    support::pumpEvents();
    expectInFront("after a clip arrived");
    chat->speakButton()->sendActions(Control::TouchUpOutside);
}

INSTANTIATE_TEST_SUITE_P(Forward, ClassChatForwardTest,
                         ::testing::Values(ClassChatForwardCase{"confirmed", 1, true},
                                           ClassChatForwardCase{"cancelled", 0, false}),
                         [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
