// Closing the keyboard by a tap anywhere on a screen set up for it.
#include <memory>

#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "widgets/UIViewController_DismissKeyboard.h"

namespace {

class DismissKeyboardTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        screen = new platform::ui::ViewController();
        window->setRootViewController(screen);
        field = new platform::ui::TextField(QRectF(20, 100, 200, 30));
        button = new platform::ui::Button(QRectF(20, 300, 120, 40));
        button->setTitle(QStringLiteral("确定"));
        button->addTarget(
            nullptr, [this] { ++buttonTaps; }, platform::ui::Control::TouchUpInside);
        screen->view()->addSubview(field);
        screen->view()->addSubview(button);
        window->makeKeyAndVisible();
        UIViewController_DismissKeyboard::setupForDismissKeyboard(screen);
        support::pumpEvents();
    }
    void TearDown() override
    {
        window.reset();
        AppHomeFixture::TearDown();
    }
    void tapAt(const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(point);
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *screen = nullptr;
    platform::ui::TextField *field = nullptr;
    platform::ui::Button *button = nullptr;
    int buttonTaps = 0;
};

// While the keyboard is down no recogniser sits on the view and a tap reaches the button; once it has
// risen a tap on empty space closes it, and the recogniser goes with it. Would catch a recogniser left
// on the view (swallowing taps while the keyboard is down) or one that never closes the keyboard.
TEST_F(DismissKeyboardTest, TapAnywhereClosesTheShownKeyboardOnly)
{
    tapAt(QPointF(80, 320));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_TRUE(platform::ui::gestureRecognizersOf(screen->view()).isEmpty());

    field->lineEdit()->setFocus();
    QINDRA_PUMP_UNTIL(window->keyboard()->isVisible());
    EXPECT_EQ(platform::ui::gestureRecognizersOf(screen->view()).size(), 1);
    tapAt(QPointF(300, 200));
    QINDRA_PUMP_UNTIL(!window->keyboard()->isVisible());
    EXPECT_FALSE(field->lineEdit()->hasFocus());
    QINDRA_PUMP_UNTIL(platform::ui::gestureRecognizersOf(screen->view()).isEmpty());

    tapAt(QPointF(80, 320));
    EXPECT_EQ(buttonTaps, 2);
}

} // namespace
