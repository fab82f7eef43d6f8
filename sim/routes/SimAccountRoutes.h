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

// Whether `code` is the code sent last to `mobile` and still valid at `now` (milliseconds).
bool isValidVerifyCode(const SimData &data, const QString &mobile, const QString &code, qint64 now);
// Forgets the codes sent to `mobile` (a used code is not taken twice).
void forgetVerifyCodes(SimData &data, const QString &mobile);
// Whether `text` is a mobile number the server sends codes to: eleven digits starting with 1.
bool isMobileNumberText(const QString &text);
// Whether an account signs in as `username`.
bool hasAccountNamed(const SimData &data, const QString &username);
// Sets the password of `username`, creating the account when there is none.
void storeAccountPassword(SimData &data, const QString &username, const QString &password);

} // namespace sim
