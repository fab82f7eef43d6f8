#include <memory>

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "support/AppHomeFixture.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/ZRTextView.h"

using platform::ui::Label;

class ZRTextViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        scene = std::make_unique<widgets_test::WidgetScene>();
        view = new ZRTextView(QRectF(20, 100, 300, 120));
        scene->view()->addSubview(view);
    }
    void TearDown() override
    {
        scene.reset();
        support::AppHomeFixture::TearDown();
    }
    // Draws the view the way the screen would, which is when the placeholder label is made and fitted.
    void draw() { (void)view->grab(); }
    Label *label() const
    {
        return qobject_cast<Label *>(view->viewWithTag(ZRTextView::kPlaceholderLabelTag));
    }

    std::unique_ptr<widgets_test::WidgetScene> scene;
    ZRTextView *view = nullptr;
};

// A view that never gets a placeholder never carries the label, whatever happens to its text; a label
// made eagerly would hide taps and cost every compose screen a widget.
TEST_F(ZRTextViewTest, WithoutPlaceholderNoLabelIsEverMade)
{
    draw();
    view->setText(QStringLiteral("作业内容"));
    draw();
    view->setText(QString());
    draw();
    EXPECT_EQ(view->placeHolderLabel(), nullptr);
    EXPECT_EQ(label(), nullptr);
    EXPECT_EQ(view->placeholderColor(), platform::ui::Appearance::lightGrayColor());
}

// The placeholder label appears at the first drawing behind the text, in the colour set before it was
// made, and then follows the text at once: set by code, typed or cleared. A placeholder that stayed over
// typed text, or came back only at the next drawing, would show here.
TEST_F(ZRTextViewTest, PlaceholderFollowsTheText)
{
    view->setPlaceholderColor(Qt::red);
    view->setPlaceholder(QStringLiteral("这一刻的想法…"));
    EXPECT_EQ(label(), nullptr) << "the label waits for the first drawing";
    draw();
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label(), view->placeHolderLabel());
    EXPECT_EQ(label()->text(), QStringLiteral("这一刻的想法…"));
    EXPECT_EQ(label()->textColor(), QColor(Qt::red));
    EXPECT_EQ(label()->frame().topLeft(), QPointF(8, 8));
    EXPECT_LE(label()->frame().width(), 300 - 16);
    EXPECT_GT(label()->frame().height(), 0);
    EXPECT_EQ(label()->font().pixelSize(), view->font().pixelSize());
    EXPECT_EQ(view->subviews().first(), label()) << "the label sits behind the text";
    EXPECT_DOUBLE_EQ(label()->alpha(), 1.0);

    view->setText(QStringLiteral("今天的作业"));
    EXPECT_DOUBLE_EQ(label()->alpha(), 0.0);
    view->setText(QString());
    EXPECT_DOUBLE_EQ(label()->alpha(), 1.0);
    // Code that holds the view as a plain text view (a form filling its fields) is heard as well.
    platform::ui::TextView *plain = view;
    plain->setText(QStringLiteral("来自草稿"));
    EXPECT_DOUBLE_EQ(label()->alpha(), 0.0);
    plain->setText(QString());
    EXPECT_DOUBLE_EQ(label()->alpha(), 1.0);

    view->becomeFirstResponder();
    QTest::keyClicks(view->textEdit(), QStringLiteral("ok"));
    EXPECT_EQ(view->text(), QStringLiteral("ok"));
    EXPECT_DOUBLE_EQ(label()->alpha(), 0.0);
    QTest::keyClick(view->textEdit(), Qt::Key_Backspace);
    QTest::keyClick(view->textEdit(), Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(label()->alpha(), 1.0);

    // The colour is the label's from its making; a new placeholder text is taken at the next drawing.
    view->setPlaceholderColor(Qt::blue);
    view->setPlaceholder(QStringLiteral("说点什么吧"));
    draw();
    EXPECT_EQ(label()->text(), QStringLiteral("说点什么吧"));
    EXPECT_EQ(label()->textColor(), QColor(Qt::red));
    // The base view's own placeholder never draws a second copy.
    EXPECT_TRUE(view->textEdit()->placeholderText().isEmpty());
}

// Text that is already there when the label is first made keeps the label hidden; taking the
// placeholder away hides a label an earlier drawing made, rather than leaving the old words over the
// empty view.
TEST_F(ZRTextViewTest, LabelMadeOverTextStaysHiddenAndGoesWithThePlaceholder)
{
    view->setText(QStringLiteral("已有内容"));
    view->setPlaceholder(QStringLiteral("请输入"));
    draw();
    ASSERT_NE(label(), nullptr);
    EXPECT_DOUBLE_EQ(label()->alpha(), 0.0);

    view->setText(QString());
    EXPECT_DOUBLE_EQ(label()->alpha(), 1.0);
    view->setPlaceholder(QString());
    draw();
    EXPECT_DOUBLE_EQ(label()->alpha(), 0.0);
}

// The field's text keeps 10 points on each side, while showing and while editing: in a field 200 points
// wide the text area is 180 points wide from x 10.
TEST_F(ZRTextViewTest, InsetsTextFieldKeepsTenPointsEachSide)
{
    auto *field = new QVInsetsTextField(QRectF(20, 300, 200, 40));
    scene->view()->addSubview(field);
    EXPECT_EQ(field->textRectForBounds(field->bounds()), QRectF(10, 0, 180, 40));
    EXPECT_EQ(field->editingRectForBounds(field->bounds()), QRectF(10, 0, 180, 40));
    EXPECT_EQ(field->lineEdit()->geometry(), QRect(10, 0, 180, 40));
    field->becomeFirstResponder();
    QINDRA_PUMP_UNTIL(field->isEditing());
    field->layoutSubviews();
    EXPECT_EQ(field->lineEdit()->geometry(), QRect(10, 0, 180, 40));
}
