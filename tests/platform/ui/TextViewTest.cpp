#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "platform/ui/TextView.h"
#include "support/Pump.h"

using platform::ui::TextRange;
using platform::ui::TextView;

namespace {

// Chinese text arrives from an input method as a commit, not as key presses.
void commit(QWidget *editor, const QString &text)
{
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QCoreApplication::sendEvent(editor, &event);
}

int pixelsNear(const QImage &shot, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
                             qAbs(c.blue() - colour.blue()) < 40
                         ? 1
                         : 0;
        }
    return count;
}

class TextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<platform::ui::View>(QRectF(0, 0, 320, 200));
        view = new TextView(QRectF(10, 10, 300, 80));
        window->addSubview(view);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view->becomeFirstResponder();
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::View> window;
    TextView *view = nullptr;
};

} // namespace

// The return key reaches the hook as "\n"; refusing it (a send key) inserts nothing, while the rest of
// the typing goes through.
TEST_F(TextViewTest, ReturnKeyIsALineFeedEditTheHookMayRefuse)
{
    std::vector<std::pair<TextRange, QString>> asked;
    view->setShouldChangeText([&](const TextRange &range, const QString &replacement) {
        asked.push_back({range, replacement});
        return replacement != QStringLiteral("\n");
    });
    QTest::keyClicks(view->textEdit(), QStringLiteral("hi"));
    QTest::keyClick(view->textEdit(), Qt::Key_Return);
    EXPECT_EQ(view->text(), QStringLiteral("hi"));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].first, (TextRange{2, 0}));
    EXPECT_EQ(asked[2].second, QStringLiteral("\n"));

    // Accepted, it starts a new line.
    view->setShouldChangeText({});
    QTest::keyClick(view->textEdit(), Qt::Key_Return);
    EXPECT_EQ(view->text(), QStringLiteral("hi\n"));
}

// A paste is one edit: over a length limit it is refused whole; a pasted text with line feeds is
// offered as it is (not as a return key) and goes in.
TEST_F(TextViewTest, PasteIsOneEditForTheHook)
{
    std::vector<QString> replacements;
    view->setShouldChangeText([&](const TextRange &range, const QString &replacement) {
        replacements.push_back(replacement);
        return view->text().size() - range.length + replacement.size() <= 10;
    });
    view->setText(QStringLiteral("abc"));
    view->setSelectedRange(TextRange{3, 0});
    QApplication::clipboard()->setText(QStringLiteral("12345678"));
    QTest::keySequence(view->textEdit(), QKeySequence::Paste);
    EXPECT_EQ(view->text(), QStringLiteral("abc"));
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    QTest::keySequence(view->textEdit(), QKeySequence::Paste);
    EXPECT_EQ(view->text(), QStringLiteral("abcx\ny"));
    EXPECT_EQ(replacements, (std::vector<QString>{QStringLiteral("12345678"), QStringLiteral("x\ny")}));

    // Chinese from an input method is held to the same limit.
    commit(view->textEdit(), QStringLiteral("这句话太长了"));
    EXPECT_EQ(view->text(), QStringLiteral("abcx\ny"));
    commit(view->textEdit(), QStringLiteral("好的"));
    EXPECT_EQ(view->text(), QStringLiteral("abcx\ny好的"));

    // Deleting a selection replaces its range with nothing.
    replacements.clear();
    view->setSelectedRange(TextRange{1, 2});
    QTest::keyClick(view->textEdit(), Qt::Key_Backspace);
    EXPECT_EQ(view->text(), QStringLiteral("ax\ny好的"));
    EXPECT_EQ(replacements, (std::vector<QString>{QString()}));
}

// The placeholder is drawn while the view is empty, disappears with text (typed or set by code) and
// comes back when code clears the text.
TEST_F(TextViewTest, PlaceholderOnlyWhileEmpty)
{
    view->setPlaceholder(QStringLiteral("说点什么吧"));
    view->setPlaceholderColor(QColor(255, 0, 0));
    view->setTextColor(QColor(0, 0, 255));
    support::pumpEvents();
    EXPECT_GT(pixelsNear(view->grab().toImage(), QColor(255, 0, 0)), 20);
    commit(view->textEdit(), QStringLiteral("好"));
    EXPECT_EQ(pixelsNear(view->grab().toImage(), QColor(255, 0, 0)), 0);
    view->setText(QString());
    EXPECT_GT(pixelsNear(view->grab().toImage(), QColor(255, 0, 0)), 20);
    view->setText(QStringLiteral("作业"));
    EXPECT_EQ(pixelsNear(view->grab().toImage(), QColor(255, 0, 0)), 0);
    EXPECT_GT(pixelsNear(view->grab().toImage(), QColor(0, 0, 255)), 5);
}

// The content height grows a line at a time and includes the insets: a growing input bar sizes itself
// from it. Only user edits are reported.
TEST_F(TextViewTest, ContentSizeGrowsWithLinesAndEditsAreReported)
{
    QSignalSpy changed(view, &TextView::textDidChange);
    const qreal empty = view->contentSize().height();
    view->setText(QStringLiteral("一"));
    const qreal one = view->contentSize().height();
    EXPECT_EQ(one, empty);
    view->setText(QStringLiteral("一\n二\n三"));
    EXPECT_EQ(changed.count(), 0);
    const qreal three = view->contentSize().height();
    EXPECT_GT(three, one * 2);
    EXPECT_EQ(view->contentSize().width(), 300);
    view->setTextContainerInset(platform::ui::EdgeInsets{20, 0, 20, 0});
    EXPECT_EQ(view->contentSize().height(), three + 24);
    commit(view->textEdit(), QStringLiteral("四"));
    EXPECT_EQ(changed.count(), 1);
}

// A view that is not editable takes no typing.
TEST_F(TextViewTest, NotEditableTakesNoTyping)
{
    view->setText(QStringLiteral("只读"));
    view->setEditable(false);
    QTest::keyClicks(view->textEdit(), QStringLiteral("x"));
    EXPECT_EQ(view->text(), QStringLiteral("只读"));
}
