/*
 * Holds four shared services back at the start and lets all of them go together, once. hold()
 * comes first; releaseAfterFirstFrame() then arms two triggers, the painted frame and a timer,
 * which share one release function.
 */
#include "app/QVStartRequestHold.h"

#include <memory>

#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/FirstFrame.h"

namespace {
// Must name the same four services as hold(); one missing here would stay held for good.
void releaseAll()
{
    platform::HttpQueue::shared().release();
    platform::ImageLoader::shared().release();
    platform::ui::DrawnImageWriter::shared().release();
    platform::UserDefaults::standardUserDefaults().release();
}
} // namespace

void QVStartRequestHold::hold()
{
    platform::HttpQueue::shared().hold();
    platform::ImageLoader::shared().hold();
    platform::ui::DrawnImageWriter::shared().hold();
    platform::UserDefaults::standardUserDefaults().hold();
}

void QVStartRequestHold::releaseAfterFirstFrame(QWidget *window, qint64 longestHoldMSecs)
{
    // Whichever comes first lets the requests go; the other does nothing, so a late one never
    // releases a hold made afterwards.
    platform::Scheduler &scheduler = platform::Scheduler::instance();
    // Shared, because the release function is built before the timer's id is known: it reads the
    // id through this pointer when it runs.
    const auto fallback = std::make_shared<platform::Scheduler::TaskId>(0);
    const auto released = std::make_shared<bool>(false);
    const auto release = [fallback, released] {
        if (*released)
            return;
        *released = true;
        platform::Scheduler::instance().cancel(*fallback);
        releaseAll();
    };
    *fallback = scheduler.after(&platform::ImageLoader::shared(), longestHoldMSecs, release);
    platform::ui::afterFirstFrame(window, release);
}
