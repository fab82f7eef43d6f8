/*
 * Builds the request parameters, cache names, column titles and cell text of a course's score
 * book. The same user type has to go into the parameters, the cache name, the titles and the
 * cells, because it decides whose rows are asked for and what the first column holds. Class and
 * student ids are read from QVUserTool on each call, so a request and its cache name match only if
 * both are built within the same session.
 */
#include "core/homework/QVScoreBookTool.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
bool isTeacherView(int userType)
{
    return userType == QVUserTool::kUserTypeTeacher;
}

QString classIdText()
{
    return VariantValue::textValue(QVUserTool::currentClassId());
}

// A null variant or one whose text is empty counts as absent, just like an invalid one.
bool hasValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() && !VariantValue::textValue(value).isEmpty();
}
} // namespace

QVariantMap QVScoreBookTool::examsParameters(const QVariant &courseId)
{
    return {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
            {QStringLiteral("courseId"), courseId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kRows}};
}

QString QVScoreBookTool::examsCacheName(const QVariant &courseId)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside an id is not
    // taken for a place of its own.
    return QString::fromLatin1(QVCacheNames::kClassCourseExamCacheName)
        .arg(classIdText(), VariantValue::textValue(courseId));
}

QVariantMap QVScoreBookTool::scoresParameters(int userType, const QVariant &courseId, const QVariant &examId)
{
    QVariantMap parameters{{QStringLiteral("classesId"), QVUserTool::currentClassId()},
                           {QStringLiteral("courseId"), courseId},
                           {QStringLiteral("page"), 0},
                           {QStringLiteral("rows"), kRows}};
    if (!isTeacherView(userType))
        parameters.insert(QStringLiteral("studentId"), QVUserTool::currentStudentId());
    // Without an exam the key is left out altogether, rather than sent with an empty value.
    if (hasValue(examId))
        parameters.insert(QStringLiteral("examId"), examId);
    return parameters;
}

QString QVScoreBookTool::scoresCacheName(int userType, const QVariant &courseId, const QVariant &examId)
{
    if (isTeacherView(userType))
        return QString::fromLatin1(QVCacheNames::kTeacherScoreCacheName)
            .arg(classIdText(), VariantValue::textValue(courseId), VariantValue::textValue(examId));
    return QString::fromLatin1(QVCacheNames::kStudentScoreCacheName)
        .arg(QString::number(QVUserTool::currentStudentId()), VariantValue::textValue(courseId));
}

QStringList QVScoreBookTool::columnTitles(int userType)
{
    // The order must match the cases of cellText: title 2 heads what case 2 returns.
    return {isTeacherView(userType) ? QStringLiteral("姓名") : QStringLiteral("科目"),
            QStringLiteral("考试类型"), QStringLiteral("个人得分"), QStringLiteral("班级平均分"),
            QStringLiteral("班级最高分")};
}

QString QVScoreBookTool::cellText(const QVariantMap &record, int column, int userType)
{
    switch (column) {
    case 0:
        return VariantValue::textValue(record.value(isTeacherView(userType) ? QStringLiteral("studentName")
                                                                            : QStringLiteral("courseName")));
    case 1:
        return VariantValue::textValue(record.value(QStringLiteral("examName")));
    case 2:
        return scoreText(record.value(QStringLiteral("score")));
    case 3:
        return scoreText(record.value(QStringLiteral("averageScore")));
    case 4:
        return scoreText(record.value(QStringLiteral("maxScore")));
    default:
        return QString();
    }
}

QString QVScoreBookTool::scoreText(const QVariant &value)
{
    if (!hasValue(value))
        return QString();
    bool ok = false;
    // The number is narrowed to single precision before it is rounded to one decimal: 85 gives
    // "85.0" and 89.96 gives "90.0".
    const float number = value.toFloat(&ok);
    if (!ok)
        return QString();
    return QString::asprintf("%.1f", double(number));
}
