#include <optional>

#include <gtest/gtest.h>

#include "core/homework/QVHomeworkForm.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QVariantMap kMath{{"courseId", 502}, {"courseName", "数学"}};

struct KindCase
{
    const char *scenario;
    int aType;
    const char *publishTitle;
    const char *submitTitle;
    const char *submitButton;
    const char *placeholder;
    const char *submitted;
};

class HomeworkFormKindTest : public ::testing::TestWithParam<KindCase>
{
};

// Every text the two forms show follows the kind; a kind other than homework reads as an activity.
TEST_P(HomeworkFormKindTest, TextsFollowTheKind)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(QVHomeworkForm::publishTitle(c.aType), QString::fromUtf8(c.publishTitle));
    EXPECT_EQ(QVHomeworkForm::submitTitle(c.aType), QString::fromUtf8(c.submitTitle));
    EXPECT_EQ(QVHomeworkForm::submitButtonTitle(c.aType), QString::fromUtf8(c.submitButton));
    EXPECT_EQ(QVHomeworkForm::placeholder(c.aType), QString::fromUtf8(c.placeholder));
    EXPECT_EQ(QVHomeworkForm::submittedText(c.aType), QString::fromUtf8(c.submitted));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HomeworkFormKindTest,
                         ::testing::Values(KindCase{"homework", 0, "发布", "上传", "上传",
                                                    "请输入作业详细内容", "上传成功！"},
                                           KindCase{"activity", 1, "发布活动", "提交活动", "提交",
                                                    "请输入活动详细内容", "提交成功！"},
                                           KindCase{"another kind", 2, "发布活动", "提交活动", "提交",
                                                    "请输入活动详细内容", "提交成功！"}));

struct PublishCase
{
    const char *scenario;
    int aType;
    QString courseTitle;
    QVariantMap course;
    QString description;
    std::optional<QString> refusal;
    QVariantMap fields; // when it may go
};

class HomeworkPublishFormTest : public ::testing::TestWithParam<PublishCase>
{
};

// A homework goes only with a course chosen and shown, and asks for the course before the text; an
// activity never asks for one and sends none, even with a course record at hand.
TEST_P(HomeworkPublishFormTest, ChecksThenSends)
{
    const PublishCase &c = GetParam();
    QVHomeworkForm::PublishInput input;
    input.aType = c.aType;
    input.courseTitle = c.courseTitle;
    input.course = c.course;
    input.description = c.description;
    input.classId = QStringLiteral("1011");
    EXPECT_EQ(QVHomeworkForm::publishRefusal(input), c.refusal);
    if (!c.refusal) {
        EXPECT_EQ(QVHomeworkForm::publishParameters(input), c.fields);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HomeworkPublishFormTest,
    ::testing::Values(
        PublishCase{"homework with its course",
                    0,
                    "数学",
                    kMath,
                    "第35页",
                    std::nullopt,
                    {{"classesId", "1011"}, {"description", "第35页"}, {"type", 0}, {"courseId", 502}}},
        PublishCase{"homework without course or text", 0, "", {}, "", QStringLiteral("请选择课程"), {}},
        PublishCase{
            "homework whose row was cleared", 0, "", kMath, "第35页", QStringLiteral("请选择课程"), {}},
        PublishCase{
            "homework with a typed course only", 0, "数学", {}, "第35页", QStringLiteral("请选择课程"), {}},
        PublishCase{"homework without text", 0, "数学", kMath, "", QStringLiteral("请输入作业详细内容"), {}},
        PublishCase{"activity",
                    1,
                    "",
                    {},
                    "去公园",
                    std::nullopt,
                    {{"classesId", "1011"}, {"description", "去公园"}, {"type", 1}}},
        PublishCase{"activity with a preselected course",
                    1,
                    "数学",
                    kMath,
                    "去公园",
                    std::nullopt,
                    {{"classesId", "1011"}, {"description", "去公园"}, {"type", 1}}},
        PublishCase{"activity without text", 1, "", {}, "", QStringLiteral("请输入活动详细内容"), {}}));

// A submission needs its text, whatever pictures it has; it sends the child, the class and the homework
// id as the opener gave it (a text stays a text).
TEST(HomeworkSubmitFormTest, NeedsTextAndSendsTheIdsGiven)
{
    QVHomeworkForm::SubmitInput input;
    input.aType = QVHomeworkForm::kActivity;
    input.classId = QStringLiteral("1011");
    input.studentId = 4001;
    input.homeworkId = QStringLiteral("8107");
    EXPECT_EQ(QVHomeworkForm::submitRefusal(input), QStringLiteral("请输入活动详细内容"));
    input.description = QStringLiteral(" ");
    EXPECT_EQ(QVHomeworkForm::submitRefusal(input), std::nullopt);
    const QVariantMap fields = QVHomeworkForm::submitParameters(input);
    EXPECT_EQ(fields, (QVariantMap{{"classesId", "1011"},
                                   {"description", " "},
                                   {"studentId", qint64(4001)},
                                   {"homeworkId", "8107"}}));
}

// The chooser's course list: one cache name per class, shared with the class's courses page.
TEST(HomeworkCourseListTest, CacheNameAndQuery)
{
    EXPECT_EQ(QVHomeworkForm::courseCacheName(1011), QStringLiteral("get_class_classesTeacher_1011"));
    EXPECT_EQ(QVHomeworkForm::courseCacheName(QStringLiteral("1012")),
              QStringLiteral("get_class_classesTeacher_1012"));
    EXPECT_EQ(QVHomeworkForm::courseParameters(QStringLiteral("1011")),
              (QVariantMap{{"classesId", "1011"}, {"page", 0}, {"rows", 100}}));
}

} // namespace
