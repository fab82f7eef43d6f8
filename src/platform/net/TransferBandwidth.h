#pragma once

#include <QHash>

namespace platform {

// How fast the running transfers move their bytes. Each running request reports the bytes it has
// received so far; the measure is the average, over the transfers still running, of each one's
// bytes divided by the time since its first report, in bytes per second. Time comes from the app
// clock, so tests move it with the manual clock. Main thread only.
class BandwidthMeasure
{
public:
    virtual ~BandwidthMeasure() = default;
    // Bytes per second; 0 while nothing runs or no time has passed.
    virtual qint64 averageBytesPerSecond() const = 0;
};

class TransferBandwidth : public BandwidthMeasure
{
public:
    // The app's one measure, fed by every HttpRequest that receives a body; none once the program's
    // statics are being torn down, so a request destroyed that late does not touch a dead measure.
    static TransferBandwidth *shared();

    // `transfer` identifies a request; its first report starts its time.
    void progressed(const void *transfer, qint64 bytesReceived);
    // The request ended (answered, failed or cancelled): it no longer counts.
    void ended(const void *transfer);
    qint64 averageBytesPerSecond() const override;
    int runningCount() const { return int(m_transfers.size()); }

private:
    struct Transfer
    {
        qint64 startMSecs = 0;
        qint64 startBytes = 0;
        qint64 bytes = 0;
    };
    QHash<const void *, Transfer> m_transfers;
};

} // namespace platform
