/*
 * Serves memory pieces and files as one seekable stream. The append calls give each piece the next
 * stretch of the body, and readData maps the current position back to a piece and an offset inside
 * it. A file is opened only when a read reaches it, and one file at a time is held open.
 */
#include "platform/net/MultipartBodyDevice.h"

#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace platform {

MultipartBodyDevice::MultipartBodyDevice() = default;

MultipartBodyDevice::~MultipartBodyDevice() = default;

void MultipartBodyDevice::appendBytes(const QByteArray &bytes)
{
    // Every piece holds at least one byte, so no two share a start.
    if (bytes.isEmpty())
        return;
    m_pieces.append(Piece{bytes, {}, m_size, bytes.size()});
    m_size += bytes.size();
}

bool MultipartBodyDevice::appendFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    // An empty file succeeds without adding a piece.
    if (info.size() > 0) {
        m_pieces.append(Piece{{}, info.absoluteFilePath(), m_size, info.size()});
        m_size += info.size();
    }
    return true;
}

bool MultipartBodyDevice::hasFiles() const
{
    for (const Piece &piece : m_pieces)
        if (!piece.path.isEmpty())
            return true;
    return false;
}

bool MultipartBodyDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > m_size || !QIODevice::seek(pos))
        return false;
    m_position = pos;
    return true;
}

qint64 MultipartBodyDevice::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_position < m_size) {
        int index = 0;
        // Ends inside the list, since the pieces adjoin and the position is below m_size. With
        // pieces of 10 and 20 bytes, position 12 gives index 1 and offset 2.
        while (m_pieces[index].start + m_pieces[index].size <= m_position)
            ++index;
        const Piece &piece = m_pieces[index];
        const qint64 offset = m_position - piece.start;
        const qint64 wanted = qMin(maxSize - done, piece.size - offset);
        if (piece.path.isEmpty()) {
            std::memcpy(data + done, piece.bytes.constData() + offset, size_t(wanted));
        } else {
            if (m_openPiece != index) {
                m_file = std::make_unique<QFile>(piece.path);
                m_openPiece = index;
                // The starts of later pieces and the reported size rest on the size taken in
                // appendFile, so a different one fails the read.
                if (!m_file->open(QIODevice::ReadOnly) || m_file->size() != piece.size) {
                    setErrorString(QStringLiteral("the file %1 changed or went away").arg(piece.path));
                    m_file.reset();
                    m_openPiece = -1;
                    return -1;
                }
            }
            if (m_file->pos() != offset && !m_file->seek(offset))
                return -1;
            if (m_file->read(data + done, wanted) != wanted) {
                setErrorString(QStringLiteral("cannot read %1").arg(piece.path));
                return -1;
            }
        }
        done += wanted;
        m_position += wanted;
    }
    return done;
}

} // namespace platform
