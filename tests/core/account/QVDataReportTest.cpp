#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVDataReport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"
#include "support/AppHomeFixture.h"

namespace {

struct ReportCase
{
    const char *name;
    QDate today;
    int userType;
    int dataType;
    const char *path; // after the school root; empty: no address
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVDataReportTest : public support::AppHomeFixture, public ::testing::WithParamInterface<ReportCase>
{
protected:
    void signIn(int userType)
    {
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
        QVariantMap answer{{"rsessionid", "s-42"},
                           {"school", QVariantMap{{"id", 101}, {"name", "实验小学"}}}};
        if (userType == QVUserTool::kUserTypeTeacher) {
            answer.insert("teacher", QVariantMap{{"id", 2002}, {"name", "陈老师"}, {"type", 0}});
            answer.insert("classes", QVariantList{QVariantMap{{"id", 1011}}, QVariantMap{{"id", 1012}}});
        } else {
            answer.insert("parents", QVariantMap{{"id", 3001}, {"name", "张伟"}});
            answer.insert("student", QVariantList{QVariantMap{{"id", 4001}, {"classesId", 1011}}});
        }
        QVSession::saveUserInfoAfterLoginWithData(answer, userType);
        defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        // The teacher has chosen the second class on the class tab.
        defaults.setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);
    }
};

} // namespace

// The report's address by type and weekday: the week is the Sunday before today, a full week back on a
// Sunday (counting from Monday as day 0, or taking today on a Sunday, gives another page); a teacher's
// class report is of the class chosen on the class tab; an unknown type gives no address.
TEST_P(QVDataReportTest, AddressByTypeAndWeekday)
{
    const ReportCase &c = GetParam();
    platform::Clock::useManual(QDateTime(c.today, QTime(9, 30)));
    signIn(c.userType);
    const std::optional<QUrl> address = QVDataReport::reportUrl(c.dataType);
    if (QString::fromLatin1(c.path).isEmpty()) {
        EXPECT_FALSE(address.has_value());
        return;
    }
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->toString(), QVConfigrationTool::schoolRoot() + QString::fromLatin1(c.path));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, QVDataReportTest,
    ::testing::Values(
        ReportCase{"parent_on_sunday", QDate(2026, 12, 13), 1, 0, "report/20261206/parents/3001.html"},
        ReportCase{"parent_on_monday", QDate(2026, 12, 14), 1, 0, "report/20261213/parents/3001.html"},
        ReportCase{"school_on_sunday", QDate(2026, 12, 13), 0, 1, "report/20261206/school/101.html"},
        ReportCase{"school_on_saturday", QDate(2026, 12, 19), 0, 1, "report/20261213/school/101.html"},
        ReportCase{"class_on_monday", QDate(2026, 12, 14), 0, 2, "report/20261213/class/101/1012.html"},
        ReportCase{"class_across_new_year", QDate(2027, 1, 2), 0, 2, "report/20261227/class/101/1012.html"},
        ReportCase{"unknown_type", QDate(2026, 12, 14), 1, 3, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The page goes out with the session and the app code, so that the server can tell whose report is
// asked for; signed out, only the code.
TEST_F(QVDataReportTest, CookiesCarryTheSession)
{
    signIn(QVUserTool::kUserTypeParent);
    QStringList names;
    for (const platform::HttpCookie &cookie : QVDataReport::requestCookies())
        names << QString::fromUtf8(cookie.name() + "=" + cookie.value());
    EXPECT_EQ(names, (QStringList{"rsessionid=s-42", "code=" + QVConfigrationTool::appCode()}));

    platform::UserDefaults::standardUserDefaults().removeObjectForKey(QVDefaultsKeys::kRsessionidKey);
    ASSERT_EQ(QVDataReport::requestCookies().size(), 1);
    EXPECT_EQ(QVDataReport::requestCookies().first().name(), "code");
}
