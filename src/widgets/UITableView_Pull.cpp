/*
 * Passes a list's refresh and load-more switches on to the controls it has, and does nothing for a
 * null list.
 */
#include "widgets/UITableView_Pull.h"

#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/ScrollView.h"

namespace UITableView_Pull {

void setFooterScrollEnbled(platform::ui::ScrollView *tableView, bool enabled)
{
    if (!tableView)
        return;
    if (platform::ui::InfiniteScrollControl *footer = tableView->infiniteScrollControl())
        footer->setLoadMoreEnabled(enabled);
}

void stopRefreshAnimating(platform::ui::ScrollView *tableView)
{
    if (!tableView)
        return;
    // Header and footer are looked up separately, so a list with only one of them still has that
    // one stopped.
    if (platform::ui::PullToRefreshControl *header = tableView->pullToRefreshControl())
        header->stopAnimating();
    if (platform::ui::InfiniteScrollControl *footer = tableView->infiniteScrollControl())
        footer->stopAnimating();
}

} // namespace UITableView_Pull
