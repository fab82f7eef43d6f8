#pragma once

#include <QDateTime>

namespace platform {

// The app's clock. In system mode it reads the real time; in manual mode (tests) time stands still
// until `advance` moves it, which also runs every scheduler call that falls due on the way, in order.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowMSecsSinceEpoch();
    // Milliseconds on a steady count that never goes back; the scheduler's time base.
    static qint64 steadyMSecs();

    static void useManual(const QDateTime &start);
    static void useSystem();
    static bool isManual();
    // Manual mode only: moves time forward and fires what falls due meanwhile.
    static void advance(qint64 milliseconds);
};

} // namespace platform
