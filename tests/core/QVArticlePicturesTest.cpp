#include <gtest/gtest.h>

#include "core/QVArticlePictures.h"
#include "support/CasePrinters.h"

namespace {

struct ArticlePicturesCase
{
    const char *name;
    QByteArray markup;
    QUrl base;
    QStringList addresses;
};

void PrintTo(const ArticlePicturesCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVArticlePicturesTest : public ::testing::TestWithParam<ArticlePicturesCase>
{
};

} // namespace

// The photo browser gets every picture of the page in document order, at the address the page itself
// loads it from: full addresses as they are, a server path on the page's server, a relative path in
// the page's folder (or under its <base href>), a protocol-relative one with the page's scheme, a
// picture without a source left out. The markup is the page's script's text, so UTF-8 whatever the
// page's <meta charset> says; markup without pictures, or that cannot be parsed, gives none.
TEST_P(QVArticlePicturesTest, ListsThePicturesAsThePageLoadsThem)
{
    const ArticlePicturesCase &c = GetParam();
    EXPECT_EQ(QVArticlePictures::addressesInMarkup(c.markup, c.base), c.addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, QVArticlePicturesTest,
    ::testing::Values(
        ArticlePicturesCase{"EveryKindOfAddress",
                            "<p>通知</p><img src=\"http://a.example/1.jpg\"><img src=\"/upload/3.jpg\">"
                            "<img src=\"pics/4.jpg\"><img src=\"//cdn.example/5.gif\"><img alt=\"none\">"
                            "<img src=\"../图 6.jpg\">",
                            QUrl("http://127.0.0.1:9/news/2024/item.html"),
                            {"http://a.example/1.jpg", "http://127.0.0.1:9/upload/3.jpg",
                             "http://127.0.0.1:9/news/2024/pics/4.jpg", "http://cdn.example/5.gif",
                             "http://127.0.0.1:9/news/%E5%9B%BE%206.jpg"}},
        ArticlePicturesCase{"BaseHrefAndCharset",
                            "<html><head><meta charset=\"gbk\"><base href=\"/static/\"></head>"
                            "<body><img src=\"张.png\"></body></html>",
                            QUrl("https://edu.example.cn/a/b.html"),
                            {"https://edu.example.cn/static/%E5%BC%A0.png"}},
        ArticlePicturesCase{"ServerAddressAsBase",
                            "<img src=\"/upload/7.jpg\"><img src=\"8.jpg\">",
                            QUrl("http://127.0.0.1:9/"),
                            {"http://127.0.0.1:9/upload/7.jpg", "http://127.0.0.1:9/8.jpg"}},
        ArticlePicturesCase{"NoPictures", "<p>没有图片</p>", QUrl("http://127.0.0.1:9/"), {}},
        ArticlePicturesCase{"Empty", {}, QUrl("http://127.0.0.1:9/"), {}},
        ArticlePicturesCase{"Zeros", QByteArray("\0\0\0", 3), QUrl("http://127.0.0.1:9/"), {}}),
    [](const auto &info) { return std::string(info.param.name); });
