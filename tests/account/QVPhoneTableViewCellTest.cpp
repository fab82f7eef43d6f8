#include <gtest/gtest.h>

#include "account/QVPhoneTableViewCell.h"
#include "platform/ui/Label.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct PhoneCase
{
    const char *scenario;
    QVariantMap record;
    QString name;
    QString phone;
};

class PhoneRowTest : public ::testing::TestWithParam<PhoneCase>
{
};

// The row shows the name and the phone text exactly as sent: several numbers joined by "、" on one
// line at the row's width, a number held as a number as its digits (not "8.6543e+07"), a missing field as
// nothing.
TEST_P(PhoneRowTest, ShowsNameAndPhoneAsSent)
{
    QVPhoneTableViewCell cell;
    cell.setFrame(QRectF(0, 0, 320, QVPhoneTableViewCell::kRowHeight));
    cell.setViewWithInfo(GetParam().record);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.phoneLabel()->frame(), QRectF(15, 32, 290, 20));
    EXPECT_EQ(cell.phoneNameLabel()->text(), GetParam().name);
    EXPECT_EQ(cell.phoneLabel()->text(), GetParam().phone);
    EXPECT_EQ(cell.phoneLabel()->numberOfLines(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PhoneRowTest,
    ::testing::Values(
        PhoneCase{"single", {{"name", "招生办"}, {"phone", "0571-87012345"}}, "招生办", "0571-87012345"},
        PhoneCase{"several",
                  {{"name", "教育局办公室"}, {"phone", "0571-86001234、0571-86001235"}},
                  "教育局办公室",
                  "0571-86001234、0571-86001235"},
        PhoneCase{"number", {{"name", "监督电话"}, {"phone", 86543210.0}}, "监督电话", "86543210"},
        PhoneCase{"longNumber", {{"name", "热线"}, {"phone", 12345678901.0}}, "热线", "12345678901"},
        PhoneCase{"missing", {{"name", "值班室"}}, "值班室", ""}));

} // namespace
