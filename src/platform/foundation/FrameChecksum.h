#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

// The CRC-16 of ISO 3309 (X.25) that qChecksum computes by default, the same value for the same bytes,
// taken eight bytes a step through tables rather than half a byte a step: the keyed archive checks
// every file it writes and reads with it, and a list of a thousand records is over 100 KB.
class FrameChecksum
{
public:
    FrameChecksum() = delete;

    static quint16 of(QByteArrayView data);
};

} // namespace platform
