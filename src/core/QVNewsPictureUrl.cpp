/*
 * Builds picture addresses as text from server records; nothing is fetched or checked here. Each
 * address starts at the school root or the bureau root, through schoolFile() or educationFile(),
 * and most then name the current school or bureau as a folder. versioned() adds the file name and
 * the "?time=" part, for which the plain news and notice rows take versionTime(), while the latest
 * list, favourites and menu icons read their own time fields. Ids come from the signed-in user's
 * state at the moment of the call, so an address built before a change of school keeps the old
 * one.
 */
#include "core/QVNewsPictureUrl.h"

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
QString text(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}

QString schoolFile(const QString &path)
{
    return QVConfigrationTool::schoolRoot() + QStringLiteral("file/") + path;
}

QString educationFile(const QString &path)
{
    return QVConfigrationTool::educationRoot() + QStringLiteral("file/") + path;
}

// One arg() call fills all three places in a single pass, so a "%1" inside an id is not expanded
// again. Folder "news", id "7" and time "100" give "news/7.jpg?time=100".
QString versioned(const QString &folder, const QString &id, const QString &time)
{
    return QStringLiteral("%1/%2.jpg?time=%3").arg(folder, id, time);
}
} // namespace

QString QVNewsPictureUrl::versionTime(const QVariantMap &record)
{
    // With neither time in the record the result is empty, and the address ends in a bare
    // "?time=".
    const QString updateTime = text(record, "updateTime");
    return updateTime.isEmpty() ? text(record, "createTime") : updateTime;
}

QString QVNewsPictureUrl::schoolNewsPicture(const QVariantMap &record)
{
    return schoolFile(QStringLiteral("%1/").arg(QVUserTool::currentSchoolId()) +
                      versioned(QStringLiteral("news"), text(record, "id"), versionTime(record)));
}

QString QVNewsPictureUrl::educationNewsPicture(const QVariantMap &record)
{
    return educationFile(QVUserTool::currentEducationId() + QLatin1Char('/') +
                         versioned(QStringLiteral("news"), text(record, "id"), versionTime(record)));
}

QString QVNewsPictureUrl::educationNoticePicture(const QVariantMap &record)
{
    return educationFile(QVUserTool::currentEducationId() + QLatin1Char('/') +
                         versioned(QStringLiteral("notice"), text(record, "id"), versionTime(record)));
}

QString QVNewsPictureUrl::regionLatestPicture(const QVariantMap &record)
{
    const QString module = text(record, "moduleName");
    if (module != QLatin1String("news") && module != QLatin1String("notice") &&
        module != QLatin1String("advice"))
        return QString();
    // These entries carry their record's id in "moduleId", and the version is "createTime" alone:
    // an "updateTime" is not looked at, unlike in versionTime(). The module name, already limited
    // to the three above, doubles as the folder.
    return educationFile(QVUserTool::currentEducationId() + QLatin1Char('/') +
                         versioned(module, text(record, "moduleId"), text(record, "createTime")));
}

QVNewsPictureUrl::Picture QVNewsPictureUrl::favoritePicture(const QVariantMap &record)
{
    const QString module = text(record, "moduleName");
    const QString moduleId = text(record, "moduleId");
    const QString moduleTime = text(record, "moduleTime");
    const QString schoolPrefix = QStringLiteral("%1/").arg(QVUserTool::currentSchoolId());
    const QString bureauPrefix = QVUserTool::currentEducationId() + QLatin1Char('/');
    // The exact bureau names must be tested before the prefixes: "news_education" also starts with
    // "news" and would otherwise get a school address. The same holds for "notice_education"
    // below.
    if (module == QLatin1String("news_education"))
        return {educationFile(bureauPrefix + versioned(QStringLiteral("news"), moduleId, moduleTime)),
                QStringLiteral("favorite_0")};
    if (module.startsWith(QLatin1String("news")))
        return {schoolFile(schoolPrefix + versioned(QStringLiteral("news"), moduleId, moduleTime)),
                QStringLiteral("favorite_0")};
    if (module == QLatin1String("notice_education"))
        return {educationFile(bureauPrefix + versioned(QStringLiteral("notice"), moduleId, moduleTime)),
                QStringLiteral("favorite_1")};
    // A school notice's picture is the first file in a folder of its own and carries no version:
    // id "7" gives "notice/7/0.jpg".
    if (module.startsWith(QLatin1String("notice")))
        return {schoolFile(schoolPrefix + QStringLiteral("notice/%1/0.jpg").arg(moduleId)),
                QStringLiteral("favorite_1")};
    if (module.startsWith(QLatin1String("weibo"))) {
        // Weibo pictures are filed by month, so "moduleTime" is read as a number here to form a
        // folder name instead of a "?time=" value. The school folder is the record's own
        // "schoolId", not the current school's.
        const QString month = TimeSeparate::timeYYYYMMWithTimeIntervalSince1970(
            VariantValue::doubleValue(record.value(QStringLiteral("moduleTime"))));
        return {
            schoolFile(QStringLiteral("%1/weibo/%2/%3/0.jpg").arg(text(record, "schoolId"), month, moduleId)),
            QStringLiteral("favorite_2")};
    }
    return {};
}

QString QVNewsPictureUrl::overviewPicture(const QVariantMap &record, int type)
{
    if (type == 0)
        return educationNewsPicture(record);
    if (type == 1)
        return schoolNewsPicture(record);
    return QString();
}

QString QVNewsPictureUrl::schoolImage(int index)
{
    return schoolFile(QStringLiteral("%1/image/%2@l.jpg").arg(QVUserTool::currentSchoolId()).arg(index));
}

QString QVNewsPictureUrl::schoolLogo()
{
    return schoolFile(QStringLiteral("%1/logo.png").arg(QVUserTool::currentSchoolId()));
}

QString QVNewsPictureUrl::menuIcon(const QVariantMap &entry)
{
    // "icon" is used as a path that already holds its folders, so no school id is added:
    // "menu/a.png" with time "5" gives "file/menu/a.png?time=5".
    return schoolFile(QStringLiteral("%1?time=%2").arg(text(entry, "icon"), text(entry, "updateTime")));
}
