#pragma once

#include <QString>

#include "platform/services/ShareResult.h"

// The status-bar tip the sharing kit shows when a share cannot go out: the user learns that the
// target app is missing instead of tapping a share button that does nothing.
namespace QVShareStatusTip {

inline constexpr double kSeconds = 1.5;

// The tip for a failed share or authorisation through `connector`; empty for a success.
QString text(const QString &connector, const platform::ShareResult &result);
// Shows that tip over the status bar of the key window (nothing for a success).
void show(const QString &connector, const platform::ShareResult &result);

} // namespace QVShareStatusTip
