// A text field starts editing only when the user taps it (or the app asks): never because the screen that
// held the keyboard went away, nor because the user came back from another window. Qt hands a hidden
// widget's focus on to the next one, and an activated window's focus to its first field; the app's
// search bars took that as a tap and came back in search mode, keyboard up and rows shifted.
#include <memory>
#include <ostream>

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::ui::NavigationController;
using platform::ui::TextField;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

// A screen with two text fields, as a list with a search bar, or a chat with its input and a form.
class FieldScreen : public ViewController
{
public:
    void viewDidLoad() override
    {
        field = new TextField(QRectF(10, 70, 200, 30));
        second = new TextField(QRectF(10, 110, 200, 30));
        for (TextField *each : {field, second}) {
            QObject::connect(each, &TextField::editingDidBegin, each, [this, each] {
                if (each == second)
                    ++secondBegun;
                else
                    ++fieldBegun;
            });
            view()->addSubview(each);
        }
    }
    TextField *field = nullptr;
    TextField *second = nullptr;
    int fieldBegun = 0;
    int secondBegun = 0;
};

// What the user does, with a list screen (a search field) under a pushed screen (an input field).
enum class FocusStep {
    TypeInPushed,      // taps the pushed screen's field
    ResignPushed,      // ends editing there (sends the message)
    GoBack,            // pops the pushed screen
    LeaveWindow,       // works in another window
    ComeBack,          // comes back to the app's window
    RemovePushedField, // the pushed screen takes its field away while it edits (a pop-up closing)
};

struct FocusCase
{
    const char *name;
    QList<FocusStep> steps;
    bool pushedStillEditing; // the pushed screen's field edits at the end (it never left the screen)
};

void PrintTo(const FocusCase &c, std::ostream *os)
{
    *os << c.name;
}

class FocusHandOffTest : public support::AppHomeFixture, public ::testing::WithParamInterface<FocusCase>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        window = std::make_unique<Window>();
        list = new FieldScreen();
        navigation = new NavigationController(list);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        pushed = new FieldScreen();
        navigation->pushViewController(pushed, false);
        support::pumpEvents();
        ASSERT_TRUE(support::pumpUntil([this] { return window->isActiveWindow(); }));
    }
    void TearDown() override
    {
        elsewhere.reset();
        window.reset();
        AppHomeFixture::TearDown();
    }
    void run(FocusStep step)
    {
        switch (step) {
        case FocusStep::TypeInPushed:
            ASSERT_TRUE(pushed->field->becomeFirstResponder());
            break;
        case FocusStep::ResignPushed:
            pushed->field->resignFirstResponder();
            break;
        case FocusStep::GoBack:
            navigation->popViewControllerAnimated(false);
            break;
        case FocusStep::LeaveWindow:
            elsewhere = std::make_unique<QWidget>();
            elsewhere->resize(100, 100);
            elsewhere->show();
            elsewhere->activateWindow();
            ASSERT_TRUE(support::pumpUntil([this] { return elsewhere->isActiveWindow(); }));
            break;
        case FocusStep::ComeBack:
            window->activateWindow();
            ASSERT_TRUE(support::pumpUntil([this] { return window->isActiveWindow(); }));
            break;
        case FocusStep::RemovePushedField:
            pushed->field->removeFromSuperview();
            pushed->field = nullptr;
            break;
        }
        support::pumpEvents();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<QWidget> elsewhere;
    NavigationController *navigation = nullptr;
    FieldScreen *list = nullptr;
    QPointer<FieldScreen> pushed; // gone once popped
};

// Whatever the user did, no field the user did not tap started editing by itself (the list's fields,
// the pushed screen's second one); a field that was editing when the user left the window edits again
// when the user comes back.
TEST_P(FocusHandOffTest, NoFieldStartsEditingUnasked)
{
    const FocusCase &c = GetParam();
    for (FocusStep step : c.steps) {
        run(step);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(list->fieldBegun + list->secondBegun, 0);
    EXPECT_FALSE(list->field->isFirstResponder());
    if (pushed) {
        EXPECT_EQ(pushed->secondBegun, 0);
        EXPECT_EQ(pushed->field && pushed->field->isFirstResponder(), c.pushedStillEditing);
    }
}

using S = FocusStep;
INSTANTIATE_TEST_SUITE_P(
    Steps, FocusHandOffTest,
    ::testing::Values(
        FocusCase{"back_while_typing", {S::TypeInPushed, S::GoBack}, false},
        FocusCase{"back_after_sending_then_another_window",
                  {S::TypeInPushed, S::ResignPushed, S::GoBack, S::LeaveWindow, S::ComeBack},
                  false},
        FocusCase{"back_while_typing_then_another_window",
                  {S::TypeInPushed, S::GoBack, S::LeaveWindow, S::ComeBack},
                  false},
        FocusCase{
            "back_while_in_another_window", {S::TypeInPushed, S::LeaveWindow, S::GoBack, S::ComeBack}, false},
        FocusCase{"field_taken_away_while_typing", {S::TypeInPushed, S::RemovePushedField}, false},
        FocusCase{"still_typing_after_another_window", {S::TypeInPushed, S::LeaveWindow, S::ComeBack}, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
