/*
 * Keys each picture by its size and pixel digest and keeps the first name noted per key to answer
 * later matches.
 */
#include "PictureTwins.h"

#include <QCryptographicHash>

namespace gallery {

QString PictureTwins::twinOf(const QString &name, const QImage &picture)
{
    if (picture.isNull())
        return QString();
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)),
                                    qsizetype(pixels.width()) * 4));
    // One-colour pictures of 2x8 and 4x4 hash the same 64 bytes; only the size tells them apart.
    const QByteArray key =
        QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height()) + ' ' + hash.result();
    const auto [at, added] = m_seen.try_emplace(key, name);
    // A name noted again with its own picture is no twin.
    return added || at->second == name ? QString() : at->second;
}

} // namespace gallery
