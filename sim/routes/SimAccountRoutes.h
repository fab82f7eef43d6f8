#pragma once

#include <optional>

#include <QString>

namespace sim {

class SimData;

// How long an SMS code stays valid, on the server's clock.
inline constexpr qint64 kVerifyCodeLifetimeMSecs = 10 * 60 * 1000;
// How soon the same number may ask for another code.
inline constexpr qint64 kVerifyCodeIntervalMSecs = 60 * 1000;

// The code last sent to `mobile` and not used yet (what the SMS would carry); none when there is none.
std::optional<QString> latestVerifyCode(const SimData &data, const QString &mobile);

} // namespace sim
