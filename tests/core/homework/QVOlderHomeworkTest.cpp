#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/ScopedTimeZone.h"
#include "core/homework/QVOlderHomework.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct OlderFinishCase
{
    const char *scenario;
    int userType;
    QVariantMap record;
    const char *title;
    bool selected;
    bool didFinished;
    QVOlderHomework::FinishAction action;
};

class OlderFinishButtonTest : public ::testing::TestWithParam<OlderFinishCase>
{
};

// A teacher always reads the count and opens the names; a parent reads the count only for work the
// child finished, and otherwise is asked to confirm. A "completed" that the client turned into the
// empty text (a JSON null) is not finished: reading it as finished would hide the confirmation.
TEST_P(OlderFinishButtonTest, TitleStateAndAction)
{
    const OlderFinishCase &c = GetParam();
    const QVOlderHomework::FinishButton button = QVOlderHomework::finishButton(c.record, c.userType);
    EXPECT_EQ(button.title, QString::fromUtf8(c.title));
    EXPECT_EQ(button.selected, c.selected);
    EXPECT_EQ(button.didFinished, c.didFinished);
    EXPECT_EQ(QVOlderHomework::finishAction(c.userType, button.didFinished), c.action);
}

using Action = QVOlderHomework::FinishAction;
INSTANTIATE_TEST_SUITE_P(Cards, OlderFinishButtonTest,
                         ::testing::Values(OlderFinishCase{"teacher, nobody finished",
                                                           0,
                                                           {{"complete", 0}, {"completed", false}},
                                                           "已完成 (0)",
                                                           true,
                                                           false,
                                                           Action::ShowNames},
                                           OlderFinishCase{"teacher ignores completed",
                                                           0,
                                                           {{"complete", 3}, {"completed", true}},
                                                           "已完成 (3)",
                                                           true,
                                                           false,
                                                           Action::ShowNames},
                                           OlderFinishCase{"parent, child finished",
                                                           1,
                                                           {{"complete", 2}, {"completed", true}},
                                                           "已完成 (2)",
                                                           true,
                                                           true,
                                                           Action::ShowNames},
                                           OlderFinishCase{"parent, not finished",
                                                           1,
                                                           {{"complete", 2}, {"completed", false}},
                                                           "请签收",
                                                           false,
                                                           false,
                                                           Action::AskToFinish},
                                           OlderFinishCase{"parent, completed null",
                                                           1,
                                                           {{"complete", 2}, {"completed", ""}},
                                                           "请签收",
                                                           false,
                                                           false,
                                                           Action::AskToFinish},
                                           OlderFinishCase{"parent, completed as a number",
                                                           1,
                                                           {{"complete", 1}, {"completed", 1}},
                                                           "已完成 (1)",
                                                           true,
                                                           true,
                                                           Action::ShowNames}));

struct CommentDeleteCase
{
    const char *scenario;
    int userType;
    QVariantMap comment;
    bool shown;
};

class OlderCommentDeleteTest : public ::testing::TestWithParam<CommentDeleteCase>
{
};

// Comments of the older list: a teacher deletes every one; a parent only a parent's comment with the
// parent's own id. Teachers and parents are numbered apart, so a teacher's comment can carry the
// parent's id: it is not the parent's to delete.
TEST_P(OlderCommentDeleteTest, WhoSeesTheDeleteButton)
{
    const CommentDeleteCase &c = GetParam();
    EXPECT_EQ(QVOlderHomework::showsCommentDelete(c.comment, c.userType, 3001), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, OlderCommentDeleteTest,
    ::testing::Values(
        CommentDeleteCase{"teacher, a parent's comment", 0, {{"userType", 1}, {"userId", 3004}}, true},
        CommentDeleteCase{"teacher, another teacher's comment", 0, {{"userType", 0}, {"userId", 2002}}, true},
        CommentDeleteCase{"parent, own comment", 1, {{"userType", 1}, {"userId", 3001}}, true},
        CommentDeleteCase{"parent, own id as text", 1, {{"userType", "1"}, {"userId", "3001"}}, true},
        CommentDeleteCase{"parent, another parent's", 1, {{"userType", 1}, {"userId", 3004}}, false},
        CommentDeleteCase{
            "parent, a teacher's with the same id", 1, {{"userType", 0}, {"userId", 3001}}, false},
        CommentDeleteCase{"parent, comment without a type", 1, {{"userId", 3001}}, false}));

// Every character 14 pt wide and every line 17 pt high. On a 375-pt screen a card's and a check row's
// text is 280 pt wide (20 characters a line), a comment's 303 (21); on 320, 225 (16) and 248 (17).
class OlderHeightTest : public ::testing::Test
{
protected:
    void SetUp() override { QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 17)); }
    void TearDown() override { QVTextMeasurer::resetCurrent(); }
    const QFont font;
};

struct OlderHeightCase
{
    const char *scenario;
    qreal width;
    int characters;
    int pic;
    qreal card;
    qreal check;
    qreal comment;
};

class OlderHeightCaseTest : public OlderHeightTest, public ::testing::WithParamInterface<OlderHeightCase>
{
};

// A card is 40 + text (at least 30) + 10 + 32, and 110 more with a picture; a check row 35 + text (at
// least 30) + 10 + 50; a comment 55 + its whole text + 10, with no least height. The text widths leave
// 95 (card, check row) and 72 (comment) of the screen: measuring at another width moves the line
// breaks of the cases at 20/21 and 16/17 characters.
TEST_P(OlderHeightCaseTest, RowHeights)
{
    const OlderHeightCase &c = GetParam();
    const QVariantMap record{{"description", QString(c.characters, QChar(u'字'))}, {"pic", c.pic}};
    EXPECT_EQ(QVOlderHomework::cardHeight(record, font, c.width), c.card);
    EXPECT_EQ(QVOlderHomework::checkRowHeight(record, font, c.width), c.check);
    EXPECT_EQ(QVOlderHomework::commentHeight(record, font, c.width), c.comment);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OlderHeightCaseTest,
    ::testing::Values(OlderHeightCase{"empty text", 375, 0, 0, 112, 125, 65},
                      OlderHeightCase{"one line", 375, 1, 0, 112, 125, 82},
                      OlderHeightCase{"one line with a picture", 375, 1, 1, 222, 125, 82},
                      OlderHeightCase{"a full card line", 375, 20, 0, 112, 125, 82},
                      OlderHeightCase{"one more than a card line", 375, 21, 0, 116, 129, 82},
                      OlderHeightCase{"one more than a comment line", 375, 22, 0, 116, 129, 99},
                      OlderHeightCase{"three card lines with a picture", 375, 41, 2, 243, 146, 99},
                      OlderHeightCase{"narrow, a full card line", 320, 16, 0, 112, 125, 82},
                      OlderHeightCase{"narrow, two card lines", 320, 17, 0, 116, 129, 82},
                      OlderHeightCase{"narrow, two comment lines", 320, 18, 0, 116, 129, 99}));

// Ids become one path segment each: an id that holds a slash cannot reach another resource.
TEST(OlderHomeworkPathTest, IdsAreOneSegment)
{
    EXPECT_EQ(QVOlderHomework::deleteHomeworkPath({{"id", 8104}}), QStringLiteral("rest/homework/8104"));
    EXPECT_EQ(QVOlderHomework::deleteHomeworkPath({{"id", "8104/upload"}}),
              QStringLiteral("rest/homework/8104%2Fupload"));
    EXPECT_EQ(QVOlderHomework::deleteCommentPath({{"id", "8301/x"}}),
              QStringLiteral("rest/homeworkComment/8301%2Fx"));
}

// A parent's list asks for the child; a teacher's does not, so its counts are the class's.
TEST(OlderHomeworkQueryTest, StudentOnlyForParents)
{
    const QVariantMap teacher = QVOlderHomework::listParameters(1011, 0, 4001);
    EXPECT_EQ(teacher, (QVariantMap{{"classesId", 1011}, {"page", 0}, {"rows", 1000}}));
    const QVariantMap parent = QVOlderHomework::listParameters(1011, 1, 4001);
    EXPECT_EQ(parent.value("studentId").toLongLong(), 4001);
    EXPECT_EQ(QVOlderHomework::listCacheName(1011), QStringLiteral("get_class_homework_1011"));
    EXPECT_EQ(QVOlderHomework::checkListCacheName(1011), QStringLiteral("get_class_homework_comment_1011"));
    EXPECT_EQ(QVOlderHomework::commentsCacheName(8104), QStringLiteral("get_class_homeworkComment_8104"));
}

// The names card counts the names it shows; an answer that is not a list counts none.
TEST(OlderHomeworkNamesTest, TitleCountsTheList)
{
    EXPECT_EQ(QVOlderHomework::finishedTitle(QVariantList{QVariantMap{{"studentName", "周欣怡"}},
                                                          QVariantMap{{"studentName", "黄诗琪"}}}),
              QStringLiteral("已完成（2）"));
    EXPECT_EQ(QVOlderHomework::finishedTitle(QVariantList{}), QStringLiteral("已完成（0）"));
    EXPECT_EQ(QVOlderHomework::finishedTitle(QString()), QStringLiteral("已完成（0）"));
}

// The picture lies in the folder of the local month of "createTime": a homework of the first hour of
// March in Shanghai is in 202603, though it is still February in UTC.
TEST(OlderHomeworkPictureTest, MonthFolderInLocalTime)
{
    const ScopedTimeZone zone("Asia/Shanghai");
    const QVariantMap record{{"id", 8104}, {"createTime", 1772294400000.0}}; // 2026-03-01 00:00 +08:00
    EXPECT_EQ(QVOlderHomework::pictureUrl("http://h/brell_spring/", 101, record),
              QStringLiteral("http://h/brell_spring/file/101/homework/202603/8104.jpg"));
    EXPECT_EQ(QVOlderHomework::largePictureUrl("http://h/brell_spring/", 101, record),
              QStringLiteral("http://h/brell_spring/file/101/homework/202603/8104@l.jpg"));
}

} // namespace
