#pragma once

#include <functional>

namespace support {

// Processes events until `condition` holds or `limitMSecs` of real time pass; a test waiting for a
// network answer or a queued callback uses this instead of sleeping. Returns whether it held.
bool pumpUntil(const std::function<bool()> &condition, int limitMSecs = 5000);
// Processes the events already queued, a few rounds.
void pumpEvents();

} // namespace support

#define QINDRA_PUMP_UNTIL(condition)                                                                         \
    ASSERT_TRUE(support::pumpUntil([&] { return bool(condition); })) << "timed out waiting for: " #condition
