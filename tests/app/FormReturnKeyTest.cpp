#include <functional>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "account/QVFeedbackViewController.h"
#include "class/QVAddClassStarViewController.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVAddWeiboViewController.h"
#include "homework/QVAddHomeworkViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "region/QVAddEdcQuestionView.h"
#include "school/QVAddNoticeViewController.h"
#include "school/SchoolScreenFixture.h"
#include "support/Pump.h"
#include "wrongbook/QVAddWrongViewController.h"

namespace {

using platform::ui::TextField;
using platform::ui::TextView;

struct ReturnFormCase
{
    const char *name;
    std::function<platform::ui::ViewController *()> make;
};

class FormReturnKeyTest : public school_test::SchoolScreenFixture,
                          public ::testing::WithParamInterface<ReturnFormCase>
{
protected:
    QWindow *screen() const { return window->windowHandle(); }
    // Keys and clicks as the window system hands them over, to whatever holds the focus.
    void type(const QByteArray &keys)
    {
        for (char key : keys)
            QTest::keyClick(screen(), key);
    }
    void click(QWidget *widget)
    {
        QTest::mouseClick(screen(), Qt::LeftButton, {}, widget->mapTo(window.get(), QPoint(20, 15)));
        support::pumpEvents();
    }
    // Whether an editor draws a caret: it looks the same once told plainly that it lost the focus.
    static bool drawsCaret(QWidget *editor, QWidget *page)
    {
        const QImage shown = page->grab().toImage();
        QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(editor, &lost);
        return page->grab().toImage() != shown;
    }
    template <typename Input> Input *firstInput() const
    {
        for (Input *input : topScreen()->view()->findChildren<Input *>())
            if (input->isVisible() && input->isEnabled())
                return input;
        return nullptr;
    }
};

// On the forms whose long text closes the keyboard at a typed line break, the line break stays, the
// text view shows it takes no more keys (no caret), keys typed then change nothing, and a click gives
// it the keys back. The caret used to be drawn again after the focus had gone, so later keys,
// BackSpace too, vanished under a caret that looked alive.
TEST_P(FormReturnKeyTest, LineBreakClosesTheKeyboardAndAClickReopensIt)
{
    signInTeacher();
    show(GetParam().make());
    TextView *text = firstInput<TextView>();
    ASSERT_NE(text, nullptr);
    click(text);
    ASSERT_TRUE(text->isFirstResponder());
    type("ab");
    QTest::keyClick(screen(), Qt::Key_Return);
    support::pumpEvents();
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_EQ(text->text(), QStringLiteral("ab\n"));
    EXPECT_FALSE(drawsCaret(text->textEdit(), text->textEdit()->viewport()));

    QTest::keyClick(screen(), Qt::Key_Backspace);
    type("c");
    EXPECT_EQ(text->text(), QStringLiteral("ab\n"));

    click(text);
    EXPECT_TRUE(text->isFirstResponder());
    type("d");
    // Where the click put the caret.
    EXPECT_EQ(QString(text->text()).remove(QLatin1Char('d')), QStringLiteral("ab\n"));
    EXPECT_EQ(text->text().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormReturnKeyTest,
    ::testing::Values(ReturnFormCase{"ask", [] { return new QVAddEdcQuestionView(); }},
                      ReturnFormCase{"notice", [] { return new QVAddNoticeViewController(); }},
                      ReturnFormCase{"star", [] { return new QVAddClassStarViewController(); }},
                      ReturnFormCase{"feedback", [] { return new QVFeedbackViewController(); }},
                      ReturnFormCase{"wrong", [] { return new QVAddWrongViewController(); }},
                      ReturnFormCase{"homework", [] { return new QVAddHomeworkViewController(); }},
                      ReturnFormCase{"growth", [] { return new QVAddGrowTreeViewController(); }},
                      ReturnFormCase{"post", [] { return new QVAddWeiboViewController(); }}),
    [](const auto &info) { return std::string(info.param.name); });

class FormTitleReturnKeyTest : public FormReturnKeyTest
{
};

// The one-line field of those forms closes the keyboard at Return too: it keeps what was typed, shows
// no caret, keys typed then change nothing, and a click gives it the keys back.
TEST_P(FormTitleReturnKeyTest, ReturnClosesTheKeyboardAndAClickReopensIt)
{
    signInTeacher();
    show(GetParam().make());
    TextField *title = firstInput<TextField>();
    ASSERT_NE(title, nullptr);
    click(title);
    ASSERT_TRUE(title->isFirstResponder());
    type("ab");
    QTest::keyClick(screen(), Qt::Key_Return);
    support::pumpEvents();
    EXPECT_FALSE(title->isFirstResponder());
    EXPECT_EQ(title->text(), QStringLiteral("ab"));
    EXPECT_FALSE(drawsCaret(title->lineEdit(), title->lineEdit()));
    QTest::keyClick(screen(), Qt::Key_Backspace);
    type("c");
    EXPECT_EQ(title->text(), QStringLiteral("ab"));

    click(title);
    EXPECT_TRUE(title->isFirstResponder());
    type("d");
    EXPECT_EQ(title->text().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormTitleReturnKeyTest,
    ::testing::Values(ReturnFormCase{"ask", [] { return new QVAddEdcQuestionView(); }},
                      ReturnFormCase{"notice", [] { return new QVAddNoticeViewController(); }},
                      ReturnFormCase{"star", [] { return new QVAddClassStarViewController(); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
