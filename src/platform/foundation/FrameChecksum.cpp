#include "platform/foundation/FrameChecksum.h"

#include <array>

namespace platform {

namespace {

// The polynomial x^16 + x^12 + x^5 + 1, bit-reversed: the register shifts towards its low bit.
constexpr quint16 kReversedPolynomial = 0x8408;

using ChecksumTables = std::array<std::array<quint16, 256>, 8>;

// Table 0 is the register after one byte; table k is the effect of a byte followed by k zero bytes,
// so eight bytes are folded in with eight look-ups.
constexpr ChecksumTables makeChecksumTables()
{
    ChecksumTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        quint16 crc = quint16(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = quint16((crc & 1) ? (crc >> 1) ^ kReversedPolynomial : crc >> 1);
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < tables.size(); ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const quint16 previous = tables[k - 1][byte];
            tables[k][byte] = quint16((previous >> 8) ^ tables[0][previous & 0xff]);
        }
    return tables;
}

constexpr ChecksumTables kChecksumTables = makeChecksumTables();

} // namespace

quint16 FrameChecksum::of(QByteArrayView data)
{
    const auto &t = kChecksumTables;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    qsizetype left = data.size();
    quint16 crc = 0xffff;
    while (left >= 8) {
        const unsigned low = (crc ^ p[0]) & 0xff;
        const unsigned high = ((crc >> 8) ^ p[1]) & 0xff;
        crc = quint16(t[7][low] ^ t[6][high] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                      t[1][p[6]] ^ t[0][p[7]]);
        p += 8;
        left -= 8;
    }
    while (left-- > 0)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ *p++) & 0xff]);
    return quint16(~crc);
}

} // namespace platform
