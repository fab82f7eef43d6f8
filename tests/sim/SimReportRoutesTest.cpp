// The weekly reports, the install resources and the help pages of the simulated server: who may read
// which report, and what the update check and the about page find.
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

struct ReportAccessCase
{
    const char *name;
    QString account; // empty: no session
    const char *path;
    int status;
};

void PrintTo(const ReportAccessCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimReportRoutesTest : public support::SimServerFixture
{
protected:
    std::unique_ptr<SimClient> client(const QString &account)
    {
        auto result = std::make_unique<SimClient>(baseUrl());
        if (!account.isEmpty()) {
            EXPECT_FALSE(result->signIn(account, kPassword).isEmpty());
        }
        return result;
    }
};

class SimReportAccessTest : public SimReportRoutesTest, public ::testing::WithParamInterface<ReportAccessCase>
{
};

} // namespace

// A report goes only to its parent, to the school's administrator (school), or to a teacher of the
// class or the administrator (class); everybody else, and a request without a session, is refused.
// A report read says that it holds no figures yet, in the sans-serif face of the other pages (it used
// to show a title and its week alone, in the engine's serif fallback).
TEST_P(SimReportAccessTest, OnlyTheReportsOwnersReadIt)
{
    const ReportAccessCase &c = GetParam();
    std::unique_ptr<SimClient> reader = client(c.account);
    const SimClient::Answer answer = reader->send("GET", QStringLiteral("brell_spring/") + c.path);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    if (c.status == 200) {
        const QString page = QString::fromUtf8(answer.body);
        EXPECT_TRUE(page.contains("<title>")) << answer.body.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("暂无数据"))) << answer.body.toStdString();
        EXPECT_TRUE(
            page.contains(QRegularExpression(QStringLiteral("body *\\{[^}]*font-family:[^;}]*sans-serif"))))
            << answer.body.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SimReportAccessTest,
    ::testing::Values(
        ReportAccessCase{"parent_own", kParentAccount, "report/20261213/parents/3001.html", 200},
        ReportAccessCase{"parent_other", kSchoolBParentAccount, "report/20261213/parents/3001.html", 403},
        ReportAccessCase{"teacher_of_parent_report", kSubjectTeacherAccount,
                         "report/20261213/parents/3001.html", 403},
        ReportAccessCase{"no_session", QString(), "report/20261213/parents/3001.html", 401},
        ReportAccessCase{"administrator_school", kTeacherAccount, "report/20261213/school/101.html", 200},
        ReportAccessCase{"teacher_school", kSubjectTeacherAccount, "report/20261213/school/101.html", 403},
        ReportAccessCase{"administrator_other_school", kTeacherAccount, "report/20261213/school/102.html",
                         403},
        ReportAccessCase{"teacher_of_class", kSubjectTeacherAccount, "report/20261213/class/101/1011.html",
                         200},
        ReportAccessCase{"teacher_not_of_class", kSubjectTeacherAccount,
                         "report/20261213/class/101/1012.html", 403},
        ReportAccessCase{"administrator_class", kTeacherAccount, "report/20261213/class/101/1012.html", 200},
        ReportAccessCase{"parent_class", kParentAccount, "report/20261213/class/101/1011.html", 403},
        ReportAccessCase{"class_of_other_school", kTeacherAccount, "report/20261213/class/101/1021.html",
                         404},
        ReportAccessCase{"bad_week", kParentAccount, "report/2026-12-13/parents/3001.html", 404}),
    [](const auto &info) { return std::string(info.param.name); });

// The update check's manifest carries the seed's version until a test changes it; the QR picture is
// served also under the doubled slash the app's address holds; help and terms pages have titles.
TEST_F(SimReportRoutesTest, InstallResourcesAndHelpPages)
{
    std::unique_ptr<SimClient> anybody = client(QString());
    SimClient::Answer manifest =
        anybody->send("GET", "brell_spring_education/education/1176/education.plist");
    ASSERT_EQ(manifest.status, 200);
    EXPECT_TRUE(manifest.body.contains("<key>bundle-version</key><string>1.0.0</string>"));

    simServer().data().setValue("appRelease", QJsonObject{{"version", "2.0.1"}});
    manifest = anybody->send("GET", "brell_spring_education/education/1176/education.plist");
    EXPECT_TRUE(manifest.body.contains("<string>2.0.1</string>"));
    EXPECT_EQ(anybody->send("GET", "brell_spring_education/education/1177/education.plist").status, 404);

    const SimClient::Answer qr =
        anybody->send("GET", "brell_spring_education//education/1176/install_store.png");
    ASSERT_EQ(qr.status, 200);
    EXPECT_FALSE(QImage::fromData(qr.body).isNull());
    const SimClient::Answer install =
        anybody->send("GET", "brell_spring_education/education/1176/install.html");
    EXPECT_EQ(install.status, 200);
    EXPECT_TRUE(install.body.contains("sans-serif")) << "a page naming no face is drawn in serif";
    const SimClient::Answer help = anybody->send("GET", "brell_spring/help.html");
    EXPECT_TRUE(help.body.contains("<title>Qindra 使用帮助</title>"));
    EXPECT_TRUE(anybody->send("GET", "brell_spring/privacy.html").body.contains("服务协议"));
}
