#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "core/region/QVNewsWebPageTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Button = QVNewsWebPageTool::RightButton;

const QString kNewsWebPageToolRoot = QStringLiteral("http://127.0.0.1:8080/brell_spring_education/");

struct PageCase
{
    const char *scenario;
    int type;
    bool schoolRoot;
    QString pageKind;
    Button button;
    QString module;
};

class NewsWebPageKindTest : public ::testing::TestWithParam<PageCase>
{
};

// What the kind selects: the school's news lives on the school root, only a notice asks for the
// notice page and carries the star, and each kind files its favourite under its own module. Would
// catch a notice shown as news (the wrong page), or a school news favourite filed as the bureau's.
TEST_P(NewsWebPageKindTest, KindSelectsRootPageButtonAndModule)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(QVNewsWebPageTool::usesSchoolRoot(c.type), c.schoolRoot);
    EXPECT_EQ(QVNewsWebPageTool::pageKind(c.type), c.pageKind);
    EXPECT_EQ(QVNewsWebPageTool::rightButton(c.type), c.button);
    EXPECT_EQ(QVNewsWebPageTool::moduleName(c.type), c.module);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NewsWebPageKindTest,
    ::testing::Values(PageCase{"regional news", 0, false, "news", Button::Menu, "news_education"},
                      PageCase{"regional notice", 1, false, "notice", Button::Star, "notice_education"},
                      PageCase{"school news", 2, true, "news", Button::Menu, "news_brell"},
                      PageCase{"any other", 9, false, "news", Button::None, "news_education"}));

struct AddressCase
{
    const char *scenario;
    QVariant id;
    QString expectedId;
};

class NewsWebPageAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

// The record id is one query value and one path segment: an id holding "&", "=", "#", "?" or "../"
// can neither add a field to the page address, cut it short, nor move the favourite's request to
// another resource. Would catch the id pasted into the address as it is.
TEST_P(NewsWebPageAddressTest, IdStaysOneValue)
{
    const AddressCase &c = GetParam();
    const QVariantMap record{{"id", c.id}, {"title", "t"}};
    const QUrl page(QVNewsWebPageTool::pageAddress(kNewsWebPageToolRoot, 1, record, 3001), QUrl::StrictMode);
    ASSERT_TRUE(page.isValid());
    EXPECT_EQ(page.path(), "/brell_spring_education/file/news.html");
    EXPECT_FALSE(page.hasFragment());
    const QUrlQuery query(page);
    EXPECT_EQ(query.queryItems().size(), 4) << page.toString().toStdString();
    EXPECT_EQ(query.queryItemValue("id", QUrl::FullyDecoded), c.expectedId);
    EXPECT_EQ(query.queryItemValue("userId"), "3001");
    EXPECT_EQ(query.queryItemValue("from"), "app");
    EXPECT_EQ(query.queryItemValue("m"), "notice");

    const auto path = QVNewsWebPageTool::favoritePath(1, record);
    ASSERT_TRUE(path.has_value());
    const QUrl request(kNewsWebPageToolRoot + *path, QUrl::StrictMode);
    EXPECT_FALSE(request.hasQuery());
    EXPECT_FALSE(request.hasFragment());
    const QStringList segments = request.path(QUrl::FullyEncoded).split('/');
    ASSERT_EQ(segments.size(), 6) << request.toString().toStdString();
    EXPECT_EQ(segments.at(4), "notice_education");
    EXPECT_EQ(QUrl::fromPercentEncoding(segments.at(5).toUtf8()), c.expectedId);
}

INSTANTIATE_TEST_SUITE_P(Ids, NewsWebPageAddressTest,
                         ::testing::Values(AddressCase{"number", 7101, "7101"},
                                           AddressCase{"numeric text", "7101", "7101"},
                                           AddressCase{"ampersand and equals", "7&userId=1", "7&userId=1"},
                                           AddressCase{"fragment", "7#top", "7#top"},
                                           AddressCase{"query and parent", "../7?x=1", "../7?x=1"}));

// A record without an id asks nothing and keeps nothing; a summary-less record keeps an empty one.
TEST(NewsWebPageFavouriteTest, FormFollowsTheRecord)
{
    EXPECT_FALSE(QVNewsWebPageTool::favoritePath(0, {{"title", "t"}}).has_value());
    EXPECT_FALSE(QVNewsWebPageTool::favoriteParameters(0, {{"title", "t"}}).has_value());
    const auto form = QVNewsWebPageTool::favoriteParameters(
        2, {{"id", 5001}, {"title", "学校简介"}, {"createTime", 1733011200000LL}});
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(*form, (QVariantMap{{"moduleName", "news_brell"},
                                  {"moduleTitle", "学校简介"},
                                  {"moduleId", "5001"},
                                  {"moduleTime", "1733011200000"},
                                  {"moduleDescription", ""}}));
}

} // namespace
