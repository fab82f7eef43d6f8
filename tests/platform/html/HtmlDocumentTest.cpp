#include <gtest/gtest.h>

#include "platform/html/HtmlDocument.h"

using platform::html::HtmlDocument;
using platform::html::HtmlNode;

namespace {
const QUrl kPage(QStringLiteral("https://news.example.org/site/articles/today.html?id=7"));

struct ImageCase
{
    const char *name;
    QByteArray html;
    QStringList expected;
};

class HtmlImageSourcesTest : public ::testing::TestWithParam<ImageCase>
{
};
} // namespace

// The page's pictures are listed in document order with every kind of address resolved as the browser
// resolves it for the page; gluing a relative path to the server root would point at the wrong file,
// and messy markup must not lose pictures.
TEST_P(HtmlImageSourcesTest, ListsSourcesResolvedAgainstThePage)
{
    const HtmlDocument document(GetParam().html);
    EXPECT_EQ(document.imageSources(kPage), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlImageSourcesTest,
    ::testing::Values(
        ImageCase{"address kinds",
                  "<html><body><p><img src=\"http://a.example.com/1.jpg\"></p>"
                  "<img src='https://b.example.com/2.png'><img src=\"//cdn.example.net/3.gif\">"
                  "<img src=\"/upload/4.jpg\"><img src=\"pics/5.jpg\"><img src=\"../6.jpg\">"
                  "<img src=\"  7.jpg \"></body></html>",
                  {"http://a.example.com/1.jpg", "https://b.example.com/2.png",
                   "https://cdn.example.net/3.gif", "https://news.example.org/upload/4.jpg",
                   "https://news.example.org/site/articles/pics/5.jpg", "https://news.example.org/site/6.jpg",
                   "https://news.example.org/site/articles/7.jpg"}},
        ImageCase{"broken markup: unclosed tags, stray closers, upper case, unquoted values",
                  "<div><p>text<IMG SRC=a.jpg><table><tr><td><img src=\"b.jpg\"</td></div></span>"
                  "<img alt=x><img src=''><img src=\"c d.jpg\">",
                  {"https://news.example.org/site/articles/a.jpg",
                   "https://news.example.org/site/articles/b.jpg",
                   "https://news.example.org/site/articles/c%20d.jpg"}},
        ImageCase{"a base element moves relative addresses",
                  "<html><head><base href=\"/static/\"></head><body><img src=\"x.png\">"
                  "<img src=\"http://other.example.com/y.png\"></body></html>",
                  {"https://news.example.org/static/x.png", "http://other.example.com/y.png"}},
        ImageCase{"no images", "<html><body><p>只有文字</p></body></html>", {}},
        ImageCase{"empty input", "", {}}, ImageCase{"whitespace only", " \n\t ", {}},
        ImageCase{"binary garbage", QByteArray("\x00\xff\xfe<\x01img", 7), {}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Elements come back with their tag, attributes in order, text and markup, so callers can read any
// part of a match after the document is gone.
TEST(HtmlDocumentTest, CopiesElementsOutOfTheDocument)
{
    QList<HtmlNode> links;
    {
        const HtmlDocument document(QByteArray(
            "<ul><li><a href=\"/a\" class=\"x\">第一 <b>条</b></a></li><li><a href='/b'>second</a></ul>"));
        links = document.evaluateXPath(QStringLiteral("//a"));
    }
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].kind, HtmlNode::Kind::Element);
    EXPECT_EQ(links[0].name, "a");
    const QList<QPair<QString, QString>> attributes{{"href", "/a"}, {"class", "x"}};
    EXPECT_EQ(links[0].attributes, attributes);
    EXPECT_EQ(links[0].attribute("HREF"), "/a");
    EXPECT_FALSE(links[0].hasAttribute("title"));
    EXPECT_EQ(links[0].text, "第一 条");
    EXPECT_EQ(links[0].html, "<a href=\"/a\" class=\"x\">第一 <b>条</b></a>");
    EXPECT_EQ(links[1].text, "second");
}

// Attribute, text and value results are answered too; a malformed expression answers nothing instead
// of crashing or printing parser noise.
TEST(HtmlDocumentTest, OtherResultKindsAndBadExpressions)
{
    const HtmlDocument document(QByteArray("<title>Notice</title><img src=a.jpg><img src=b.jpg>"));
    const QList<HtmlNode> sources = document.evaluateXPath(QStringLiteral("//img/@src"));
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[1].kind, HtmlNode::Kind::Attribute);
    EXPECT_EQ(sources[1].name, "src");
    EXPECT_EQ(sources[1].text, "b.jpg");

    const QList<HtmlNode> count = document.evaluateXPath(QStringLiteral("count(//img)"));
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count[0].kind, HtmlNode::Kind::Value);
    EXPECT_EQ(count[0].text, "2");

    for (const char *bad : {"//img[", "", "///", "count(", "//*[@src=']"})
        EXPECT_TRUE(document.evaluateXPath(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(HtmlDocument().evaluateXPath(QStringLiteral("//img")).isEmpty());
    EXPECT_TRUE(HtmlDocument(QByteArray()).isNull());
}

// Markup read back from a page by script is already text: a <meta charset> naming the page's original
// encoding must not make the parser decode the UTF-8 bytes as GBK and garble Chinese addresses. Bytes
// straight from the server, on the other hand, are decoded by what they declare.
TEST(HtmlDocumentTest, EncodingOfTextAndOfBytes)
{
    const QString page = QStringLiteral("<html><head><meta charset=\"gbk\"></head><body><img "
                                        "src=\"/图片/一.jpg\" alt=\"校园\"></body></html>");
    const HtmlDocument fromText = HtmlDocument::fromText(page);
    const QList<HtmlNode> images = fromText.evaluateXPath(QStringLiteral("//img"));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].attribute("alt"), "校园");
    EXPECT_EQ(fromText.imageSources(kPage),
              QStringList{"https://news.example.org/%E5%9B%BE%E7%89%87/%E4%B8%80.jpg"});

    const QByteArray gbk("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                         "</head><body><p>\xd1\xa7\xd0\xa3</p></body></html>"); // 学校 in GBK
    const QList<HtmlNode> paragraphs = HtmlDocument(gbk).evaluateXPath(QStringLiteral("//p"));
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs[0].text, "学校");
}

// Addresses resolve only against a base that has a place of its own; a page shown from a string on
// about:blank leaves relative addresses as they are for the caller to anchor.
TEST(HtmlDocumentTest, ResolvedAddressNeedsAUsableBase)
{
    const struct
    {
        const char *address;
        QUrl base;
        const char *expected;
    } cases[] = {
        {"a/b.png", QUrl("http://127.0.0.1:8080/news/list"), "http://127.0.0.1:8080/news/a/b.png"},
        {"//img.example.com/x.png", QUrl("http://host/page"), "http://img.example.com/x.png"},
        {"data:image/png;base64,AAAA", QUrl("http://host/"), "data:image/png;base64,AAAA"},
        {"pic.jpg", QUrl("file:///srv/pages/index.html"), "file:///srv/pages/pic.jpg"},
        {"pic.jpg", QUrl("about:blank"), "pic.jpg"},
        {"/pic.jpg", QUrl(), "/pic.jpg"},
        {"   ", QUrl("http://host/"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlDocument::resolvedAddress(QString::fromUtf8(c.address), c.base), c.expected)
            << c.address << " on " << c.base.toString().toStdString();
}
