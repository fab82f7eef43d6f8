#include <memory>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "support/AppHomeFixture.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRTextView.h"

using platform::NotificationCenter;
using platform::ui::View;

namespace {

constexpr qreal kScreenHeight = 667;
constexpr qreal kKeyboardHeight = platform::ui::Keyboard::kHeight;

struct InputBarViewRecordingDelegate : QVInputBarViewDelegate
{
    bool responds(Operation operation) const override { return !declined.count(operation); }
    void inputBarView(QVInputBarView *, const QString &text) override { sent << text; }
    void inputBarViewDismiss(QVInputBarView *, const QString &text) override { dismissed << text; }

    std::set<Operation> declined;
    QStringList sent;
    QStringList dismissed;
};

void postKeyboard(bool show, const QRectF &end)
{
    const QVariantMap info{{QString::fromLatin1(platform::ui::kKeyboardFrameEndUserInfoKey), end}};
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(show ? platform::ui::kKeyboardWillShowNotification
                                 : platform::ui::kKeyboardWillHideNotification),
        QVariant(), info);
}

QRectF keyboardFrame(qreal height = kKeyboardHeight)
{
    return QRectF(0, kScreenHeight - height, 375, height);
}

} // namespace

class QVInputBarViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        scene = std::make_unique<widgets_test::WidgetScene>();
    }
    void TearDown() override
    {
        platform::ui::Animation::setEnabled(false);
        scene.reset();
        support::AppHomeFixture::TearDown();
    }
    // A bar as a screen makes it: screen-wide and 44 high, at the bottom edge or just below it.
    QVInputBarView *makeBar(qreal y, bool popUp)
    {
        auto *bar = new QVInputBarView(QRectF(0, y, 375, 44));
        bar->setPlaceholder(popUp ? QStringLiteral("评论") : QStringLiteral("发表评论"));
        bar->setDelegate(&delegate);
        if (popUp)
            bar->setAutomaticHidden(true);
        else
            bar->setAutomaticClear(false);
        bar->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f));
        scene->view()->addSubview(bar);
        return bar;
    }
    void focus(QVInputBarView *bar)
    {
        bar->textBecomeFirstResponder();
        QINDRA_PUMP_UNTIL(scene->window->keyboard()->isVisible());
    }

    std::unique_ptr<widgets_test::WidgetScene> scene;
    InputBarViewRecordingDelegate delegate;
};

// Set-up: whatever x and width the screen passes, the bar spans the screen at the given y and height,
// rests there, carries a hairline on top and a rounded white text view with the Send key inside.
TEST_F(QVInputBarViewTest, SetUpSpansTheScreen)
{
    auto *bar = new QVInputBarView(QRectF(37, 600, 100, 44));
    scene->view()->addSubview(bar);
    EXPECT_EQ(bar->frame(), QRectF(0, 600, 375, 44));
    EXPECT_EQ(bar->originalFrame(), QRectF(0, 600, 375, 44));
    EXPECT_TRUE(bar->automaticClear());
    EXPECT_FALSE(bar->automaticHidden());
    EXPECT_EQ(bar->currentTextHeight(), 0);
    ZRTextView *text = bar->textView();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->frame(), QRectF(10, 5, 355, 35));
    EXPECT_EQ(text->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(text->cornerRadius(), 4);
    EXPECT_TRUE(text->clipsToBounds());
    EXPECT_EQ(text->borderWidth(), 0.5);
    EXPECT_EQ(text->returnKeyType(), platform::ui::ReturnKeyType::Send);
    EXPECT_EQ(text->font().pixelSize(), 15);
    auto *line = qobject_cast<View *>(bar->subviews().first());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frame(), QRectF(0, 0, 375, 0.5));
    EXPECT_EQ(line->backgroundColor(), QColor(184, 184, 184));

    // On a smaller phone the bar takes that screen's width.
    widgets_test::WidgetScene small(QSizeF(320, 568));
    auto *narrow = new QVInputBarView(QRectF(0, 524, 375, 44));
    small.view()->addSubview(narrow);
    EXPECT_EQ(narrow->frame(), QRectF(0, 524, 320, 44));
    EXPECT_EQ(narrow->textView()->frame(), QRectF(10, 5, 300, 35));
}

struct FollowCase
{
    const char *name;
    bool popUp;
    qreal restingY;
};

class QVInputBarFollowTest : public QVInputBarViewTest, public ::testing::WithParamInterface<FollowCase>
{
};

// The real keyboard (raised by the bar's own text view taking the focus) lifts the bar right above it;
// when it falls, a permanent bar goes back to its resting place and a pop-up bar slides below the screen
// and leaves the view tree. A bar that stayed up, or a pop-up bar left behind, would show here.
TEST_P(QVInputBarFollowTest, FollowsTheKeyboardUpAndDown)
{
    const FollowCase &c = GetParam();
    QPointer<QVInputBarView> bar = makeBar(c.restingY, c.popUp);
    focus(bar);
    EXPECT_EQ(bar->keyboardRect(), keyboardFrame());
    EXPECT_EQ(bar->frame(), QRectF(0, kScreenHeight - kKeyboardHeight - 44, 375, 44));

    bar->textResignFirstResponder();
    QINDRA_PUMP_UNTIL(!scene->window->keyboard()->isVisible());
    if (c.popUp) {
        ASSERT_FALSE(bar.isNull()) << "removed, deleted only later";
        EXPECT_EQ(bar->frame().y(), kScreenHeight);
        EXPECT_EQ(bar->superview(), nullptr);
        QINDRA_PUMP_UNTIL(bar.isNull());
    } else {
        EXPECT_EQ(bar->frame().y(), c.restingY);
        EXPECT_EQ(bar->superview(), scene->view());
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, QVInputBarFollowTest,
                         ::testing::Values(FollowCase{"permanent", false, kScreenHeight - 44},
                                           FollowCase{"popUp", true, kScreenHeight}),
                         [](const auto &info) { return std::string(info.param.name); });

struct CoverCase
{
    const char *name;
    qreal containerY; // the bar's superview sits this far down the window
    qreal barY;       // the bar's resting y inside it
    bool moves;
};

class QVInputBarCoverTest : public QVInputBarViewTest, public ::testing::WithParamInterface<CoverCase>
{
};

// The bar moves only when the keyboard's top reaches its resting bottom edge, measured in the window:
// a bar inside a view further down the screen is lower than its own frame says. A bar that jumped over
// a keyboard far below it, or compared frames of different views, would fail a row here.
TEST_P(QVInputBarCoverTest, MovesOnlyWhenTheKeyboardCoversIt)
{
    const CoverCase &c = GetParam();
    auto *container = new View(QRectF(0, c.containerY, 375, kScreenHeight - c.containerY));
    scene->view()->addSubview(container);
    auto *bar = new QVInputBarView(QRectF(0, c.barY, 375, 44));
    container->addSubview(bar);
    postKeyboard(true, keyboardFrame());
    const qreal expected = c.moves ? kScreenHeight - kKeyboardHeight - 44 : c.barY;
    EXPECT_EQ(bar->frame().y(), expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, QVInputBarCoverTest,
                         ::testing::Values(CoverCase{"wellAbove", 0, 100, false},
                                           CoverCase{"justAbove", 0, 406, false},
                                           CoverCase{"slightlyCovered", 0, 410, true},
                                           CoverCase{"covered", 0, 500, true},
                                           CoverCase{"lowContainerAbove", 300, 100, false},
                                           CoverCase{"lowContainerCovered", 320, 100, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A second keyboard-will-show while the bar is already up (another keyboard, another height) moves the
// bar at once; only the first rise slides. With animations on, the picture lags the model while sliding.
TEST_F(QVInputBarViewTest, SecondShowWhileUpMovesWithoutAnimation)
{
    auto *bar = makeBar(kScreenHeight - 44, false);
    platform::ui::Animation::setEnabled(true);
    postKeyboard(true, keyboardFrame());
    EXPECT_EQ(bar->frame().y(), kScreenHeight - kKeyboardHeight - 44);
    EXPECT_NE(bar->geometry().y(), int(kScreenHeight - kKeyboardHeight - 44)) << "the first rise slides";

    postKeyboard(true, keyboardFrame(260));
    EXPECT_EQ(bar->frame().y(), kScreenHeight - 260 - 44);
    EXPECT_EQ(bar->geometry().y(), int(kScreenHeight - 260 - 44)) << "a change while up lands at once";
    EXPECT_EQ(bar->keyboardRect(), keyboardFrame(260));
}

struct SendCase
{
    const char *name;
    QString text;
    bool automaticClear;
    bool delegateSends;
};

class QVInputBarSendTest : public QVInputBarViewTest, public ::testing::WithParamInterface<SendCase>
{
};

// The Send key hands the text over as it is (even empty), empties the bar whatever automaticClear says,
// shrinks it back, closes the keyboard and inserts no line feed; the dismiss operation is not called on
// this path. A delegate that does not take the send operation is not called, and the bar still empties.
TEST_P(QVInputBarSendTest, SendKeyHandsTheTextOverAndCloses)
{
    const SendCase &c = GetParam();
    auto *bar = makeBar(kScreenHeight - 44, false);
    bar->setAutomaticClear(c.automaticClear);
    if (!c.delegateSends)
        delegate.declined.insert(QVInputBarViewDelegate::Operation::SendWithText);
    focus(bar);
    QTest::keyClicks(bar->textView()->textEdit(), c.text);
    ASSERT_EQ(bar->textView()->text(), c.text);

    QTest::keyClick(bar->textView()->textEdit(), Qt::Key_Return);
    EXPECT_EQ(delegate.sent, c.delegateSends ? QStringList{c.text} : QStringList{});
    EXPECT_TRUE(delegate.dismissed.isEmpty());
    EXPECT_EQ(bar->textView()->text(), QString());
    EXPECT_EQ(bar->currentTextHeight(), QVInputBarView::kMinimumTextHeight);
    EXPECT_EQ(bar->frame().height(), 39);
    EXPECT_FALSE(bar->textView()->isFirstResponder());
    QINDRA_PUMP_UNTIL(!scene->window->keyboard()->isVisible());
    EXPECT_EQ(bar->frame(), QRectF(0, kScreenHeight - 39, 375, 39));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QVInputBarSendTest,
    ::testing::Values(SendCase{"empty", QString(), true, true},
                      SendCase{"text", QStringLiteral("hello"), true, true},
                      SendCase{"textKeptByPermanentBarStillEmpties", QStringLiteral("ok"), false, true},
                      SendCase{"delegateWithoutSend", QStringLiteral("hi"), true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Pasting is no Send, however many line feeds the text holds, and the bar sets no maximum length: a
// 2,000-character paste goes in whole. The bar grows to its limit (text 90, bar 99) and stops there; the
// text scrolls inside. A bar that sent on a pasted line feed, cut the paste or grew past 99 would fail.
TEST_F(QVInputBarViewTest, PastedTextGoesInWholeAndTheBarStopsGrowing)
{
    auto *bar = makeBar(kScreenHeight - 44, false);
    focus(bar);
    QApplication::clipboard()->setText(QStringLiteral("第一行\n第二行"));
    QTest::keySequence(bar->textView()->textEdit(), QKeySequence::Paste);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("第一行\n第二行"));
    EXPECT_TRUE(delegate.sent.isEmpty());
    const qreal twoLines = bar->frame().height();
    EXPECT_GT(twoLines, 39);
    EXPECT_LT(twoLines, 99);

    const QString longText = QString(2000, QChar(u'评'));
    QApplication::clipboard()->setText(longText);
    QTest::keySequence(bar->textView()->textEdit(), QKeySequence::Paste);
    EXPECT_EQ(bar->textView()->text().size(), 2000 + 7);
    EXPECT_EQ(bar->currentTextHeight(), QVInputBarView::kMaximumTextHeight);
    EXPECT_EQ(bar->frame().height(), 99);
    EXPECT_EQ(bar->textView()->frame(), QRectF(10, 5, 355, 90));
    EXPECT_EQ(bar->frame().y(), kScreenHeight - kKeyboardHeight - 99) << "grows upwards above the keyboard";
    EXPECT_EQ(bar->originalFrame(), QRectF(0, kScreenHeight - 99, 375, 99));
    EXPECT_TRUE(delegate.sent.isEmpty());
}

struct HeightCase
{
    const char *name;
    QString text;
    qreal minimumBar;
    qreal maximumBar;
};

class QVInputBarHeightTest : public QVInputBarViewTest, public ::testing::WithParamInterface<HeightCase>
{
};

// The bar is always the clamped text height + 9, rests on the screen's bottom edge with that height, and
// keeps its text view 5 points down.
TEST_P(QVInputBarHeightTest, HeightFollowsTheTextWithinLimits)
{
    const HeightCase &c = GetParam();
    auto *bar = makeBar(kScreenHeight - 44, false);
    bar->setDefaultText(c.text);
    EXPECT_EQ(bar->textView()->text(), c.text);
    EXPECT_GE(bar->frame().height(), c.minimumBar);
    EXPECT_LE(bar->frame().height(), c.maximumBar);
    EXPECT_EQ(bar->frame().height(), bar->currentTextHeight() + 9);
    EXPECT_EQ(bar->textView()->frame().height(), bar->currentTextHeight());
    EXPECT_EQ(bar->textView()->frame().y(), 5);
    EXPECT_EQ(bar->originalFrame().height(), bar->frame().height());
    EXPECT_EQ(bar->originalFrame().bottom(), kScreenHeight);
}

INSTANTIATE_TEST_SUITE_P(Texts, QVInputBarHeightTest,
                         ::testing::Values(HeightCase{"empty", QString(), 39, 39},
                                           HeightCase{"oneLine", QStringLiteral("回复张老师："), 40, 60},
                                           HeightCase{"threeLines", QStringLiteral("一\n二\n三"), 61, 99},
                                           HeightCase{"manyLines",
                                                      QStringLiteral("一\n二\n三\n四\n五\n六\n七"), 99, 99}),
                         [](const auto &info) { return std::string(info.param.name); });

// A text that ends in a line feed measures its empty last line too, so the cursor on a new line is
// never cut off; text measured as one line more than without the feed.
TEST_F(QVInputBarViewTest, FinalLineFeedCountsAsALine)
{
    auto *bar = makeBar(kScreenHeight - 44, false);
    ZRTextView *text = bar->textView();
    text->setText(QStringLiteral("好"));
    const qreal one = bar->measureHeightOfUITextView(text);
    text->setText(QStringLiteral("好\n"));
    const qreal two = bar->measureHeightOfUITextView(text);
    text->setText(QStringLiteral("好\n好"));
    EXPECT_EQ(two, bar->measureHeightOfUITextView(text));
    EXPECT_GT(two, one + 10);
    text->setText(QString());
    EXPECT_LT(bar->measureHeightOfUITextView(text), QVInputBarView::kMinimumTextHeight);
}

struct CloseCase
{
    const char *name;
    bool automaticClear;
    bool throughTextResign; // textResignFirstResponder, else the bar's resignFirstResponder
    bool textKept;
};

class QVInputBarCloseTest : public QVInputBarViewTest, public ::testing::WithParamInterface<CloseCase>
{
};

// Closing without sending tells the delegate the unsent text; only textResignFirstResponder with
// automaticClear empties it, so a permanent bar keeps its draft. Either way the keyboard falls.
TEST_P(QVInputBarCloseTest, ClosingTellsTheUnsentTextAndKeepsOrClearsIt)
{
    const CloseCase &c = GetParam();
    auto *bar = makeBar(kScreenHeight - 44, false);
    bar->setAutomaticClear(c.automaticClear);
    focus(bar);
    bar->setDefaultText(QStringLiteral("草稿"));
    if (c.throughTextResign)
        bar->textResignFirstResponder();
    else
        EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_EQ(delegate.dismissed, QStringList{QStringLiteral("草稿")});
    EXPECT_EQ(bar->textView()->text(), c.textKept ? QStringLiteral("草稿") : QString());
    EXPECT_FALSE(bar->textView()->isFirstResponder());
    QINDRA_PUMP_UNTIL(!scene->window->keyboard()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, QVInputBarCloseTest,
                         ::testing::Values(CloseCase{"clearingBarThroughText", true, true, false},
                                           CloseCase{"permanentBarThroughText", false, true, true},
                                           CloseCase{"clearingBarOwnResign", true, false, true},
                                           CloseCase{"permanentBarOwnResign", false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Closing a bar that grew with several typed lines through textResignFirstResponder (automaticClear on)
// empties the text without fitting the height again: the bar, its text view, currentTextHeight and the
// resting frame keep the typed size, and the bar comes back to rest with it. A clear that ran the height
// adjustment (or a text set by code that reported a change) would shrink the bar to 39 here.
TEST_F(QVInputBarViewTest, ClearingOnCloseKeepsTheGrownHeight)
{
    auto *bar = makeBar(kScreenHeight - 44, false);
    bar->setAutomaticClear(true);
    focus(bar);
    const QString typed = QStringLiteral("Please bring the signed form, a pencil case and the reading book "
                                         "to class tomorrow morning before eight");
    QTest::keyClicks(bar->textView()->textEdit(), typed);
    ASSERT_EQ(bar->textView()->text(), typed);
    const qreal grown = bar->currentTextHeight();
    ASSERT_GT(grown, 55) << "the text should take several lines";
    ASSERT_LT(grown, QVInputBarView::kMaximumTextHeight);
    const QRectF up = bar->frame();
    const QRectF resting = bar->originalFrame();
    ASSERT_EQ(up.height(), grown + 9);

    bar->textResignFirstResponder();
    EXPECT_EQ(delegate.dismissed, QStringList{typed});
    EXPECT_EQ(bar->textView()->text(), QString());
    EXPECT_EQ(bar->currentTextHeight(), grown);
    EXPECT_EQ(bar->frame().size(), up.size());
    EXPECT_EQ(bar->textView()->frame().height(), grown);
    EXPECT_EQ(bar->originalFrame(), resting);
    QINDRA_PUMP_UNTIL(!scene->window->keyboard()->isVisible());
    EXPECT_EQ(bar->frame(), resting);
    EXPECT_EQ(bar->currentTextHeight(), grown);
}

// A delegate that does not take the dismiss operation is not called; the bar still closes and clears.
TEST_F(QVInputBarViewTest, DelegateWithoutDismissIsNotCalled)
{
    delegate.declined.insert(QVInputBarViewDelegate::Operation::DismissWithContent);
    auto *bar = makeBar(kScreenHeight, true);
    bar->setDefaultText(QStringLiteral("回复李明："));
    bar->textResignFirstResponder();
    EXPECT_TRUE(delegate.dismissed.isEmpty());
    EXPECT_EQ(bar->textView()->text(), QString());
}

// Setting the placeholder and a saved text, as a pop-up bar's screen does: the text goes in, the
// placeholder hides and the height fits at once.
TEST_F(QVInputBarViewTest, DefaultTextFillsAndFits)
{
    auto *bar = makeBar(kScreenHeight, true);
    focus(bar);
    bar->setDefaultText(QStringLiteral("回复王老师："));
    EXPECT_EQ(bar->placeholder(), QStringLiteral("评论"));
    EXPECT_EQ(bar->textView()->placeholder(), QStringLiteral("评论"));
    EXPECT_EQ(bar->defaultText(), QStringLiteral("回复王老师："));
    EXPECT_GT(bar->currentTextHeight(), QVInputBarView::kMinimumTextHeight);
    (void)bar->textView()->grab();
    ASSERT_NE(bar->textView()->placeHolderLabel(), nullptr);
    EXPECT_DOUBLE_EQ(bar->textView()->placeHolderLabel()->alpha(), 0.0);
    EXPECT_EQ(bar->frame().bottom(), kScreenHeight - kKeyboardHeight);
}

// A bar that is gone stops observing the keyboard, so a later notice reaches no dead bar.
TEST_F(QVInputBarViewTest, DestroyedBarStopsObserving)
{
    auto &center = NotificationCenter::defaultCenter();
    const QString show = QString::fromLatin1(platform::ui::kKeyboardWillShowNotification);
    const QString hide = QString::fromLatin1(platform::ui::kKeyboardWillHideNotification);
    const int showBefore = center.observerCount(show);
    const int hideBefore = center.observerCount(hide);
    auto *bar = makeBar(kScreenHeight - 44, false);
    EXPECT_EQ(center.observerCount(show), showBefore + 1);
    EXPECT_EQ(center.observerCount(hide), hideBefore + 1);
    delete bar;
    EXPECT_EQ(center.observerCount(show), showBefore);
    EXPECT_EQ(center.observerCount(hide), hideBefore);
    postKeyboard(true, keyboardFrame());
    postKeyboard(false, keyboardFrame().translated(0, kKeyboardHeight));
}
