#include <gtest/gtest.h>

#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/TableView.h"
#include "widgets/UITableView_Pull.h"

using namespace platform::ui;

namespace {

// A list that has reached its last page turns its load-more footer off (and back on after a refresh),
// and the end of a request stops both spinners; a spinner left running would block the next pull.
TEST(PullTest, SwitchesFooterAndStopsBothSpinners)
{
    TableView table(QRectF(0, 0, 375, 500), TableView::Style::Plain);
    PullToRefreshControl *header = table.addPullToRefresh([] {});
    InfiniteScrollControl *footer = table.addInfiniteScroll([] {});

    UITableView_Pull::setFooterScrollEnbled(&table, false);
    EXPECT_FALSE(footer->isLoadMoreEnabled());
    UITableView_Pull::setFooterScrollEnbled(&table, true);
    EXPECT_TRUE(footer->isLoadMoreEnabled());

    header->startAnimating();
    footer->startAnimating();
    UITableView_Pull::stopRefreshAnimating(&table);
    EXPECT_FALSE(header->isAnimating());
    EXPECT_FALSE(footer->isAnimating());
}

// Lists without the controls (or no list at all) are left alone.
TEST(PullTest, ListWithoutControlsIsLeftAlone)
{
    TableView table(QRectF(0, 0, 375, 500), TableView::Style::Plain);
    UITableView_Pull::setFooterScrollEnbled(&table, false);
    UITableView_Pull::stopRefreshAnimating(&table);
    UITableView_Pull::stopRefreshAnimating(nullptr);
    EXPECT_EQ(table.infiniteScrollControl(), nullptr);
}

} // namespace
