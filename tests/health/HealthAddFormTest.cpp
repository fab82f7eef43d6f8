// The add form's time sheet: what it shows, how turning it shows on the form at once, and what its close
// keeps.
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

namespace {

using health_test::HealthScreenFixture;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::DatePickerView;
using platform::ui::View;

class HealthTimeSheetTest : public HealthScreenFixture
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

// The date row opens the sheet over a dimmed layer: the bar titled "选择时间" with no buttons, the
// picker on today, unable to go later. Turning the picker shows the day on the form at once, and a tap
// beside the sheet closes it keeping that day. The form used the shared picker sheet instead, which
// showed nothing on the form until its button was pressed and dropped the day on a tap beside it; a
// 取消/确定 pair on the bar, which the form's design does not have, would show as buttons.
TEST_F(HealthTimeSheetTest, TurningShowsAtOnceAndATapBesideKeepsIt)
{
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
    EXPECT_TRUE(bar->findChildren<Button *>().isEmpty());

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

    const QList<Button *> closers = layer->findChildren<Button *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(closers.size(), 1);
    closers.first()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->view()->viewWithTag(QVAddHealthDataViewController::kSheetLayerTag) == nullptr);
    EXPECT_EQ(form->timeTextField()->text(), turned);
    EXPECT_EQ(form->selectDate().toString("yyyy-MM-dd"), turned);
}

} // namespace
