#include <memory>

#include <QApplication>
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
