#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/TextField.h"
#include "support/Pump.h"

using platform::ui::Control;
using platform::ui::TextField;
using platform::ui::TextRange;

namespace {

// A shown window with one field holding the keyboard focus, and a hook limiting the text to 6
// characters that records what it was asked.
class TextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<platform::ui::View>(QRectF(0, 0, 320, 200));
        field = new TextField(QRectF(10, 10, 300, 36));
        window->addSubview(field);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        field->setShouldChangeCharacters([this](const TextRange &range, const QString &replacement) {
            asked.push_back({range, replacement, field->text()});
            return field->text().size() - range.length + replacement.size() <= 6;
        });
        field->becomeFirstResponder();
        support::pumpEvents();
    }

    struct Ask
    {
        TextRange range;
        QString replacement;
        QString textThen;
    };
    std::unique_ptr<platform::ui::View> window;
    TextField *field = nullptr;
    std::vector<Ask> asked;
};

} // namespace

// Typing stops at the limit; the hook sees the text before the edit and the true range, so a limit
// written as "current - range + replacement" holds.
TEST_F(TextFieldTest, HookLimitsTypedText)
{
    ASSERT_TRUE(field->isFirstResponder());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12345678"));
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[1].range, (TextRange{1, 0}));
    EXPECT_EQ(asked[1].replacement, QStringLiteral("2"));
    EXPECT_EQ(asked[1].textThen, QStringLiteral("1"));

    // Typing at the start of "aa" is told apart from typing at its end.
    field->setText(QStringLiteral("aa"));
    field->lineEdit()->setCursorPosition(0);
    asked.clear();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].range, (TextRange{0, 0}));

    // An input method's commit is asked like typing.
    asked.clear();
    QInputMethodEvent overLimit(QString(), {});
    overLimit.setCommitString(QStringLiteral("手机号码"));
    QCoreApplication::sendEvent(field->lineEdit(), &overLimit);
    EXPECT_EQ(field->text(), QStringLiteral("aaa"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].replacement, QStringLiteral("手机号码"));
    field->lineEdit()->setCursorPosition(1);

    // Deleting is asked too, with an empty replacement.
    asked.clear();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].range, (TextRange{0, 1}));
    EXPECT_TRUE(asked[0].replacement.isEmpty());
}

struct PasteCase
{
    const char *name;
    QString before;
    bool selectAll;
    QString clipboard;
    QString after;
};

class TextFieldPasteTest : public TextFieldTest, public ::testing::WithParamInterface<PasteCase>
{
};

// Pasting is an edit like typing: text over the limit is refused as a whole (not cut, not let through),
// and replacing a selection counts only what remains.
TEST_P(TextFieldPasteTest, PasteObeysTheHook)
{
    const PasteCase &c = GetParam();
    field->setText(c.before);
    if (c.selectAll)
        field->lineEdit()->selectAll();
    QApplication::clipboard()->setText(c.clipboard);
    QTest::keySequence(field->lineEdit(), QKeySequence::Paste);
    EXPECT_EQ(field->text(), c.after) << c.name;
    EXPECT_EQ(field->lineEdit()->text(), c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pastes, TextFieldPasteTest,
                         ::testing::Values(PasteCase{"fits", QStringLiteral("ab"), false,
                                                     QStringLiteral("cdef"), QStringLiteral("abcdef")},
                                           PasteCase{"over the limit", QStringLiteral("ab"), false,
                                                     QStringLiteral("cdefg"), QStringLiteral("ab")},
                                           PasteCase{"long text into empty field", QString(), false,
                                                     QStringLiteral("1234567890"), QString()},
                                           PasteCase{"replaces selection", QStringLiteral("abcdef"), true,
                                                     QStringLiteral("123456"), QStringLiteral("123456")}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// Secure entry keeps what was typed but never shows it or lets it onto the clipboard, and tells the
// input method the text is sensitive.
TEST_F(TextFieldTest, SecureEntryHidesAndGuardsTheText)
{
    field->setShouldChangeCharacters({});
    field->setSecureTextEntry(true);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("pa55word"));
    EXPECT_EQ(field->text(), QStringLiteral("pa55word"));
    EXPECT_FALSE(field->lineEdit()->displayText().contains(QStringLiteral("pa55")));
    EXPECT_TRUE(field->lineEdit()->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_TRUE(field->lineEdit()->inputMethodHints() & Qt::ImhHiddenText);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    field->lineEdit()->selectAll();
    QTest::keySequence(field->lineEdit(), QKeySequence::Copy);
    QTest::keySequence(field->lineEdit(), QKeySequence::Cut);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

// Edits by the user are reported (signal and control event); text set by code is not, so a screen that
// validates on each edit does not react to its own restore of remembered text.
TEST_F(TextFieldTest, ReportsUserEditsOnlyAndTheReturnKey)
{
    QSignalSpy changed(field, &TextField::editingChanged);
    int editingEvents = 0;
    int returns = 0;
    field->addTarget(
        nullptr, [&] { ++editingEvents; }, Control::EditingChanged);
    field->setReturnKeyAction([&](TextField *sender) {
        EXPECT_EQ(sender, field);
        ++returns;
    });
    field->setText(QStringLiteral("13"));
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("8"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editingEvents, 1);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field->text(), QStringLiteral("138"));
}

// Focus: becoming and resigning the first responder begin and end editing.
TEST_F(TextFieldTest, FirstResponderBeginsAndEndsEditing)
{
    EXPECT_TRUE(field->isEditing());
    QSignalSpy ended(field, &TextField::editingDidEnd);
    field->resignFirstResponder();
    support::pumpEvents();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(ended.count(), 1);
}

namespace {
// A field whose text keeps 10 points free on both sides, as forms with bare fields do.
class InsetField : public TextField
{
public:
    using TextField::TextField;
    QRectF textRectForBounds(const QRectF &bounds) const override { return bounds.adjusted(10, 0, -10, 0); }
    QRectF editingRectForBounds(const QRectF &bounds) const override { return textRectForBounds(bounds); }
};
} // namespace

// Overridden text rectangles place the editor; left and right views take their ends.
TEST(TextFieldLayoutTest, TextRectAndSideViews)
{
    InsetField inset(QRectF(0, 0, 200, 35));
    inset.layoutSubviews();
    EXPECT_EQ(inset.lineEdit()->geometry(), QRect(10, 0, 180, 35));

    TextField field(QRectF(0, 0, 200, 36));
    auto *left = new QWidget;
    left->resize(60, 20);
    field.setLeftView(left);
    field.setLeftViewMode(TextField::ViewMode::Always);
    EXPECT_EQ(left->geometry(), QRect(0, 8, 60, 20));
    EXPECT_EQ(field.lineEdit()->geometry().left(), 60);
    field.setLeftViewMode(TextField::ViewMode::WhileEditing);
    EXPECT_FALSE(left->isVisibleTo(&field));
    EXPECT_EQ(field.lineEdit()->geometry().left(), 0);
}

// The placeholder is drawn while the field is empty and gone once it holds text.
TEST(TextFieldLayoutTest, PlaceholderOnlyWhileEmpty)
{
    TextField field(QRectF(0, 0, 200, 36));
    field.setPlaceholder(QStringLiteral("请输入手机号"));
    field.setPlaceholderColor(QColor(255, 0, 0));
    auto reddish = [&] {
        const QImage shot = field.grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(reddish(), 20);
    field.setText(QStringLiteral("13800138000"));
    EXPECT_EQ(reddish(), 0);
}
