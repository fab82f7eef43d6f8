#pragma once

#include <QByteArray>
#include <QVector>
#include <QtEndian>

// Small builders of audio file bytes for the media tests.
namespace mediatest {

inline QByteArray le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray chunk(const QByteArray &id, const QByteArray &body, qint64 declaredSize = -1)
{
    const quint32 size = declaredSize >= 0 ? quint32(declaredSize) : quint32(body.size());
    QByteArray out = id + le32(size) + body;
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// A PCM format chunk body of `size` bytes (16 or more; the rest is filled with zeros).
inline QByteArray formatBody(int channels, int sampleRate, int bits, int size = 16)
{
    QByteArray body = le16(1) + le16(quint16(channels)) + le32(quint32(sampleRate)) +
                      le32(quint32(sampleRate * channels * bits / 8)) + le16(quint16(channels * bits / 8)) +
                      le16(quint16(bits));
    body.append(QByteArray(size - body.size(), '\0'));
    return body;
}

inline QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

inline QByteArray samples16(const QVector<qint16> &samples)
{
    QByteArray out;
    for (qint16 sample : samples)
        out.append(le16(quint16(sample)));
    return out;
}

} // namespace mediatest
