#include "chatViews/ChatViewController_Category.h"

#include "chatViews/ChatViewController.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"

namespace ChatViewController_Category {

void registerBecomeActive(ChatViewController *screen)
{
    // The screen removes its observations (under its own address) when it goes.
    platform::NotificationCenter::defaultCenter().addObserver(
        screen, QLatin1String(platform::ApplicationNotifications::kDidBecomeActive),
        [screen](const platform::Notification &) { didBecomeActive(screen); });
}

void didBecomeActive(ChatViewController *screen)
{
    screen->reloadData();
}

} // namespace ChatViewController_Category
