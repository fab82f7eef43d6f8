// The simulated server's own pages (the help and terms of the about screen, the regional portal), which
// the app shows in a web view at a phone's width.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "support/SimServerFixture.h"

namespace {

struct StaticPageCase
{
    const char *name;
    QString path;
    QString heading;
};

void PrintTo(const StaticPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimStaticPagesTest : public support::SimServerFixture,
                           public ::testing::WithParamInterface<StaticPageCase>
{
};

// Read signed out, as the about screen does before anyone signs in. Each page is UTF-8 HTML with its
// Chinese heading, scaled to the device's width, with pictures no wider than the screen; a page
// without the viewport is laid out at a desktop's 980 px and shown shrunk to unreadable type, and a
// wide picture makes the page scroll sideways.
TEST_P(SimStaticPagesTest, FitsAPhone)
{
    SimClient anybody(baseUrl());
    const SimClient::Answer page = anybody.send("GET", GetParam().path);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>%1</h1>").arg(GetParam().heading)))
        << page.body.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"))));
    // The rules are in the page or in the stylesheet it links, served beside it.
    QString style = html;
    const QRegularExpressionMatch linked =
        QRegularExpression(QStringLiteral("<link rel=\"stylesheet\" href=\"([^\"/]+)\">")).match(html);
    if (linked.hasMatch()) {
        const SimClient::Answer sheet =
            anybody.send("GET", GetParam().path.section(QLatin1Char('/'), 0, -2) + "/" + linked.captured(1));
        ASSERT_EQ(sheet.status, 200);
        EXPECT_TRUE(sheet.contentType.startsWith("text/css"));
        style = QString::fromUtf8(sheet.body);
    }
    EXPECT_TRUE(style.contains(QRegularExpression(QStringLiteral("img \\{[^}]*max-width: 100%;"))));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SimStaticPagesTest,
    ::testing::Values(StaticPageCase{"Help", "brell_spring/help.html", "Qindra 使用帮助"},
                      StaticPageCase{"Terms", "brell_spring/privacy.html", "Qindra 服务协议"},
                      StaticPageCase{"Portal", "brell_spring_education/file/portal.html", "青川教育门户"}),
    [](const auto &info) { return std::string(info.param.name); });

class SimHelpPageTest : public support::SimServerFixture
{
};

// The help page's picture is the install QR code, which the server serves beside it.
TEST_F(SimHelpPageTest, PictureIsServed)
{
    SimClient anybody(baseUrl());
    const QString html = QString::fromUtf8(anybody.send("GET", "brell_spring/help.html").body);
    const QRegularExpressionMatch picture =
        QRegularExpression(QStringLiteral("<img src=\"\\.\\./([^\"]+)\"")).match(html);
    ASSERT_TRUE(picture.hasMatch());
    EXPECT_EQ(anybody.send("GET", picture.captured(1)).status, 200);
}

} // namespace
