#include <memory>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "KeyWindowFixture.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ui::ActionSheet;
using platform::ui::Window;

namespace {

class ActionSheetTest : public test::KeyWindowFixture
{
protected:
    // Shows a sheet and records its answers.
    ActionSheet *showSheet(const QString &cancel, const QString &destructive, const QStringList &others)
    {
        ActionSheet *sheet = ActionSheet::create(QStringLiteral("选择图片来源"), cancel, destructive, others);
        sheet->setCallback([this](int index) { answers << index; });
        sheet->show();
        return sheet;
    }
    QList<int> answers;
};

} // namespace

// Rows answer their index from the top (destructive first, cancel last) through the callback, and
// the sheet slides away and is deleted afterwards.
TEST_F(ActionSheetTest, RowsAnswerTheirIndexFromTheTop)
{
    ActionSheet *sheet = showSheet(QStringLiteral("取消"), QStringLiteral("删除"),
                                   {QStringLiteral("拍照"), QStringLiteral("相册")});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), QStringLiteral("相册"));
    ASSERT_EQ(ActionSheet::visibleSheets(), QList<ActionSheet *>{sheet});

    // Rows stand in index order, top to bottom, and the panel ends at the window's bottom margin.
    int lastTop = -1;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        const int top = sheet->buttonViewAtIndex(i)->mapTo(window.get(), QPoint(0, 0)).y();
        EXPECT_GT(top, lastTop) << i;
        lastTop = top;
    }
    EXPECT_EQ(sheet->panel()->maxY(), window->height());
    EXPECT_EQ(sheet->buttonViewAtIndex(3)->height(), ActionSheet::kRowHeight);

    QTest::mouseClick(sheet->buttonViewAtIndex(2), Qt::LeftButton);
    EXPECT_EQ(answers, QList<int>{2});
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
    QPointer<ActionSheet> watched = sheet;
    support::pumpEvents();
    EXPECT_FALSE(watched);
}

// A tap on the dimmed layer above the panel counts as cancel; with no cancel button it only closes.
// A tap on the panel's own background (its title) closes nothing.
TEST_F(ActionSheetTest, DimmedLayerCancels)
{
    ActionSheet *sheet = showSheet(QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
    QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(sheet->isShown());
    EXPECT_TRUE(answers.isEmpty());
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(answers, QList<int>{1});
    EXPECT_FALSE(sheet->isShown());

    answers.clear();
    ActionSheet *noCancel = showSheet(QString(), QString(), {QStringLiteral("拍照")});
    EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
    QTest::mouseClick(noCancel, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_FALSE(noCancel->isShown());
}
