/*
 * Turns recorder readings into what the overlay shows: decibels into a level, the level into a
 * picture name, and the recorded time into a countdown.
 */
#include "core/messages/QVClassChatRecordRule.h"

#include <cmath>

double QVClassChatRecordRule::levelOfPeakPower(double decibels)
{
    // For example, -20 dB gives 10^-1 = 0.1, which falls in step 2 below.
    return std::pow(10.0, 0.05 * decibels);
}

QString QVClassChatRecordRule::levelImageName(double level)
{
    // The upper bounds of steps 1 to 13; anything else is step 14.
    static constexpr double kRecordRuleBounds[] = {0.06, 0.13, 0.20, 0.27, 0.34, 0.41, 0.48,
                                                   0.55, 0.62, 0.69, 0.76, 0.83, 0.90};
    int step = 14;
    if (level > 0) {
        for (int i = 0; i < 13; ++i) {
            // The small tolerance keeps a level that rounding left just above a bound in the lower
            // step.
            if (level <= kRecordRuleBounds[i] + 1e-9) {
                step = i + 1;
                break;
            }
        }
    }
    return QStringLiteral("record_animate_%1.png").arg(step, 2, 10, QLatin1Char('0'));
}

QString QVClassChatRecordRule::countdownText(double recordedSeconds)
{
    // At 52.7 seconds this gives 60 - 52 = "8".
    return QString::number(kLongestSeconds - int(recordedSeconds));
}
