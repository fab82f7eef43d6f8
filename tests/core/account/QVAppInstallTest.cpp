#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/QVConfigrationTool.h"
#include "core/account/QVAppInstall.h"
#include "support/AppHomeFixture.h"

namespace {

QString manifestWith(const QString &version)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>items</key><array><dict><key>metadata</key><dict>"
                          "<key>bundle-version</key><string>%1</string></dict></dict></array>"
                          "</dict></plist>")
        .arg(version);
}

struct CheckCase
{
    const char *name;
    QVariant answer;
    QVAppInstall::Check::Result result;
    QString published;
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVAppInstallCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

class QVAppInstallTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, "http://127.0.0.1:8123");
    }
    void TearDown() override
    {
        QVConfigrationTool::reload();
        AppHomeFixture::TearDown();
    }
};

} // namespace

// The installed version is 2.1.0. Versions are compared as texts, not ordered: an older or differently
// written one is offered too; an answer that is no manifest, lacks the version or is not text (a JSON
// answer arrives parsed) never offers an update, so a broken server cannot push a bogus one.
TEST_P(QVAppInstallCheckTest, ComparesThePublishedVersion)
{
    const CheckCase &c = GetParam();
    const QVAppInstall::Check check = QVAppInstall::evaluateManifest(c.answer, QStringLiteral("2.1.0"));
    EXPECT_EQ(check.result, c.result);
    EXPECT_EQ(check.publishedVersion, c.published);
}

using Result = QVAppInstall::Check::Result;
INSTANTIATE_TEST_SUITE_P(
    Manifests, QVAppInstallCheckTest,
    ::testing::Values(
        CheckCase{"equal", manifestWith("2.1.0"), Result::UpToDate, QString()},
        CheckCase{"newer", manifestWith("2.2.0"), Result::NewVersion, QStringLiteral("2.2.0")},
        CheckCase{"older", manifestWith("2.0.9"), Result::NewVersion, QStringLiteral("2.0.9")},
        CheckCase{"trailing_zero", manifestWith("2.1.0.0"), Result::NewVersion, QStringLiteral("2.1.0.0")},
        CheckCase{"malformed", QStringLiteral("<plist><dict><key>items</key>"), Result::Unreadable,
                  QString()},
        CheckCase{"no_version", QString(manifestWith("2.1.0")).replace("bundle-version", "bundle-id"),
                  Result::Unreadable, QString()},
        CheckCase{"binary_text", QStringLiteral("bplist00\u0001items"), Result::Unreadable, QString()},
        CheckCase{"json_answer", QVariantMap{{"version", "2.2.0"}}, Result::Unreadable, QString()},
        CheckCase{"nothing", QVariant(), Result::Unreadable, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// The addresses on the configured roots: the manifest of the default bureau, the QR picture with the
// doubled slash of its pattern, the install page, and the install link that wraps the https address of
// the current manifest in the configured template (whatever the server's own scheme).
TEST_F(QVAppInstallTest, AddressesOnTheConfiguredRoots)
{
    EXPECT_EQ(QVAppInstall::manifestPath(), "education/1176/education.plist");
    EXPECT_EQ(QVAppInstall::qrCodeUrl().toString(),
              "http://127.0.0.1:8123/brell_spring_education//education/1176/install_store.png");
    EXPECT_EQ(QVAppInstall::installPageUrl(),
              "http://127.0.0.1:8123/brell_spring_education/education/1176/install.html");
    EXPECT_EQ(QVAppInstall::installLink().toString(),
              "itms-services:///?action=download-manifest&url=https://127.0.0.1:8123/brell_spring_education/"
              "education/1176/education1.plist");

    QVConfigrationTool::setValue(QVAppInstall::kInstallLinkTemplateSetting, "https://get.example.test/?m=%1");
    EXPECT_EQ(QVAppInstall::installLink().toString(),
              "https://get.example.test/?m=https://127.0.0.1:8123/brell_spring_education/education/1176/"
              "education1.plist");

    QVConfigrationTool::setValue(QVAppInstall::kHelpSiteRootSetting, "http://127.0.0.1:8123/brell_spring");
    EXPECT_EQ(QVAppInstall::pageUrl(QVAppInstall::PageKind::Help).toString(),
              "http://127.0.0.1:8123/brell_spring/help.html");
    EXPECT_EQ(QVAppInstall::pageUrl(QVAppInstall::PageKind::Terms).toString(),
              "http://127.0.0.1:8123/brell_spring/privacy.html");
    EXPECT_TRUE(QVAppInstall::serviceHotlineText().startsWith("服务热线："));
    EXPECT_EQ(QVAppInstall::developerInfo().count('\n'), 1);
}

// The version line reads "V" and the program's version, and is empty for a program that set none: a
// bare "V" showed on the about page and as "当前版本V" in the settings list of the gallery.
TEST_F(QVAppInstallTest, VersionTextIsNeverABareV)
{
    const QString kept = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.0"));
    EXPECT_EQ(QVAppInstall::versionText(), "V2.3.0");
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(QVAppInstall::versionText(), QString());
    QCoreApplication::setApplicationVersion(kept);
}
