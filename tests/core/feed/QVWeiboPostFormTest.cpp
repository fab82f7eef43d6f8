#include <gtest/gtest.h>

#include "core/feed/QVWeiboPostForm.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Refusal = QVWeiboPostForm::Refusal;

struct WeiboFormCase
{
    const char *scenario;
    QString text;
    std::optional<Refusal> refusal;
};

class WeiboPostFormTest : public ::testing::TestWithParam<WeiboFormCase>
{
};

// The text's bounds count UTF-16 units: 300 go, 301 do not, nothing is "请输入内容"; a character outside
// the basic plane counts twice.
TEST_P(WeiboPostFormTest, RefusesEmptyAndLongTexts)
{
    EXPECT_EQ(QVWeiboPostForm::refusal(GetParam().text), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WeiboPostFormTest,
    ::testing::Values(WeiboFormCase{"empty", QString(), Refusal::Empty},
                      WeiboFormCase{"three hundred", QString(300, QChar(u'字')), std::nullopt},
                      WeiboFormCase{"three hundred and one", QString(301, QChar(u'字')), Refusal::TooLong},
                      WeiboFormCase{"emoji over the edge",
                                    QString(299, QChar(u'字')) + QString::fromUtf8("😀"), Refusal::TooLong}));

// Kind 0 posts to the current class, kind 1 to the school (classesId 0), any other kind names no class.
TEST(WeiboPostFormKindTest, ClassOfEachKind)
{
    EXPECT_EQ(QVWeiboPostForm::parameters(0, "a", "1011"),
              QVariantMap({{"description", "a"}, {"classesId", "1011"}}));
    EXPECT_EQ(QVWeiboPostForm::parameters(1, "a", "1011"),
              QVariantMap({{"description", "a"}, {"classesId", 0}}));
    EXPECT_EQ(QVWeiboPostForm::parameters(2, "a", "1011"), QVariantMap({{"description", "a"}}));
}

} // namespace
