#include <gtest/gtest.h>

#include "core/VariantValue.h"
#include "support/CasePrinters.h"

namespace {

// Parameterised cases print as their scenario in test names and failures.
using scenario_cases::PrintTo;

struct ValueCase
{
    const char *scenario;
    QVariant value;
    qint64 integer;
    QString text;
    bool boolean;
};

class VariantValueTest : public ::testing::TestWithParam<ValueCase>
{
};

// Server fields come as numbers or texts: ids end up in tags and URLs as text and times as
// whole-number text (an exponent would break an avatar address or a read-time parameter).
TEST_P(VariantValueTest, ReadsServerValuesOfAnyKind)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(VariantValue::integerValue(c.value), c.integer) << c.scenario;
    EXPECT_EQ(VariantValue::textValue(c.value), c.text) << c.scenario;
    EXPECT_EQ(VariantValue::boolValue(c.value), c.boolean) << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariantValueTest,
    ::testing::Values(ValueCase{"integer", 42, 42, "42", true},
                      ValueCase{"time as double", 1700000000123.0, 1700000000123, "1700000000123", true},
                      ValueCase{"fraction", 2.5, 2, "2.5", true},
                      ValueCase{"numeric text", "  12abc", 12, "  12abc", true},
                      ValueCase{"negative text", "-7", -7, "-7", true},
                      ValueCase{"text true", "true", 0, "true", true},
                      ValueCase{"text zero", "000", 0, "000", false},
                      ValueCase{"empty text (null from the server)", "", 0, "", false},
                      ValueCase{"boolean", true, 1, "1", true}, ValueCase{"absent", QVariant(), 0, "", false},
                      ValueCase{"map", QVariantMap{{"a", 1}}, 0, "", false}));

// Millisecond times given as text (some records send them so) read in full.
TEST(VariantValueDoubleTest, ReadsLeadingNumbers)
{
    EXPECT_EQ(VariantValue::doubleValue("1773549296789"), 1773549296789.0);
    EXPECT_EQ(VariantValue::doubleValue("1.5e3 ms"), 1500.0);
    EXPECT_EQ(VariantValue::doubleValue("soon"), 0.0);
    EXPECT_EQ(VariantValue::doubleValue(12), 12.0);
}

} // namespace
