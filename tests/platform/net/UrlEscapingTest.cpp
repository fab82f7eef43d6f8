#include <ostream>

#include <gtest/gtest.h>

#include "platform/net/UrlEscaping.h"

using platform::UrlEscaping;

namespace {
struct EscapeCase
{
    const char *name;
    QString input;
    QString expected;
};

void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EscapeUrlTextTest : public ::testing::TestWithParam<EscapeCase>
{
};
} // namespace

// Whole-address escaping must leave delimiters and already-encoded segments alone (or a path segment
// encoded by the caller would be encoded twice and reach the server as "%252F") while still escaping
// what may not stand in an address.
TEST_P(EscapeUrlTextTest, EscapesOnlyWhatCannotStand)
{
    EXPECT_EQ(UrlEscaping::escapeUrlText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeUrlTextTest,
    ::testing::Values(EscapeCase{"Delimiters", "http://h:80/a/b?c=d&e=f#g", "http://h:80/a/b?c=d&e=f#g"},
                      EscapeCase{"SpaceAndQuotes", "http://h/a b\"<>", "http://h/a%20b%22%3C%3E"},
                      EscapeCase{"Chinese", QString::fromUtf8("http://h/通知"),
                                 "http://h/%E9%80%9A%E7%9F%A5"},
                      EscapeCase{"EncodedKept", "http://h/a%2Fb%25", "http://h/a%2Fb%25"},
                      EscapeCase{"LonePercent", "http://h/100%", "http://h/100%25"},
                      EscapeCase{"PercentNotHex", "http://h/%zz", "http://h/%25zz"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each query name and value is encoded on its own, so characters that shape a query ("&", "=", "#",
// "+") and spaces stay inside their value instead of splitting it or turning into a space.
TEST(UrlEscapingTest, QueryPairsEncodedOneByOne)
{
    const UrlEscaping::Pairs pairs = {{QStringLiteral("q"), QStringLiteral("a&b=c#d+e f")},
                                      {QStringLiteral("名"), QString::fromUtf8("张 三")},
                                      {QStringLiteral("empty"), QString()}};
    EXPECT_EQ(UrlEscaping::encodeQuery(pairs),
              QStringLiteral("q=a%26b%3Dc%23d%2Be%20f&%E5%90%8D=%E5%BC%A0%20%E4%B8%89&empty="));
    EXPECT_EQ(UrlEscaping::encodeComponent(QStringLiteral("a/b?c")), QStringLiteral("a%2Fb%3Fc"));
}
