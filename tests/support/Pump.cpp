/*
 * Drives the calling thread's event loop by hand, so a test can wait for asynchronous work without
 * blocking it.
 */
#include "support/Pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace support {

bool pumpUntil(const std::function<bool()> &condition, int limitMSecs)
{
    QDeadlineTimer deadline(limitMSecs);
    while (!condition()) {
        // Checked only after the condition, so a result the last round brought still counts past
        // the limit.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Without a running event loop, processEvents() leaves deleteLater() objects waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void pumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace support
