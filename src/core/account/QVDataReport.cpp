/*
 * Chooses which weekly report the signed-in user sees, builds its address and supplies the cookies
 * for loading it. User, school and class are read from QVUserTool at each call, so the results
 * follow the current identity.
 */
#include "core/account/QVDataReport.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"

std::optional<QUrl> QVDataReport::reportUrl(int dataType)
{
    const QString base = QVConfigrationTool::schoolRoot();
    // The folder is named by the last closed week's Sunday: on Wednesday 2024-03-13 the path holds
    // "report/20240310/". The school root is joined without a slash and must end with one.
    const QString week = TimeSeparate::backLastWeekSeven();
    switch (dataType) {
    case kParentReport:
        return QUrl(
            QStringLiteral("%1report/%2/parents/%3.html").arg(base, week).arg(QVUserTool::currentUserId()));
    case kSchoolReport:
        return QUrl(
            QStringLiteral("%1report/%2/school/%3.html").arg(base, week).arg(QVUserTool::currentSchoolId()));
    case kClassReport:
        return QUrl(QStringLiteral("%1report/%2/class/%3/%4.html")
                        .arg(base, week)
                        .arg(QVUserTool::currentSchoolId())
                        .arg(VariantValue::textValue(QVUserTool::currentClassId())));
    default:
        return std::nullopt;
    }
}

std::optional<int> QVDataReport::directReportType()
{
    const bool administrator =
        QVUserTool::currentTeacherType() == QVUserTool::kTeacherTypeSchoolAdministrator;
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher)
        return kParentReport;
    // An administrator who also has classes could open either the school or a class report, so no
    // type is returned and the caller has to handle the choice.
    if (administrator && !QVUserTool::currentAllClasses().isEmpty())
        return std::nullopt;
    return administrator ? kSchoolReport : kClassReport;
}

QList<platform::HttpCookie> QVDataReport::requestCookies()
{
    QList<platform::HttpCookie> cookies;
    const QString session = platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    // The session cookie is left out when no session is stored, while the code cookie is sent in
    // either case.
    if (!session.isEmpty())
        cookies << HSHttpClient::cookieValue(session, QStringLiteral("rsessionid"));
    cookies << HSHttpClient::cookieValue(QVConfigrationTool::appCode(), QStringLiteral("code"));
    return cookies;
}
