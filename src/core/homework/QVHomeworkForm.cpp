/*
 * Supplies the wording, input checks and request fields for publishing and submitting homework or
 * activities. The refusal methods and the parameter methods are separate, and the latter check
 * nothing themselves, so a refusal should be asked for before the fields are built.
 */
#include "core/homework/QVHomeworkForm.h"

#include "core/QVCacheNames.h"
#include "core/VariantValue.h"

namespace {
// Any type other than kHomework gets the activity wording. The literals are decoded as UTF-8, so
// the source must stay in that encoding.
QString byKind(int aType, const char *homework, const char *activity)
{
    return QString::fromUtf8(aType == QVHomeworkForm::kHomework ? homework : activity);
}
} // namespace

QString QVHomeworkForm::publishTitle(int aType)
{
    return byKind(aType, "发布", "发布活动");
}

QString QVHomeworkForm::submitTitle(int aType)
{
    return byKind(aType, "上传", "提交活动");
}

QString QVHomeworkForm::submitButtonTitle(int aType)
{
    return byKind(aType, "上传", "提交");
}

QString QVHomeworkForm::placeholder(int aType)
{
    return byKind(aType, "请输入作业详细内容", "请输入活动详细内容");
}

QString QVHomeworkForm::submittedText(int aType)
{
    return byKind(aType, "上传成功！", "提交成功！");
}

std::optional<QString> QVHomeworkForm::publishRefusal(const PublishInput &input)
{
    // Both the shown title and the course map must be filled, because the request takes its
    // courseId from the map.
    if (needsCourse(input.aType) && (input.courseTitle.isEmpty() || input.course.isEmpty()))
        return QString::fromUtf8(kNoCourseText);
    // The field's hint text doubles as the refusal message, so changing one changes the other.
    if (input.description.isEmpty())
        return placeholder(input.aType);
    return std::nullopt;
}

std::optional<QString> QVHomeworkForm::submitRefusal(const SubmitInput &input)
{
    if (input.description.isEmpty())
        return placeholder(input.aType);
    return std::nullopt;
}

QVariantMap QVHomeworkForm::publishParameters(const PublishInput &input)
{
    QVariantMap fields{{QStringLiteral("classesId"), input.classId},
                       {QStringLiteral("description"), input.description},
                       {QStringLiteral("type"), input.aType}};
    // For types that need no course the field is left out entirely, even if the input still
    // carries one.
    if (needsCourse(input.aType))
        fields.insert(QStringLiteral("courseId"), input.course.value(QStringLiteral("courseId")));
    return fields;
}

QVariantMap QVHomeworkForm::submitParameters(const SubmitInput &input)
{
    return {{QStringLiteral("classesId"), input.classId},
            {QStringLiteral("description"), input.description},
            {QStringLiteral("studentId"), input.studentId},
            {QStringLiteral("homeworkId"), input.homeworkId}};
}

QString QVHomeworkForm::courseCacheName(const QVariant &classId)
{
    // The class id is part of the name, which keeps the course lists of different classes apart.
    return QString::fromUtf8(QVCacheNames::kClassCourseCacheName).arg(VariantValue::textValue(classId));
}

QVariantMap QVHomeworkForm::courseParameters(const QVariant &classId)
{
    return {{QStringLiteral("classesId"), classId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kCourseRows}};
}
