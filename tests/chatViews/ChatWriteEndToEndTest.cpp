// Writing in the chat and opening what arrives, in a window against the in-process server: the parent
// 13800000002 signed in with the local IM client, the teacher 2002 a second local client on the same
// service driven by the test. A fed tone stands in for the microphone, a recording sink for the
// loudspeaker, the manual clock for time.
#include <cmath>
#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatViewCell.h"
#include "chatViews/LocationViewController.h"
#include "chatViews/MessageReadManager.h"
#include "chatViews/QVChatBarMoreView.h"
#include "chatViews/QVFaceView.h"
#include "chatViews/QVMessageToolBar.h"
#include "chatViews/QVRecordView.h"
#include "chatViews/UIResponder_Router.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FedAudioInput.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieFileLoader.h"
#include "platform/services/ConfiguredLocationService.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/ComposerDoubles.h"
#include "support/LogCapture.h"
#include "support/ManualMovies.h"
#include "support/Pump.h"
#include "support/RecordedVoice.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRMyMainNavigationController.h"

static void chatWriteInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ui::IndexPath;
namespace Events = IMChatRouterEvents;

const QString kWriteTeacher = QStringLiteral("2002");

struct WriteTeacherEar : platform::ImChatListener
{
    QList<ImMessage> received;
    QStringList receipts;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didReceiveHasReadResponse(const platform::ImReadReceipt &receipt) override
    {
        receipts << receipt.chatId;
    }
};

class ChatWriteTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        chatWriteInitResources();
        QVAppWiring::install();
        QVScreenRegistryFiller::registerPageScreens();
        IMCDDeviceManager::resetSharedInstance();
        platform::media::AudioSession::instance().reset();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        audio = std::make_unique<support::FedAudio>();
        // A voice that grows louder: the level picture changes while the button is held.
        platform::media::AudioRecorder::setInputFactory([] {
            return std::make_unique<platform::media::FedAudioInput>([](qint64 frame, int rate, int) {
                const double amplitude = qMin(1.0, 0.05 + double(frame) / (3.0 * rate));
                return qint16(32000 * amplitude * std::sin(2 * M_PI * 440 * double(frame) / rate));
            });
        });
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        m_doubles = std::make_unique<support::ServiceDoubles>();
        ASSERT_NO_FATAL_FAILURE(actAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA));
        ASSERT_NO_FATAL_FAILURE(signIn(im(), QString::number(kParent)));
        m_teacher = std::make_unique<platform::LocalImClient>(im().service());
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, kWriteTeacher));
        m_teacher->addChatListener(&teacherEar);
    }

    void TearDown() override
    {
        IMCDDeviceManager::resetSharedInstance();
        m_teacher->removeChatListener(&teacherEar);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_teacher.reset();
        m_doubles.reset();
        audio.reset();
        platform::media::AudioRecorder::setInputFactory(nullptr);
        platform::UrlOpener::setHandler(nullptr);
        platform::LocationService::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        platform::media::AudioSession::instance().reset();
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

    ChatViewController *openChat(const QString &chatter = kWriteTeacher, int type = 0)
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

    // A message of the teacher to the parent with one body and the teacher's extension.
    ImMessage teacherSends(const ImMessageBody &body)
    {
        ImMessage message = ImMessage::textMessage(kWriteTeacher, QString::number(kParent), QString());
        message.bodies = {body};
        message.to = QString::number(kParent);
        message.ext = {{QStringLiteral("name"), QStringLiteral("陈志强")},
                       {QStringLiteral("id"), kWriteTeacher},
                       {QStringLiteral("type"), 0},
                       {QStringLiteral("updateTime"), QStringLiteral("1700000000000")}};
        return teacher().asyncSendMessage(message, nullptr, nullptr);
    }
    ImMessage teacherSendsText(const QString &text) { return teacherSends(ImMessageBody::textBody(text)); }

    QString file(const QString &name) const { return homePath() + QLatin1Char('/') + name; }

    // A 2-second AMR voice recorded by the device manager.
    QString recordedVoice()
    {
        const QString path = support::recordedVoice([this](qint64 milliseconds) { advance(milliseconds); });
        const QString kept = file(QStringLiteral("teacher.amr"));
        QFile::rename(path, kept);
        return kept;
    }

    QString pictureFile()
    {
        const QString path = file(QStringLiteral("photo.jpg"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(32, 194, 219));
        picture.save(path, "JPG");
        return path;
    }

    // A short camera movie made here: twelve motion-JPEG pictures in a QuickTime file.
    QString cameraMovie(const QString &name)
    {
        QList<QByteArray> frames;
        for (int i = 0; i < 12; ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 30, 200, 220));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPEG", 80);
            frames << jpeg;
        }
        platform::media::MovieFile *movies = platform::media::MovieFileLoader::shared().movieFile();
        EXPECT_NE(movies, nullptr);
        const QString path = file(name);
        QString error;
        EXPECT_TRUE(movies && movies->writeMotionJpeg(frames, QSize(64, 48), 12, path, &error))
            << error.toStdString();
        return path;
    }

    int rowOf(ChatViewController *screen, const QString &messageId) const
    {
        const QList<ChatRow> &rows = screen->dataSource();
        for (int i = 0; i < rows.size(); ++i)
            if (!rows[i].isTime() && rows[i].model->messageId() == messageId)
                return i;
        return -1;
    }
    const MessageModel &modelOf(ChatViewController *screen, const QString &messageId) const
    {
        return *screen->dataSource()[rowOf(screen, messageId)].model;
    }
    IMChatViewCell *showRow(ChatViewController *screen, int row)
    {
        screen->tableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Middle, false);
        screen->tableView()->layoutIfNeeded();
        return qobject_cast<IMChatViewCell *>(screen->tableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    void tapWidget(QWidget *widget)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(widget->mapTo(window.get(), widget->rect().center()));
        support::pumpEvents();
    }
    // A tap on the bubble of a message's row.
    void tapBubble(ChatViewController *screen, const QString &messageId)
    {
        IMChatViewCell *cell = showRow(screen, rowOf(screen, messageId));
        ASSERT_NE(cell, nullptr);
        tapWidget(cell->bubbleView());
    }
    // The texts of the hints and indicators showing anywhere in the window.
    QStringList hints() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : window->findChildren<platform::ui::ProgressHUD *>())
            if (hud->isVisible())
                texts << hud->text();
        return texts;
    }
    platform::ui::ViewController *topScreen() const
    {
        platform::ui::ViewController *top = m_root;
        while (top->presentedViewController())
            top = top->presentedViewController();
        if (auto *navigation = qobject_cast<platform::ui::NavigationController *>(top))
            return navigation->topViewController();
        return top;
    }
    static QString text(const char *key) { return QVLocalizedStrings::text(QLatin1String(key)); }

    std::unique_ptr<platform::ui::Window> window;
    std::unique_ptr<support::FedAudio> audio;
    WriteTeacherEar teacherEar;
    QList<QUrl> opened;

protected:
    std::unique_ptr<support::ServiceDoubles> m_doubles;
    std::unique_ptr<platform::LocalImClient> m_teacher;
    ZRMyMainNavigationController *m_root = nullptr;
};

// ----- typing

// The parent types "你好" and two emoji from the board and presses return: the teacher gets the text
// with the emoji as their codes; an empty return sends nothing. A long text grows the toolbar to its
// cap and the table ends at the toolbar's top. A draft survives voice mode.
TEST_F(ChatWriteTest, TypedTextWithBoardEmojiReachesTheTeacher)
{
    ChatViewController *screen = openChat();
    QVMessageToolBar *bar = screen->chatToolBar();
    ASSERT_NE(bar, nullptr);
    QTextEdit *edit = bar->inputTextView()->textEdit();
    QTest::keyClick(edit, Qt::Key_Return);
    support::pumpEvents();
    EXPECT_TRUE(screen->messages().isEmpty());

    QInputMethodEvent typed(QString(), {});
    typed.setCommitString(QStringLiteral("你好"));
    QCoreApplication::sendEvent(edit, &typed);
    bar->buttonAction(bar->faceButton());
    const QStringList faces = bar->faceView()->facialView()->faces();
    ASSERT_GE(faces.size(), 2);
    bar->selectedFacialView(faces.at(0), false);
    bar->selectedFacialView(faces.at(1), false);
    bar->buttonAction(bar->faceButton());
    QTest::keyClick(edit, Qt::Key_Return);
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    const QString codes = ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(QStringLiteral("你好") +
                                                                                   faces.at(0) + faces.at(1));
    EXPECT_EQ(teacherEar.received.first().bodies.first().text, codes);
    EXPECT_TRUE(codes.startsWith(QStringLiteral("你好[")));
    EXPECT_EQ(teacherEar.received.first().ext.value(QStringLiteral("id")).toString(),
              QString::number(kParent));

    bar->setText(QStringLiteral("很长的一段话，").repeated(60));
    EXPECT_EQ(bar->inputTextView()->height(), 200);
    EXPECT_EQ(screen->tableView()->frame().bottom(), bar->frame().top());
    EXPECT_EQ(screen->tableView()->frame().top(), 64);

    bar->setText(QStringLiteral("明天的作业"));
    bar->buttonAction(bar->styleChangeButton());
    EXPECT_TRUE(bar->inputTextView()->isHidden());
    bar->buttonAction(bar->styleChangeButton());
    EXPECT_EQ(bar->inputTextView()->text(), QStringLiteral("明天的作业"));
    EXPECT_EQ(screen->tableView()->frame().bottom(), bar->frame().top());
}

// ----- the more panel

// The album sends the chosen picture: while the picker is up "isShowPicker" is set and the screen
// holds its acknowledgements back; the teacher gets the picture.
TEST_F(ChatWriteTest, AlbumPictureIsSentWhileAcknowledgementsWait)
{
    ChatViewController *screen = openChat();
    const QString picture = pictureFile();
    bool sawPicker = false;
    bool invisible = false;
    screen->imagePicker()->setChooser([&](bool) {
        sawPicker = platform::UserDefaults::standardUserDefaults().boolForKey(
            QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
        invisible = screen->isInvisible();
        return QStringList{picture};
    });
    auto *more = qobject_cast<QVChatBarMoreView *>(screen->chatToolBar()->moreView());
    ASSERT_NE(more, nullptr);
    tapWidget(screen->chatToolBar()->moreButton());
    tapWidget(more->photoButton());
    EXPECT_TRUE(sawPicker);
    EXPECT_TRUE(invisible);
    EXPECT_FALSE(screen->isInvisible());
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(
        QLatin1String(QVDefaultsKeys::kIsShowPickerKey)));
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    EXPECT_EQ(teacherEar.received.first().firstBodyType(), int(ImMessageBody::Image));
    EXPECT_EQ(teacherEar.received.first().bodies.first().width, 400);
}

// The more panel's location screen: the place it finds goes out to the teacher once, as a location
// message with its coordinates, its name and the parent's extension; the parent's chat holds it and
// is on top again.
TEST_F(ChatWriteTest, ChosenPlaceReachesTheTeacherAsALocation)
{
    const platform::LocationService::Place place{{30.274085, 120.15507}, QStringLiteral("青川市教育局")};
    platform::LocationService::setInstance(std::make_unique<platform::ConfiguredLocationService>(place));
    ChatViewController *screen = openChat();
    auto *more = qobject_cast<QVChatBarMoreView *>(screen->chatToolBar()->moreView());
    ASSERT_NE(more, nullptr);
    more->locationAction();
    support::pumpEvents();
    QPointer<LocationViewController> picker = qobject_cast<LocationViewController *>(topScreen());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->isSendLocation());
    QINDRA_PUMP_UNTIL(picker->sendButton()->isEnabled());
    tapWidget(picker->sendButton());
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    const ImMessage got = teacherEar.received.first();
    ASSERT_EQ(got.firstBodyType(), int(ImMessageBody::Location));
    EXPECT_DOUBLE_EQ(got.bodies.first().latitude, place.coordinate.latitude);
    EXPECT_DOUBLE_EQ(got.bodies.first().longitude, place.coordinate.longitude);
    EXPECT_EQ(got.bodies.first().address, place.name);
    EXPECT_EQ(got.ext.value(QStringLiteral("id")).toString(), QString::number(kParent));
    QINDRA_PUMP_UNTIL(topScreen() == screen);
    ASSERT_EQ(screen->messages().size(), 1);
    EXPECT_EQ(screen->messages().first().messageId, got.messageId);
    support::pumpEvents();
    EXPECT_EQ(teacherEar.received.size(), 1);
}

// A group chat's panel offers no calls; a single chat's voice call asks for a call to its chatter.
TEST_F(ChatWriteTest, CallsOnlyFromASingleChat)
{
    ChatViewController *group = openChat(QStringLiteral("room1011"), 1);
    auto *groupPanel = qobject_cast<QVChatBarMoreView *>(group->chatToolBar()->moreView());
    ASSERT_NE(groupPanel, nullptr);
    EXPECT_EQ(groupPanel->audioCallButton(), nullptr);
    EXPECT_EQ(groupPanel->videoCallButton(), nullptr);

    ChatViewController *single = openChat();
    auto *panel = qobject_cast<QVChatBarMoreView *>(single->chatToolBar()->moreView());
    ASSERT_NE(panel, nullptr);
    QList<QVariant> calls;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(QVNotificationNames::kCallOutWithChatterNotification),
        [&](const platform::Notification &n) { calls << n.object; });
    tapWidget(single->chatToolBar()->moreButton());
    tapWidget(panel->audioCallButton());
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(calls.size(), 1);
    const QVariantMap call = calls.first().toMap();
    EXPECT_EQ(call.value(QStringLiteral("chatter")).toString(), kWriteTeacher);
    EXPECT_EQ(call.value(QStringLiteral("type")).toInt(), 0);
}

// A camera movie handed to the picker's answer goes out as an MPEG-4 video once exported off the main
// thread, and the picked movie is removed; a movie that cannot be exported stays, is reported on the
// screen (not on the console, unless "qindra.chat.media" is asked for) and nothing is sent. The camera
// button says this machine has none.
TEST_F(ChatWriteTest, PickedMovieGoesOutAsMp4OrNotAtAll)
{
    ChatViewController *screen = openChat();
    const QString movie = cameraMovie(QStringLiteral("clip.mov"));
    screen->imagePickerDidFinishPickingMediaWithInfo(
        {{QStringLiteral("mediaType"), QStringLiteral("public.movie")},
         {QStringLiteral("mediaURL"), QUrl::fromLocalFile(movie)}});
    EXPECT_TRUE(screen->messages().isEmpty());
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    EXPECT_EQ(teacherEar.received.first().firstBodyType(), int(ImMessageBody::Video));
    EXPECT_EQ(teacherEar.received.first().bodies.first().displayName, QStringLiteral("video.mp4"));
    EXPECT_FALSE(QFileInfo::exists(movie));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("clip.mp4"))));

    support::LogCapture console;
    const QString broken = file(QStringLiteral("broken.mov"));
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no movie here");
    bad.close();
    screen->imagePickerDidFinishPickingMediaWithInfo(
        {{QStringLiteral("mediaType"), QStringLiteral("public.movie")},
         {QStringLiteral("mediaURL"), QUrl::fromLocalFile(broken)}});
    QINDRA_PUMP_UNTIL(hints().contains(text("message.videoExportFail")));
    EXPECT_FALSE(console.text().contains(QStringLiteral("export"))) << console.text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(broken));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("broken.mp4"))));
    EXPECT_EQ(screen->messages().size(), 1);

    auto *panel = qobject_cast<QVChatBarMoreView *>(screen->chatToolBar()->moreView());
    tapWidget(screen->chatToolBar()->moreButton());
    tapWidget(panel->takePicButton());
    EXPECT_TRUE(hints().contains(text("message.cameraUnavailable")));
}

// ----- recording

// Holding the record button for 3 s shows changing level pictures, dragging out shows the cancel hint,
// releasing inside sends a 3-second AMR voice; a 0.6-second hold shows the too-short hint, keeps the
// button disabled for 1.0 s and leaves no file.
TEST_F(ChatWriteTest, HeldRecordButtonSendsAVoiceMessage)
{
    ChatViewController *screen = openChat();
    QVMessageToolBar *bar = screen->chatToolBar();
    bar->buttonAction(bar->styleChangeButton());
    platform::ui::Button *record = bar->recordButton();
    const QPoint inside = record->mapTo(window.get(), record->rect().center());
    testing_ui::Finger finger(window.get());
    finger.press(inside);
    support::pumpEvents();
    QVRecordView *overlay = bar->recordView();
    EXPECT_EQ(overlay->superview(), screen->view());
    QStringList pictures;
    for (int i = 0; i < 30; ++i) {
        advance(100);
        if (!pictures.contains(overlay->voiceImageName()))
            pictures << overlay->voiceImageName();
    }
    EXPECT_GE(pictures.size(), 5) << pictures.join(u' ').toStdString();
    finger.moveTo(inside - QPoint(0, 300));
    EXPECT_EQ(overlay->textLabel()->text(), text(QVRecordView::kLoosenCancelKey));
    finger.moveTo(inside);
    finger.release();
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    const ImMessageBody voice = teacherEar.received.first().bodies.first();
    EXPECT_EQ(voice.type, int(ImMessageBody::Voice));
    EXPECT_EQ(voice.duration, 3);
    EXPECT_EQ(voice.displayName, QStringLiteral("audio"));
    EXPECT_EQ(overlay->superview(), nullptr);

    const QStringList before = QDir(IMCDDeviceManager::chatBufferPath()).entryList(QDir::Files);
    finger.press(inside);
    advance(600);
    finger.release();
    support::pumpEvents();
    EXPECT_TRUE(hints().contains(text("media.timeShort")));
    EXPECT_FALSE(record->isEnabled());
    EXPECT_EQ(QDir(IMCDDeviceManager::chatBufferPath()).entryList(QDir::Files), before);
    advance(900);
    EXPECT_FALSE(record->isEnabled());
    advance(150);
    EXPECT_TRUE(record->isEnabled());
    EXPECT_EQ(teacherEar.received.size(), 1);
}

struct RecordStartCase
{
    const char *scenario;
    bool microphone;  // false: the machine has none
    bool inputStarts; // false: the audio input refuses to start
};
using scenario_cases::PrintTo;

class RecordStartFailureTest : public ChatWriteTest, public ::testing::WithParamInterface<RecordStartCase>
{
};

// Holding the record button where no recording can start (no microphone on the machine, or an input
// that does not open) says "录音启动失败" at once instead of holding in silence, and the button goes back
// at once instead of reading "松开 发送" under the finger over nothing; releasing sends nothing and says
// nothing more. Would catch the failure left to the console, or the button left held.
TEST_P(RecordStartFailureTest, HoldingSaysTheRecordingCannotStart)
{
    if (!GetParam().microphone)
        platform::PrivacyAuthorization::setInstance(support::Microphone::none());
    if (!GetParam().inputStarts)
        platform::media::AudioRecorder::setInputFactory([] { return nullptr; });
    ChatViewController *screen = openChat();
    QVMessageToolBar *bar = screen->chatToolBar();
    bar->buttonAction(bar->styleChangeButton());
    platform::ui::Button *record = bar->recordButton();
    const QPoint inside = record->mapTo(window.get(), record->rect().center());
    testing_ui::Finger finger(window.get());
    finger.press(inside);
    support::pumpEvents();
    EXPECT_EQ(hints(), QStringList{text("message.startRecordFail")});
    EXPECT_FALSE(record->isHighlighted());
    EXPECT_EQ(record->currentTitle(), text("message.toolBar.record.touch"));
    advance(3000);
    finger.release();
    support::pumpEvents();
    EXPECT_FALSE(hints().contains(text("media.timeShort")));
    EXPECT_TRUE(record->isEnabled());
    support::pumpEvents();
    EXPECT_TRUE(teacherEar.received.isEmpty());
    EXPECT_TRUE(QDir(IMCDDeviceManager::chatBufferPath()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Machines, RecordStartFailureTest,
                         ::testing::Values(RecordStartCase{"noMicrophone", false, true},
                                           RecordStartCase{"inputDoesNotStart", true, false}));

// ----- what arrives

// A call whose state changes without a reason (one ringing in, say) stops the voice playing, and its
// row stops showing it; a change with a reason leaves the voice playing. Would catch a chat that talks
// over a call, or one stopped by every call event.
TEST_F(ChatWriteTest, ACallChangeWithoutAReasonStopsTheVoice)
{
    ImMessageBody voice;
    voice.type = ImMessageBody::Voice;
    voice.localPath = recordedVoice();
    voice.duration = 2;
    voice.displayName = QStringLiteral("audio");
    ChatViewController *screen = openChat();
    const ImMessage sent = teacherSends(voice);
    QINDRA_PUMP_UNTIL(rowOf(screen, sent.messageId) >= 0);
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    tapBubble(screen, sent.messageId);
    QINDRA_PUMP_UNTIL(devices.isPlaying());

    platform::ImCallSession call;
    call.sessionId = QStringLiteral("call-1");
    call.sessionChatter = kWriteTeacher;
    call.status = platform::ImCallSession::Disconnected;
    im().simulateCallSessionStatus(call, platform::ImCallSession::Hangup);
    support::pumpEvents();
    EXPECT_TRUE(devices.isPlaying());
    EXPECT_TRUE(screen->isPlayingAudio());

    call.status = platform::ImCallSession::IncomingWaiting;
    im().simulateCallSessionStatus(call, platform::ImCallSession::NoReason);
    support::pumpEvents();
    EXPECT_FALSE(devices.isPlaying());
    EXPECT_FALSE(screen->isPlayingAudio());
    EXPECT_FALSE(modelOf(screen, sent.messageId).isPlaying);
    EXPECT_FALSE(devices.isProximitySensorEnabled());
}

// The teacher's voice plays on a tap once fetched, a second tap stops it, and its unplayed mark is
// gone for good: it stays gone when the chat opens again on a restarted client.
TEST_F(ChatWriteTest, ReceivedVoicePlaysAndLosesItsMarkForGood)
{
    ImMessageBody voice;
    voice.type = ImMessageBody::Voice;
    voice.localPath = recordedVoice();
    voice.duration = 2;
    voice.displayName = QStringLiteral("audio");
    ChatViewController *screen = openChat();
    const ImMessage sent = teacherSends(voice);
    QINDRA_PUMP_UNTIL(rowOf(screen, sent.messageId) >= 0);
    EXPECT_FALSE(modelOf(screen, sent.messageId).isPlayed);
    EXPECT_EQ(modelOf(screen, sent.messageId).message.bodies.first().attachmentDownloadStatus,
              int(ImMessageBody::NotStarted));

    tapBubble(screen, sent.messageId);
    QINDRA_PUMP_UNTIL(IMCDDeviceManager::sharedInstance().isPlaying());
    EXPECT_TRUE(screen->isPlayingAudio());
    EXPECT_TRUE(modelOf(screen, sent.messageId).isPlaying);
    EXPECT_TRUE(modelOf(screen, sent.messageId).isPlayed);
    EXPECT_TRUE(teacherEar.receipts.contains(sent.messageId) ||
                support::pumpUntil([&] { return teacherEar.receipts.contains(sent.messageId); }));

    tapBubble(screen, sent.messageId);
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isPlaying());
    EXPECT_FALSE(screen->isPlayingAudio());
    EXPECT_FALSE(modelOf(screen, sent.messageId).isPlaying);

    // Played to its end the second time.
    tapBubble(screen, sent.messageId);
    EXPECT_TRUE(IMCDDeviceManager::sharedInstance().isPlaying());
    for (int i = 0; i < 40 && screen->isPlayingAudio(); ++i)
        advance(100);
    EXPECT_FALSE(screen->isPlayingAudio());
    EXPECT_FALSE(modelOf(screen, sent.messageId).isPlaying);

    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_teacher->removeChatListener(&teacherEar);
    m_teacher.reset();
    platform::LocalImClient &again = m_doubles->restartIm();
    ASSERT_NO_FATAL_FAILURE(signIn(again, QString::number(kParent)));
    m_teacher = std::make_unique<platform::LocalImClient>(again.service());
    ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, kWriteTeacher));
    m_teacher->addChatListener(&teacherEar);
    ChatViewController *reopened = openChat();
    QINDRA_PUMP_UNTIL(rowOf(reopened, sent.messageId) >= 0);
    EXPECT_TRUE(modelOf(reopened, sent.messageId).isPlayed);
}

// The teacher's voice on a machine without an audio output: the tap says "播放失败" and the row does not
// stay marked as playing. Would catch the failure left unsaid.
TEST_F(ChatWriteTest, VoiceWithoutAnOutputSaysThePlayFailed)
{
    platform::media::AudioPlayer::setOutputFactory(
        [] { return std::make_unique<support::DeviceLessOutput>(); });
    ImMessageBody voice;
    voice.type = ImMessageBody::Voice;
    voice.localPath = recordedVoice();
    voice.duration = 2;
    voice.displayName = QStringLiteral("audio");
    ChatViewController *screen = openChat();
    const ImMessage sent = teacherSends(voice);
    QINDRA_PUMP_UNTIL(rowOf(screen, sent.messageId) >= 0);
    tapBubble(screen, sent.messageId);
    QINDRA_PUMP_UNTIL(hints().contains(text("error.palyFail")));
    EXPECT_FALSE(screen->isPlayingAudio());
    EXPECT_FALSE(modelOf(screen, sent.messageId).isPlaying);
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isPlaying());
}

// The teacher's picture opens in the photo browser once fetched, and is acknowledged then; the video
// plays in the movie player; a head opens the teacher's page.
TEST_F(ChatWriteTest, PictureOpensVideoPlaysHeadOpensThePage)
{
    support::ManualMovies movies;
    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    picture.localPath = pictureFile();
    picture.thumbnailLocalPath = picture.localPath;
    picture.width = 400;
    picture.height = 300;
    ImMessageBody video;
    video.type = ImMessageBody::Video;
    video.localPath = cameraMovie(QStringLiteral("teacher.mov"));
    video.thumbnailLocalPath = picture.localPath;
    video.width = 64;
    video.height = 48;
    ChatViewController *screen = openChat();
    const ImMessage pictureMessage = teacherSends(picture);
    const ImMessage videoMessage = teacherSends(video);
    QINDRA_PUMP_UNTIL(rowOf(screen, videoMessage.messageId) >= 0);
    const auto tapPicture = [&] {
        UIResponder_Router::routerEventWithName(
            showRow(screen, rowOf(screen, pictureMessage.messageId)),
            QLatin1String(Events::kRouterEventImageBubbleTapEventName),
            {{QLatin1String(Events::kMessageKey),
              QVariant::fromValue(modelOf(screen, pictureMessage.messageId))}});
    };
    // Without its thumbnail the picture does not open: the first tap fetches the thumbnail.
    tapPicture();
    QINDRA_PUMP_UNTIL(modelOf(screen, pictureMessage.messageId).messageBody.thumbnailDownloadStatus ==
                      int(ImMessageBody::Downloaded));
    EXPECT_EQ(MessageReadManager::defaultManager().photoBrowser(), nullptr);
    EXPECT_FALSE(teacherEar.receipts.contains(pictureMessage.messageId));

    // The next fetches the picture and shows it.
    tapPicture();
    QINDRA_PUMP_UNTIL(MessageReadManager::defaultManager().photoBrowser() != nullptr);
    EXPECT_EQ(MessageReadManager::defaultManager().photoBrowser()->count(), 1);
    QINDRA_PUMP_UNTIL(teacherEar.receipts.contains(pictureMessage.messageId));
    m_root->dismissViewControllerAnimated(false);
    support::pumpEvents();

    UIResponder_Router::routerEventWithName(
        showRow(screen, rowOf(screen, videoMessage.messageId)),
        QLatin1String(Events::kRouterEventChatCellVideoTapEventName),
        {{QLatin1String(Events::kMessageKey), QVariant::fromValue(modelOf(screen, videoMessage.messageId))}});
    QINDRA_PUMP_UNTIL(movies.last() != nullptr);
    support::pumpEvents();
    auto *player = qobject_cast<platform::ui::MoviePlayerViewController *>(topScreen());
    ASSERT_NE(player, nullptr) << "the video plays in the movie player, over the chat";
    EXPECT_TRUE(player->contentUrl().isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(player->contentUrl().toLocalFile()));
    EXPECT_EQ(movies.last()->source(), player->contentUrl());
    EXPECT_EQ(movies.last()->playCount(), 1);
    EXPECT_TRUE(opened.isEmpty()) << "the video went to the system's viewer";
    player->done();
    support::pumpEvents();
    EXPECT_EQ(topScreen(), screen);

    IMChatViewCell *cell = showRow(screen, rowOf(screen, pictureMessage.messageId));
    UIResponder_Router::routerEventWithName(
        cell, QLatin1String(Events::kRouterEventChatHeadImageTapEventName),
        {{QLatin1String(Events::kMessageKey), QVariant::fromValue(cell->messageModel())}});
    support::pumpEvents();
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVUserWeiboViewController");
}

// A failed message of the parent goes again from its retry button and reaches the teacher.
TEST_F(ChatWriteTest, FailedMessageIsSentAgainFromItsRetryButton)
{
    ChatViewController *screen = openChat();
    im().failNextSend(platform::ImError{platform::ImError::ServerNotReachable, QStringLiteral("offline")});
    screen->didSendText(QStringLiteral("再试一次"));
    QINDRA_PUMP_UNTIL(!screen->messages().isEmpty() &&
                      screen->messages().last().deliveryState == ImMessage::Failure);
    const QString id = screen->messages().last().messageId;
    EXPECT_TRUE(teacherEar.received.isEmpty());
    IMChatViewCell *cell = showRow(screen, rowOf(screen, id));
    ASSERT_NE(cell, nullptr);
    UIResponder_Router::routerEventWithName(
        cell, QLatin1String(Events::kResendButtonTapEventName),
        {{QLatin1String(Events::kShouldResendCell), QVariant::fromValue(cell)}});
    QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
    EXPECT_EQ(teacherEar.received.first().bodies.first().text, QStringLiteral("再试一次"));
    // A delivered message has no retry: a second tap sends nothing more.
    QINDRA_PUMP_UNTIL(modelOf(screen, id).status() == ImMessage::Delivered);
    cell = showRow(screen, rowOf(screen, id));
    UIResponder_Router::routerEventWithName(
        cell, QLatin1String(Events::kResendButtonTapEventName),
        {{QLatin1String(Events::kShouldResendCell), QVariant::fromValue(cell)}});
    support::pumpEvents();
    EXPECT_EQ(teacherEar.received.size(), 1);
}

// ----- router events by name

struct ChatRouterCase
{
    const char *name;
    const char *event;
    QVariantMap userInfo;
    QList<QUrl> opened;    // what leaves the app
    QString sentText;      // what the teacher receives, if anything
    const char *topScreen; // the screen on top afterwards
};

class ChatRouterTest : public ChatWriteTest, public ::testing::WithParamInterface<ChatRouterCase>
{
};

// Each event name reaches its action, and only its own: web links open outside the app, other schemes
// in someone's text never do, a menu entry goes out as a text, a location opens the location screen, an
// unknown name does nothing.
TEST_P(ChatRouterTest, EventReachesItsAction)
{
    const ChatRouterCase &c = GetParam();
    ChatViewController *screen = openChat();
    const char *before = topScreen()->metaObject()->className();
    MessageModel location;
    location.type = ImMessageBody::Location;
    location.latitude = 30.5;
    location.longitude = 104.1;
    QVariantMap info = c.userInfo;
    if (!info.contains(QLatin1String(Events::kMessageKey)))
        info.insert(QLatin1String(Events::kMessageKey), QVariant::fromValue(location));
    EXPECT_TRUE(screen->routerEventWithName(QLatin1String(c.event), info));
    support::pumpEvents();
    EXPECT_EQ(opened, c.opened);
    if (c.sentText.isEmpty()) {
        EXPECT_TRUE(teacherEar.received.isEmpty());
    } else {
        QINDRA_PUMP_UNTIL(teacherEar.received.size() == 1);
        EXPECT_EQ(teacherEar.received.first().bodies.first().text, c.sentText);
    }
    EXPECT_STREQ(topScreen()->metaObject()->className(), c.topScreen ? c.topScreen : before);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChatRouterTest,
    ::testing::Values(
        ChatRouterCase{"https_link",
                       Events::kRouterEventTextURLTapEventName,
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("https://qindra.cn/n/1"))}},
                       {QUrl(QStringLiteral("https://qindra.cn/n/1"))},
                       QString(),
                       nullptr},
        ChatRouterCase{"http_link",
                       Events::kRouterEventTextURLTapEventName,
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("http://qindra.cn/n/2"))}},
                       {QUrl(QStringLiteral("http://qindra.cn/n/2"))},
                       QString(),
                       nullptr},
        ChatRouterCase{"tel_link",
                       Events::kRouterEventTextURLTapEventName,
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("tel:13800000002"))}},
                       {},
                       QString(),
                       nullptr},
        ChatRouterCase{"sms_link",
                       Events::kRouterEventTextURLTapEventName,
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("sms:10086"))}},
                       {},
                       QString(),
                       nullptr},
        ChatRouterCase{"app_link",
                       Events::kRouterEventTextURLTapEventName,
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("weixin://dl/chat"))}},
                       {},
                       QString(),
                       nullptr},
        ChatRouterCase{"no_link", Events::kRouterEventTextURLTapEventName, {}, {}, QString(), nullptr},
        ChatRouterCase{"menu_entry",
                       Events::kRouterEventMenuTapEventName,
                       {{QStringLiteral("text"), QStringLiteral("收到")}},
                       {},
                       QStringLiteral("收到"),
                       nullptr},
        ChatRouterCase{"location",
                       Events::kRouterEventLocationBubbleTapEventName,
                       {},
                       {},
                       QString(),
                       "LocationViewController"},
        ChatRouterCase{"unknown",
                       "kRouterEventSomethingElse",
                       {{QLatin1String(Events::kUrlKey), QUrl(QStringLiteral("https://qindra.cn"))}},
                       {},
                       QString(),
                       nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
