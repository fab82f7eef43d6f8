#pragma once

#include <functional>

namespace support {

// Processes events until `condition` holds or `limitMSecs` of real time pass; a test waiting for a
// network answer or a queued callback uses this instead of sleeping. Returns whether it held. The
// default limit only bounds a wait that already failed, so it is generous: a CI machine running the
// suite on two cores can take seconds for what takes milliseconds here.
bool pumpUntil(const std::function<bool()> &condition, int limitMSecs = 15000);
// Processes the events already queued, a few rounds.
void pumpEvents();

} // namespace support

#define QINDRA_PUMP_UNTIL(condition)                                                                         \
    ASSERT_TRUE(support::pumpUntil([&] { return bool(condition); })) << "timed out waiting for: " #condition
