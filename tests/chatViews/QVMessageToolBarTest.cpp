// The chat input toolbar, its more panel and the recording overlay, in a window: heights, input modes,
// the draft kept through voice mode, the emoji board's keys, the record button's touches, the overlay's
// level bands and hints.
#include <cmath>
#include <functional>
#include <memory>

#include <QInputMethodEvent>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/QVChatBarMoreView.h"
#include "chatViews/QVChatBarMoreViewDelegate.h"
#include "chatViews/QVFaceView.h"
#include "chatViews/QVMessageToolBar.h"
#include "chatViews/QVMessageToolBarDelegate.h"
#include "chatViews/QVRecordView.h"
#include "core/QVLocalizedStrings.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"

static void toolBarTestInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ui::Button;

// What the chat screen hears of the toolbar, in order.
struct ToolBarEar : QVMessageToolBarDelegate
{
    QStringList events;
    QStringList sent;
    QList<qreal> heights;
    QVRecordView *view = nullptr;
    void didSendText(const QString &text) override
    {
        sent << text;
        events << QStringLiteral("send");
    }
    void didChangeFrameToHeight(qreal toHeight) override { heights << toHeight; }
    void didStyleChangeToRecord(bool voice) override { events << (voice ? "voice" : "text"); }
    void didStartRecordingVoiceAction(platform::ui::View *v) override { note("start", v); }
    void didCancelRecordingVoiceAction(platform::ui::View *v) override { note("cancel", v); }
    void didFinishRecoingVoiceAction(platform::ui::View *v) override { note("finish", v); }
    void didDragOutsideAction(platform::ui::View *v) override { note("out", v); }
    void didDragInsideAction(platform::ui::View *v) override { note("in", v); }
    // The record view's meter state at the moment the delegate hears of it.
    void note(const char *what, platform::ui::View *v)
    {
        view = qobject_cast<QVRecordView *>(v);
        events << QStringLiteral("%1:%2").arg(QLatin1String(what),
                                              view && view->isMetering() ? "metering" : "idle");
    }
};

class ToolBarTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        toolBarTestInitResources();
        QVAppWiring::install();
        IMCDDeviceManager::resetSharedInstance();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        root = new platform::ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        toolBar = new QVMessageToolBar(QRectF(0, 667 - 46, 375, 46), root->view());
        toolBar->setDelegate(&ear);
        toolBar->show();
        support::pumpEvents();
    }
    void TearDown() override
    {
        IMCDDeviceManager::resetSharedInstance();
        platform::PrivacyAuthorization::setInstance(nullptr);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppHomeFixture::TearDown();
    }

    void tap(Button *button) { button->sendActions(platform::ui::Control::TouchUpInside); }
    // Chinese text arrives from an input method as a commit, not as key presses.
    void type(const QString &text)
    {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(toolBar->inputTextView()->textEdit(), &event);
    }
    qreal bottom() const { return toolBar->frame().bottom(); }
    bool shows(platform::ui::View *panel) const
    {
        return panel && !panel->isHidden() && toolBar->activityButtomView() == panel;
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *root = nullptr;
    QVMessageToolBar *toolBar = nullptr;
    ToolBarEar ear;
};

// ----- heights

struct ToolBarHeightCase
{
    const char *name;
    QList<qreal> measured; // heights the text measures, one after another
    qreal fieldHeight;     // the text field's laid-out height at the end
    QList<qreal> heard;    // toolbar heights the delegate heard
};

class ToolBarHeightTest : public ToolBarTest, public ::testing::WithParamInterface<ToolBarHeightCase>
{
};

// The text field takes 36 to 200 points; the toolbar grows upwards by the same amount, keeps its
// bottom edge and tells every change once.
TEST_P(ToolBarHeightTest, FieldStaysBetweenTheBoundsAndTheBarGrowsUpwards)
{
    const ToolBarHeightCase &c = GetParam();
    const qreal bottomBefore = bottom();
    for (qreal h : c.measured)
        toolBar->willShowInputTextViewToHeight(h);
    EXPECT_EQ(toolBar->previousTextViewContentHeight(), c.fieldHeight);
    EXPECT_EQ(toolBar->height(), 46 + c.fieldHeight - 36);
    EXPECT_EQ(toolBar->toolbarView()->height(), 46 + c.fieldHeight - 36);
    EXPECT_EQ(bottom(), bottomBefore);
    EXPECT_EQ(ear.heights, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Heights, ToolBarHeightTest,
                         ::testing::Values(ToolBarHeightCase{"below_the_least", {20}, 36, {}},
                                           ToolBarHeightCase{"one_more_line", {58}, 58, {68}},
                                           ToolBarHeightCase{"past_the_greatest", {58, 500}, 200, {68, 210}},
                                           ToolBarHeightCase{"same_height_twice", {80, 80}, 80, {90}},
                                           ToolBarHeightCase{"shrinks_back", {120, 10}, 36, {130, 46}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A frame lower than 46 points becomes 46; the greatest field height is never set above 200.
TEST_F(ToolBarTest, NeverLowerThanTheBarNorTallerThanTheCap)
{
    QVMessageToolBar low(QRectF(0, 0, 320, 20));
    EXPECT_EQ(low.height(), 46);
    low.setMaxTextInputViewHeight(500);
    EXPECT_EQ(low.maxTextInputViewHeight(), 200);
}

// Typed lines make the field grow with the text up to 200 points; the return key sends instead of
// breaking the line and empties the field, which shrinks back.
TEST_F(ToolBarTest, LongTextGrowsTheFieldAndReturnSends)
{
    toolBar->inputTextView()->textEdit()->setFocus();
    const QString line = QStringLiteral("一行很长的文字会自动换行一行很长的文字会自动换行");
    for (int i = 0; i < 3; ++i)
        type(line);
    const qreal grown = toolBar->inputTextView()->height();
    EXPECT_GT(grown, 36);
    for (int i = 0; i < 12; ++i)
        type(line);
    EXPECT_EQ(toolBar->inputTextView()->height(), 200);
    EXPECT_EQ(toolBar->toolbarView()->height(), 210);
    EXPECT_EQ(ear.heights.last(), toolBar->height());
    QTest::keyClick(toolBar->inputTextView()->textEdit(), Qt::Key_Return);
    ASSERT_EQ(ear.sent.size(), 1);
    EXPECT_EQ(ear.sent.first(), line.repeated(15));
    EXPECT_FALSE(ear.sent.first().contains(QLatin1Char('\n')));
    EXPECT_TRUE(toolBar->text().isEmpty());
    EXPECT_EQ(toolBar->toolbarView()->height(), 46);
    EXPECT_EQ(ear.heights.last(), toolBar->height());
}

// ----- modes

struct ToolBarModeCase
{
    const char *name;
    QList<int> taps; // button tags tapped in order
    bool voice;
    bool faceSelected;
    bool moreSelected;
    int panel; // -1 none, 1 the emoji board, 2 the more panel
};

class ToolBarModeTest : public ToolBarTest, public ::testing::WithParamInterface<ToolBarModeCase>
{
};

// Which buttons are selected, what shows in the bar and which panel is open after a run of taps.
TEST_P(ToolBarModeTest, TapsSwitchBetweenTextVoiceAndPanels)
{
    const ToolBarModeCase &c = GetParam();
    const qreal bottomBefore = bottom();
    for (int tag : c.taps)
        tap(tag == 0   ? toolBar->styleChangeButton()
            : tag == 1 ? toolBar->faceButton()
                       : toolBar->moreButton());
    EXPECT_EQ(toolBar->isVoiceMode(), c.voice);
    EXPECT_EQ(toolBar->recordButton()->isHidden(), !c.voice);
    EXPECT_EQ(toolBar->inputTextView()->isHidden(), c.voice);
    EXPECT_EQ(toolBar->faceButton()->isSelected(), c.faceSelected);
    EXPECT_EQ(toolBar->moreButton()->isSelected(), c.moreSelected);
    platform::ui::View *panel = c.panel == 1   ? static_cast<platform::ui::View *>(toolBar->faceView())
                                : c.panel == 2 ? toolBar->moreView()
                                               : nullptr;
    EXPECT_EQ(toolBar->activityButtomView(), panel);
    if (panel) {
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->frame().top(), 46);
        EXPECT_EQ(toolBar->height(), 46 + panel->height());
    } else if (!toolBar->inputTextView()->isFirstResponder()) {
        EXPECT_EQ(toolBar->height(), 46);
    }
    EXPECT_EQ(bottom(), bottomBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ToolBarModeTest,
    ::testing::Values(ToolBarModeCase{"voice", {0}, true, false, false, -1},
                      ToolBarModeCase{"voice_and_back", {0, 0}, false, false, false, -1},
                      ToolBarModeCase{"emoji_board", {1}, false, true, false, 1},
                      ToolBarModeCase{"emoji_then_more", {1, 2}, false, false, true, 2},
                      ToolBarModeCase{"more_then_emoji", {2, 1}, false, true, false, 1},
                      ToolBarModeCase{"more_from_voice", {0, 2}, false, false, true, 2},
                      ToolBarModeCase{"emoji_closed_again", {1, 1}, false, false, false, -1},
                      ToolBarModeCase{"voice_closes_panel", {2, 0}, true, false, false, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// The typed draft is hidden in voice mode and comes back when the text field does, whether by the
// switch or by opening a panel from voice mode.
TEST_F(ToolBarTest, VoiceModeKeepsTheDraft)
{
    toolBar->setText(QStringLiteral("你好，明天见"));
    tap(toolBar->styleChangeButton());
    EXPECT_TRUE(toolBar->inputTextView()->text().isEmpty());
    EXPECT_EQ(toolBar->height(), 46);
    tap(toolBar->styleChangeButton());
    EXPECT_EQ(toolBar->inputTextView()->text(), QStringLiteral("你好，明天见"));

    tap(toolBar->styleChangeButton());
    tap(toolBar->faceButton());
    EXPECT_EQ(toolBar->inputTextView()->text(), QStringLiteral("你好，明天见"));
    EXPECT_EQ(ear.events, (QStringList{"voice", "text", "voice"}));
}

// The keyboard rising takes the place of an open panel; falling it leaves only the bar.
TEST_F(ToolBarTest, FollowsTheKeyboard)
{
    tap(toolBar->moreButton());
    ASSERT_TRUE(shows(toolBar->moreView()));
    const qreal bottomBefore = bottom();
    toolBar->willShowKeyboardFromFrame(QRectF(0, 667, 375, 216), QRectF(0, 451, 375, 216));
    EXPECT_EQ(toolBar->activityButtomView(), nullptr);
    EXPECT_TRUE(toolBar->moreView()->isHidden());
    EXPECT_EQ(toolBar->height(), 46 + 216);
    EXPECT_TRUE(toolBar->isShowButtomView());
    toolBar->willShowKeyboardFromFrame(QRectF(0, 451, 375, 216), QRectF(0, 667, 375, 216));
    EXPECT_EQ(toolBar->height(), 46);
    EXPECT_FALSE(toolBar->isShowButtomView());
    EXPECT_EQ(bottom(), bottomBefore);
}

// Focusing the input lifts the bar only above a keyboard that is there: a phone's (the stand-in here)
// rises under it, a desktop has none, so the bar stays at the window's bottom. The bar used to climb
// 216 points on the desktop too, over an empty grey half of the window.
struct FocusCase
{
    const char *name;
    qreal keyboardHeight; // the stand-in's; 0 is the desktop's input method, which shows none
    qreal barHeight;      // the bar with the room it keeps for the keyboard
};

class ToolBarFocusTest : public ToolBarTest, public ::testing::WithParamInterface<FocusCase>
{
protected:
    void TearDown() override
    {
        platform::ui::Keyboard::setStandInHeight(platform::ui::Keyboard::kHeight);
        ToolBarTest::TearDown();
    }
};

TEST_P(ToolBarFocusTest, BarRisesOnlyAboveAKeyboard)
{
    platform::ui::Keyboard::setStandInHeight(GetParam().keyboardHeight);
    const qreal bottomBefore = bottom();
    ASSERT_TRUE(toolBar->inputTextView()->becomeFirstResponder());
    support::pumpEvents();
    EXPECT_TRUE(toolBar->inputTextView()->isFirstResponder());
    EXPECT_EQ(window->keyboard()->isVisible(), GetParam().keyboardHeight > 0);
    EXPECT_EQ(toolBar->height(), GetParam().barHeight);
    EXPECT_EQ(bottom(), bottomBefore);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, ToolBarFocusTest,
                         ::testing::Values(FocusCase{"desktop", 0, 46}, FocusCase{"phone", 216, 46 + 216}),
                         [](const auto &info) { return std::string(info.param.name); });

// ----- the emoji board

struct ToolBarDeleteCase
{
    const char *name;
    QString before;
    QString after;
};

class ToolBarDeleteTest : public ToolBarTest, public ::testing::WithParamInterface<ToolBarDeleteCase>
{
};

// The board's delete key removes a whole board emoji, one Chinese character, or nothing.
TEST_P(ToolBarDeleteTest, DeleteKeyRemovesOneCharacterOrOneEmoji)
{
    toolBar->setText(GetParam().before);
    toolBar->selectedFacialView(QString(), true);
    EXPECT_EQ(toolBar->text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Deletes, ToolBarDeleteTest,
    ::testing::Values(ToolBarDeleteCase{"board_emoji", QStringLiteral("好😊"), QStringLiteral("好")},
                      ToolBarDeleteCase{"chinese", QStringLiteral("你好"), QStringLiteral("你")},
                      ToolBarDeleteCase{"empty", QString(), QString()},
                      ToolBarDeleteCase{"two_emoji", QStringLiteral("😊😊"), QStringLiteral("😊")}),
    [](const auto &info) { return std::string(info.param.name); });

// Emoji picked from the board join the text; the board's send key sends it, never an empty text.
TEST_F(ToolBarTest, BoardSendsTheTextWithItsEmoji)
{
    tap(toolBar->faceButton());
    toolBar->sendFace();
    EXPECT_TRUE(ear.sent.isEmpty());
    toolBar->setText(QStringLiteral("你好"));
    toolBar->selectedFacialView(QStringLiteral("😊"), false);
    toolBar->selectedFacialView(QStringLiteral("😄"), false);
    toolBar->sendFace();
    EXPECT_EQ(ear.sent, QStringList{QStringLiteral("你好😊😄")});
    EXPECT_TRUE(toolBar->text().isEmpty());
}

// ----- the record button

// Holding, dragging out and back, and releasing reach the record view and the delegate in the right
// order: a release outside cancels while the overlay still meters, a release inside finishes after it
// stopped; the overlay leaves the screen on both.
TEST_F(ToolBarTest, RecordButtonDrivesTheOverlayAndTheDelegate)
{
    tap(toolBar->styleChangeButton());
    ear.events.clear();
    Button *record = toolBar->recordButton();
    const QPointF inside = record->mapTo(window.get(), record->rect().center());
    const QPointF outside = inside - QPointF(0, 200);
    testing_ui::Finger finger(window.get());
    finger.press(inside);
    QVRecordView *overlay = toolBar->recordView();
    EXPECT_TRUE(overlay->isMetering());
    root->view()->addSubview(overlay);
    finger.moveTo(outside);
    EXPECT_EQ(overlay->textLabel()->text(),
              QVLocalizedStrings::text(QLatin1String(QVRecordView::kLoosenCancelKey)));
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), QColor(255, 0, 0));
    finger.moveTo(inside);
    EXPECT_EQ(overlay->textLabel()->text(),
              QVLocalizedStrings::text(QLatin1String(QVRecordView::kUpCancelKey)));
    EXPECT_EQ(overlay->textLabel()->backgroundColor().alpha(), 0);
    finger.moveTo(outside);
    finger.release();
    EXPECT_EQ(ear.events, (QStringList{"start:metering", "out:metering", "in:metering", "out:metering",
                                       "cancel:metering"}));
    EXPECT_FALSE(overlay->isMetering());
    EXPECT_EQ(overlay->superview(), nullptr);

    ear.events.clear();
    finger.press(inside);
    root->view()->addSubview(overlay);
    finger.release();
    EXPECT_EQ(ear.events, (QStringList{"start:metering", "finish:idle"}));
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(toolBar->recordView(), overlay);
}

// ----- the overlay

struct RecordBandCase
{
    double level;
    int picture;
};

class RecordViewBandTest : public ::testing::TestWithParam<RecordBandCase>
{
};

TEST_P(RecordViewBandTest, LevelPicksItsPicture)
{
    EXPECT_EQ(QVRecordView::voiceImageIndexForLevel(GetParam().level), GetParam().picture)
        << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(Bands, RecordViewBandTest,
                         ::testing::Values(RecordBandCase{0.0, 1}, RecordBandCase{-0.2, 1},
                                           RecordBandCase{0.01, 1}, RecordBandCase{0.05, 1},
                                           RecordBandCase{0.5, 10}, RecordBandCase{0.95, 19},
                                           RecordBandCase{0.96, 20}, RecordBandCase{1.0, 20}));

// Every edge belongs to the band below it and the very next level to the band above: the edges are
// the decimals 0.05 … 0.95, not multiples of 0.05 that land a rounding step off (0.15, 0.35, …).
TEST(RecordViewBandEdges, EachDecimalEdgeClosesItsBand)
{
    const double edges[] = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50,
                            0.55, 0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90, 0.95};
    for (int k = 1; k <= 19; ++k) {
        const double edge = edges[k - 1];
        EXPECT_EQ(QVRecordView::voiceImageIndexForLevel(edge), k) << edge;
        EXPECT_EQ(QVRecordView::voiceImageIndexForLevel(std::nextafter(edge, 1.0)), k + 1) << edge;
    }
    EXPECT_EQ(QVRecordView::voiceImageNameForIndex(7), QStringLiteral("VoiceSearchFeedback007"));
}

// The overlay's level picture is 0.4 of the screen wide, 50 points above the middle, the hint under
// it; it meters twenty times a second only while the button is held.
TEST_F(ToolBarTest, OverlayMetersOnlyWhileHeld)
{
    support::FedAudio audio;
    platform::media::AudioRecorder::setInputFactory(
        [] { return platform::media::FedAudioInput::tone(440.0, 0.42); });
    QVRecordView overlay(QRectF(0, 64, 375, 667 - 108));
    EXPECT_EQ(overlay.recordAnimationView()->frame().width(), 150);
    EXPECT_EQ(overlay.recordAnimationView()->frame().center().y(), (667 - 108) / 2.0 - 50);
    EXPECT_EQ(overlay.textLabel()->frame(),
              QRectF(112.5, overlay.recordAnimationView()->frame().bottom(), 150, 25));
    EXPECT_EQ(overlay.voiceImageName(), QStringLiteral("VoiceSearchFeedback001"));

    bool started = false;
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName(
        QStringLiteral("overlay"), [&](const IMDeviceErrorOpt &error) { started = !error; });
    ASSERT_TRUE(started);
    overlay.recordButtonTouchDown();
    advance(100);
    // A tone at 0.42 of full scale sits in the band of 0.40 to 0.45.
    EXPECT_EQ(overlay.voiceImageName(), QStringLiteral("VoiceSearchFeedback009"));
    overlay.recordButtonTouchUpInside();
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
    advance(200);
    EXPECT_EQ(overlay.voiceImageName(), QStringLiteral("VoiceSearchFeedback009"));
    EXPECT_FALSE(overlay.isMetering());
}

// ----- the more panel

struct MorePanelEar : QVChatBarMoreViewDelegate
{
    QStringList heard;
    void moreViewTakePicAction(QVChatBarMoreView *) override { heard << "camera"; }
    void moreViewPhotoAction(QVChatBarMoreView *) override { heard << "photo"; }
    void moreViewLocationAction(QVChatBarMoreView *) override { heard << "location"; }
    void moreViewAudioCallAction(QVChatBarMoreView *) override { heard << "audio"; }
    void moreViewVideoCallAction(QVChatBarMoreView *) override { heard << "video"; }
};

// A single chat's panel has four buttons in one row, a group chat's only the album and the camera; both
// are 90 points high whatever they were made with, and the buttons leave five equal gaps.
TEST_F(ToolBarTest, MorePanelButtonsByChatType)
{
    QVChatBarMoreView single(QRectF(0, 46, 375, 80), QVChatBarMoreView::SingleChat);
    QVChatBarMoreView group(QRectF(0, 46, 375, 80), QVChatBarMoreView::GroupChat);
    EXPECT_EQ(single.height(), 90);
    EXPECT_EQ(group.height(), 90);
    EXPECT_EQ(group.audioCallButton(), nullptr);
    EXPECT_EQ(group.videoCallButton(), nullptr);
    ASSERT_NE(single.videoCallButton(), nullptr);
    const qreal gap = (375 - 200) / 5.0;
    EXPECT_EQ(single.photoButton()->frame(), QRectF(gap, 10, 50, 50));
    EXPECT_EQ(single.videoCallButton()->frame(), QRectF(4 * gap + 150, 10, 50, 50));
    EXPECT_EQ(group.takePicButton()->frame(), single.takePicButton()->frame());

    // Without a delegate a tap does nothing; with one each button tells its own operation.
    tap(single.photoButton());
    MorePanelEar ear;
    single.setDelegate(&ear);
    for (Button *button :
         {single.photoButton(), single.takePicButton(), single.audioCallButton(), single.videoCallButton()})
        tap(button);
    EXPECT_EQ(ear.heard, (QStringList{"photo", "camera", "audio", "video"}));
}

} // namespace
