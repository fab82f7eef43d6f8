// The wrong-question book's small controls and rows: the filter bar, the drop-down, the segmented
// control, and the row heights that must agree with the rows' own layout.
#include <gtest/gtest.h>

#include "WrongBookScreenFixture.h"
#include "widgets/QVPreviewImageView.h"
#include "wrongbook/QVSegmentedControl.h"
#include "wrongbook/QVSegmentedControlDelegate.h"
#include "wrongbook/QVWrongMenuButton.h"
#include "wrongbook/QVWrongQuestionCell.h"
#include "wrongbook/QVWrongTableViewCell.h"
#include "wrongbook/QVWrongTypeDropMenuViewDelegate.h"

namespace {

using namespace wrongbook_test;
using platform::ui::IndexPath;

class WrongControlsTest : public WrongBookScreenFixture
{
protected:
    void SetUp() override
    {
        WrongBookScreenFixture::SetUp();
        show(new ZRMyViewController(), QSizeF(320, 568));
    }
};

// Buttons share the screen width; a button without an arrow keeps no image through arrow and title
// changes, one with an arrow turns it up and tints it when selected.
TEST_F(WrongControlsTest, FilterBarButtonsAndArrows)
{
    QVWrongTypeMenuView three(QRectF(0, 64, 320, 40), {"典型筛选", "错题筛选", "来自"}, {0, 1});
    ASSERT_EQ(three.buttonCount(), 3);
    EXPECT_NEAR(three.buttonAtIndex(1)->frame().width(), 320.0 / 3, 0.01);
    QVWrongTypeMenuView two(QRectF(0, 64, 320, 40), {"典型筛选", "错题筛选"}, {0, 1});
    EXPECT_DOUBLE_EQ(two.buttonAtIndex(1)->frame().x(), 160);

    three.setIsArrowUp(true, 2);
    three.setTitle(QStringLiteral("王丽"), 2);
    EXPECT_TRUE(three.buttonAtIndex(2)->image(platform::ui::Button::StateNormal).isNull());
    three.setIsArrowUp(true, 0);
    three.setSelectedIndex(0);
    EXPECT_EQ(three.buttonAtIndex(0)->arrowName(), "wrong_arrow_up_blue");
    EXPECT_FALSE(three.isSelectedAtIndex(1));
    three.setAsArrowDown();
    EXPECT_EQ(three.buttonAtIndex(0)->arrowName(), "wrong_arrow_down_blue");
}

class DropListener : public QVWrongTypeDropMenuViewDelegate
{
public:
    void wrongTypeDropMenuView(QVWrongTypeDropMenuView *, int row) override { chosen << row; }
    void wrongTypeDropMenuViewDismiss(QVWrongTypeDropMenuView *) override { ++dismissed; }
    QList<int> chosen;
    int dismissed = 0;
};

QVariantList dropEntries(int count)
{
    QVariantList entries;
    for (int i = 0; i < count; ++i)
        entries << QVariantMap{{"id", i}, {"name", QStringLiteral("项%1").arg(i)}};
    return entries;
}

// 50 points per entry up to 300; a touch above or below the list closes it and says so, a chosen row
// is reported and closes it without that notice.
TEST_F(WrongControlsTest, DropDownHeightsAndClosing)
{
    QVWrongTypeDropMenuView small(QRectF(0, 0, 320, 568), dropEntries(3));
    EXPECT_DOUBLE_EQ(small.contentHeight(), 150);
    QVWrongTypeDropMenuView large(QRectF(0, 0, 320, 568), dropEntries(8));
    EXPECT_DOUBLE_EQ(large.contentHeight(), 300);

    for (const QPointF &outside : {QPointF(10, 80), QPointF(10, 109 + 150 + 20)}) {
        DropListener listener;
        auto *drop = new QVWrongTypeDropMenuView(QRectF(0, 0, 320, 568), dropEntries(3));
        drop->setDelegate(&listener);
        drop->showInView(topScreen()->view());
        drop->touchBeganAtPoint(QPointF(10, 130));
        EXPECT_EQ(listener.dismissed, 0);
        drop->touchBeganAtPoint(outside);
        EXPECT_EQ(listener.dismissed, 1);
        EXPECT_TRUE(drop->isClosing());
        support::pumpEvents();
    }
    DropListener listener;
    auto *drop = new QVWrongTypeDropMenuView(QRectF(0, 0, 320, 568), dropEntries(3));
    drop->setDelegate(&listener);
    drop->showInView(topScreen()->view());
    drop->tableViewDidSelectRowAtIndexPath(drop->contentTableView(), IndexPath(0, 2));
    EXPECT_EQ(listener.chosen, QList<int>{2});
    EXPECT_EQ(listener.dismissed, 0);
    EXPECT_TRUE(drop->isClosing());
    support::pumpEvents();
}

class SegmentListener : public QVSegmentedControlDelegate
{
public:
    bool segmentedView(QVSegmentedControl *, int) override { return allow; }
    void segmentedViewClickAtIndex(QVSegmentedControl *, int index) override { reported << index; }
    bool allow = true;
    QList<int> reported;
};

// 30 points high whatever the frame; a press on the selected segment says nothing, code selecting it
// reports again, and a listener that says no keeps the old segment.
TEST_F(WrongControlsTest, SegmentedControlSelection)
{
    SegmentListener listener;
    QVSegmentedControl control(QRectF(85, 27, 150, 40), {"全班", "我的"}, QColor(32, 194, 219));
    control.setDelegate(&listener);
    EXPECT_DOUBLE_EQ(control.frame().height(), 30);
    EXPECT_EQ(control.selectedIndex(), -1);
    control.menuSelectedAtIndex(0);
    control.segmentAtIndex(0)->sendActions(platform::ui::Control::TouchUpInside);
    control.menuSelectedAtIndex(0);
    EXPECT_EQ(listener.reported, (QList<int>{0, 0}));
    listener.allow = false;
    control.segmentAtIndex(1)->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(control.selectedIndex(), 0);
    listener.allow = true;
    control.segmentAtIndex(1)->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(control.selectedIndex(), 1);
    EXPECT_EQ(listener.reported, (QList<int>{0, 0, 1}));
}

struct RowHeightCase
{
    const char *scenario;
    QVariantMap record;
    bool showTool;
    qreal height;
};

void PrintTo(const RowHeightCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WrongRowHeightTest : public WrongControlsTest, public ::testing::WithParamInterface<RowHeightCase>
{
};

// With every character 14 points wide and every line 20 high (a 250-point text width at 320): the
// height the list asks for is the one the row lays itself out to, tool bar and pictures included.
TEST_P(WrongRowHeightTest, HeightMatchesTheRowsLayout)
{
    const RowHeightCase &c = GetParam();
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 20));
    EXPECT_DOUBLE_EQ(QVWrongTableViewCell::cellHeightWithInfo(c.record, c.showTool), c.height);
    QVWrongTableViewCell cell;
    cell.setViewWithInfo(c.record, 0, c.showTool);
    const qreal bottom = c.showTool ? cell.bottomToolView()->frame().bottom()
                                    : cell.answerContentLabel()->frame().bottom() + 10 +
                                          (c.record.value("answerPic").toInt() > 0 ? 100 : 0);
    EXPECT_DOUBLE_EQ(bottom, c.height);
    EXPECT_EQ(cell.pictureView(false) != nullptr, c.record.value("questionPic").toInt() > 0);
    EXPECT_EQ(cell.pictureView(true) != nullptr, c.record.value("answerPic").toInt() > 0);
    if (QVPreviewImageView *answer = cell.pictureView(true)) {
        EXPECT_DOUBLE_EQ(answer->frame().y(), cell.answerContentLabel()->frame().bottom() + 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WrongRowHeightTest,
    ::testing::Values(
        RowHeightCase{"one line each, tool bar",
                      {{"question", "一行"}, {"answer", "答"}},
                      true,
                      45 + 20 + 10 + 20 + 10 + 35},
        RowHeightCase{
            "without tool bar", {{"question", "一行"}, {"answer", "答"}}, false, 45 + 20 + 10 + 20 + 10},
        RowHeightCase{"both pictures",
                      {{"question", "一行"}, {"answer", "答"}, {"questionPic", 1}, {"answerPic", 1}},
                      true,
                      140 + 200},
        RowHeightCase{"two-line question, answer picture",
                      {{"question", QString(20, QChar(u'题'))}, {"answer", "答"}, {"answerPic", 1}},
                      true,
                      140 + 20 + 100}));

// The exam list's row: 10 + question + 10 + answer + 10 without pictures, 90 more per picture; and a
// picture opens the browser at its own place among the row's pictures, also when the question's
// picture flag is a count above 1 (the tag would then point past the row's two pictures).
TEST_F(WrongControlsTest, ExamListRowHeightsAndPictureOrder)
{
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 20));
    const QVariantMap plain{{"id", 1}, {"courseId", 502}, {"title", "题"}, {"description", "答"}};
    EXPECT_DOUBLE_EQ(QVWrongQuestionCell::heightWithData(plain), 10 + 20 + 10 + 20 + 10);
    QVariantMap both = plain;
    both.insert("questionPic", 3);
    both.insert("answerPic", 1);
    EXPECT_DOUBLE_EQ(QVWrongQuestionCell::heightWithData(both), 70 + 180);

    QVWrongQuestionCell cell;
    cell.setViewWithData(both, 0);
    ASSERT_EQ(cell.imageUrls().size(), 2);
    const QList<platform::ui::Button *> buttons = cell.pictureButtons();
    ASSERT_EQ(buttons.size(), 2);
    for (platform::ui::Button *button : buttons) {
        const bool answer = button->parentWidget() == cell.answerImageContentView();
        EXPECT_EQ(cell.photoIndexOfButton(button), answer ? 1 : 0);
        EXPECT_TRUE(cell.imageUrls()
                        .at(cell.photoIndexOfButton(button))
                        .endsWith(answer ? "_answer.jpg" : "_question.jpg"));
    }
    QVariantMap answerOnly = plain;
    answerOnly.insert("answerPic", 1);
    cell.setViewWithData(answerOnly, 1);
    ASSERT_EQ(cell.pictureButtons().size(), 1);
    EXPECT_EQ(cell.photoIndexOfButton(cell.pictureButtons().first()), 0);
    EXPECT_EQ(cell.questionNumberLabel()->text(), "题目2");
}

} // namespace
