#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/HomeFile.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

using platform::HomeFile;

namespace {

using named_cases::PrintTo;

struct HomePathCase
{
    const char *name;
    const char *path; // below the home; "{outside}" stands for a folder next to it
    bool inside;
};

// The home lies in a folder of the test's own, with a sibling folder "outside" and, in the home's
// Library, a link "out" to it and a link "decoy.jpg" to a file there.
class HomeFileTest : public support::AppHomeFixture, public ::testing::WithParamInterface<HomePathCase>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(m_parent.isValid());
        m_home = m_parent.path() + QStringLiteral("/home");
        m_outside = m_parent.path() + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(m_outside));
        platform::AppHome::setRoot(m_home);
        const QString library = platform::AppHome::libraryPath();
        ASSERT_TRUE(QFile::link(m_outside, library + QStringLiteral("/out")));
        QFile target(m_outside + QStringLiteral("/victim.jpg"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(target.fileName(), library + QStringLiteral("/decoy.jpg")));
    }

    QString pathOf(const char *text) const
    {
        QString path = QString::fromUtf8(text);
        path.replace(QStringLiteral("{outside}"), m_outside);
        return path.startsWith(QLatin1Char('/')) ? path : m_home + QLatin1Char('/') + path;
    }

    QTemporaryDir m_parent;
    QString m_home;
    QString m_outside;
};

// A path is inside only when it stays below the home once its ".." steps and the links of its
// folders are followed: a check of the text alone lets "a/../../x" or a linked folder lead out, one
// that resolves links lets a link to a file outside be written through.
TEST_P(HomeFileTest, AcceptsOnlyPathsThatStayInsideTheHome)
{
    const HomePathCase &c = GetParam();
    const std::optional<QString> checked = HomeFile::insideHome(pathOf(c.path));
    EXPECT_EQ(checked.has_value(), c.inside);
    if (checked) {
        EXPECT_EQ(*checked, QDir::cleanPath(pathOf(c.path)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HomeFileTest,
    ::testing::Values(HomePathCase{"FileInTheLibrary", "Library/im/1/files/a.jpg", true},
                      HomePathCase{"FolderNotMadeYet", "Library/a/b/c/d.amr", true},
                      HomePathCase{"StepsBackStayingInside", "Library/im/../x.jpg", true},
                      HomePathCase{"StepsBackOutOfTheHome", "Library/im/1/files/../../../../../x.jpg", false},
                      HomePathCase{"StepsBackFromAFolderNotMadeYet", "Library/new/../../../x.jpg", false},
                      HomePathCase{"TheHomeItself", ".", false}, HomePathCase{"TheHomesParent", "..", false},
                      HomePathCase{"AbsoluteElsewhere", "/etc/qindra-test.jpg", false},
                      HomePathCase{"AFolderNextToTheHome", "{outside}/x.jpg", false},
                      HomePathCase{"ThroughALinkedFolder", "Library/out/x.jpg", false},
                      HomePathCase{"ThroughALinkedFolderNotMadeYet", "Library/out/new/x.jpg", false},
                      HomePathCase{"ALinkToAFileOutside", "Library/decoy.jpg", false},
                      HomePathCase{"Empty", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// A digest name holds only hex digits and the caller's suffix, whatever the key: a key of ".." steps,
// slashes or nothing at all names a plain file of its folder, and different keys different files.
TEST(HomeFileNameTest, ADigestNameNeverCarriesItsKey)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9a-f]{64}-thumbnail\\.jpg$"));
    QStringList names;
    for (const QString &key : {QStringLiteral("../../x"), QStringLiteral("/abs"), QStringLiteral(".."),
                               QString(), QStringLiteral("a").repeated(5000), QStringLiteral("名字\n/x")}) {
        const QString name = HomeFile::digestName(key, QStringLiteral("-thumbnail.jpg"));
        EXPECT_TRUE(plain.match(name).hasMatch()) << name.toStdString();
        names << name;
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(HomeFile::digestName(QStringLiteral("m1")), HomeFile::digestName(QStringLiteral("m1")));
}

} // namespace
