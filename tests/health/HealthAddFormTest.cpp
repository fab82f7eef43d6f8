// The add form's time sheet: what it shows, how turning it shows on the form at once, and what each
// way out keeps.
#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "HealthScreenFixture.h"
#include "SimDemoSeed.h"
#include "core/QVUserTool.h"
#include "health/QVAddHealthDataViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePickerView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/CasePrinters.h"

namespace {

using health_test::HealthScreenFixture;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::DatePickerView;
using platform::ui::View;

// One way out of the sheet, and whether the form keeps the date turned to.
struct HealthSheetExit
{
    const char *scenario;
    const char *button; // a title on the sheet's bar, or nullptr for a tap beside the sheet
    bool keepsTurnedDate;
};
using scenario_cases::PrintTo;

class HealthTimeSheetTest : public HealthScreenFixture, public ::testing::WithParamInterface<HealthSheetExit>
{
protected:
    // Turns the day wheel (the last) by whole notches towards earlier days, as a user's wheel does.
    static void turnDayWheel(DatePickerView *picker, int notches)
    {
        const QPointF where = picker->componentRect(picker->numberOfComponents() - 1).center();
        QWheelEvent event(where, picker->mapToGlobal(where), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &event);
    }
};

// The date row opens the sheet over a dimmed layer: the bar titled "选择时间" with 取消 and 确定 at its
// ends, the picker on today, unable to go later. Turning the picker shows the day on the form at once;
// 确定 and a tap beside keep it, 取消 puts back the day the sheet opened with. The form used the shared
// picker sheet instead, which showed nothing on the form until its button was pressed and dropped the
// day on a tap beside it.
TEST_P(HealthTimeSheetTest, TurningShowsAtOnceAndEachWayOutKeepsWhatItSays)
{
    const HealthSheetExit &c = GetParam();
    signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent, sim::demo::kSchoolA);
    auto *form = new QVAddHealthDataViewController();
    show(form);
    const QDateTime now = platform::Clock::now();
    const QString today = now.toString("yyyy-MM-dd");
    ASSERT_EQ(form->timeTextField()->text(), today);

    form->subViewPressed(QVAddHealthDataViewController::kDateRowTag);
    support::pumpEvents();
    auto *layer =
        qobject_cast<View *>(form->view()->viewWithTag(QVAddHealthDataViewController::kSheetLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->backgroundColor(), QColor(0, 0, 0, 128));
    auto *bar = qobject_cast<View *>(layer->viewWithTag(QVAddHealthDataViewController::kSheetBarTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), QRectF(0, 667 - 256 - 44, 375, 44));
    QStringList titles;
    for (auto *label : bar->findChildren<platform::ui::Label *>(Qt::FindDirectChildrenOnly))
        titles << label->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("选择时间"))) << titles.join('|').toStdString();
    QMap<QString, Button *> buttons;
    for (auto *button : bar->findChildren<Button *>(Qt::FindDirectChildrenOnly))
        buttons.insert(button->title(Control::StateNormal), button);
    ASSERT_TRUE(buttons.contains(QStringLiteral("取消")));
    ASSERT_TRUE(buttons.contains(QStringLiteral("确定")));
    EXPECT_EQ(buttons.value(QStringLiteral("取消"))->frame().left(), 0);
    EXPECT_EQ(buttons.value(QStringLiteral("确定"))->frame().right(), bar->width());

    DatePickerView *picker = form->myDatePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->mode(), DatePickerView::Mode::Date);
    EXPECT_EQ(picker->frame(), QRectF(0, 667 - 256, 375, 256));
    EXPECT_EQ(picker->date().date(), now.date());
    EXPECT_EQ(picker->maximumDate().date(), now.date());

    turnDayWheel(picker, 2);
    support::pumpEvents();
    const QString turned = picker->date().toString("yyyy-MM-dd");
    ASSERT_NE(turned, today);
    EXPECT_EQ(form->timeTextField()->text(), turned);

    if (c.button) {
        buttons.value(QString::fromUtf8(c.button))->sendActions(Control::TouchUpInside);
    } else {
        const QList<Button *> closers = layer->findChildren<Button *>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(closers.isEmpty());
        closers.first()->sendActions(Control::TouchUpInside);
    }
    QINDRA_PUMP_UNTIL(form->view()->viewWithTag(QVAddHealthDataViewController::kSheetLayerTag) == nullptr);
    const QString expected = c.keepsTurnedDate ? turned : today;
    EXPECT_EQ(form->timeTextField()->text(), expected);
    EXPECT_EQ(form->selectDate().toString("yyyy-MM-dd"), expected);
}

INSTANTIATE_TEST_SUITE_P(Exits, HealthTimeSheetTest,
                         ::testing::Values(HealthSheetExit{"tap beside", nullptr, true},
                                           HealthSheetExit{"confirm", "确定", true},
                                           HealthSheetExit{"cancel", "取消", false}));

} // namespace
