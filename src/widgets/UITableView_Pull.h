#pragma once

namespace platform::ui {
class ScrollView;
}

// The pull-to-refresh and load-more controls of a list, switched from the list screens.
namespace UITableView_Pull {

// Shows and arms (or hides and disarms) the list's load-more footer; nothing without one.
void setFooterScrollEnbled(platform::ui::ScrollView *tableView, bool enabled);
// Ends the pull-to-refresh spinner, then the load-more spinner, of those the list has.
void stopRefreshAnimating(platform::ui::ScrollView *tableView);

} // namespace UITableView_Pull
