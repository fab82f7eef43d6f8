#include "core/resources/QVResourceDownList.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"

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
    QVariantMap user = root.value(userKey).toMap();
    QVariantList list = user.value(listKey).toList();
    list.append(item);
    user.insert(listKey, list);
    root.insert(userKey, user);
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    if (!platform::KeyedArchive::archiveRootObject(root, filePath()))
        return false;
    qDebug().noquote() << QStringLiteral("保存成功！");
    return true;
}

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
