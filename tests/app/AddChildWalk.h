#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include "account/QVAddNewStudentViewController.h"
#include "account/QVTopSelectRegionView.h"
#include "app/QVAppDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"

namespace test {

// The row of `records` named `name`, or -1.
inline int rowNamed(const QVariantList &records, const QString &name)
{
    for (int row = 0; row < records.size(); ++row)
        if (records.at(row).toMap().value(QStringLiteral("name")).toString() == name)
            return row;
    return -1;
}

// A parent without a child takes up the offer to add one (添加子女, the alert a school tab asks with) and
// fills in the add-child screen as a user does: the region 浙江省 › 上城区, the class `className` of
// 青川市实验小学 and the child's name, then 确定. `shown` is the screen, which closes once the link is
// made (the caller waits for what follows: a sheet of namesakes, or the screen's close).
inline void addAChildFromTheOffer(platform::ui::NavigationController *frame, const QString &className,
                                  const QString &childName, QPointer<QVAddNewStudentViewController> *shown)
{
    using platform::ui::AlertView;
    using platform::ui::Control;
    using platform::ui::IndexPath;
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    AlertView *offer = AlertView::visibleAlerts().first();
    EXPECT_EQ(offer->message(), QString::fromUtf8(QVAppDelegate::kAddChildText));
    offer->clickButtonAtIndex(1);
    support::pumpEvents();
    auto *screen = qobject_cast<QVAddNewStudentViewController *>(frame->topViewController());
    ASSERT_NE(screen, nullptr);
    screen->loadViewIfNeeded();
    *shown = screen;

    screen->regionButton()->sendActions(Control::TouchUpInside);
    QPointer<QVTopSelectRegionView> picker = screen->topSelectRegionView();
    ASSERT_NE(picker, nullptr);
    QINDRA_PUMP_UNTIL(picker->thirdFieldData().has_value());
    const int zhejiang = rowNamed(picker->firstFieldData(), QStringLiteral("浙江省"));
    ASSERT_GE(zhejiang, 0);
    picker->tableViewDidSelectRowAtIndexPath(picker->leftTableView(), IndexPath(0, zhejiang));
    QINDRA_PUMP_UNTIL(rowNamed(*picker->thirdFieldData(), QStringLiteral("上城区")) >= 0);
    picker->tableViewDidSelectRowAtIndexPath(
        picker->thirdTableView(),
        IndexPath(0, rowNamed(*picker->thirdFieldData(), QStringLiteral("上城区"))));

    screen->schoolButton()->sendActions(Control::TouchUpInside);
    picker = screen->topSelectRegionView();
    ASSERT_NE(picker, nullptr);
    QINDRA_PUMP_UNTIL(rowNamed(picker->secondFieldData(), className) >= 0);
    picker->tableViewDidSelectRowAtIndexPath(picker->rightTableView(),
                                             IndexPath(0, rowNamed(picker->secondFieldData(), className)));
    screen->userNameTextField()->setText(childName);
    screen->sureButton()->sendActions(Control::TouchUpInside);
}

} // namespace test
