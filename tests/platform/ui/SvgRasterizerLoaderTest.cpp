#include <QFile>

#include <gtest/gtest.h>

#include "platform/ui/SvgRasterizer.h"
#include "platform/ui/SvgRasterizerLoader.h"
#include "support/ExpectedWarnings.h"

using platform::ui::SvgRasterizer;
using platform::ui::SvgRasterizerLoader;

// Without the SVG plugin there is no rasterizer, and one warning names the file tried: a picture is
// then not drawn (a null image), rather than the app failing to start.
TEST(SvgRasterizerLoaderTest, WithoutThePluginGivesNothingAndWarnsOnce)
{
    support::ExpectWarning warning(QStringLiteral("SVG pictures unavailable"));
    SvgRasterizerLoader loader({QStringLiteral("/nowhere/libqindra_svg.so")});
    EXPECT_EQ(loader.rasterizer(), nullptr);
    EXPECT_EQ(loader.rasterizer(), nullptr);
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(warning.count(), 1);
}

// The built plugin draws a drawing at its own size in points times the scale, on a transparent ground.
TEST(SvgRasterizerLoaderTest, TheBuiltPluginDrawsAtTheScale)
{
    bool built = false;
    for (const QString &path : SvgRasterizerLoader::defaultCandidates())
        built = built || QFile::exists(path);
    ASSERT_TRUE(built) << "the build put no SVG plugin beside the tests";
    SvgRasterizerLoader loader(SvgRasterizerLoader::defaultCandidates());
    EXPECT_FALSE(loader.isLoaded());
    SvgRasterizer *rasterizer = loader.rasterizer();
    ASSERT_NE(rasterizer, nullptr);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'>"
                           "<rect x='0' y='0' width='5' height='20' fill='#ff0000'/></svg>";
    const QImage image = rasterizer->draw(svg, 2);
    ASSERT_EQ(image.size(), QSize(20, 40));
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.pixelColor(2, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(17, 20).alpha(), 0);
}
