#include "platform/foundation/KeyedArchive.h"

#include <algorithm>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/FrameChecksum.h"
#include "platform/foundation/SafeSave.h"

namespace platform {

namespace {
// Frame: magic, format version, payload size, payload, checksum of the payload. The checksum
// catches files that QDataStream would otherwise read as a plausible but wrong tree.
constexpr quint32 kMagic = 0x51415243; // "QARC"
constexpr quint16 kVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// The payload is QDataStream's own form of a QVariant: type id, null flag, value. Lists and maps are
// read here, level by level with a bound, and not by QDataStream, whose QVariant reading recurses
// without one and sizes a list by the count the file claims. The leaves are the kinds the archive
// writes; any other kind (a user type, a variant or pair of variants, which Qt would read
// recursively too) makes the file corrupt.
bool isLeafType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::Nullptr:
        return true;
    default:
        return false;
    }
}

bool isContainerType(int typeId)
{
    return typeId == QMetaType::QVariantList || typeId == QMetaType::QVariantMap ||
           typeId == QMetaType::QVariantHash || typeId == QMetaType::QStringList;
}

// True when the archive can hold `value`: its kinds are known and it nests at most kMaxNesting deep.
// `level` counts the lists and maps around `value`.
bool isWritable(const QVariant &value, int level)
{
    const int typeId = value.typeId();
    if (typeId == QMetaType::UnknownType || isLeafType(typeId) || typeId == QMetaType::QStringList)
        return true;
    if (!isContainerType(typeId) || level >= KeyedArchive::kMaxNesting)
        return false;
    if (typeId == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(),
                           [level](const QVariant &item) { return isWritable(item, level + 1); });
    }
    if (typeId == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(),
                           [level](const QVariant &item) { return isWritable(item, level + 1); });
    }
    const QVariantHash hash = value.toHash();
    return std::all_of(hash.cbegin(), hash.cend(),
                       [level](const QVariant &item) { return isWritable(item, level + 1); });
}

class BoundedReader
{
public:
    explicit BoundedReader(QDataStream &in) : m_in(in) {}

    // Reads one value; `level` counts the lists and maps around it. False on anything the archive
    // would not have written.
    bool read(QVariant &value, int level)
    {
        quint32 typeId = 0;
        qint8 isNull = 0;
        m_in >> typeId >> isNull;
        if (!ok())
            return false;
        if (typeId == QMetaType::UnknownType) { // an invalid variant: no value follows
            value = QVariant();
            return true;
        }
        if (typeId == QMetaType::QStringList) // texts only: nests nothing
            return readContainer(int(typeId), value, level);
        if (isContainerType(int(typeId)))
            return level < KeyedArchive::kMaxNesting && readContainer(int(typeId), value, level + 1);
        if (!isLeafType(int(typeId)))
            return false;
        const QMetaType type{int(typeId)};
        QVariant leaf(type);
        if (!type.load(m_in, leaf.data()) || !ok())
            return false;
        // A variant stored null (made of a type alone) reads back null.
        value = isNull ? QVariant(type) : leaf;
        return true;
    }

private:
    bool ok() const { return m_in.status() == QDataStream::Ok; }

    // Items are read one by one, never reserved from the count the file claims: a count larger than
    // what follows ends in a read past the end.
    bool readContainer(int typeId, QVariant &value, int level)
    {
        quint32 count = 0;
        m_in >> count;
        if (!ok())
            return false;
        QVariantList list;
        QVariantMap map;
        QVariantHash hash;
        QStringList strings;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant item;
            if (typeId == QMetaType::QStringList) {
                m_in >> key;
                if (!ok())
                    return false;
                strings.append(key);
                continue;
            }
            if (typeId != QMetaType::QVariantList)
                m_in >> key;
            if (!ok() || !read(item, level))
                return false;
            if (typeId == QMetaType::QVariantList)
                list.append(item);
            else if (typeId == QMetaType::QVariantMap)
                map.insert(key, item);
            else
                hash.insert(key, item);
        }
        if (typeId == QMetaType::QVariantList)
            value = list;
        else if (typeId == QMetaType::QVariantMap)
            value = map;
        else if (typeId == QMetaType::QVariantHash)
            value = hash;
        else
            value = strings;
        return true;
    }

    QDataStream &m_in;
};
} // namespace

QByteArray KeyedArchive::archivedData(const QVariant &rootObject)
{
    if (!isWritable(rootObject, 0))
        return {};
    // The payload is streamed into the frame itself, behind a size filled in afterwards: the same bytes
    // as streaming it as a byte array of its own, without building and copying that array.
    QByteArray framed;
    QDataStream out(&framed, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << quint32(0);
    const qsizetype start = framed.size();
    out << rootObject;
    const qsizetype length = framed.size() - start;
    // A byte array's size as QDataStream writes it: 32 bits, with 0xffffffff and 0xfffffffe taken.
    if (out.status() != QDataStream::Ok || length >= qsizetype(0xfffffffe))
        return {};
    qToBigEndian(quint32(length), framed.data() + start - sizeof(quint32));
    const QByteArrayView payload(framed.constData() + start, length);
    out << quint32(FrameChecksum::of(payload));
    return framed;
}

std::optional<QVariant> KeyedArchive::unarchiveObjectWithData(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    QByteArray payload;
    quint32 checksum = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    in >> payload >> checksum;
    if (in.status() != QDataStream::Ok || !in.atEnd() || checksum != quint32(FrameChecksum::of(payload)))
        return std::nullopt;

    QDataStream body(payload);
    body.setVersion(kStreamVersion);
    QVariant value;
    if (!BoundedReader(body).read(value, 0) || body.status() != QDataStream::Ok || !body.atEnd())
        return std::nullopt;
    return value;
}

bool KeyedArchive::archiveRootObject(const QVariant &rootObject, const QString &path)
{
    const QByteArray data = archivedData(rootObject);
    if (data.isEmpty()) {
        qWarning("keyed archive: the tree for %s nests too deep or holds a kind of value it cannot keep",
                 qPrintable(path));
        return false;
    }
    AppHome::makeUserOnlyPath(QFileInfo(path).absolutePath());
    return SafeSave::write(path, data, AppHome::kUserOnlyFile).saved();
}

KeyedArchive::ReadResult KeyedArchive::readFile(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Status::Unreadable;
        result.error = file.errorString();
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.status = ReadResult::Status::Unreadable;
        result.error = file.errorString();
        return result;
    }
    std::optional<QVariant> value = unarchiveObjectWithData(data);
    if (!value) {
        result.status = ReadResult::Status::Corrupt;
        result.error = QStringLiteral("did not decode");
        return result;
    }
    result.status = ReadResult::Status::Read;
    result.value = std::move(*value);
    return result;
}

std::optional<QVariant> KeyedArchive::unarchiveObjectWithFile(const QString &path)
{
    ReadResult result = readFile(path);
    if (result.status != ReadResult::Status::Read)
        return std::nullopt;
    return std::move(result.value);
}

} // namespace platform
