#include <fontconfig/fontconfig.h>

#include <optional>
#include <ostream>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/TextFallback.h"

using platform::ui::fontConfigurationReadThrough;
using platform::ui::readFontConfigurationThrough;

namespace {

const QString kIconFamily = QStringLiteral("Material Icons");
constexpr char kVariable[] = "FONTCONFIG_FILE";

QSet<QString> familiesOf(FcConfig *config)
{
    QSet<QString> families;
    FcPattern *any = FcPatternCreate();
    FcObjectSet *family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(config, any, family);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            families.insert(QString::fromUtf8(reinterpret_cast<const char *>(name)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(family);
    FcPatternDestroy(any);
    return families;
}

// The families fontconfig offers, best first, for a text of the character `codepoint`.
QStringList fallbacksFor(FcConfig *config, FcChar32 codepoint)
{
    QStringList families;
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *characters = FcCharSetCreate();
    FcCharSetAddChar(characters, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            families << QString::fromUtf8(reinterpret_cast<const char *>(name));
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    return families;
}

// Puts FONTCONFIG_FILE back as it was when the test began.
class ConfigurationVariableKept
{
public:
    ConfigurationVariableKept()
    {
        if (qEnvironmentVariableIsSet(kVariable))
            m_value = qgetenv(kVariable);
    }
    ~ConfigurationVariableKept()
    {
        if (m_value)
            qputenv(kVariable, *m_value);
        else
            qunsetenv(kVariable);
    }

private:
    std::optional<QByteArray> m_value;
};

} // namespace

// The configuration the app's start reads the system's through, loaded on its own beside the system's:
// every family the system's has but the icon font, which no sort for a private-use character offers
// either (the system's does: the icon font has glyphs there).
TEST(TextFallbackTest, TheAppsConfigurationIsTheSystemsWithoutTheIconFont)
{
    FcConfig *system = FcInitLoadConfigAndFonts();
    FcConfig *app = FcConfigCreate();
    ASSERT_TRUE(
        FcConfigParseAndLoad(app, reinterpret_cast<const FcChar8 *>(TEXT_FALLBACK_CONFIGURATION), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(app));

    const QSet<QString> systemFamilies = familiesOf(system);
    ASSERT_TRUE(systemFamilies.contains(kIconFamily));
    ASSERT_TRUE(fallbacksFor(system, 0xE000).contains(kIconFamily));
    QSet<QString> expected = systemFamilies;
    expected.remove(kIconFamily);
    EXPECT_EQ(familiesOf(app), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("Noto Sans CJK SC")));
    for (const FcChar32 codepoint : {0xE000u, 0xE5C4u, 0xF8FFu})
        EXPECT_FALSE(fallbacksFor(app, codepoint).contains(kIconFamily)) << codepoint;
    EXPECT_EQ(fallbacksFor(app, 0x4E2D).value(0), fallbacksFor(system, 0x4E2D).value(0));

    FcConfigDestroy(app);
    FcConfigDestroy(system);
}

struct ReadThroughCase
{
    const char *name;
    const char *userFile; // FONTCONFIG_FILE before the call, or none
    bool fileThere;
    bool taken;
};

void PrintTo(const ReadThroughCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadThroughTest : public ::testing::TestWithParam<ReadThroughCase>
{
};

// The start points fontconfig at the app's file only where the user named no configuration of their
// own, and only at a file that is there; otherwise the reading stays the system's (or the user's), and
// the rule is added as the application starts.
TEST_P(ReadThroughTest, TakesTheFileOnlyWhereTheUserNamedNone)
{
    const ReadThroughCase &c = GetParam();
    const ConfigurationVariableKept kept;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("text-fallback.conf"));
    if (c.fileThere) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<fontconfig/>");
    }
    if (c.userFile)
        qputenv(kVariable, c.userFile);
    else
        qunsetenv(kVariable);

    EXPECT_EQ(readFontConfigurationThrough(file), c.taken);
    EXPECT_EQ(fontConfigurationReadThrough(), c.taken);
    if (c.taken)
        EXPECT_EQ(qgetenv(kVariable), QFile::encodeName(file));
    else if (c.userFile)
        EXPECT_EQ(qgetenv(kVariable), QByteArray(c.userFile));
    else
        EXPECT_FALSE(qEnvironmentVariableIsSet(kVariable));
}

INSTANTIATE_TEST_SUITE_P(Starts, ReadThroughTest,
                         ::testing::Values(ReadThroughCase{"NoUserFile", nullptr, true, true},
                                           ReadThroughCase{"UsersOwnFile", "my-fonts.conf", true, false},
                                           ReadThroughCase{"UsersEmptySetting", "", true, false},
                                           ReadThroughCase{"FileMissing", nullptr, false, false}),
                         [](const ::testing::TestParamInfo<ReadThroughCase> &info) {
                             return std::string(info.param.name);
                         });

// A file taken once and then replaced in the environment (by the user's code, a test) no longer counts
// as read through: the start would add the rule itself.
TEST(TextFallbackTest, AReplacedSettingIsNoLongerReadThrough)
{
    const ConfigurationVariableKept kept;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("text-fallback.conf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    qunsetenv(kVariable);
    ASSERT_TRUE(readFontConfigurationThrough(file));
    qputenv(kVariable, "other-fonts.conf");
    EXPECT_FALSE(fontConfigurationReadThrough());
}
