#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SchoolScreenFixture.h"
#include "core/QVsystemAuthTool.h"
#include "core/school/QVAddNoticeForm.h"
#include "platform/media/AudioContent.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVRecordTool.h"
#include "support/ComposerDoubles.h"
#include "support/RecordingAppInterface.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using scenario_cases::PrintTo;

const QString kNoticePath = QStringLiteral("brell_spring/rest/notice2");
const QString kBroadcastPath = QStringLiteral("brell_spring/rest/broadcast");

// The composer pushed over a plain screen in a phone window, signed in as the seed's administrator
// of school 101 (or another account), with the microphone allowed and the fed tone recorded.
class ComposerTest : public school_test::SchoolScreenFixture
{
protected:
    void SetUp() override
    {
        SchoolScreenFixture::SetUp();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        audio = std::make_unique<support::FedAudio>();
    }
    void TearDown() override
    {
        SchoolScreenFixture::TearDown();
        audio.reset();
        platform::PrivacyAuthorization::setInstance(nullptr);
    }

    void open(int addType, const QString &account = sim::demo::kTeacherAccount,
              const QSizeF &screen = QSizeF(375, 667))
    {
        ASSERT_NO_FATAL_FAILURE(actAs(account, 0, sim::demo::kSchoolA));
        show(new ZRMyViewController(), screen);
        composer = new QVAddNoticeViewController();
        composer->setAddType(addType);
        composer->setDidSuccessPost([this] { ++successes; });
        // Openers that create the composer by class name hear of a post through the refresh block.
        composer->setNeedRefresh([this] { ++refreshes; });
        navigation->pushViewController(composer, false);
        support::pumpEvents();
    }
    void fill(const QString &title, const QString &text, int pictures = 0)
    {
        composer->titleTextField()->setText(title);
        composer->contentTextView()->setText(text);
        auto images = std::make_shared<QList<QImage>>(support::samplePictures(pictures));
        composer->imagesScrollView()->setImages(images);
    }
    // Holds the record button for `msecs` and waits until the recorder has reported.
    void holdRecordButton(qint64 msecs)
    {
        composer->recordButton()->sendActions(Control::TouchDown);
        ASSERT_NE(composer->recordTool(), nullptr);
        advance(msecs);
        composer->recordButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        support::pumpEvents();
    }
    void pressPost() { composer->postButton()->sendActions(Control::TouchUpInside); }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    int posts(const QString &path) { return requestCount(QStringLiteral("POST"), path); }
    sim::SimLogEntry lastPost(const QString &path)
    {
        return sim().requests(QStringLiteral("POST"), path).last();
    }
    static QList<const sim::SimPart *> partsNamed(const sim::SimLogEntry &entry, const QString &name)
    {
        QList<const sim::SimPart *> found;
        for (const sim::SimPart &part : entry.parts)
            if (part.name == name)
                found << &part;
        return found;
    }

    std::unique_ptr<support::FedAudio> audio;
    QVAddNoticeViewController *composer = nullptr; // owned by the navigation
    int successes = 0;
    int refreshes = 0;
};

struct TipCase
{
    const char *name;
    QSizeF screen;
    int addType;
};

void PrintTo(const TipCase &c, std::ostream *os)
{
    *os << c.name;
}

class ComposerTipTest : public ComposerTest, public ::testing::WithParamInterface<TipCase>
{
};

// While the record button is held, the recording tip stands in the middle of the window and lies over
// none of the composer's buttons: neither the one the finger holds (its "松开 结束" ran into the tip's
// "开始录音 松开结束") nor the toggles, at both phone sizes and for both kinds of post.
TEST_P(ComposerTipTest, TipCoversNoButton)
{
    const TipCase &c = GetParam();
    open(c.addType, sim::demo::kTeacherAccount, c.screen);
    composer->recordButton()->sendActions(Control::TouchDown);
    support::pumpEvents();
    ASSERT_NE(composer->recordTool(), nullptr);
    platform::ui::View *tip = composer->recordTool()->tipShowView();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->frame().center(), QPointF(c.screen.width() / 2, c.screen.height() / 2));
    const auto inWindow = [this](const QWidget *widget) {
        return QRectF(widget->mapTo(window.get(), QPoint(0, 0)), QSizeF(widget->size()));
    };
    const QRectF shown = inWindow(tip);
    QList<platform::ui::Button *> buttons{composer->recordButton()};
    if (c.addType == QVAddNoticeForm::kSchoolNotice)
        buttons << composer->pushTeacherButton() << composer->pushParentButton() << composer->signInButton();
    for (platform::ui::Button *button : buttons) {
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(window->rect().contains(inWindow(button).toRect()))
            << button->currentTitle().toStdString();
        EXPECT_FALSE(shown.intersects(inWindow(button))) << button->currentTitle().toStdString();
    }
    composer->recordButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ComposerTipTest,
    ::testing::Values(TipCase{"noticeOnPhone", {375, 667}, QVAddNoticeForm::kSchoolNotice},
                      TipCase{"noticeOnNarrowPhone", {320, 568}, QVAddNoticeForm::kSchoolNotice},
                      TipCase{"broadcastOnNarrowPhone", {320, 568}, QVAddNoticeForm::kClassBroadcast}),
    [](const auto &info) { return std::string(info.param.name); });

struct ClipCase
{
    const char *scenario;
    qint64 pressMSecs;
    qint64 recordTime;
    qreal recordWidth;
    bool listenShown;
};

class ComposerClipTest : public ComposerTest, public ::testing::WithParamInterface<ClipCase>
{
};

// A press counts in whole seconds: under one second leaves the wide record button and no listen button,
// and the post goes without "voice"; from one second the record button narrows, the listen button
// shows, and the post carries the recorded file's bytes unchanged (AAC) with the seconds.
TEST_P(ComposerClipTest, PressLengthDecidesButtonsAndVoice)
{
    const ClipCase &c = GetParam();
    open(QVAddNoticeForm::kSchoolNotice);
    const QRectF recordBefore = composer->recordButton()->frame();
    EXPECT_EQ(recordBefore.width(), 250);
    EXPECT_TRUE(composer->listenButton()->isHidden());

    holdRecordButton(c.pressMSecs);
    EXPECT_EQ(composer->recordTime(), c.recordTime);
    // A press under a second keeps no file that a later listen or post could pick up.
    EXPECT_EQ(QFile::exists(QVAddNoticeForm::recordFilePath()), c.listenShown);
    EXPECT_EQ(composer->recordButton()->frame(),
              QRectF(recordBefore.topLeft(), QSizeF(c.recordWidth, recordBefore.height())));
    EXPECT_EQ(composer->listenButton()->isHidden(), !c.listenShown);

    fill(QStringLiteral("午休安排"), QStringLiteral("午休时间调整为12:10。"));
    pressPost();
    QINDRA_PUMP_UNTIL(navigation->topViewController() != composer);
    const sim::SimLogEntry post = lastPost(kNoticePath);
    EXPECT_EQ(post.value(QStringLiteral("voiceLength")), QString::number(c.recordTime));
    const QList<const sim::SimPart *> voice = partsNamed(post, QStringLiteral("voice"));
    ASSERT_EQ(voice.size(), c.listenShown ? 1 : 0);
    if (c.listenShown) {
        QFile file(QVAddNoticeForm::recordFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(voice.first()->data, file.readAll());
        EXPECT_EQ(platform::media::AudioContent::kindOf(voice.first()->data),
                  platform::media::AudioContent::Kind::Aac);
        EXPECT_EQ(voice.first()->fileName, QStringLiteral("file"));
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, ComposerClipTest,
                         ::testing::Values(ClipCase{"0.8 s", 800, 0, 250, false},
                                           ClipCase{"1 s", 1000, 1, 110, true},
                                           ClipCase{"5.9 s", 5900, 5, 110, true}));

struct InputCase
{
    const char *scenario;
    int addType;
    const char *title;
    const char *text;
    bool teachers;
    bool parents;
    const char *alert;
};

class ComposerInputTest : public ComposerTest, public ::testing::WithParamInterface<InputCase>
{
};

// Input the composer refuses is never sent: the alert names what is missing and the screen stays.
TEST_P(ComposerInputTest, IncompleteInputIsNotPosted)
{
    const InputCase &c = GetParam();
    open(c.addType);
    fill(QString::fromUtf8(c.title), QString::fromUtf8(c.text));
    if (composer->pushTeacherButton()->isSelected() != c.teachers)
        composer->pushTeacherButton()->sendActions(Control::TouchUpInside);
    if (composer->pushParentButton()->isSelected() != c.parents)
        composer->pushParentButton()->sendActions(Control::TouchUpInside);
    pressPost();
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(c.alert)});
    EXPECT_EQ(posts(kNoticePath) + posts(kBroadcastPath), 0);
    EXPECT_EQ(navigation->topViewController(), composer);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ComposerInputTest,
    ::testing::Values(InputCase{"notice without title", 0, "", "正文", true, true, "请输入标题"},
                      InputCase{"notice without text", 0, "标题", "", true, true, "请输入内容"},
                      InputCase{"notice without target", 0, "标题", "正文", false, false,
                                "你必须至少选择一个发送对象"},
                      InputCase{"broadcast without title", 1, "", "正文", false, false, "请输入标题"}));

struct RefusedCase
{
    const char *scenario;
    const char *account;
    // A planted answer (status and body) in place of the server's own, or none.
    int status;
    const char *body;
    const char *alert;
};

class ComposerRefusedTest : public ComposerTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// A post the server refuses, by a refusal status or by a success status whose answer says "success"
// false, shows the server's message; the screen stays with everything entered, the opener's block does
// not run, and the next press posts again.
TEST_P(ComposerRefusedTest, RefusedPostKeepsTheInput)
{
    const RefusedCase &c = GetParam();
    if (c.status != 0)
        sim().addFault(support::answerWith(QStringLiteral("POST"), kNoticePath, c.status, c.body));
    open(QVAddNoticeForm::kSchoolNotice, QString::fromLatin1(c.account));
    holdRecordButton(2000);
    fill(QStringLiteral("期中考试"), QStringLiteral("下周三期中考试。"), 2);
    pressPost();
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());

    EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(c.alert)});
    EXPECT_EQ(navigation->topViewController(), composer);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(composer->titleTextField()->text(), QStringLiteral("期中考试"));
    EXPECT_EQ(composer->contentTextView()->text(), QStringLiteral("下周三期中考试。"));
    EXPECT_EQ(composer->selectImages().size(), 2);
    EXPECT_EQ(composer->recordTime(), 2);
    EXPECT_FALSE(composer->isPosting());

    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    pressPost();
    QINDRA_PUMP_UNTIL(posts(kNoticePath) == 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, ComposerRefusedTest,
                         ::testing::Values(RefusedCase{"teacher who is no administrator", "13800000004", 0,
                                                       "", "只有学校管理员可以发布学校公告"},
                                           RefusedCase{
                                               "refusal with a success status", "13800000001", 200,
                                               R"({"success": false, "message": "标题含有不允许的文字"})",
                                               "标题含有不允许的文字"},
                                           RefusedCase{"failure without a message", "13800000001", 500,
                                                       "oops", "发布失败，请稍后重试！"}));

// While a post is on its way, "发布" does nothing: the server sees one post however often it is
// pressed, and the screen closes once, after the opener's block ran once.
TEST_F(ComposerTest, SecondPressWhileUploadingPostsNothing)
{
    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = kNoticePath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    open(QVAddNoticeForm::kSchoolNotice);
    fill(QStringLiteral("放假通知"), QStringLiteral("清明节放假三天。"), 1);
    const int notices = int(simServer().data().records(QStringLiteral("notices")).size());

    pressPost();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(composer->isPosting());
    pressPost();
    pressPost();
    support::pumpEvents();
    EXPECT_EQ(posts(kNoticePath), 1);

    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(navigation->topViewController() != composer);
    support::pumpEvents();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(posts(kNoticePath), 1);
    EXPECT_EQ(simServer().data().records(QStringLiteral("notices")).size(), notices + 1);
}

// A refused microphone: the settings alert, no recorder, no file, no clip.
TEST_F(ComposerTest, RefusedMicrophoneRecordsNothing)
{
    platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(false));
    open(QVAddNoticeForm::kSchoolNotice);
    QFile::remove(QVAddNoticeForm::recordFilePath());
    support::RecordingAppInterface appInterface;
    QVAppInterface *previous = QVAppInterface::installed();
    QVAppInterface::install(&appInterface);

    composer->recordButton()->sendActions(Control::TouchDown);
    advance(2000);
    composer->recordButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    QVAppInterface::install(previous);

    EXPECT_EQ(appInterface.alertMessages(),
              QStringList{QString::fromUtf8(QVsystemAuthTool::kMicrophoneMessage)
                              .arg(QString::fromUtf8(QVsystemAuthTool::kAppDisplayName))});
    EXPECT_EQ(composer->recordTool(), nullptr);
    EXPECT_EQ(composer->recordTime(), 0);
    EXPECT_FALSE(QFile::exists(QVAddNoticeForm::recordFilePath()));
    EXPECT_TRUE(composer->listenButton()->isHidden());
}

// A machine without a microphone: the press says "录音启动失败" at once, as the chats do, shows no
// overlay over a recording that is not happening, the button goes back at once instead of reading
// "松开 结束" under the finger, and the release keeps no clip, not even the one of an earlier press.
// Would catch a failed start that is left unsaid, a button left held, or an earlier clip left.
TEST_F(ComposerTest, WithoutAMicrophoneThePressSaysSo)
{
    open(QVAddNoticeForm::kSchoolNotice);
    holdRecordButton(2000);
    ASSERT_FALSE(composer->listenButton()->isHidden());
    platform::media::AudioRecorder::setInputFactory(
        [] { return std::unique_ptr<platform::media::AudioInput>(); });

    platform::ui::Button *record = composer->recordButton();
    testing_ui::Finger finger(window.get());
    finger.press(record->mapTo(window.get(), record->rect().center()));
    QStringList tips;
    for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
        tips << hud->text();
    EXPECT_EQ(tips, QStringList{QStringLiteral("录音启动失败")});
    EXPECT_TRUE(composer->recordTool() == nullptr || !composer->recordTool()->tipShowView()->isVisible())
        << "the overlay shows over no recording";
    EXPECT_FALSE(record->isHighlighted());
    EXPECT_EQ(record->currentTitle(), QString::fromUtf8(QVAddNoticeViewController::kRecordTitle));
    advance(2000);
    finger.release();
    support::pumpEvents();

    EXPECT_EQ(composer->recordTime(), 0);
    EXPECT_TRUE(composer->listenButton()->isHidden());
    EXPECT_FALSE(QFile::exists(QVAddNoticeForm::recordFilePath()));
}

// Listening plays the clip: the listen button reads "停止播放" and the record button is off until the
// clip ends or a second press stops it; both return the buttons to "试听" and recording.
TEST_F(ComposerTest, ListeningStopsAtTheEndOrOnASecondPress)
{
    open(QVAddNoticeForm::kSchoolNotice);
    holdRecordButton(2000);
    platform::ui::Button *listen = composer->listenButton();
    ASSERT_FALSE(listen->isHidden());

    listen->sendActions(Control::TouchUpInside);
    EXPECT_TRUE(listen->isSelected());
    EXPECT_EQ(listen->currentTitle(), QStringLiteral("停止播放"));
    EXPECT_FALSE(composer->recordButton()->isEnabled());
    advance(2500);
    support::pumpEvents();
    EXPECT_FALSE(listen->isSelected());
    EXPECT_EQ(listen->currentTitle(), QStringLiteral("试听"));
    EXPECT_TRUE(composer->recordButton()->isEnabled());
    ASSERT_NE(audio->sink, nullptr);
    EXPECT_NEAR(double(audio->sink->played().durationMSecs()), 2000.0, 50.0);

    listen->sendActions(Control::TouchUpInside);
    advance(500);
    EXPECT_TRUE(listen->isSelected());
    listen->sendActions(Control::TouchUpInside);
    EXPECT_FALSE(listen->isSelected());
    EXPECT_EQ(listen->currentTitle(), QStringLiteral("试听"));
    EXPECT_TRUE(composer->recordButton()->isEnabled());
    // Stopping may also let the output go; either way nothing plays on.
    EXPECT_TRUE(audio->sink == nullptr || !audio->sink->isRunning());
}

} // namespace
