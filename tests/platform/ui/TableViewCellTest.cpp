#include <QImage>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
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

class TwoRows : public platform::ui::TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(platform::ui::TableView *, int) override { return 2; }
    TableViewCell *tableViewCellForRowAtIndexPath(platform::ui::TableView *,
                                                  const platform::ui::IndexPath &) override
    {
        auto *cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->contentView()->setBackgroundColor(Qt::white);
        return cell;
    }
};

// The first row of a group draws a line across its top edge, over the whole width: the row's own
// content (white, as rows are) must not cover it.
TEST(TableViewCellTest, GroupTopLineShowsAcrossTheRow)
{
    TwoRows rows;
    platform::ui::TableView table(QRectF(0, 0, 320, 300), platform::ui::TableView::Style::Grouped);
    table.setDataSource(&rows);
    table.reloadData();
    table.layoutIfNeeded();
    support::pumpEvents();
    TableViewCell *first = table.cellForRowAtIndexPath(platform::ui::IndexPath(0, 0));
    ASSERT_NE(first, nullptr);
    const QImage shot = first->grab().toImage();
    const QColor line = shot.pixelColor(int(first->width()) - 2, 0);
    EXPECT_NE(line, QColor(Qt::white));
    for (const int x : {2, int(first->width() / 2)})
        EXPECT_EQ(shot.pixelColor(x, 0), line) << "x " << x;
    EXPECT_EQ(shot.pixelColor(int(first->width() / 2), shot.height() / 2), QColor(Qt::white));
}

} // namespace
