/*
 * Holds the process's one analytics client, making the log-file client when none is set.
 */
#include "platform/services/Analytics.h"

#include "platform/services/FileAnalytics.h"

namespace platform {

namespace {
std::unique_ptr<Analytics> &analyticsSlot()
{
    static std::unique_ptr<Analytics> analytics;
    return analytics;
}
} // namespace

Analytics &Analytics::instance()
{
    if (!analyticsSlot())
        analyticsSlot() = std::make_unique<FileAnalytics>();
    return *analyticsSlot();
}

void Analytics::setInstance(std::unique_ptr<Analytics> analytics)
{
    // Destroys the client held before, so references from instance() must not be used past this
    // call.
    analyticsSlot() = std::move(analytics);
}

} // namespace platform
