/*
 * Runs the block-taking alert helpers against the live alert they put on screen. Each table case
 * pairs a callable that shows one form with the title and button row it must produce, and the
 * parameterised test shows that form again for each button it presses. A separate plain test
 * covers a null block and swapping the block on an alert already showing. Both find the alert
 * through the fixture's shownAlert() and call flushDeletions() before expecting it to be gone.
 */
#include <functional>

#include <gtest/gtest.h>

#include "PopupScene.h"
#include "widgets/UIAlertView_CallBackBlock.h"

using namespace platform::ui;
namespace Block = UIAlertView_CallBackBlock;

namespace {

struct BlockAlertCase
{
    // Called once per button of the case, so it must be able to show the same alert repeatedly.
    const char *name;
    // Shows the alert with the given block.
    std::function<void(Block::CallBackBlock)> show;
    QString title; // null: no title
    QStringList buttons;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlockAlertCase.
void PrintTo(const BlockAlertCase &c, std::ostream *os)
{
    *os << c.name;
}

class BlockAlertTest : public test::PopupFixture, public ::testing::WithParamInterface<BlockAlertCase>
{
};

// Every form: the buttons in the order the caller gave them, and each press handing the block the
// platform's index of that button (cancel 0, the others 1, 2, ...), once. A form that lost a title,
// kept titles after the end mark, or shifted the indexes would run the wrong action.
TEST_P(BlockAlertTest, PressHandsTheButtonIndexToTheBlock)
{
    const BlockAlertCase &c = GetParam();
    // A press closes the alert, so every button needs a fresh one: three buttons give three
    // rounds, pressing 0, 1 and 2.
    for (int pressed = 0; pressed < c.buttons.size(); ++pressed) {
        QList<int> heard;
        c.show([&heard](int index) { heard << index; });
        AlertView *alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), c.title);
        // QString compares null and empty as equal, so the line above would accept "" where no
        // title is expected; this check tells them apart.
        EXPECT_EQ(alert->title().isNull(), c.title.isNull());
        QStringList buttons;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            buttons << alert->buttonTitleAtIndex(i);
        EXPECT_EQ(buttons, c.buttons);
        alert->clickButtonAtIndex(pressed);
        // Read before the deletions are flushed, so the block must run during the click itself.
        // The repeat after the flush would show a late second call as two entries.
        EXPECT_EQ(heard, QList<int>{pressed});
        flushDeletions();
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(heard, QList<int>{pressed});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BlockAlertTest,
    ::testing::Values(
        BlockAlertCase{"TitleWithEndMark",
                       [](Block::CallBackBlock b) {
                           // The null QString is the end mark: the two titles before it become
                           // buttons 1 and 2, and the string after it must not appear.
                           Block::alertWithCallBackBlock(b, QStringLiteral("提示"),
                                                         QStringLiteral("删除这条记录？"),
                                                         QStringLiteral("取消"),
                                                         {QStringLiteral("删除"), QStringLiteral("转发"),
                                                          QString(), QStringLiteral("不该出现")});
                       },
                       QStringLiteral("提示"),
                       {QStringLiteral("取消"), QStringLiteral("删除"), QStringLiteral("转发")}},
        BlockAlertCase{"MessageOnly",
                       [](Block::CallBackBlock b) {
                           Block::alertWithCallBackBlock(b, QStringLiteral("需要相机权限"),
                                                         QStringLiteral("取消"), QStringLiteral("去设置"));
                       },
                       QString(),
                       {QStringLiteral("取消"), QStringLiteral("去设置")}},
        BlockAlertCase{"Array",
                       [](Block::CallBackBlock b) {
                           Block::alertWithArrayCallBackBlock(
                               b, QStringLiteral("选择身份"), QString(), QStringLiteral("取消"),
                               {QStringLiteral("教师"), QStringLiteral("家长"), QStringLiteral("管理员")});
                       },
                       QStringLiteral("选择身份"),
                       {QStringLiteral("取消"), QStringLiteral("教师"), QStringLiteral("家长"),
                        QStringLiteral("管理员")}},
        BlockAlertCase{"ArrayWithoutCancel",
                       [](Block::CallBackBlock b) {
                           // With a null cancel title there is no cancel button, so the first
                           // array entry takes index 0.
                           Block::alertWithArrayCallBackBlock(b, QStringLiteral("选择"), QString(), QString(),
                                                              {QStringLiteral("一"), QStringLiteral("二")});
                       },
                       QStringLiteral("选择"),
                       {QStringLiteral("一"), QStringLiteral("二")}},
        BlockAlertCase{"Defaults",
                       [](Block::CallBackBlock b) {
                           // A single text is the message, so the title stays null; the one
                           // button's title comes from the helper.
                           Block::alertWithDefaultsActionsWithCallBackBlock(b, QStringLiteral("已发送"));
                       },
                       QString(),
                       {QStringLiteral("确定")}}));

// An alert shown without a block closes on a press and calls nothing; the block kept on an alert can
// be read back and replaced before the press.
class BlockAlertPlainTest : public test::PopupFixture
{
};

TEST_F(BlockAlertPlainTest, AlertWithoutBlockOnlyCloses)
{
    Block::alertWithDefaultsActionsWithCallBackBlock(nullptr, QStringLiteral("标题"), QStringLiteral("内容"));
    AlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("标题"));
    EXPECT_FALSE(Block::alertViewCallBackBlock(alert));
    alert->clickButtonAtIndex(0);
    flushDeletions();
    EXPECT_EQ(shownAlert(), nullptr);

    // No button has index -1, so a block that never ran can't pass for a press of button 0.
    int heard = -1;
    // FAIL() records the failure and returns from the lambda only, so the test carries on to its
    // later checks.
    Block::alertWithDefaultsActionsWithCallBackBlock([](int) { FAIL() << "replaced block ran"; },
                                                     QStringLiteral("内容"));
    Block::setAlertViewCallBackBlock(shownAlert(), [&heard](int index) { heard = index; });
    EXPECT_TRUE(Block::alertViewCallBackBlock(shownAlert()));
    shownAlert()->clickButtonAtIndex(0);
    EXPECT_EQ(heard, 0);
}

} // namespace
