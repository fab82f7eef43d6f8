#include <memory>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "KeyWindowFixture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ui::AlertView;
using platform::ui::AlertViewDelegate;
using platform::ui::Window;

namespace {

// Records what an alert tells its delegate.
class RecordingDelegate : public AlertViewDelegate
{
public:
    void alertViewClickedButtonAtIndex(AlertView *, int index) override { clicked << index; }
    void alertViewDidDismissWithButtonIndex(AlertView *, int index) override { dismissed << index; }
    QList<int> clicked;
    QList<int> dismissed;
};

class AlertFixture : public test::KeyWindowFixture
{
};

struct ButtonCase
{
    const char *name;
    QString cancel;
    QStringList others;
    QString pressed; // the title of the button pressed
    int expectedIndex;
};

void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << c.name;
}

class AlertButtonTest : public AlertFixture, public ::testing::WithParamInterface<ButtonCase>
{
};

} // namespace

// A tap on a button answers its index through the callback and the delegate, with the cancel button at 0
// and the others after it, or the others from 0 without a cancel title; then the alert closes and goes
// away. A button wired to the wrong index, or an alert left on screen, would show here.
TEST_P(AlertButtonTest, TapAnswersTheButtonsIndex)
{
    const ButtonCase &c = GetParam();
    RecordingDelegate delegate;
    AlertView *alert = AlertView::create(QStringLiteral("系统公告"), QStringLiteral("今天放假"), &delegate,
                                         c.cancel, c.others);
    QList<int> answers;
    alert->setCallback([&](int index) { answers << index; });
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert});
    EXPECT_EQ(alert->parentWidget(), window.get());

    int pressedIndex = -1;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        if (alert->buttonTitleAtIndex(i) == c.pressed)
            pressedIndex = i;
    ASSERT_GE(pressedIndex, 0);
    QWidget *button = alert->buttonViewAtIndex(pressedIndex);
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(answers, QList<int>{c.expectedIndex}) << c.name;
    EXPECT_EQ(delegate.clicked, QList<int>{c.expectedIndex});
    EXPECT_EQ(delegate.dismissed, QList<int>{c.expectedIndex});
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    QPointer<AlertView> watched = alert;
    support::pumpEvents();
    EXPECT_FALSE(watched);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AlertButtonTest,
    ::testing::Values(
        ButtonCase{"cancel only", QStringLiteral("确定"), {}, QStringLiteral("确定"), 0},
        ButtonCase{
            "cancel and one", QStringLiteral("取消"), {QStringLiteral("提交")}, QStringLiteral("提交"), 1},
        ButtonCase{
            "cancel of two", QStringLiteral("取消"), {QStringLiteral("提交")}, QStringLiteral("取消"), 0},
        ButtonCase{"no cancel",
                   QString(),
                   {QStringLiteral("拍照"), QStringLiteral("相册")},
                   QStringLiteral("拍照"),
                   0},
        ButtonCase{"third in a column",
                   QStringLiteral("取消"),
                   {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                   QStringLiteral("三"),
                   3}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Alerts wait in line: the second shows only when the first has closed, and an alert closed by code
// tells only its did-dismiss, never the press callback.
TEST_F(AlertFixture, AlertsQueueAndCodeDismissalIsNoPress)
{
    RecordingDelegate delegate;
    AlertView *first = AlertView::create(QString(), QStringLiteral("一"), &delegate, QStringLiteral("确定"));
    AlertView *second = AlertView::create(QString(), QStringLiteral("二"), nullptr, QStringLiteral("确定"));
    bool firstPressed = false;
    first->setCallback([&](int) { firstPressed = true; });
    first->show();
    second->show();
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{first});
    EXPECT_EQ(AlertView::queuedAlerts(), QList<AlertView *>{second});
    EXPECT_FALSE(second->isVisible());

    first->dismissWithClickedButtonIndex(0, true);
    EXPECT_FALSE(firstPressed);
    EXPECT_TRUE(delegate.clicked.isEmpty());
    EXPECT_EQ(delegate.dismissed, QList<int>{0});
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{second});
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(AlertView::queuedAlerts().isEmpty());

    second->clickButtonAtIndex(0);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// A delegate that goes away while its alert is up is forgotten, so the press reaches nobody instead
// of a dead object; an alert whose window goes away lets the next one in line show.
TEST_F(AlertFixture, SurvivesItsDelegateAndItsWindow)
{
    auto delegate = std::make_unique<RecordingDelegate>();
    AlertView *alert =
        AlertView::create(QString(), QStringLiteral("一"), delegate.get(), QStringLiteral("确定"));
    alert->show();
    delegate.reset();
    EXPECT_EQ(alert->delegate(), nullptr);
    alert->clickButtonAtIndex(0);

    AlertView *lost = AlertView::create(QString(), QStringLiteral("二"), nullptr, QStringLiteral("确定"));
    lost->show();
    AlertView *waiting = new AlertView(QString(), QStringLiteral("三"), nullptr, QStringLiteral("确定"));
    waiting->show();
    EXPECT_EQ(AlertView::queuedAlerts(), QList<AlertView *>{waiting});
    window.reset();
    QINDRA_PUMP_UNTIL(AlertView::visibleAlerts() == QList<AlertView *>{waiting});
    waiting->clickButtonAtIndex(0);
    support::pumpEvents();
}

// Text input styles carry one field at index 0; the secure one hides what is typed. An empty title is
// kept apart from no title.
TEST_F(AlertFixture, TextInputAndTitles)
{
    AlertView *plain = AlertView::create(QStringLiteral(""), QStringLiteral("请输入密码"), nullptr,
                                         QStringLiteral("取消"), {QStringLiteral("确定")});
    EXPECT_EQ(plain->textFieldAtIndex(0), nullptr);
    EXPECT_FALSE(plain->title().isNull());
    EXPECT_TRUE(plain->title().isEmpty());
    plain->setAlertViewStyle(AlertView::Style::SecureTextInput);
    QLineEdit *field = plain->textFieldAtIndex(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(plain->textFieldAtIndex(1), nullptr);
    plain->setAlertViewStyle(AlertView::Style::PlainTextInput);
    EXPECT_EQ(plain->textFieldAtIndex(0)->echoMode(), QLineEdit::Normal);

    QString typed;
    plain->setCallback([&](int index) {
        if (index == 1)
            typed = plain->textFieldAtIndex(0)->text();
    });
    plain->show();
    plain->textFieldAtIndex(0)->setText(QStringLiteral("secret"));
    plain->clickButtonAtIndex(1);
    EXPECT_EQ(typed, QStringLiteral("secret"));

    AlertView *untitled = AlertView::create(QString(), QStringLiteral("x"));
    EXPECT_TRUE(untitled->title().isNull());
    untitled->deleteLater();
}

// The box is 270 points wide and centred in the window, with a long message cut to fit rather than
// pushing the buttons off screen, at both phone sizes.
TEST_F(AlertFixture, BoxStaysInsideTheWindow)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        window->setScreenSize(size);
        AlertView *alert = AlertView::create(QStringLiteral("标题"), QString(400, QChar(0x6587)), nullptr,
                                             QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->show();
        const QWidget *box = alert->buttonViewAtIndex(0)->parentWidget();
        const QRect inWindow(box->mapTo(window.get(), QPoint(0, 0)), box->size());
        EXPECT_EQ(box->width(), 270);
        EXPECT_NEAR(inWindow.left() + inWindow.width() / 2.0, size.width() / 2, 0.5);
        EXPECT_GE(inWindow.top(), 20);
        EXPECT_LE(inWindow.bottom(), size.height() - 20);
        alert->dismissWithClickedButtonIndex(0, false);
    }
}

// An alert shown before any window is key (the start offers the last crash's report before it builds
// the window) waits among the queued alerts and appears in the first window made key, at that window's
// size. Shown at once, it became a window of its own, at the default size and apart from the app's.
TEST_F(AlertFixture, ShownBeforeAnyWindowAppearsInTheFirstKeyWindow)
{
    window.reset();
    AlertView *early =
        AlertView::create(QStringLiteral("发现应用程序异常退出"), QStringLiteral("消息"), nullptr, QString(),
                          {QStringLiteral("提交"), QStringLiteral("取消")});
    early->show();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(AlertView::queuedAlerts(), QList<AlertView *>{early});
    EXPECT_FALSE(early->isVisible());

    window = std::make_unique<Window>(QSizeF(320, 568));
    window->makeKeyAndVisible();
    ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{early});
    EXPECT_EQ(early->window(), window.get());
    EXPECT_EQ(early->geometry(), window->rect());
    EXPECT_TRUE(AlertView::queuedAlerts().isEmpty());
    early->clickButtonAtIndex(1);
    support::pumpEvents();
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}
