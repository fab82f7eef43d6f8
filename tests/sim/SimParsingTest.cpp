// Decoding what arrives on the wire, and the route patterns.
#include <gtest/gtest.h>

#include "SimRequest.h"
#include "SimRoute.h"

namespace {

using sim::SimFields;

struct FormCase
{
    const char *label;
    QByteArray text;
    SimFields fields;
};

void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimFormDecodingTest : public ::testing::TestWithParam<FormCase>
{
};

// Form bodies and queries decode as a servlet container would: "+" is a space, %XX are UTF-8
// bytes, repeats stay. Would catch values cut at an escaped "=" or Chinese text garbled.
TEST_P(SimFormDecodingTest, Decodes)
{
    EXPECT_EQ(sim::SimRequest::parseUrlEncoded(GetParam().text), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SimFormDecodingTest,
    ::testing::Values(FormCase{"plain", "a=1&b=2", {{"a", "1"}, {"b", "2"}}},
                      FormCase{"plus_and_escapes", "q=a+b%2Bc%3Dd", {{"q", "a b+c=d"}}},
                      FormCase{"utf8", "name=%E5%BC%A0%E4%BC%9F", {{"name", QStringLiteral("张伟")}}},
                      FormCase{"repeats_and_empty",
                               "id=1&id=2&flag&=x&&",
                               {{"id", "1"}, {"id", "2"}, {"flag", ""}, {"", "x"}}},
                      FormCase{"nothing", "", {}}),
    [](const auto &info) { return std::string(info.param.label); });

// A multipart body with a quoted boundary, a text part, an empty file part and binary data holding
// CRLF sequences splits into its parts exactly. Would catch data cut at an inner CRLF or an empty
// filename taken for a text field.
TEST(SimMultipartTest, SplitsParts)
{
    // The length comes from the literal itself: the NUL inside it would end a C string early.
    static constexpr char kBinary[] = "\r\n--not-the-boundary\r\n\x00\xff";
    const QByteArray binary(kBinary, sizeof kBinary - 1);
    ASSERT_EQ(binary.size(), 24);
    ASSERT_TRUE(binary.endsWith(QByteArray("\x00\xff", 2)));
    const QByteArray body = "--xyZ\r\n"
                            "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
                            "hello\r\n"
                            "--xyZ\r\n"
                            "Content-Disposition: form-data; name=\"typeControl\"; filename=\"\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                            "\r\n"
                            "--xyZ\r\n"
                            "content-disposition: form-data; name=\"voice\"; filename=\"file\"\r\n\r\n" +
                            binary + "\r\n--xyZ--\r\n";
    const auto parts = sim::SimRequest::parseMultipart("multipart/form-data; boundary=\"xyZ\"", body);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 3);
    EXPECT_EQ(parts->at(0).name, QStringLiteral("title"));
    EXPECT_FALSE(parts->at(0).isFile());
    EXPECT_EQ(parts->at(0).data, "hello");
    EXPECT_TRUE(parts->at(1).isFile());
    EXPECT_EQ(parts->at(1).contentType, QStringLiteral("application/octet-stream"));
    EXPECT_TRUE(parts->at(1).data.isEmpty());
    EXPECT_EQ(parts->at(2).data, binary);
}

// Bodies that are not well formed give no parts rather than made-up ones.
TEST(SimMultipartTest, RefusesMalformedBodies)
{
    EXPECT_FALSE(sim::SimRequest::parseMultipart("multipart/form-data", "--a\r\n\r\nx\r\n--a--").has_value());
    EXPECT_FALSE(
        sim::SimRequest::parseMultipart("multipart/form-data; boundary=a", "--a\r\nno end").has_value());
    EXPECT_FALSE(
        sim::SimRequest::parseMultipart("multipart/form-data; boundary=a", "nothing here").has_value());
}

struct PatternCase
{
    const char *label;
    QString pattern;
    QString path;
    std::optional<QHash<QString, QString>> captures;
};

void PrintTo(const PatternCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimPathPatternTest : public ::testing::TestWithParam<PatternCase>
{
};

// Route patterns match whole paths only and capture what they name. Would catch "rest/auth"
// answering "rest/auth/teacher", or a suffix capture accepting another extension.
TEST_P(SimPathPatternTest, Matches)
{
    EXPECT_EQ(sim::SimPathPattern(GetParam().pattern).match(GetParam().path), GetParam().captures);
}

using Captures = QHash<QString, QString>;

INSTANTIATE_TEST_SUITE_P(
    Patterns, SimPathPatternTest,
    ::testing::Values(PatternCase{"literal", "brell_spring/rest/auth", "brell_spring/rest/auth", Captures{}},
                      PatternCase{"literal_is_not_a_prefix", "brell_spring/rest/auth",
                                  "brell_spring/rest/auth/teacher", std::nullopt},
                      PatternCase{"longer_pattern", "brell_spring/rest/auth/teacher",
                                  "brell_spring/rest/auth", std::nullopt},
                      PatternCase{"captures", "r/file/:school/teacher/:id.jpg", "r/file/101/teacher/2001.jpg",
                                  Captures{{"school", "101"}, {"id", "2001"}}},
                      PatternCase{"suffix_must_match", "r/file/:id.jpg", "r/file/2001.png", std::nullopt},
                      PatternCase{"suffix_needs_a_name", "r/file/:id.jpg", "r/file/.jpg", std::nullopt},
                      PatternCase{"rest", "r/file/*path", "r/file/a/b.png", Captures{{"path", "a/b.png"}}},
                      PatternCase{"rest_needs_something", "r/file/*path", "r/file", std::nullopt}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
