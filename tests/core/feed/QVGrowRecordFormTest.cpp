#include <gtest/gtest.h>

#include "core/feed/QVGrowRecordForm.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QVariantMap kZihan{{"id", 4001}, {"name", "张子涵"}};
const QVariantMap kHaoran{{"id", 4004}, {"name", "孙浩然"}};
const QVariantMap kStudy{{"name", "学习"}, {"code", 1}};
const QVariantMap kSport{{"name", "运动"}, {"code", 3}};

struct GrowFormCase
{
    const char *scenario;
    QVariantList labels;
    bool toWeibo;
    QVariantList students;
    bool allStudents;
    QVariantMap expected; // beside title, description, time and classesId
};

class GrowRecordFormFieldsTest : public ::testing::TestWithParam<GrowFormCase>
{
};

// The fields by who the record is for and what was chosen: one student from the growth records page,
// the whole class (both student fields left out, the server takes every student), all but one (both
// sent), labels in the order chosen, none chosen (empty text), the class feed flag as 1 or 0.
TEST_P(GrowRecordFormFieldsTest, SendsTheChosenFields)
{
    QVGrowRecordForm::Input input;
    input.text = QStringLiteral(" 学会了跳绳\n");
    input.date = QDateTime::fromMSecsSinceEpoch(1773104400789);
    input.labels = GetParam().labels;
    input.classId = QStringLiteral("1011");
    input.toWeibo = GetParam().toWeibo;
    input.students = GetParam().students;
    input.allStudents = GetParam().allStudents;
    QVariantMap expected = GetParam().expected;
    expected.insert("title", QString());
    expected.insert("description", QStringLiteral(" 学会了跳绳\n"));
    expected.insert("time", qint64(1773104400000));
    expected.insert("classesId", QStringLiteral("1011"));
    EXPECT_EQ(QVGrowRecordForm::parameters(input), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GrowRecordFormFieldsTest,
    ::testing::Values(
        GrowFormCase{"one student, no label",
                     {},
                     false,
                     {kZihan},
                     false,
                     {{"label", ""}, {"weibo", 0}, {"studentIds", "4001"}, {"studentNames", "张子涵"}}},
        GrowFormCase{"labels in the order chosen, to the feed",
                     {kSport, kStudy},
                     true,
                     {kZihan},
                     false,
                     {{"label", "3,1"}, {"weibo", 1}, {"studentIds", "4001"}, {"studentNames", "张子涵"}}},
        GrowFormCase{
            "the whole class", {kStudy}, false, {kZihan, kHaoran}, true, {{"label", "1"}, {"weibo", 0}}},
        GrowFormCase{
            "all but one, in tap order",
            {},
            false,
            {kHaoran, kZihan},
            false,
            {{"label", ""}, {"weibo", 0}, {"studentIds", "4004,4001"}, {"studentNames", "孙浩然,张子涵"}}}));

// The checks in their order: an empty text first (even with nobody chosen), then nobody to add it for;
// a text of spaces is not empty.
TEST(GrowRecordFormRefusalTest, EmptyTextThenNoStudent)
{
    EXPECT_EQ(QVGrowRecordForm::refusal(QString(), {}), QStringLiteral("请输入成长记录内容"));
    EXPECT_EQ(QVGrowRecordForm::refusal(QStringLiteral("   "), {}), QStringLiteral("请选择添加对象"));
    EXPECT_EQ(QVGrowRecordForm::refusal(QStringLiteral("   "), {kZihan}), std::nullopt);
}

// A moment with a fraction of a second goes as whole seconds in milliseconds, before 1970 too; the
// title counts the chosen students against the class.
TEST(GrowRecordFormRefusalTest, WholeSecondsAndTheCountingTitle)
{
    EXPECT_EQ(QVGrowRecordForm::timeValue(QDateTime::fromMSecsSinceEpoch(1773104400999)), 1773104400000);
    EXPECT_EQ(QVGrowRecordForm::timeValue(QDateTime::fromMSecsSinceEpoch(1000)), 1000);
    EXPECT_EQ(QVGrowRecordForm::spellParameterWithData({}, "id"), QString());
    EXPECT_EQ(QVGrowRecordForm::chooseTitle(2, 6), QStringLiteral("点此选择添加给谁（2/6）"));
}

} // namespace
