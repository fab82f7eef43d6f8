#pragma once

class ChatViewController;

// The chat screen rebuilds its rows each time the application becomes active again, so that messages
// that arrived or changed in the background show as they now stand.
namespace ChatViewController_Category {

// Observes the application's did-become-active notification for `screen` until the screen goes.
void registerBecomeActive(ChatViewController *screen);
void didBecomeActive(ChatViewController *screen);

} // namespace ChatViewController_Category
