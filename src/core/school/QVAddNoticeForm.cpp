/*
 * Checks a school notice or class broadcast before it is posted and builds its request.
 * isKnownType has to come first, then refusalText, then path and parameters, because those two
 * treat every type other than kSchoolNotice as a broadcast.
 */
#include "core/school/QVAddNoticeForm.h"

#include <cmath>

#include "platform/foundation/AppHome.h"

std::optional<QString> QVAddNoticeForm::refusalText(const Input &input)
{
    if (input.title.isEmpty())
        return QString::fromUtf8(kNoTitleText);
    // A broadcast needs only its title; content and audience are checked for school notices alone.
    if (input.addType != kSchoolNotice)
        return std::nullopt;
    if (input.description.isEmpty())
        return QString::fromUtf8(kNoContentText);
    if (!input.pushTeacher && !input.pushParent)
        return QString::fromUtf8(kNoTargetText);
    return std::nullopt;
}

bool QVAddNoticeForm::isKnownType(int addType)
{
    return addType == kSchoolNotice || addType == kClassBroadcast;
}

QString QVAddNoticeForm::path(int addType)
{
    return QStringLiteral("rest/%1").arg(addType == kSchoolNotice ? QStringLiteral("notice2")
                                                                  : QStringLiteral("broadcast"));
}

// Neither flag set also gives "1", the same as parents only, so refusalText has to turn that input
// away first.
QString QVAddNoticeForm::targetIds(bool pushTeacher, bool pushParent)
{
    if (pushTeacher && pushParent)
        return QStringLiteral("2");
    return pushTeacher ? QStringLiteral("0") : QStringLiteral("1");
}

QVariantMap QVAddNoticeForm::parameters(const Input &input)
{
    QVariantMap fields{{QStringLiteral("title"), input.title},
                       {QStringLiteral("description"), input.description}};
    if (input.addType == kSchoolNotice) {
        fields.insert(QStringLiteral("targetIds"), targetIds(input.pushTeacher, input.pushParent));
        fields.insert(QStringLiteral("targetType"), QStringLiteral("group"));
        fields.insert(QStringLiteral("sign"), input.sign ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        fields.insert(QStringLiteral("classesId"), input.classId);
        // A broadcast always asks for a receipt; input.sign counts only for a school notice.
        fields.insert(QStringLiteral("sign"), QStringLiteral("1"));
    }
    if (hasClip(input.recordTime)) {
        fields.insert(QStringLiteral("voice"), input.voice);
        fields.insert(QStringLiteral("voiceLength"), QString::number(input.recordTime));
    } else {
        // The length is sent even without a clip, while "voice" is left out altogether.
        fields.insert(QStringLiteral("voiceLength"), QStringLiteral("0"));
    }
    return fields;
}

// 12.7 gives 12, and 0.9 gives 0, which hasClip counts as no clip. Negative values and NaN fail
// the comparison and give 0 too.
qint64 QVAddNoticeForm::wholeSeconds(double seconds)
{
    return seconds > 0 ? qint64(std::trunc(seconds)) : 0;
}

QString QVAddNoticeForm::recordFilePath()
{
    return platform::AppHome::tmpPath() +
           QStringLiteral("/%1.%2").arg(QLatin1String(kRecordFileName), QLatin1String(kRecordFileType));
}
