#include <gtest/gtest.h>

#include <QString>

// The README promises that the default build type, Check, is optimised (-Og) without asserts from
// NDEBUG, and that RelWithDebInfo is optimised as well. The flags of a build type silently went
// missing once (an empty cache entry made before ours), leaving every test run at -O0.
TEST(BuildTypeTest, FlagsOfTheBuildTypeTakeEffect)
{
    const QString buildType = QStringLiteral(QINDRA_BUILD_TYPE);
#ifdef __OPTIMIZE__
    const bool optimised = true;
#else
    const bool optimised = false;
#endif
#ifdef NDEBUG
    const bool withoutDebugAsserts = true;
#else
    const bool withoutDebugAsserts = false;
#endif
    if (buildType == QLatin1String("Check") || buildType == QLatin1String("RelWithDebInfo") ||
        buildType == QLatin1String("Release")) {
        EXPECT_TRUE(optimised) << "build type " << qPrintable(buildType) << " compiled without optimisation";
        EXPECT_TRUE(withoutDebugAsserts)
            << "build type " << qPrintable(buildType) << " compiled without NDEBUG";
    } else if (buildType == QLatin1String("Debug")) {
        // The sanitizer and fuzz builds are Debug with an -O1 of their own: only the asserts are sure.
        EXPECT_FALSE(withoutDebugAsserts) << "build type Debug compiled with NDEBUG";
    }
}
