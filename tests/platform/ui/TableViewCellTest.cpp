#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "support/Pump.h"

using platform::ui::Label;
using platform::ui::TableViewCell;

namespace {

// A value row whose value arrives after the row was laid out (a reused row, an answer that comes later)
// takes the room the value needs, also when the row's size never changes afterwards: a row made at the
// table's own width is never resized.
TEST(TableViewCellTest, LateValueIsLaidOut)
{
    TableViewCell cell(TableViewCell::Style::Value1, QStringLiteral("row"));
    cell.setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell.textLabel()->setText(QStringLiteral("生日"));
    Label *value = cell.detailTextLabel();
    cell.layoutIfNeeded();
    support::pumpEvents();

    for (const QString &text : {QStringLiteral("2019-05-12"), QStringLiteral("2019-05-12 星期日 上午")}) {
        value->setText(text);
        support::pumpEvents();
        EXPECT_GE(value->frame().width(), value->sizeThatFits(QSizeF(1e6, 0)).width()) << qPrintable(text);
        EXPECT_LE(value->frame().right(), cell.contentView()->width()) << qPrintable(text);
    }
}

} // namespace
