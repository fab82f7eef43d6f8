/*
 * Checks how InstallManifest gets the bundle version out of a property list and how its general
 * reader turns plist values into QVariants. The table cases hand raw bytes to bundleVersion and
 * compare the optional that comes back; those on a full manifest vary only the metadata or where
 * the bytes stop. A separate test gives readPropertyList one dict of mixed values, then an input
 * longer than kMaxBytes. Everything is built in memory, so the cases share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/foundation/InstallManifest.h"

using platform::InstallManifest;

namespace {

// An XML declaration is legal only at the very start of a document, so whatever uses this prologue
// has to put it first.
const char *const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// A manifest whose first item's metadata carries `metadata` (the inside of its dict).
QByteArray manifest(const QByteArray &metadata)
{
    // `metadata` goes in unescaped, so a case must pass well-formed markup with its entities
    // already written, as in "3.0&amp;beta". The assets come first and hold a "kind" key of their
    // own.
    return QByteArray(kHead) +
           "<plist version=\"1.0\"><dict>\n"
           "  <key>items</key>\n  <array>\n    <dict>\n"
           "      <key>assets</key><array><dict><key>kind</key><string>software-package</string>"
           "<key>url</key><string>https://example.test/app.ipa</string></dict></array>\n"
           "      <key>metadata</key><dict>" +
           metadata + "</dict>\n    </dict>\n  </array>\n</dict></plist>\n";
}

struct ManifestCase
{
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QByteArray bytes;
    // nullopt stands for no version and does not compare equal to an empty string.
    std::optional<QString> version;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ManifestCase.
void PrintTo(const ManifestCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstallManifestVersionTest : public ::testing::TestWithParam<ManifestCase>
{
};

// Wraps `depth` arrays in each other, the innermost empty: 2 gives
// <plist><array><array></array></array></plist>.
QByteArray nested(int depth)
{
    QByteArray open;
    QByteArray close;
    for (int i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return QByteArray(kHead) + "<plist>" + open + close + "</plist>";
}

} // namespace

// The published version is read from its one place; anything the check cannot trust (a binary list,
// a broken or cut file, an error page, the value missing or of another kind, a nesting bomb) reads
// as none, never as some version.
TEST_P(InstallManifestVersionTest, ReadsTheVersionOrNone)
{
    const ManifestCase &c = GetParam();
    EXPECT_EQ(InstallManifest::bundleVersion(c.bytes), c.version);
}

// Spaces around a version are kept and entities are decoded. The 300 bytes of "cut_short" end
// inside the asset's url key, before the metadata begins.
INSTANTIATE_TEST_SUITE_P(
    Manifests, InstallManifestVersionTest,
    ::testing::Values(
        ManifestCase{"published",
                     manifest("<key>bundle-identifier</key><string>cn.qindra.app</string>"
                              "<key>bundle-version</key><string>2.1.0</string>"
                              "<key>kind</key><string>software</string>"),
                     QStringLiteral("2.1.0")},
        ManifestCase{"version_with_spaces_kept", manifest("<key>bundle-version</key><string> 2.1 </string>"),
                     QStringLiteral(" 2.1 ")},
        ManifestCase{"escaped_text", manifest("<key>bundle-version</key><string>3.0&amp;beta</string>"),
                     QStringLiteral("3.0&beta")},
        ManifestCase{"version_missing", manifest("<key>kind</key><string>software</string>"), std::nullopt},
        ManifestCase{"version_not_text", manifest("<key>bundle-version</key><integer>2</integer>"),
                     std::nullopt},
        ManifestCase{"no_items", QByteArray(kHead) + "<plist><dict><key>other</key><array/></dict></plist>",
                     std::nullopt},
        ManifestCase{"items_empty",
                     QByteArray(kHead) + "<plist><dict><key>items</key><array/></dict></plist>",
                     std::nullopt},
        ManifestCase{"binary_list", QByteArray("bplist00\xd1\x01\x02Uitems\x08", 18), std::nullopt},
        ManifestCase{"cut_short", manifest("<key>bundle-version</key><string>2.1.0</string>").left(300),
                     std::nullopt},
        ManifestCase{"unclosed_tag",
                     QByteArray(kHead) + "<plist><dict><key>items</key><array><dict></array></dict></plist>",
                     std::nullopt},
        ManifestCase{"html_error_page", "<html><head><title>404</title></head><body>Not found</body></html>",
                     std::nullopt},
        ManifestCase{"unknown_element", manifest("<key>bundle-version</key><version>2.1</version>"),
                     std::nullopt},
        ManifestCase{"key_without_value", QByteArray(kHead) + "<plist><dict><key>items</key></dict></plist>",
                     std::nullopt},
        ManifestCase{"nested_too_deep", nested(InstallManifest::kMaxDepth + 5), std::nullopt},
        ManifestCase{"empty", QByteArray(), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The other kinds of value come through as the matching QVariant kinds, so a reader of another key
// gets numbers, booleans, dates and bytes rather than texts.
TEST(InstallManifestTest, ReadsEveryKindOfValue)
{
    const QByteArray bytes = QByteArray(kHead) +
                             "<plist version=\"1.0\"><dict>"
                             "<key>n</key><integer>-42</integer><key>r</key><real>1.5</real>"
                             "<key>t</key><true/><key>f</key><false/>"
                             "<key>d</key><date>2026-12-13T08:00:00Z</date>"
                             "<key>b</key><data>aGk=</data>"
                             "<key>a</key><array><string>x</string><integer>1</integer></array>"
                             "</dict></plist>";
    // The assertion below must stop the test on none, since dereferencing an empty optional is
    // undefined.
    const std::optional<QVariant> list = InstallManifest::readPropertyList(bytes);
    ASSERT_TRUE(list.has_value());
    const QVariantMap map = list->toMap();
    EXPECT_EQ(map.value("n").toLongLong(), -42);
    // 1.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(map.value("r").toDouble(), 1.5);
    // The type is checked as well because toBool would also convert a number or a text.
    EXPECT_EQ(map.value("t").typeId(), QMetaType::Bool);
    EXPECT_TRUE(map.value("t").toBool());
    EXPECT_FALSE(map.value("f").toBool());
    // The expected time is built in UTC, so the result does not depend on the machine's time zone.
    EXPECT_EQ(map.value("d").toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(map.value("b").toByteArray(), QByteArray("hi"));
    EXPECT_EQ(map.value("a").toList(), (QVariantList{QStringLiteral("x"), 1LL}));

    // This tests whether the optional holds a value, not what the value is.
    EXPECT_FALSE(InstallManifest::readPropertyList(QByteArray(InstallManifest::kMaxBytes + 1, ' ')));
}
