#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "platform/foundation/FrameChecksum.h"

using platform::FrameChecksum;

namespace {

struct ChecksumCase
{
    std::string name;
    QByteArray bytes;
};

void PrintTo(const ChecksumCase &checksumCase, std::ostream *out)
{
    *out << checksumCase.name;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

std::vector<ChecksumCase> checksumCases()
{
    std::vector<ChecksumCase> cases{
        {"empty", QByteArray()},
        {"one byte", QByteArray("a")},
        {"check string", QByteArray("123456789")},
        {"all ones", QByteArray(64, char(0xff))},
        {"zeros", QByteArray(37, '\0')},
        {"chinese text", QStringLiteral("南京市秦淮区第1实验小学").toUtf8()},
    };
    // Every length around the eight-byte steps, so that both the steps and the bytes after them count.
    for (const int size : {7, 8, 9, 15, 16, 17, 23, 24, 25, 63, 64, 65})
        cases.push_back({"random " + std::to_string(size), randomBytes(size, quint32(size))});
    cases.push_back({"random 134809", randomBytes(134809, 5)});
    return cases;
}

class FrameChecksumTest : public ::testing::TestWithParam<ChecksumCase>
{
};

} // namespace

// The archive's files carry qChecksum's value: a checksum that differed in any byte or length would
// make every cache and archive written before read as damaged (and be removed), and files written now
// unreadable by an older build.
TEST_P(FrameChecksumTest, EqualsQtsChecksum)
{
    const QByteArray &bytes = GetParam().bytes;
    EXPECT_EQ(FrameChecksum::of(bytes), qChecksum(bytes));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FrameChecksumTest, ::testing::ValuesIn(checksumCases()),
                         [](const ::testing::TestParamInfo<ChecksumCase> &info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
