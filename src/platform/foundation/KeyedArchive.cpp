#include "platform/foundation/KeyedArchive.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QIODevice>
#include <QSaveFile>

namespace platform {

namespace {
// Frame: magic, format version, payload size, payload, checksum of the payload. The checksum
// catches files that QDataStream would otherwise read as a plausible but wrong tree.
constexpr quint32 kMagic = 0x51415243; // "QARC"
constexpr quint16 kVersion = 1;
} // namespace

QByteArray KeyedArchive::archivedData(const QVariant &rootObject)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << rootObject;
    }
    QByteArray framed;
    QDataStream out(&framed, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << payload << quint32(qChecksum(payload));
    return framed;
}

std::optional<QVariant> KeyedArchive::unarchiveObjectWithData(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    QByteArray payload;
    quint32 checksum = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    in >> payload >> checksum;
    if (in.status() != QDataStream::Ok || !in.atEnd() || checksum != quint32(qChecksum(payload)))
        return std::nullopt;

    QDataStream body(payload);
    body.setVersion(QDataStream::Qt_6_4);
    QVariant value;
    body >> value;
    if (body.status() != QDataStream::Ok || !body.atEnd())
        return std::nullopt;
    return value;
}

bool KeyedArchive::archiveRootObject(const QVariant &rootObject, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray data = archivedData(rootObject);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QVariant> KeyedArchive::unarchiveObjectWithFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return unarchiveObjectWithData(file.readAll());
}

} // namespace platform
