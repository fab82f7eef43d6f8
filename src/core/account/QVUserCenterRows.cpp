/*
 * Chooses the rows of the user tab from the current user type, class list and report authority.
 * rows() keeps each title and image name together in one Row and column() picks one half of it, so
 * titles() and images() match index by index as long as the user state does not change between the
 * two calls.
 */
#include "core/account/QVUserCenterRows.h"

#include "core/QVUserTool.h"

namespace {
struct Row
{
    const char *title;
    const char *image;
};

QList<QList<Row>> rows()
{
    const int type = QVUserTool::currentUserType();
    QList<QList<Row>> sections{{{QVUserCenterRows::kFavorites, "my_1"}}};
    QList<Row> middle;
    if (type == QVUserTool::kUserTypeTeacher && !QVUserTool::currentAllClasses().isEmpty())
        middle.append(Row{QVUserCenterRows::kClassManage, "my_3"});
    if (type == QVUserTool::kUserTypeParent || type == QVUserTool::kUserTypeNoSchoolRole)
        middle.append(Row{QVUserCenterRows::kMyChildren, "my_2"});
    // Signed out, the reports of whoever was signed in last are no one's to open.
    if (type != QVUserTool::kUserTypeSignedOut && QVUserTool::currentUserReportAuthority())
        middle.append(Row{QVUserCenterRows::kDataStatistics, "my_4"});
    // An empty section is left out, so the settings section stands at index 1 instead of 2.
    if (!middle.isEmpty())
        sections << middle;
    sections << QList<Row>{{QVUserCenterRows::kPushSetting, "my_5"},
                           {QVUserCenterRows::kClearCache, "my_6"},
                           {QVUserCenterRows::kAbout, "my_7"}};
    return sections;
}

QList<QStringList> column(bool titles)
{
    QList<QStringList> result;
    for (const QList<Row> &section : rows()) {
        QStringList texts;
        for (const Row &row : section)
            texts << QString::fromUtf8(titles ? row.title : row.image);
        result << texts;
    }
    return result;
}
} // namespace

QList<QStringList> QVUserCenterRows::titles()
{
    return column(true);
}

QList<QStringList> QVUserCenterRows::images()
{
    return column(false);
}

bool QVUserCenterRows::hasTwoButtonRow()
{
    // These are the same two user types that get the children row in rows().
    const int type = QVUserTool::currentUserType();
    return type == QVUserTool::kUserTypeParent || type == QVUserTool::kUserTypeNoSchoolRole;
}
