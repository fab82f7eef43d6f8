#include <QPointer>

#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;
namespace ZRPOP = UIViewController_ZRPOP;

namespace {

class ZRPOPTest : public test::PopupFixture
{
};

// The plain alerts: the one-text form must carry an empty title (a missing title would drop the
// alert's title line) and neither form names a delegate, so no screen hears a stray answer.
TEST_F(ZRPOPTest, PlainAlertsHaveOneConfirmButtonAndNoDelegate)
{
    ZRPOP::popAlertWithInfo(screen, QStringLiteral("网络连接失败，请稍后再试"));
    AlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->title().isNull());
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), QStringLiteral("网络连接失败，请稍后再试"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(alert->delegate(), nullptr);
    alert->clickButtonAtIndex(0);
    flushDeletions();

    ZRPOP::popAlertWithTitle(screen, QStringLiteral("提示"), QStringLiteral("已提交"));
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("提示"));
    EXPECT_EQ(alert->delegate(), nullptr);
    alert->clickButtonAtIndex(0);
    EXPECT_TRUE(screen->answers.isEmpty());
}

// A screen tells its alerts apart by tag: the answer (index 0, "确定") must reach it with the tag it
// gave, both at once and 0.5 s later. The delayed one must not show early.
TEST_F(ZRPOPTest, TaggedAlertsAnswerTheScreenByTag)
{
    ZRPOP::popAlertWithTitle(screen, QStringLiteral("提示"), QStringLiteral("确定删除？"), 7);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->tag(), 7);
    shownAlert()->clickButtonAtIndex(0);
    flushDeletions();

    ZRPOP::popAlertDelayWithTitle(screen, QStringLiteral("提示"), QStringLiteral("请先选择班级"), 12);
    advance(499);
    EXPECT_EQ(shownAlert(), nullptr);
    advance(1);
    AlertView *delayed = shownAlert();
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->title(), QStringLiteral("提示"));
    EXPECT_EQ(delayed->message(), QStringLiteral("请先选择班级"));
    delayed->clickButtonAtIndex(0);

    EXPECT_EQ(screen->answers, (QList<QPair<int, int>>{{7, 0}, {12, 0}}));
}

// A screen closed before its delayed alert falls due: the alert would name a deleted delegate, so
// nothing shows and nothing crashes.
TEST_F(ZRPOPTest, DelayedAlertOfAClosedScreenNeverShows)
{
    auto *other = new test::AnsweringScreen;
    QPointer<ViewController> guard(other);
    ZRPOP::popAlertDelayWithTitle(other, QStringLiteral("提示"), QStringLiteral("迟到的提示"), 3);
    delete other;
    advance(1000);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(AlertView::queuedAlerts().isEmpty());
}

// The tip is text only, over the key window, for one second on the app's clock; two tips in a second
// are two indicators. A tip that never hid would keep the window's touches away for good.
TEST_F(ZRPOPTest, TipShowsTextForOneSecond)
{
    screen->view();
    ZRPOP::popTipWithText(screen, QStringLiteral("收藏成功"));
    QList<ProgressHUD *> tips = ProgressHUD::hudsOn(window.get());
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips.first()->mode(), ProgressHUD::Mode::Text);
    EXPECT_EQ(tips.first()->text(), QStringLiteral("收藏成功"));
    EXPECT_TRUE(tips.first()->isVisible());

    advance(400);
    ZRPOP::popTipWithText(screen, QStringLiteral("已取消收藏"));
    EXPECT_EQ(ProgressHUD::hudsOn(window.get()).size(), 2);

    advance(599);
    EXPECT_EQ(ProgressHUD::hudsOn(window.get()).size(), 2);
    advance(1);
    tips = ProgressHUD::hudsOn(window.get());
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips.first()->text(), QStringLiteral("已取消收藏"));
    advance(400);
    EXPECT_TRUE(ProgressHUD::hudsOn(window.get()).isEmpty());
}

// A screen whose view is not in a window (not yet shown, or already popped) shows no tip.
TEST_F(ZRPOPTest, TipOfAScreenOffScreenShowsNothing)
{
    test::AnsweringScreen offscreen;
    ZRPOP::popTipWithText(&offscreen, QStringLiteral("不会出现"));
    offscreen.view();
    ZRPOP::popTipWithText(&offscreen, QStringLiteral("不会出现"));
    EXPECT_TRUE(ProgressHUD::hudsOn(window.get()).isEmpty());
}

int linesIn(View *root)
{
    int count = 0;
    for (QWidget *child : root->subviews())
        count += View::tagOf(child) == ZRPOP::kNoneDataTipTag ? 1 : 0;
    return count;
}

// The empty-list line: shown twice it is still one line, it sits behind the list (so rows hide it),
// and clearing the flag removes it without adding another.
TEST_F(ZRPOPTest, EmptyListLineIsOneLineBehindTheList)
{
    View *root = screen->view();
    auto *table = new TableView(QRectF(0, 64, 375, 603), TableView::Style::Plain);
    root->addSubview(table);

    ZRPOP::noneDataTipShow(screen, true, QStringLiteral("暂无数据"));
    ZRPOP::noneDataTipShow(screen, true, QStringLiteral("暂无作业"));
    ASSERT_EQ(linesIn(root), 1);
    auto *line = qobject_cast<Label *>(root->subviews().first());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->tag(), ZRPOP::kNoneDataTipTag);
    EXPECT_EQ(line->text(), QStringLiteral("暂无作业"));
    EXPECT_EQ(line->frame(), QRectF(0, 200, 375, 30));
    EXPECT_TRUE(line->font().bold());
    EXPECT_EQ(line->font().pointSizeF(), Label::systemFont(25).pointSizeF());

    ZRPOP::noneDataTipShow(screen, true, QStringLiteral("暂无数据"), 120);
    ASSERT_EQ(linesIn(root), 1);
    EXPECT_EQ(root->viewWithTag(ZRPOP::kNoneDataTipTag)->geometry().y(), 120);

    ZRPOP::noneDataTipShow(screen, false, QStringLiteral("暂无数据"));
    EXPECT_EQ(linesIn(root), 0);
    EXPECT_EQ(root->subviews(), (QList<QWidget *>{screen->naviBar(), table}));
}

} // namespace
