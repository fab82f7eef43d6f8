#include "platform/services/Analytics.h"

#include "platform/services/FileAnalytics.h"

namespace platform {

namespace {
std::unique_ptr<Analytics> &slot()
{
    static std::unique_ptr<Analytics> analytics;
    return analytics;
}
} // namespace

Analytics &Analytics::instance()
{
    if (!slot())
        slot() = std::make_unique<FileAnalytics>();
    return *slot();
}

void Analytics::setInstance(std::unique_ptr<Analytics> analytics)
{
    slot() = std::move(analytics);
}

} // namespace platform
