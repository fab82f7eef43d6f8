// The wrong-question book's rules without widgets: the list request and its cache name, the filters
// a segment, a drop-down entry or a picked member leave, the comment texts and owners, the comment and
// add parameters, the add form's exam chooser, the exam numbers and the member picker's index.
#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Filters = QVWrongBookTool::Filters;
constexpr qint64 kOff = QVWrongBookTool::kOmitted;

struct WrongListCase
{
    const char *scenario;
    Filters filters;
    QVariantMap extra; // the parameters beyond the four that always go
    QString cacheName;
};

void PrintTo(const WrongListCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WrongListRequestTest : public ::testing::TestWithParam<WrongListCase>
{
};

// An omitted filter is never sent but printed as the largest 64-bit number; 0 is a value and goes.
// A cache name that dropped an omitted filter, or a request that sent one, would show here.
TEST_P(WrongListRequestTest, SendsOnlyAppliedFiltersAndNamesEveryOne)
{
    const WrongListCase &c = GetParam();
    QVariantMap expected{{"page", 0}, {"rows", 100}, {"classesId", 1011}, {"courseId", 502}};
    for (auto it = c.extra.cbegin(); it != c.extra.cend(); ++it)
        expected.insert(it.key(), it.value());
    EXPECT_EQ(QVWrongBookTool::listParameters(c.filters, 1011, 502), expected);
    EXPECT_EQ(QVWrongBookTool::listCacheName(c.filters, 1011, 502), c.cacheName);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, WrongListRequestTest,
    ::testing::Values(
        WrongListCase{
            "nothing applied",
            {},
            {},
            "wrong_9223372036854775807_9223372036854775807_9223372036854775807_9223372036854775807_1011_502"},
        WrongListCase{"zeros are values",
                      {0, 0, kOff, kOff},
                      {{"typical", 0}, {"examId", 0}},
                      "wrong_0_0_9223372036854775807_9223372036854775807_1011_502"},
        WrongListCase{"a teacher's own",
                      {kOff, 9201, 2001, kOff},
                      {{"examId", 9201}, {"teacherId", 2001}},
                      "wrong_9223372036854775807_9201_2001_9223372036854775807_1011_502"},
        WrongListCase{"a pupil's typical",
                      {1, kOff, kOff, 4001},
                      {{"typical", 1}, {"studentId", 4001}},
                      "wrong_1_9223372036854775807_9223372036854775807_4001_1011_502"}));

struct SegmentCase
{
    const char *scenario;
    int segment;
    int userType;
    Filters expected;
};

void PrintTo(const SegmentCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WrongSegmentTest : public ::testing::TestWithParam<SegmentCase>
{
};

// "全班" clears both author ids; "我的" keeps only the user's own: a teacher's id, or a parent's
// current pupil. A teacher's "我的" that still carried a picked pupil would show here.
TEST_P(WrongSegmentTest, ResetsTheFiltersToTheSegment)
{
    const SegmentCase &c = GetParam();
    EXPECT_EQ(QVWrongBookTool::segmentFilters(c.segment, c.userType, 2001, 4001), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Segments, WrongSegmentTest,
                         ::testing::Values(SegmentCase{"teacher, class", 0, 0, {}},
                                           SegmentCase{"parent, class", 0, 1, {}},
                                           SegmentCase{"teacher, mine", 1, 0, {kOff, kOff, 2001, kOff}},
                                           SegmentCase{"parent, mine", 1, 1, {kOff, kOff, kOff, 4001}}));

// The drop-downs: three typical entries; "全部" and "作业错题" before the exams (only those two when no
// exams are known). Each choice sets its own filter and titles its button; "全部" restores the title.
TEST(WrongDropDownTest, EntriesAndChoices)
{
    EXPECT_EQ(QVWrongBookTool::dropDownEntries(0, {}).size(), 3);
    EXPECT_EQ(QVWrongBookTool::dropDownEntries(1, {}).size(), 2);
    const QVariantMap exam{{"id", 9202}, {"name", "期中考试"}};
    const QVariantList entries = QVWrongBookTool::dropDownEntries(1, {exam});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(1).toMap().value("name").toString(), "作业错题");
    EXPECT_EQ(entries.at(2).toMap(), exam);

    Filters filters;
    EXPECT_EQ(QVWrongBookTool::applyDropDownEntry(&filters, 1, exam), "期中考试");
    EXPECT_EQ(filters.examId, 9202);
    EXPECT_EQ(QVWrongBookTool::applyDropDownEntry(&filters, 0,
                                                  QVWrongBookTool::dropDownEntries(0, {}).at(2).toMap()),
              "非典型错题");
    EXPECT_EQ(filters.typical, 0);
    EXPECT_EQ(filters.examId, 9202);
    EXPECT_EQ(QVWrongBookTool::applyDropDownEntry(&filters, 1, entries.at(0).toMap()), "错题筛选");
    EXPECT_EQ(filters.examId, kOff);
    EXPECT_EQ(QVWrongBookTool::applyDropDownEntry(&filters, 0, entries.at(0).toMap()), "典型筛选");
    EXPECT_EQ(filters, Filters{});
}

// A picked pupil filters by "studentId" alone, a picked teacher by "teacherId" alone (whatever the
// teacher record's own "type"), "全部" clears both and brings back the title "来自".
TEST(WrongMemberPickTest, PicksSetOneAuthorFilter)
{
    Filters filters;
    const QVariantMap teacher{{"id", 2002}, {"name", "陈志强"}, {"type", 1}};
    EXPECT_EQ(QVWrongBookTool::applyMemberPick(&filters, QVWrongBookTool::memberPick(teacher, true)),
              "陈志强");
    EXPECT_EQ(filters.teacherId, 2002);
    EXPECT_EQ(filters.studentId, kOff);
    const QVariantMap pupil{{"id", 4004}, {"name", "孙浩然"}};
    EXPECT_EQ(QVWrongBookTool::applyMemberPick(&filters, QVWrongBookTool::memberPick(pupil, false)),
              "孙浩然");
    EXPECT_EQ(filters.studentId, 4004);
    EXPECT_EQ(filters.teacherId, kOff);
    const QVariantMap all = QVWrongBookTool::allMembersPick();
    EXPECT_FALSE(all.contains("type"));
    EXPECT_EQ(QVWrongBookTool::applyMemberPick(&filters, all), "来自");
    EXPECT_EQ(filters, Filters{});
}

struct CommentCase
{
    const char *scenario;
    QVariantMap comment;
    QString text;
    bool ownForTeacher2001;
};

void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WrongCommentTextTest : public ::testing::TestWithParam<CommentCase>
{
};

// The text a comment is measured and shown in, and whether it is the signed-in teacher 2001's own:
// both id and user type must match (a parent with the teacher's id number is someone else).
TEST_P(WrongCommentTextTest, TextAndOwner)
{
    const CommentCase &c = GetParam();
    EXPECT_EQ(QVWrongBookTool::commentText(c.comment), c.text);
    EXPECT_EQ(QVWrongBookTool::isOwnComment(c.comment, 2001, 0), c.ownForTeacher2001);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, WrongCommentTextTest,
    ::testing::Values(
        CommentCase{
            "own plain comment",
            {{"userId", 2001}, {"userType", 0}, {"userName", "王丽"}, {"toUserId", 0}, {"description", "好"}},
            "王丽：好",
            true},
        CommentCase{"no toUserId is plain",
                    {{"userId", 3001}, {"userType", 1}, {"userName", "张伟"}, {"description", "谢谢"}},
                    "张伟：谢谢",
                    false},
        CommentCase{"reply",
                    {{"userId", 3001},
                     {"userType", 1},
                     {"userName", "张伟"},
                     {"toUserId", 2001},
                     {"toUserName", "王丽"},
                     {"description", "明白了"}},
                    "张伟回复王丽：明白了",
                    false},
        CommentCase{"same id, parent",
                    {{"userId", 2001},
                     {"userType", 1},
                     {"userName", "家长"},
                     {"toUserId", "0"},
                     {"description", "x"}},
                    "家长：x",
                    false},
        CommentCase{"same id, no type",
                    {{"userId", 2001}, {"userName", "某人"}, {"description", "y"}},
                    "某人：y",
                    false}));

// 256 UTF-16 units are sent and 257 are not, counted as the text counts them (an emoji is two).
TEST(WrongCommentRuleTest, AtMost256Units)
{
    using Outcome = QVWrongBookTool::CommentOutcome;
    EXPECT_EQ(QVWrongBookTool::commentOutcome(QString()), Outcome::Nothing);
    EXPECT_EQ(QVWrongBookTool::commentOutcome(QString(256, QChar(u'题'))), Outcome::Send);
    EXPECT_EQ(QVWrongBookTool::commentOutcome(QString(257, QChar(u'题'))), Outcome::TooLong);
    EXPECT_EQ(QVWrongBookTool::commentOutcome(QString::fromUtf8("😀").repeated(128)), Outcome::Send);
    EXPECT_EQ(QVWrongBookTool::commentOutcome(QString::fromUtf8("😀").repeated(128) + "a"), Outcome::TooLong);
}

// A reply names whom it answers; a parent's comment or reply carries the pupil, a teacher's none.
TEST(WrongCommentParametersTest, ReplyAndPupil)
{
    const QVariantMap replied{{"id", 7}, {"userId", 3001}, {"userType", 1}, {"userName", "张伟"}};
    EXPECT_EQ(
        QVWrongBookTool::commentParameters("好", replied, 0, 0),
        (QVariantMap{{"description", "好"}, {"toUserType", 1}, {"toUserId", 3001}, {"toUserName", "张伟"}}));
    EXPECT_EQ(QVWrongBookTool::commentParameters("好", std::nullopt, 1, 4001),
              (QVariantMap{{"description", "好"}, {"studentId", 4001}}));
    EXPECT_EQ(QVWrongBookTool::commentPostPath(12001), "rest/wrongComment/12001");
    EXPECT_EQ(QVWrongBookTool::commentDeletePath(12001, replied), "rest/wrongComment/12001/7");
}

// The add form: a parent's post carries the pupil and is never typical; homework (0) sends no
// "examId". The chooser always starts with homework, and an exam handed in preselects its entry.
TEST(WrongAddFormTest, ParametersAndChooser)
{
    EXPECT_EQ(QVWrongBookTool::addParameters("题", "答", 502, true, 1011, 0, 1, 4001),
              (QVariantMap{{"question", "题"},
                           {"answer", "答"},
                           {"courseId", 502},
                           {"typical", 0},
                           {"classesId", 1011},
                           {"studentId", 4001}}));
    EXPECT_EQ(QVWrongBookTool::addParameters("", "", 502, true, 1011, 9201, 0, 0),
              (QVariantMap{{"question", ""},
                           {"answer", ""},
                           {"courseId", 502},
                           {"typical", 1},
                           {"classesId", 1011},
                           {"examId", 9201}}));

    EXPECT_EQ(QVWrongBookTool::examChoices({}).size(), 1);
    const QVariantList choices = QVWrongBookTool::examChoices({QVariantMap{{"id", 9201}, {"name", "单元"}}});
    EXPECT_EQ(QVWrongBookTool::examChoiceIndex(choices, 9201), 1);
    EXPECT_EQ(QVWrongBookTool::examChoiceIndex(choices, 9999), 0);
    EXPECT_EQ(QVWrongBookTool::examChoiceIndex(choices, QVariant()), 0);
    EXPECT_EQ(QVWrongBookTool::examChoiceIndex(QVWrongBookTool::examChoices({}), 9201), 0);
}

// The exam tabs count ①…⑨, then 10, 11.
TEST(WrongExamNumberTest, CircledThenDecimal)
{
    const QStringList expected{"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "10", "11"};
    for (int position = 0; position < expected.size(); ++position)
        EXPECT_EQ(QVWrongBookTool::circledIndex(position), expected.at(position)) << position;
}

struct IndexCase
{
    const char *scenario;
    QStringList sections;
    int position;
    int section;
};

void PrintTo(const IndexCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WrongMemberIndexTest : public ::testing::TestWithParam<IndexCase>
{
};

// The index is "老师", "H", "Z", "其他" whatever arrived; a title leads to its own section, also when
// the teacher section is missing (positions would then be off by one), and never past the last.
TEST_P(WrongMemberIndexTest, LeadsToTheSectionOfTheTitle)
{
    const IndexCase &c = GetParam();
    const QStringList titles = QVWrongBookTool::memberIndexTitles({"H", "Z", "其他"});
    ASSERT_EQ(titles, (QStringList{"老师", "H", "Z", "其他"}));
    EXPECT_EQ(QVWrongBookTool::sectionForIndexTitle(c.position, titles, c.sections), c.section);
}

INSTANTIATE_TEST_SUITE_P(
    Index, WrongMemberIndexTest,
    ::testing::Values(IndexCase{"all sections, letter", {"老师", "H", "Z", "其他"}, 2, 2},
                      IndexCase{"all sections, teachers", {"老师", "H", "Z", "其他"}, 0, 0},
                      IndexCase{"no teachers, letter", {"H", "Z", "其他"}, 2, 1},
                      IndexCase{"no teachers, other", {"H", "Z", "其他"}, 3, 2},
                      IndexCase{"no teachers, teachers title", {"H", "Z", "其他"}, 0, 0},
                      IndexCase{"students not yet arrived", {"老师"}, 3, 0},
                      IndexCase{"nothing arrived", {}, 1, -1}));

class WrongPictureTest : public support::AppHomeFixture
{
};

// Pictures sit under the school, the record's course and id; the large form ends "@l.jpg".
TEST_F(WrongPictureTest, AddressesOfARecord)
{
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://wrong.test"));
    platform::UserDefaults::standardUserDefaults().setInteger(
        101, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
    const QVariantMap record{{"id", 12001}, {"courseId", 502}, {"questionPic", 1}, {"answerPic", 0}};
    const QString question = QVWrongBookTool::picturePath(record, false);
    EXPECT_TRUE(question.endsWith("file/101/course/502/wrong/12001_question.jpg")) << question.toStdString();
    EXPECT_TRUE(question.startsWith("http://wrong.test")) << question.toStdString();
    EXPECT_TRUE(QVWrongBookTool::largePicture(QVWrongBookTool::picturePath(record, true))
                    .endsWith("wrong/12001_answer@l.jpg"));
    EXPECT_TRUE(QVWrongBookTool::hasPicture(record, false));
    EXPECT_FALSE(QVWrongBookTool::hasPicture(record, true));
}

} // namespace
