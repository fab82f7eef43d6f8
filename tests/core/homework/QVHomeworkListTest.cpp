#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/ScopedTimeZone.h"
#include "core/homework/QVHomeworkList.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QVariantMap kHomeworkListMath{{"courseId", 502}, {"courseName", "数学"}};

struct CacheCase
{
    const char *scenario;
    int aType;
    QVariantMap course;
    const char *listName;
    const char *detailName;
};

class HomeworkCacheNameTest : public ::testing::TestWithParam<CacheCase>
{
};

// The list without a course reads the absent value "(null)" where the course goes, so it never shares
// a file with a course-limited list (a name without the course part would show one list as the other);
// activities ignore the course.
TEST_P(HomeworkCacheNameTest, NamesByKindAndCourse)
{
    const CacheCase &c = GetParam();
    EXPECT_EQ(QVHomeworkList::listCacheName(c.aType, 1011, c.course), QString::fromUtf8(c.listName));
    EXPECT_EQ(QVHomeworkList::detailCacheName(c.aType, 8104), QString::fromUtf8(c.detailName));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HomeworkCacheNameTest,
    ::testing::Values(CacheCase{"homework, whole list",
                                0,
                                {},
                                "get_class_homework_1011_(null)",
                                "get_class_homework_detail_8104"},
                      CacheCase{"homework of a course", 0, kHomeworkListMath, "get_class_homework_1011_502",
                                "get_class_homework_detail_8104"},
                      CacheCase{
                          "activity", 1, {}, "get_class_activity_1011", "get_class_activity_detail_8104"},
                      CacheCase{"activity given a course", 1, kHomeworkListMath, "get_class_activity_1011",
                                "get_class_activity_detail_8104"},
                      CacheCase{"another kind reads as activity",
                                2,
                                {},
                                "get_class_activity_1011",
                                "get_class_activity_detail_8104"}));

struct QueryCase
{
    const char *scenario;
    int aType;
    QVariantMap course;
    int userType;
    qint64 studentId;
    QVariantMap expected;
};

class HomeworkQueryTest : public ::testing::TestWithParam<QueryCase>
{
};

// One page of 200; a teacher's query never names a child (the server would refuse it), a parent's
// always does, 0 when no child is chosen; the course only for homework.
TEST_P(HomeworkQueryTest, AsksForTheRightList)
{
    const QueryCase &c = GetParam();
    EXPECT_EQ(QVHomeworkList::listParameters(c.aType, 1011, c.course, c.userType, c.studentId), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Users, HomeworkQueryTest,
    ::testing::Values(
        QueryCase{"teacher, course homework",
                  0,
                  kHomeworkListMath,
                  0,
                  4001,
                  {{"classesId", 1011}, {"type", 0}, {"page", 0}, {"rows", 200}, {"courseId", 502}}},
        QueryCase{"parent, whole homework",
                  0,
                  {},
                  1,
                  4001,
                  {{"classesId", 1011}, {"type", 0}, {"page", 0}, {"rows", 200}, {"studentId", 4001}}},
        QueryCase{"parent, activity given a course",
                  1,
                  kHomeworkListMath,
                  1,
                  4001,
                  {{"classesId", 1011}, {"type", 1}, {"page", 0}, {"rows", 200}, {"studentId", 4001}}},
        QueryCase{"parent without a child",
                  0,
                  {},
                  1,
                  0,
                  {{"classesId", 1011}, {"type", 0}, {"page", 0}, {"rows", 200}, {"studentId", 0}}}));

// Ids travel as one encoded path segment each: an id holding "/" or "?" cannot reach another resource.
TEST(HomeworkPathTest, EveryIdIsOneSegment)
{
    EXPECT_EQ(QVHomeworkList::detailPath(8104), QStringLiteral("rest/homework/v2/8104"));
    EXPECT_EQ(QVHomeworkList::deleteHomeworkPath(8104), QStringLiteral("rest/homework/8104"));
    EXPECT_EQ(QVHomeworkList::deleteUploadPath({{"homeworkId", 8104}, {"studentId", 4001}}),
              QStringLiteral("rest/homeworkUpload/8104/4001"));
    EXPECT_EQ(QVHomeworkList::deleteCommentPath({{"id", 8301}}), QStringLiteral("rest/homeworkComment/8301"));

    EXPECT_EQ(QVHomeworkList::detailPath(QStringLiteral("1/../2")),
              QStringLiteral("rest/homework/v2/1%2F..%2F2"));
    EXPECT_EQ(QVHomeworkList::deleteHomeworkPath(QStringLiteral("5?x=1")),
              QStringLiteral("rest/homework/5%3Fx%3D1"));
    EXPECT_EQ(QVHomeworkList::deleteUploadPath({{"homeworkId", "8/1"}, {"studentId", "4#2"}}),
              QStringLiteral("rest/homeworkUpload/8%2F1/4%232"));
    EXPECT_EQ(QVHomeworkList::deleteCommentPath({{"id", "1 2"}}),
              QStringLiteral("rest/homeworkComment/1%202"));
}

struct FinishCase
{
    const char *scenario;
    int type;
    int userType;
    bool completed;
    bool isFinshed;
    const char *title;
    const char *image;
    bool submitsOnFinish;
};

class HomeworkFinishButtonTest : public ::testing::TestWithParam<FinishCase>
{
};

// The finish button reads "done" for every teacher and for a parent whose child handed in; the
// detail's own flag turns only the title; only a parent's press on work not handed in asks for the
// submit form, and the comment button never does.
TEST_P(HomeworkFinishButtonTest, TitleImageAndPress)
{
    const FinishCase &c = GetParam();
    const QVariantMap record{{"type", c.type}, {"completed", c.completed}};
    const QVHomeworkList::FinishButton button = QVHomeworkList::finishButton(record, c.userType, c.isFinshed);
    EXPECT_EQ(button.title, QString::fromUtf8(c.title));
    EXPECT_EQ(button.image, QString::fromUtf8(c.image));
    EXPECT_EQ(QVHomeworkList::isSubmitWork(0, c.userType, record), c.submitsOnFinish);
    EXPECT_FALSE(QVHomeworkList::isSubmitWork(1, c.userType, record));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeworkFinishButtonTest,
    ::testing::Values(
        FinishCase{"teacher, homework", 0, 0, false, false, "查看", "homework_cell_finish_check", false},
        FinishCase{"teacher, activity", 1, 0, false, false, "查看成果", "homework_cell_finish_check", false},
        FinishCase{"parent, homework to do", 0, 1, false, false, "上传", "homework_cell_finish_upload", true},
        FinishCase{"parent, homework done", 0, 1, true, false, "查看", "homework_cell_finish_check", false},
        FinishCase{"parent, activity to do", 1, 1, false, false, "提交成果", "homework_cell_finish_upload",
                   true},
        FinishCase{"parent, activity done", 1, 1, true, false, "查看成果", "homework_cell_finish_check",
                   false},
        FinishCase{"parent, finished in the detail", 0, 1, false, true, "查看", "homework_cell_finish_upload",
                   true},
        FinishCase{"parent, activity finished in the detail", 1, 1, false, true, "查看成果",
                   "homework_cell_finish_upload", true},
        FinishCase{"unknown type", 7, 1, false, false, "", "homework_cell_finish_upload", true},
        FinishCase{"unknown type finished", 7, 1, false, true, "查看", "homework_cell_finish_upload", true}));

// The detail's lists outnumber the list's counts: a submission or comment added since shows at once.
TEST(HomeworkCountTest, ListsOverrideTheCounts)
{
    const QVariantMap listed{{"complete", 2}, {"total", 30}, {"comments", 3}};
    EXPECT_EQ(QVHomeworkList::finishCountText(listed), QStringLiteral("已完成 (2/30)"));
    EXPECT_EQ(QVHomeworkList::commentButtonTitle(listed), QStringLiteral("评论 (3)"));

    QVariantMap detail = listed;
    detail.insert("homeworkUploadList", QVariantList{QVariantMap{}, QVariantMap{}, QVariantMap{}});
    detail.insert("homeworkCommentList", QVariantList{});
    EXPECT_EQ(QVHomeworkList::finishCountText(detail), QStringLiteral("已完成 (3/30)"));
    EXPECT_EQ(QVHomeworkList::commentButtonTitle(detail), QStringLiteral("评论 (0)"));
}

struct MonthCase
{
    const char *scenario;
    const char *zone;
    const char *localTime; // "yyyy-MM-dd HH:mm" in the zone
    const char *folder;
};

class HomeworkPictureMonthTest : public ::testing::TestWithParam<MonthCase>
{
};

// The picture folder is the month of "createTime" on the device's clock: on a month's last evening
// west of Greenwich the UTC month has already turned, east of it the local one turns first. A folder
// in UTC would miss the picture on both evenings.
TEST_P(HomeworkPictureMonthTest, FolderIsTheLocalMonth)
{
    const MonthCase &c = GetParam();
    ScopedTimeZone zone(c.zone);
    const QDateTime local =
        QDateTime::fromString(QString::fromLatin1(c.localTime), QStringLiteral("yyyy-MM-dd HH:mm"));
    ASSERT_TRUE(local.isValid());
    const QVariantMap record{{"id", 8104}, {"createTime", double(local.toMSecsSinceEpoch())}, {"pic", 1}};
    EXPECT_EQ(QVHomeworkList::pictureUrl(QStringLiteral("http://h/brell_spring/"), 101, record),
              QStringLiteral("http://h/brell_spring/file/101/homework/%1/8104@l.jpg").arg(c.folder));
}

INSTANTIATE_TEST_SUITE_P(Zones, HomeworkPictureMonthTest,
                         ::testing::Values(MonthCase{"New York, last evening of March", "America/New_York",
                                                     "2026-03-31 23:30", "202603"},
                                           MonthCase{"Shanghai, first hour of April", "Asia/Shanghai",
                                                     "2026-04-01 00:30", "202604"},
                                           MonthCase{"Shanghai, last evening of the year", "Asia/Shanghai",
                                                     "2026-12-31 22:00", "202612"}));

// A submission's picture and avatar, and a comment's avatar by the author's role, with the drawn
// number as its time; the drawn numbers repeat for a repeated seed and stay within 0 to 999.
TEST(HomeworkAddressTest, SubmissionAndCommentAddresses)
{
    const QString root = QStringLiteral("http://h/brell_spring/");
    const QVariantMap upload{{"homeworkId", 8104}, {"studentId", 4007}, {"schoolId", 101}};
    EXPECT_EQ(QVHomeworkList::uploadPictureUrl(root, 101, upload),
              QStringLiteral("http://h/brell_spring/file/101/homework/8104/upload/4007@l.jpg"));
    EXPECT_EQ(QVHomeworkList::uploadAvatarUrl(root, upload),
              QStringLiteral("http://h/brell_spring/file/101/student/4007.jpg?time="));
    EXPECT_EQ(
        QVHomeworkList::commentAvatarUrl(root, {{"schoolId", 101}, {"userId", 2001}, {"userType", 0}}, 42),
        QStringLiteral("http://h/brell_spring/file/101/teacher/2001.jpg?time=42"));
    EXPECT_EQ(
        QVHomeworkList::commentAvatarUrl(root, {{"schoolId", 101}, {"userId", 3001}, {"userType", 1}}, 7),
        QStringLiteral("http://h/brell_spring/file/101/parents/3001.jpg?time=7"));

    QVHomeworkList::seedAvatarRandom(5);
    QList<int> first;
    for (int i = 0; i < 50; ++i)
        first << QVHomeworkList::avatarRandomNumber();
    QVHomeworkList::seedAvatarRandom(5);
    for (int i = 0; i < 50; ++i) {
        const int number = QVHomeworkList::avatarRandomNumber();
        EXPECT_EQ(number, first.at(i));
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 999);
    }
}

// Every character 14 pt wide and every line 17 pt high: a 375-pt screen gives the list's text 355 pt
// (25 characters a line), the detail's comments 310 (22) and its submissions 355.
class HomeworkHeightTest : public ::testing::Test
{
protected:
    void SetUp() override { QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 17)); }
    void TearDown() override { QVTextMeasurer::resetCurrent(); }
    static QVariantMap record(int characters, int pic)
    {
        return {{"description", QString(characters, QChar(u'字'))}, {"pic", pic}};
    }
    const QFont font;
};

struct HeightCase
{
    const char *scenario;
    int characters;
    int pic;
    qreal listRow;
    qreal comment;    // detail height, top 55, kind 1
    qreal submission; // detail height, top 55, kind 0
};

class HomeworkHeightCaseTest : public HomeworkHeightTest, public ::testing::WithParamInterface<HeightCase>
{
};

// The list cuts a text at three lines and the detail never does; a one-line text still takes 30 pt;
// a picture adds 110. The list row is text top 40 + text + 10 + tool bar 32 + 10.
TEST_P(HomeworkHeightCaseTest, RowAndDetailHeights)
{
    const HeightCase &c = GetParam();
    EXPECT_EQ(QVHomeworkList::rowHeight(record(c.characters, c.pic), font, 375), c.listRow);
    EXPECT_EQ(QVHomeworkList::detailHeight(record(c.characters, c.pic), 55, 1, font, 375), c.comment);
    EXPECT_EQ(QVHomeworkList::detailHeight(record(c.characters, c.pic), 55, 0, font, 375), c.submission);
}

INSTANTIATE_TEST_SUITE_P(Texts, HomeworkHeightCaseTest,
                         ::testing::Values(HeightCase{"empty", 0, 0, 122, 95, 95},
                                           HeightCase{"one line", 10, 0, 122, 95, 95},
                                           HeightCase{"one line with a picture", 10, 1, 232, 205, 205},
                                           HeightCase{"two lines", 30, 0, 126, 99, 99},
                                           HeightCase{"three lines, four for comments", 75, 0, 143, 133, 116},
                                           HeightCase{"six lines cut to three", 150, 0, 143, 184, 167},
                                           HeightCase{"six lines with a picture", 150, 1, 253, 294, 277}));

} // namespace
