#include <memory>

#include <QApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::NotificationCenter;
using platform::ui::Keyboard;
using platform::ui::Window;

class KeyboardTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        window = std::make_unique<Window>();
        field = new QLineEdit(window.get());
        field->setGeometry(10, 100, 200, 30);
        button = new QPushButton(window.get());
        button->setGeometry(10, 200, 100, 30);
        window->makeKeyAndVisible();
        auto &center = NotificationCenter::defaultCenter();
        for (const char *name :
             {platform::ui::kKeyboardWillShowNotification, platform::ui::kKeyboardWillHideNotification})
            center.addObserver(this, QString::fromLatin1(name),
                               [this](const platform::Notification &note) { posted << note; });
    }
    void TearDown() override
    {
        Keyboard::setStandInHeight(Keyboard::kHeight);
        NotificationCenter::defaultCenter().removeObserver(this);
        window.reset();
        support::AppHomeFixture::TearDown();
    }
    QRectF endFrame(int i) const
    {
        return posted.at(i)
            .userInfo.value(QString::fromLatin1(platform::ui::kKeyboardFrameEndUserInfoKey))
            .toRectF();
    }
    std::unique_ptr<Window> window;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
    QList<platform::Notification> posted;
};

// Showing the window raises nothing by itself; a text field taking the focus raises the keyboard at the
// bottom of the window; focus moving to a button lets it fall. Bars that follow the keyboard read the end
// frame and the duration.
TEST_F(KeyboardTest, FocusOnTextInputRaisesTheKeyboard)
{
    support::pumpEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(window->keyboard()->isVisible());
    field->setFocus();
    QINDRA_PUMP_UNTIL(!posted.isEmpty());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0).name, QString::fromLatin1(platform::ui::kKeyboardWillShowNotification));
    EXPECT_EQ(endFrame(0), QRectF(0, 667 - 216, 375, 216));
    EXPECT_EQ(posted.at(0)
                  .userInfo.value(QString::fromLatin1(platform::ui::kKeyboardFrameBeginUserInfoKey))
                  .toRectF(),
              QRectF(0, 667, 375, 216));
    EXPECT_DOUBLE_EQ(
        posted.at(0)
            .userInfo.value(QString::fromLatin1(platform::ui::kKeyboardAnimationDurationUserInfoKey))
            .toDouble(),
        0.25);
    EXPECT_TRUE(window->keyboard()->isVisible());
    EXPECT_EQ(window->keyboard()->textInput(), field);

    button->setFocus();
    QINDRA_PUMP_UNTIL(posted.size() == 2);
    EXPECT_EQ(posted.at(1).name, QString::fromLatin1(platform::ui::kKeyboardWillHideNotification));
    EXPECT_EQ(endFrame(1), QRectF(0, 667, 375, 216));
    EXPECT_FALSE(window->keyboard()->isVisible());
}

// Read-only text does not raise the keyboard; endEditing takes the focus from the field and lets the
// keyboard fall.
TEST_F(KeyboardTest, ReadOnlyTextAndEndEditing)
{
    auto *reader = new QTextEdit(window.get());
    reader->setReadOnly(true);
    reader->show();
    reader->setFocus();
    support::pumpEvents();
    EXPECT_TRUE(posted.isEmpty());

    field->setFocus();
    QINDRA_PUMP_UNTIL(posted.size() == 1);
    Keyboard::endEditing(window.get());
    QINDRA_PUMP_UNTIL(posted.size() == 2);
    EXPECT_EQ(posted.at(1).name, QString::fromLatin1(platform::ui::kKeyboardWillHideNotification));
    EXPECT_FALSE(field->hasFocus());
}

// A desktop has no on-screen keyboard: its input method shows none, so a focused text field raises
// nothing and bars that follow the keyboard stay where they are. The window used to reserve a phone's
// 216 points here too.
TEST_F(KeyboardTest, DesktopInputMethodRaisesNothing)
{
    Keyboard::setStandInHeight(0);
    support::pumpEvents();
    field->setFocus();
    QINDRA_PUMP_UNTIL(field->hasFocus());
    support::pumpEvents();
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(window->keyboard()->isVisible());
    EXPECT_EQ(window->keyboard()->textInput(), field);
    EXPECT_GE(window->keyboard()->frame().top(), 667);
    Keyboard::endEditing(window.get());
    support::pumpEvents();
    EXPECT_TRUE(posted.isEmpty());
}

// A phone's input method, which reports its own keyboard: no stand-in height, the keyboards read what the
// test's input method says, and hear of its changes through QInputMethod's own signals.
class InputMethodKeyboardTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        Keyboard::setStandInHeight(0);
        Keyboard::setInputMethodReading([this] { return report; });
        support::pumpEvents();
    }
    void TearDown() override
    {
        Keyboard::setInputMethodReading({});
        KeyboardTest::TearDown();
    }
    // The input method shows its keyboard (or takes it down) and says so.
    void inputMethodShows(bool visible)
    {
        report = {visible, visible ? kReported : QRectF()};
        emit QGuiApplication::inputMethod()->visibleChanged();
        emit QGuiApplication::inputMethod()->keyboardRectangleChanged();
    }

    // Where a phone's input method puts its keyboard: the bottom of the window.
    static inline const QRectF kReported{0, 667 - 260, 375, 260};
    Keyboard::InputMethodReport report;
};

struct InputMethodCase
{
    const char *name;
    bool focusOnTextField; // else on a button
    bool keyboardShown;    // what the input method reports
    bool risen;            // whether the keyboard counts as risen, and the bars hear it rise
};

void PrintTo(const InputMethodCase &c, std::ostream *os)
{
    *os << c.name;
}

class InputMethodFocusTest : public InputMethodKeyboardTest,
                             public ::testing::WithParamInterface<InputMethodCase>
{
};

// Only a text input of the window raises the bars above the input method's keyboard, to where the input
// method put it: a keyboard the input method still shows while a button has the focus (a phone takes it
// down a moment later) is not the window's, and bars that rose for it would float over nothing.
TEST_P(InputMethodFocusTest, OnlyATextInputUnderTheReportedKeyboardRaisesTheBars)
{
    const InputMethodCase &c = GetParam();
    inputMethodShows(c.keyboardShown);
    QWidget *target = c.focusOnTextField ? static_cast<QWidget *>(field) : button;
    target->setFocus();
    QINDRA_PUMP_UNTIL(target->hasFocus());
    inputMethodShows(c.keyboardShown);
    support::pumpEvents();
    EXPECT_EQ(window->keyboard()->isVisible(), c.risen);
    ASSERT_EQ(posted.size(), c.risen ? 1 : 0);
    if (c.risen) {
        EXPECT_EQ(posted.at(0).name, QString::fromLatin1(platform::ui::kKeyboardWillShowNotification));
        EXPECT_EQ(endFrame(0), kReported);
        EXPECT_EQ(window->keyboard()->frame(), kReported);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputMethodFocusTest,
                         ::testing::Values(InputMethodCase{"TextFieldUnderTheKeyboard", true, true, true},
                                           InputMethodCase{"ButtonUnderTheKeyboard", false, true, false},
                                           InputMethodCase{"TextFieldWithoutKeyboard", true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The focus leaving the text field for a button lets the bars fall at once, though the input method
// still shows its keyboard; the input method taking it down while the field keeps the focus does too.
TEST_F(InputMethodKeyboardTest, BarsFallWhenTheFocusOrTheKeyboardGoes)
{
    field->setFocus();
    QINDRA_PUMP_UNTIL(field->hasFocus());
    inputMethodShows(true);
    QINDRA_PUMP_UNTIL(posted.size() == 1);
    EXPECT_EQ(posted.at(0).name, QString::fromLatin1(platform::ui::kKeyboardWillShowNotification));

    button->setFocus();
    QINDRA_PUMP_UNTIL(posted.size() == 2);
    EXPECT_EQ(posted.at(1).name, QString::fromLatin1(platform::ui::kKeyboardWillHideNotification));
    EXPECT_FALSE(window->keyboard()->isVisible());

    field->setFocus();
    QINDRA_PUMP_UNTIL(posted.size() == 3);
    EXPECT_EQ(posted.at(2).name, QString::fromLatin1(platform::ui::kKeyboardWillShowNotification));
    inputMethodShows(false);
    QINDRA_PUMP_UNTIL(posted.size() == 4);
    EXPECT_EQ(posted.at(3).name, QString::fromLatin1(platform::ui::kKeyboardWillHideNotification));
    EXPECT_EQ(endFrame(3).top(), 667);
}
