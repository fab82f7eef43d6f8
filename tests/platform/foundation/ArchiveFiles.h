#pragma once

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMetaType>
#include <QString>

// Files for the archive and user-defaults tests: archives written byte by byte, so that a tree far
// deeper than any writer would make can be put on disk, and paths that cannot be read even by root.
namespace archivefiles {

// The frame KeyedArchive writes around a payload: magic, version, payload, checksum.
inline QByteArray framed(const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x51415243) << quint16(1) << payload << quint32(qChecksum(payload));
    return bytes;
}

// A payload in QDataStream's form of a QVariant: `depth` containers of `typeId` each holding the next,
// the innermost holding the number 7. Lists, maps and hashes hold one item; a variant holds the next
// variant; a pair holds the next as its first and the number 7 as its second.
inline QByteArray nestedPayload(int typeId, int depth)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    for (int level = 0; level < depth; ++level) {
        out << quint32(typeId) << qint8(0);
        if (typeId == QMetaType::QVariantList || typeId == QMetaType::QVariantMap ||
            typeId == QMetaType::QVariantHash)
            out << quint32(1);
        if (typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash)
            out << QStringLiteral("k");
    }
    out << QVariant(7);
    if (typeId == QMetaType::QVariantPair)
        for (int level = 0; level < depth; ++level)
            out << QVariant(7);
    return bytes;
}

inline int fileMode(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

enum class Unreadable { Folder, Socket };

// Puts at `path` something that exists but that open() refuses for every user, root included: a
// folder, or a local socket (opening one fails with ENXIO), which a rename could still replace.
inline bool makeUnreadable(const QString &path, Unreadable kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (kind == Unreadable::Folder)
        return QDir().mkdir(path);
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

inline bool isSocket(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace archivefiles
