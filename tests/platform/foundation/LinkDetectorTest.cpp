#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include "platform/foundation/LinkDetector.h"
#include "support/CasePrinters.h"

namespace {

using platform::LinkDetector;

struct Found
{
    qsizetype start;
    qsizetype length;
    QString url;
};

struct LinkCase
{
    const char *label;
    QString text;
    QList<Found> links;
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.label;
}

class LinkDetectorTest : public ::testing::TestWithParam<LinkCase>
{
};

// Each link's range covers exactly the address as typed and its URL opens it. Would catch a range
// that swallows the full stop or the CJK text after an address, a "www." address left without its
// scheme, a link found inside a word, a mail address or another scheme, or a range counted in
// characters rather than UTF-16 units after an emoji.
TEST_P(LinkDetectorTest, FindsWebAddressesOnly)
{
    const LinkCase &c = GetParam();
    const QList<LinkDetector::Link> links = LinkDetector::linksInText(c.text);
    ASSERT_EQ(links.size(), c.links.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(links[i].start, c.links[i].start);
        EXPECT_EQ(links[i].length, c.links[i].length);
        EXPECT_EQ(links[i].url, QUrl(c.links[i].url));
    }
}

const QString kEmoji = QString::fromUcs4(U"\U0001F60A");

INSTANTIATE_TEST_SUITE_P(
    Texts, LinkDetectorTest,
    ::testing::Values(
        LinkCase{"atStart", "http://qindra.cn/a 见", {{0, 18, "http://qindra.cn/a"}}},
        LinkCase{"atEnd", "看 https://qindra.cn/n?id=7", {{2, 24, "https://qindra.cn/n?id=7"}}},
        LinkCase{"sentencePunctuationAfter",
                 "Open http://a.cn/x. Then www.b.cn, ok!",
                 {{5, 13, "http://a.cn/x"}, {25, 8, "http://www.b.cn"}}},
        LinkCase{
            "bracketsAroundKeepInnerPair", "(see http://a.cn/wiki_(x))", {{5, 20, "http://a.cn/wiki_(x)"}}},
        LinkCase{"bareWwwGetsScheme", "www.qindra.cn/p", {{0, 15, "http://www.qindra.cn/p"}}},
        LinkCase{"cjkAroundEndsTheLink", "请看www.qindra.cn通知，谢谢", {{2, 13, "http://www.qindra.cn"}}},
        LinkCase{"cjkPunctuationAfter", "地址：http://a.cn/b。", {{3, 13, "http://a.cn/b"}}},
        LinkCase{"emojiBeforeCountsTwoUnits", kEmoji + "http://a.cn", {{2, 11, "http://a.cn"}}},
        LinkCase{"upperCaseScheme", "HTTPS://A.CN", {{0, 12, "https://a.cn"}}},
        LinkCase{"twoLinks", "http://a.cn http://b.cn", {{0, 11, "http://a.cn"}, {12, 11, "http://b.cn"}}},
        LinkCase{"telIgnored", "tel:13800000002 or tel://13800000002", {}},
        LinkCase{"otherSchemesIgnored", "ftp://www.a.cn mailto:me@www.a.cn file:///tmp/x", {}},
        LinkCase{"insideAWordIgnored", "xhttp://a.cn awww.a.cn", {}},
        LinkCase{"prefixWithoutHost", "http:// and www. alone", {}},
        LinkCase{"plainText", "今天下午三点开家长会。", {}}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.label); });

} // namespace
