/*
 * Reads and rewrites one archived tree of user id, then list key, then list of items. Nothing is
 * kept in memory between calls: each one loads the file again and works for the user signed in at
 * that moment. A change edits copies of the nested containers, puts them back level by level and
 * writes the whole root, other users' branches included. The list key that listKey derives must be
 * the same for adding, reading and deleting, or the entries are not found. deleteDownload also
 * touches the disk before it hands over to removeItem.
 */
#include "core/resources/QVResourceDownList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"

namespace {
// Quiet unless asked for (QT_LOGGING_RULES="qindra.resources.downloads.info=true").
Q_LOGGING_CATEGORY(lcDownloadList, "qindra.resources.downloads", QtWarningMsg)
} // namespace

// The kind may come as a number or as numeric text: "2" converts and selects the class id, while
// "abc" fails the conversion and gives "default". For kind 1, a course record without an "id"
// gives an empty key, not "default".
QString QVResourceDownList::listKey(const QVariant &kind, const QVariantMap &course)
{
    if (!kind.isValid() || kind.isNull())
        return QStringLiteral("default");
    bool ok = false;
    const int value = kind.toInt(&ok);
    if (!ok)
        return QStringLiteral("default");
    switch (value) {
    case 0:
        return QString::number(QVUserTool::currentSchoolId());
    case 1:
        return course.value(QStringLiteral("id")).toString();
    case 2:
        return QVUserTool::currentClassId().toString();
    case 3:
        return QString::fromLatin1(QVUserTool::kDefaultEducationId);
    default:
        return QStringLiteral("default");
    }
}

QString QVResourceDownList::filePath()
{
    return platform::AppHome::documentsPath() + QStringLiteral("/Brell_ResourceDown.plist");
}

bool QVResourceDownList::appendItem(const QVariantMap &item, const QString &listKey)
{
    const QString userKey = QString::number(QVUserTool::currentUserId());
    const std::optional<QVariant> stored = platform::KeyedArchive::unarchiveObjectWithFile(filePath());
    QVariantMap root = stored && stored->typeId() == QMetaType::QVariantMap ? stored->toMap() : QVariantMap();
    // toMap and toList return copies, and a missing user or list simply yields an empty one. That
    // is why the appended list must be inserted into the user's map and that map into the root;
    // without both steps the file would be written unchanged.
    QVariantMap user = root.value(userKey).toMap();
    QVariantList list = user.value(listKey).toList();
    list.append(item);
    user.insert(listKey, list);
    root.insert(userKey, user);
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    if (!platform::KeyedArchive::archiveRootObject(root, filePath()))
        return false;
    qCInfo(lcDownloadList).noquote() << QStringLiteral("保存成功！");
    return true;
}

// Each missing level reads as an empty container, so an unknown user or list key ends as an empty
// list, just like a file that is not there.
QVariantList QVResourceDownList::items(const QString &listKey)
{
    const std::optional<QVariant> stored = platform::KeyedArchive::unarchiveObjectWithFile(filePath());
    if (!stored || stored->typeId() != QMetaType::QVariantMap)
        return {};
    return stored->toMap()
        .value(QString::number(QVUserTool::currentUserId()))
        .toMap()
        .value(listKey)
        .toList();
}

// Stricter than appendItem: a missing level, or one of another type, ends the call before anything
// is written. A list that is there but does not hold the item is still written back and counts as
// success.
bool QVResourceDownList::removeItem(const QVariantMap &item, const QString &listKey)
{
    const QString userKey = QString::number(QVUserTool::currentUserId());
    const std::optional<QVariant> stored = platform::KeyedArchive::unarchiveObjectWithFile(filePath());
    if (!stored || stored->typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap root = stored->toMap();
    const QVariant userValue = root.value(userKey);
    if (userValue.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap user = userValue.toMap();
    const QVariant listValue = user.value(listKey);
    if (listValue.typeId() != QMetaType::QVariantList)
        return false;
    QVariantList list = listValue.toList();
    // Entries are compared as whole maps, so an item that differs from the stored one in a single
    // field matches nothing, while an item stored twice loses both entries at once.
    list.removeAll(QVariant(item));
    user.insert(listKey, list);
    root.insert(userKey, user);
    return platform::KeyedArchive::archiveRootObject(root, filePath());
}

bool QVResourceDownList::deleteDownload(int type, const QVariantMap &item, const QString &listKey)
{
    // A name that is not safe names no file of ours: there is nothing on disk to remove.
    if (const std::optional<QString> name = QVDownloadHndler::localFileName(type, item)) {
        const QString path = QVResourceTool::getResourcePathWithFileName(*name);
        const QFileInfo file(path);
        // exists() follows a link and is false when its target is gone, so the link test catches a
        // dangling one. QFile::remove then takes away the link itself, not what it points to.
        if ((file.exists() || file.isSymLink()) && !QFile::remove(path))
            return false;
    }
    return removeItem(item, listKey);
}

QVariantList QVResourceDownList::itemsOfFileType(const QVariantList &items, int index,
                                                 const QVariantMap &fileType)
{
    // Index 0 returns before the entry is read, because its data word "all" would be compared
    // literally with the content types below.
    if (index == 0)
        return items;
    // "doc,xls,ppt,pdf" becomes four words, compared whole and case-sensitively: an attachment of
    // type "pdf" is kept, one of type "PDF" is not.
    const QStringList contentTypes =
        VariantValue::textValue(fileType.value(QStringLiteral("data"))).split(QLatin1Char(','));
    QVariantList kept;
    for (const QVariant &item : items) {
        const QString contentType =
            VariantValue::textValue(item.toMap()
                                        .value(QStringLiteral("attachment"))
                                        .toMap()
                                        .value(QStringLiteral("attachmentContentType")));
        if (contentTypes.contains(contentType))
            kept.append(item);
    }
    return kept;
}
