/*
 * Supplies the timetable page with request fields, cache names, picture addresses and column
 * texts. Both list requests share one paging helper and differ only in the field that names the
 * class or the pupil. The page's picture address is the browser's address plus a version time, so
 * the two cannot drift apart. Titles and row texts are matched by position alone.
 */
#include "core/class/QVSyllabusTool.h"

#include "core/QVCacheNames.h"
#include "core/QVNewsPictureUrl.h"
#include "core/VariantValue.h"

namespace {
QVariantMap syllabusPage(const QString &name, const QVariant &value)
{
    // Asks for page 0 with up to kRows records; the name passed in becomes the key of the filter.
    return {{name, value}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), QVSyllabusTool::kRows}};
}
} // namespace

QVariantMap QVSyllabusTool::syllabusParameters(const QVariant &classId)
{
    return syllabusPage(QStringLiteral("classesId"), classId);
}

QString QVSyllabusTool::syllabusCacheName(const QVariant &classId)
{
    return QString::fromLatin1(QVCacheNames::kCurriculumCacheName).arg(VariantValue::textValue(classId));
}

QVariantMap QVSyllabusTool::choosedParameters(qint64 studentId)
{
    return syllabusPage(QStringLiteral("studentId"), studentId);
}

QString QVSyllabusTool::choosedCacheName(qint64 studentId)
{
    return QString::fromLatin1(QVCacheNames::kChoosedElectiveCacheName).arg(studentId);
}

QString QVSyllabusTool::browserUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    return QStringLiteral("%1file/%2/curriculum/%3.jpg")
        .arg(root)
        .arg(schoolId)
        .arg(VariantValue::textValue(record.value(QStringLiteral("id"))));
}

QString QVSyllabusTool::pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    // The time changes the address when the record's time changes, so a picture cached under the
    // old address is not shown for the new one.
    return browserUrl(root, schoolId, record) + QStringLiteral("?time=") +
           QVNewsPictureUrl::versionTime(record);
}

QVariantMap QVSyllabusTool::uploadParameters(const QVariant &classId)
{
    return {{QStringLiteral("classesId"), classId},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("type"), 0},
            {QStringLiteral("defaultc"), 0}};
}

QStringList QVSyllabusTool::upperTitles()
{
    return {QStringLiteral(" 课程名"), QStringLiteral(" 任课教师"), QStringLiteral(" 上课时间"),
            QStringLiteral(" 成绩")};
}

QStringList QVSyllabusTool::lowerTitles()
{
    return {QStringLiteral(" Curriculum"), QStringLiteral(" Teacher"), QStringLiteral(" Time"),
            QStringLiteral(" Results")};
}

QStringList QVSyllabusTool::rowTexts(const QVariantMap &record)
{
    // The keys follow the order of upperTitles and lowerTitles, and kMarkedColumn 2 falls on
    // "electiveDate"; reorder them together. One text is added per key, even for a field the
    // record lacks, so the list has kColumnCount entries.
    QStringList texts;
    for (const char *key : {"electiveName", "teacherName", "electiveDate", "score"})
        texts << VariantValue::textValue(record.value(QString::fromLatin1(key)));
    return texts;
}
