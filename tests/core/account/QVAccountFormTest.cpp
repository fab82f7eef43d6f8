// The account forms' rules apart from their views: the registration name, the child's name of the
// add-child search, the path of the SMS code request and the region picker's cascade.
#include <optional>
#include <ostream>

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "core/account/QVAccountForm.h"
#include "core/account/QVRegionCascade.h"
#include "support/CasePrinters.h"

namespace {

struct NameCase
{
    const char *typed;
    std::optional<const char *> sent;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << '"' << c.typed << '"';
}

class RegistrationNameTest : public ::testing::TestWithParam<NameCase>
{
};

// Names are trimmed at both ends and keep their inner blanks; only ideographs and Latin letters
// count, 1 to 20 of them besides blanks. A rule that counted the blanks, trimmed nothing, or took
// digits or other scripts would let the server store names the bureau does not accept.
TEST_P(RegistrationNameTest, TrimsAndAcceptsOnlyIdeographsAndLetters)
{
    const std::optional<QString> sent = QVAccountForm::registrationName(QString::fromUtf8(GetParam().typed));
    ASSERT_EQ(sent.has_value(), GetParam().sent.has_value());
    if (sent) {
        EXPECT_EQ(*sent, QString::fromUtf8(*GetParam().sent));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, RegistrationNameTest,
                         ::testing::Values(NameCase{"陈静", "陈静"}, NameCase{"  陈 静\n", "陈 静"},
                                           NameCase{"Chen Jing", "Chen Jing"},
                                           NameCase{"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
                                           NameCase{"a b c d e f g h i j k l m n o p q r s t",
                                                    "a b c d e f g h i j k l m n o p q r s t"},
                                           NameCase{"abcdefghijklmnopqrstu", std::nullopt},
                                           NameCase{"   ", std::nullopt}, NameCase{"", std::nullopt},
                                           NameCase{"陈静2", std::nullopt}, NameCase{"陈·静", std::nullopt},
                                           NameCase{"Zoë", std::nullopt}, NameCase{"陈\t静", std::nullopt},
                                           // U+9FA6 lies just past the range of the rule.
                                           NameCase{"\xE9\xBE\xA6", std::nullopt}));

struct ChildNameCase
{
    const char *label;
    QString typed;
    std::optional<QString> problem;
};

void PrintTo(const ChildNameCase &c, std::ostream *os)
{
    *os << c.label;
}

class ChildNameTest : public ::testing::TestWithParam<ChildNameCase>
{
};

// The add-child search takes names of up to 15 characters as typed, blanks included.
TEST_P(ChildNameTest, RefusesEmptyAndLongNamesOnly)
{
    EXPECT_EQ(QVAccountForm::childNameProblem(GetParam().typed), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChildNameTest,
    ::testing::Values(ChildNameCase{"empty", "", QStringLiteral("请输入姓名")},
                      ChildNameCase{"15", QString(15, QChar(0x9648)), std::nullopt},
                      ChildNameCase{"16", QString(16, QChar(0x9648)), QStringLiteral("姓名过长！")},
                      ChildNameCase{"blanks count", QStringLiteral(" 陈思远") + QString(12, ' '),
                                    QStringLiteral("姓名过长！")},
                      ChildNameCase{"blanks only", "  ", std::nullopt}));

// The number typed becomes one path segment: characters that would end or reshape it are encoded.
TEST(VerifyCodePathTest, PutsTheNumberInOneSegment)
{
    EXPECT_EQ(QVAccountForm::verifyCodePath("13900000001"), "rest/verify/13900000001");
    EXPECT_EQ(QVAccountForm::verifyCodePath("0532-1234567"), "rest/verify/0532-1234567");
    EXPECT_EQ(QVAccountForm::verifyCodePath("1/../auth?x"), "rest/verify/1%2F..%2Fauth%3Fx");
}

QVariantList regions(std::initializer_list<qint64> codes)
{
    QVariantList list;
    for (const qint64 code : codes)
        list << QVariantMap{{"code", code}, {"name", QString::number(code)}};
    return list;
}

struct CascadeCase
{
    const char *label;
    qint64 region;
    int level;
    QVariantList records;
    qint64 pathCode;
    int row;
};

void PrintTo(const CascadeCase &c, std::ostream *os)
{
    *os << c.label;
}

class RegionCascadeTest : public ::testing::TestWithParam<CascadeCase>
{
};

// The picker opens on the bureau's path: each level's code is the region rounded to that level, and
// the column preselects the record on that path wherever the answer lists it, else the first. A
// picker that always took row 0 would pair a province with another province's city.
TEST_P(RegionCascadeTest, PreselectsTheRecordOnTheBureausPath)
{
    const CascadeCase &c = GetParam();
    EXPECT_EQ(QVRegionCascade::pathCode(c.region, c.level), c.pathCode);
    EXPECT_EQ(QVRegionCascade::preselectedRow(c.records, c.region, c.level), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    RealCodes, RegionCascadeTest,
    ::testing::Values(
        CascadeCase{"province of qingdao", 370200, 1, regions({110000, 330000, 370000}), 370000, 2},
        CascadeCase{"city of qingdao", 370200, 2, regions({370100, 370200, 370300}), 370200, 1},
        CascadeCase{"province of a district", 330102, 1, regions({320000, 330000}), 330000, 1},
        CascadeCase{"city of a district", 330102, 2, regions({330100, 330200}), 330100, 0},
        CascadeCase{"district itself", 330102, 3, regions({330102, 330105}), 330102, 0},
        CascadeCase{"path not listed", 370200, 2, regions({320100, 320200}), 370200, 0},
        CascadeCase{"empty answer", 370200, 1, QVariantList(), 370000, -1},
        CascadeCase{"code as text", 330100, 2,
                    QVariantList{QVariantMap{{"code", "320100"}}, QVariantMap{{"code", "330100"}}}, 330100,
                    1}));

} // namespace
