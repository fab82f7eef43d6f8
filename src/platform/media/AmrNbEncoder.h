#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform::media {

// One AMR-NB encoder state (opencore-amr): 160 samples of 8,000 Hz mono in, one storage-format frame
// (header byte and speech bits) out.
class AmrNbEncoder
{
public:
    static constexpr int kFrameSamples = 160;
    // The highest bit rate, 12.2 kbit/s: 32-byte frames.
    static constexpr int kMode122 = 7;

    explicit AmrNbEncoder(bool discontinuousTransmission = false);
    ~AmrNbEncoder();
    AmrNbEncoder(const AmrNbEncoder &) = delete;
    AmrNbEncoder &operator=(const AmrNbEncoder &) = delete;

    // Encodes exactly kFrameSamples samples; empty when the library fails.
    QByteArray encode(const qint16 *samples, int mode = kMode122);

private:
    void *m_state = nullptr;
};

} // namespace platform::media
