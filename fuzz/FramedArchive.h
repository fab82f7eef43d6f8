#pragma once

// A keyed archive's frame around a payload, checksum and all: mutated payloads then reach the tree
// reader instead of stopping at the checksum.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace fuzz {

inline QByteArray framedArchive(const QByteArray &payload)
{
    QByteArray framed;
    QDataStream out(&framed, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x51415243) << quint16(1) << payload << quint32(qChecksum(payload));
    return framed;
}

} // namespace fuzz
