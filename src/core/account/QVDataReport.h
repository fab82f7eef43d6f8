#pragma once

#include <optional>

#include <QList>
#include <QUrl>

#include "platform/net/HttpCookie.h"

// The weekly usage reports the school platform renders as pages: a parent's own (type 0), the
// school's (type 1) and the current class's (type 2), for the week that ended on the last Sunday
// before today.
class QVDataReport
{
public:
    static constexpr int kParentReport = 0;
    static constexpr int kSchoolReport = 1;
    static constexpr int kClassReport = 2;
    static constexpr const char *kTitle = "数据统计";
    static constexpr const char *kSchoolChoice = "学校数据统计";
    static constexpr const char *kClassChoice = "班级数据统计";

    QVDataReport() = delete;

    // The report page of `dataType` for the signed-in user; none for another type.
    static std::optional<QUrl> reportUrl(int dataType);
    // The report "数据统计" opens at once, or none when the user picks first (an administrator with
    // classes chooses between the school's and the class's).
    static std::optional<int> directReportType();
    // What the page is loaded with: the session and the app code, so that the server can tell whose
    // report is asked for.
    static QList<platform::HttpCookie> requestCookies();
};
