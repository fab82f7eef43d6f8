// The multipart parser on its own: bytes and a boundary in, parts out, and a hostile body stopped
// at the limits rather than parsed whole.
#include <gtest/gtest.h>

#include "SimMultipartParser.h"

namespace {

using Status = sim::SimMultipartResult::Status;

const QByteArray kParserBoundary = "b0undary";

QByteArray tinyParts(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "--" + kParserBoundary + "\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nx\r\n";
    return body + "--" + kParserBoundary + "--\r\n";
}

QByteArray onePartWithHeader(const QByteArray &disposition)
{
    return "--" + kParserBoundary + "\r\nContent-Disposition: " + disposition + "\r\n\r\nvalue\r\n--" +
           kParserBoundary + "--\r\n";
}

struct HostileBodyCase
{
    const char *label;
    QByteArray body;
    Status status;
    qsizetype partsRead; // before the parser stopped
};

void PrintTo(const HostileBodyCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimMultipartLimitsTest : public ::testing::TestWithParam<HostileBodyCase>
{
};

// A body of many tiny parts stops at the part limit, and a part header that runs on (a header of
// nothing but ";", once one array each) stops at the header limit, with no part taken from it;
// bodies at the limits parse whole. Would catch a parser that reads such a body to its end, which
// took seconds and gigabytes for one request.
TEST_P(SimMultipartLimitsTest, StopsAtTheLimits)
{
    sim::SimMultipartLimits limits;
    limits.maxParts = 100;
    limits.maxPartHeaderBytes = 1024;
    const sim::SimMultipartResult result =
        sim::SimMultipartParser::parse(GetParam().body, kParserBoundary, limits);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.parts.size(), GetParam().partsRead);
    EXPECT_EQ(result.pastLimits(), GetParam().status != Status::Parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SimMultipartLimitsTest,
    ::testing::Values(
        HostileBodyCase{"parts_at_the_limit", tinyParts(100), Status::Parsed, 100},
        HostileBodyCase{"one_part_past_the_limit", tinyParts(101), Status::TooManyParts, 100},
        HostileBodyCase{"many_tiny_parts", tinyParts(20000), Status::TooManyParts, 100},
        HostileBodyCase{"header_within_the_limit",
                        onePartWithHeader("form-data; name=\"f\"" + QByteArray(1024 - 60, ';')),
                        Status::Parsed, 1},
        HostileBodyCase{"header_of_semicolons", onePartWithHeader("form-data" + QByteArray(1 << 20, ';')),
                        Status::PartHeaderTooLarge, 0},
        HostileBodyCase{"header_without_end",
                        "--" + kParserBoundary + "\r\nContent-Disposition: form-data" + QByteArray(4096, 'x'),
                        Status::PartHeaderTooLarge, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// A name or file name in quotes may hold ";", and attributes are found whatever their case; the
// header limit counts the header block of each part, not the body. Would catch an attribute split
// at a quoted ";" or a large file part refused for its size.
TEST(SimMultipartParserTest, ReadsQuotedAttributesAndLargeParts)
{
    const QByteArray bytes(3 * 1024 * 1024, 'p');
    const QByteArray body = "--" + kParserBoundary +
                            "\r\nContent-Disposition: form-data; NAME=\"a;b\"; filename=\"x;y.png\"\r\n"
                            "Content-Type: image/png\r\n\r\n" +
                            bytes + "\r\n--" + kParserBoundary + "--\r\n";
    const sim::SimMultipartResult result = sim::SimMultipartParser::parse(body, kParserBoundary);
    ASSERT_TRUE(result.parsed());
    ASSERT_EQ(result.parts.size(), 1);
    EXPECT_EQ(result.parts.at(0).name, QStringLiteral("a;b"));
    EXPECT_EQ(result.parts.at(0).fileName, QStringLiteral("x;y.png"));
    EXPECT_EQ(result.parts.at(0).contentType, QStringLiteral("image/png"));
    EXPECT_EQ(result.parts.at(0).size, bytes.size());
    EXPECT_TRUE(result.parts.at(0).data == bytes);
    EXPECT_EQ(sim::SimMultipartParser::boundaryOf("multipart/form-data; charset=utf-8; Boundary=\"q;r\""),
              "q;r");
}

} // namespace
