/*
 * Keeps a start time and byte counts per running transfer and averages their speeds on request.
 * The first progressed() call sets the baseline, later ones replace the running total, and ended()
 * drops the entry.
 */
#include "platform/net/TransferBandwidth.h"

#include <QGlobalStatic>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {
Q_GLOBAL_STATIC(TransferBandwidth, sharedTransferBandwidth)
}

TransferBandwidth *TransferBandwidth::shared()
{
    return sharedTransferBandwidth.isDestroyed() ? nullptr : sharedTransferBandwidth();
}

void TransferBandwidth::progressed(const void *transfer, qint64 bytesReceived)
{
    auto found = m_transfers.find(transfer);
    if (found == m_transfers.end()) {
        // A resumed download reports from its offset on: only what moves from now counts.
        m_transfers.insert(transfer, Transfer{Clock::steadyMSecs(), bytesReceived, bytesReceived});
        return;
    }
    found->bytes = bytesReceived;
}

void TransferBandwidth::ended(const void *transfer)
{
    m_transfers.remove(transfer);
}

qint64 TransferBandwidth::averageBytesPerSecond() const
{
    // The final division needs at least one transfer.
    if (m_transfers.isEmpty())
        return 0;
    const qint64 now = Clock::steadyMSecs();
    qint64 sum = 0;
    for (const Transfer &transfer : m_transfers) {
        // Going from 1000 to 5000 bytes in 2000 ms adds 2000; with no time elapsed the division is
        // skipped.
        const qint64 elapsed = now - transfer.startMSecs;
        if (elapsed > 0)
            sum += (transfer.bytes - transfer.startBytes) * 1000 / elapsed;
    }
    return sum / m_transfers.size();
}

} // namespace platform
