/*
 * Assembles paths, parameter maps, cache names and picture addresses for the class tab; sending
 * the requests is left to the caller. The class, school, bureau and read times come from the
 * session in QVUserTool at the moment of the call, and nothing is remembered between calls. A
 * path, its parameters and its cache name are separate functions, so a caller must take the ones
 * that belong together. Banner records take a further step, in which bannerItems() turns them into
 * carousel entries.
 */
#include "core/class/QVClassTabTool.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNewsPictureUrl.h"
#include "core/QVPushRouteTable.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
QString classText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}

QString classId()
{
    // Read anew on each call, so parameters built before a class change and a cache name taken
    // after it would belong to different classes.
    return VariantValue::textValue(QVUserTool::currentClassId());
}
} // namespace

QString QVClassTabTool::noticesPath()
{
    return QStringLiteral("rest/notice2/noticeAndBroadcast");
}

QStringList QVClassTabTool::noticesModules()
{
    return {QString::fromLatin1(QVPushRouteTable::kNoticeModule),
            QString::fromLatin1(QVPushRouteTable::kBroadcastModule)};
}

QVariantMap QVClassTabTool::noticesParameters(int page)
{
    return {{QStringLiteral("classesId"), classId()},
            {QStringLiteral("page"), page},
            {QStringLiteral("rows"), kNoticeRows}};
}

QString QVClassTabTool::noticesCacheName()
{
    // The name holds the class but not the page, so the pages of one class share it.
    return QString::fromLatin1(QVCacheNames::kClassBroadcastCacheName).arg(classId());
}

QString QVClassTabTool::tipPath()
{
    return QStringLiteral("rest/tip");
}

QVariantMap QVClassTabTool::tipParameters()
{
    // Each number selects the content type whose read time is sent; type 5 goes with
    // growTipParameters() instead.
    return {{QStringLiteral("noticeTime"), QVUserTool::getReadTimeWithContentDataType(1)},
            {QStringLiteral("homeworkTime"), QVUserTool::getReadTimeWithContentDataType(2)},
            {QStringLiteral("messageTime"), QVUserTool::getReadTimeWithContentDataType(3)},
            {QStringLiteral("weiboTime"), QVUserTool::getReadTimeWithContentDataType(4)},
            {QStringLiteral("chatTime"), QVUserTool::getReadTimeWithContentDataType(6)},
            {QStringLiteral("classesId"), classId()}};
}

QString QVClassTabTool::growTipPath()
{
    return QStringLiteral("rest/grow/tip");
}

QVariantMap QVClassTabTool::growTipParameters()
{
    return {{QStringLiteral("time"), QVUserTool::getReadTimeWithContentDataType(5)}};
}

QString QVClassTabTool::bannerPath()
{
    return QStringLiteral("rest/activity/select");
}

QVariantMap QVClassTabTool::bannerParameters()
{
    return {{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
            {QStringLiteral("module"), 2},
            {QStringLiteral("keyword"), QString()}};
}

QVariantList QVClassTabTool::bannerItems(const QVariantList &records)
{
    QVariantList items;
    const QString root = QVConfigrationTool::educationRoot() + QStringLiteral("file/");
    // The loop runs by index because the index becomes the tag. Skipped records leave holes:
    // dataTypes 0, 5, 1 give two entries tagged 0 and 2, so a tag still finds its record in the
    // list passed in.
    for (int i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const QString id = HSHttpClient::pathSegment(classText(record, "id"));
        const qint64 kind = VariantValue::integerValue(record.value(QStringLiteral("dataType")));
        QString picture;
        if (kind == 0)
            picture = QStringLiteral("%1/marquee2/%2.jpg")
                          .arg(HSHttpClient::pathSegment(QVUserTool::currentEducationId()), id);
        else if (kind == 1)
            picture = QStringLiteral("activity/%1/2.jpg").arg(id);
        else
            continue;
        items << QVariantMap{{QStringLiteral("image"), root + picture}, {QStringLiteral("tag"), i}};
    }
    return items;
}

QString QVClassTabTool::joinRequestsPath()
{
    return QStringLiteral("rest/studentParents");
}

QString QVClassTabTool::joinRequestPath(const QVariantMap &request)
{
    // Each id is made a path segment on its own, so the slash between them stays outside the
    // conversion.
    return QStringLiteral("rest/studentParents/%1/%2")
        .arg(HSHttpClient::pathSegment(classText(request, "parentsId")),
             HSHttpClient::pathSegment(classText(request, "studentId")));
}

QVariantMap QVClassTabTool::joinRequestsParameters()
{
    // Asks for up to 1000 rows in a single page, unlike the notices, which come kNoticeRows at a
    // time.
    return {{QStringLiteral("classesId"), classId()},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), 1000}};
}

QString QVClassTabTool::studentsPath()
{
    return QStringLiteral("rest/student");
}

QVariantMap QVClassTabTool::studentsParameters()
{
    return {{QStringLiteral("classesId"), classId()},
            {QStringLiteral("isOn"), 1},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), 1000}};
}

QString QVClassTabTool::studentsCacheName()
{
    return QString::fromLatin1(QVCacheNames::kClassStudentCacheName).arg(classId());
}

QString QVClassTabTool::studentPhotoUrl(const QVariantMap &student)
{
    // The school number goes in first, then both texts in one arg() call, so a percent sign in the
    // id is not taken for the marker of the time.
    return QVConfigrationTool::schoolRoot() + QStringLiteral("file/%1/student/%2.jpg?time=%3")
                                                  .arg(QVUserTool::currentSchoolId())
                                                  .arg(HSHttpClient::pathSegment(classText(student, "id")),
                                                       QVNewsPictureUrl::versionTime(student));
}

QString QVClassTabTool::noticeAuthorPhotoUrl(const QVariantMap &record)
{
    // Both the teacher's id and the version time are read from the notice record, not from a
    // teacher record.
    return QVConfigrationTool::schoolRoot() +
           QStringLiteral("file/%1/teacher/%2.jpg?time=%3")
               .arg(QVUserTool::currentSchoolId())
               .arg(HSHttpClient::pathSegment(classText(record, "createUserId")),
                    QVNewsPictureUrl::versionTime(record));
}
