// The rules of the children and parents screens apart from their views: relation codes and titles, the
// texts of the rows, the parameters of a record change and of an added parent, and the request paths.
#include <optional>

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/account/QVVirivTool.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

struct RelationCase
{
    int code;
    QString title;
};

void PrintTo(const RelationCase &c, std::ostream *os)
{
    *os << c.code << " " << c.title.toStdString();
}

class VirivRelationTest : public ::testing::TestWithParam<RelationCase>
{
};

// Each code has its title at the sheet's index code - 1, and the title gives the code back: the code
// a found parent's relation title sets is the one the add then sends.
TEST_P(VirivRelationTest, CodeAndTitleGoBothWays)
{
    const RelationCase &c = GetParam();
    EXPECT_EQ(QVVirivTool::relationTitle(c.code), c.title);
    EXPECT_EQ(QVVirivTool::relationTitles().at(c.code - 1), c.title);
    EXPECT_EQ(QVVirivTool::relationCode(c.title), std::optional<int>(c.code));
}

INSTANTIATE_TEST_SUITE_P(FiveRelations, VirivRelationTest,
                         ::testing::Values(RelationCase{1, "爸爸"}, RelationCase{2, "妈妈"},
                                           RelationCase{3, "爷爷"}, RelationCase{4, "奶奶"},
                                           RelationCase{5, "家长"}));

// Codes outside 1 to 5 have no title, and texts that are not one of the five titles (an empty relation,
// a relation the sheet does not offer, a title with a blank) have no code.
TEST(VirivRelationTest, UnknownCodesAndTitles)
{
    for (const int code : {0, 6, -1})
        EXPECT_TRUE(QVVirivTool::relationTitle(code).isEmpty()) << code;
    for (const QString &title : {QString(), QStringLiteral("叔叔"), QStringLiteral("妈妈 ")})
        EXPECT_EQ(QVVirivTool::relationCode(title), std::nullopt) << title.toStdString();
    EXPECT_EQ(QVVirivTool::relationTitles().size(), 5);
}

struct ParentRowCase
{
    const char *scenario;
    QVariantMap parent;
    QString value;
};

void PrintTo(const ParentRowCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class VirivParentRowTest : public ::testing::TestWithParam<ParentRowCase>
{
};

// A parent's row in a child's parents list: waiting links say so whatever the relation, approved ones
// show the relation or invite to set it.
TEST_P(VirivParentRowTest, ValueOfTheRow)
{
    EXPECT_EQ(QVVirivTool::parentRowValue(GetParam().parent), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VirivParentRowTest,
    ::testing::Values(ParentRowCase{"waiting", {{"audit", false}, {"typeName", "妈妈"}}, "未审核"},
                      ParentRowCase{"waitingWithoutFlag", {{"typeName", "妈妈"}}, "未审核"},
                      ParentRowCase{"approvedWithRelation", {{"audit", true}, {"typeName", "奶奶"}}, "奶奶"},
                      ParentRowCase{
                          "approvedWithoutRelation", {{"audit", true}, {"typeName", ""}}, "点此设置关系"},
                      ParentRowCase{"approvedAsNumber", {{"audit", 1}}, "点此设置关系"}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The parent's title is "name：mobile" with the mobile's start, which the styled range needs; a parent
// whose name holds the mobile's digits still marks the mobile after the colon.
TEST(VirivRowTextTest, ParentTitleMarksTheMobile)
{
    int start = -2;
    EXPECT_EQ(QVVirivTool::parentRowTitle({{"name", "孙立军"}, {"mobile", "13800000008"}}, &start),
              QStringLiteral("孙立军：13800000008"));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(QVVirivTool::parentRowTitle({{"name", "张伟"}}, &start), QStringLiteral("张伟："));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(QVVirivTool::childRowName({{"name", "郑雨桐"}, {"audit", false}}),
              QStringLiteral("郑雨桐 (等待教师审核)"));
    EXPECT_EQ(QVVirivTool::childRowName({{"name", "郑雨桐"}, {"audit", true}}), QStringLiteral("郑雨桐"));
    EXPECT_EQ(QVVirivTool::relationRowTitle(1), QStringLiteral("我是他的"));
    EXPECT_EQ(QVVirivTool::relationRowTitle(0), QStringLiteral("我是她的"));
    EXPECT_EQ(QVVirivTool::relationRowTitle(2), QStringLiteral("我是她的"));
}

struct ModifyCase
{
    const char *scenario;
    int gender;
    std::optional<QDateTime> birthday;
    QVariant expectedGender;
    QVariant expectedBirthday;
};

void PrintTo(const ModifyCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class VirivModifyTest : public ::testing::TestWithParam<ModifyCase>
{
};

// A record change sends both fields: the changed one as its value (the birthday in milliseconds), the
// other as empty text, so the server keeps it.
TEST_P(VirivModifyTest, ParametersOfOneChange)
{
    const ModifyCase &c = GetParam();
    const QVariantMap parameters = QVVirivTool::modifyParameters(c.gender, c.birthday);
    EXPECT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters.value("gender"), c.expectedGender);
    EXPECT_EQ(parameters.value("birthday"), c.expectedBirthday);
}

const QDateTime kBirthday(QDate(2016, 9, 2), QTime(0, 0), Qt::UTC);

INSTANTIATE_TEST_SUITE_P(
    Changes, VirivModifyTest,
    ::testing::Values(ModifyCase{"genderOnly", 1, std::nullopt, QVariant(1), QVariant(QString())},
                      ModifyCase{"girl", 0, std::nullopt, QVariant(0), QVariant(QString())},
                      ModifyCase{"birthdayOnly", QVVirivTool::kNoGender, kBirthday, QVariant(QString()),
                                 QVariant(double(kBirthday.toMSecsSinceEpoch()))}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The added parent carries "parentsId" only when the look-up found one; the relation goes as its code.
TEST(VirivAddParentTest, ParametersNameAFoundParentOnly)
{
    const QVariantMap found{{"id", 3004}, {"name", "孙立军"}, {"typeName", "爸爸"}};
    const QVariantMap known = QVVirivTool::addParentParameters(4009, "孙立军", "13800000008", 1, found);
    EXPECT_EQ(known.value("parentsId"), QVariant(3004));
    EXPECT_EQ(known.value("type"), QVariant(1));
    EXPECT_EQ(known.value("studentId"), QVariant(4009));
    EXPECT_EQ(known.value("mobile"), QVariant("13800000008"));
    const QVariantMap fresh = QVVirivTool::addParentParameters(4009, "周敏", "13900000002", 3, {});
    EXPECT_FALSE(fresh.contains("parentsId"));
    EXPECT_EQ(fresh.value("name"), QVariant("周敏"));
    EXPECT_EQ(fresh.value("type"), QVariant(3));
}

struct PathCase
{
    const char *scenario;
    QString path;
    QString expected;
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class VirivPathTest : public ::testing::TestWithParam<PathCase>
{
};

// Ids become one path segment each: an id that carries "/", "?" or "#" cannot reach another resource.
TEST_P(VirivPathTest, EachIdIsOneSegment)
{
    EXPECT_EQ(GetParam().path, GetParam().expected);
}

const QVariant kHostile = QStringLiteral("4009/../3001?x#");

INSTANTIATE_TEST_SUITE_P(
    Paths, VirivPathTest,
    ::testing::Values(
        PathCase{"relation", QVVirivTool::relationPath(4009), "rest/studentParents/relation/4009"},
        PathCase{"photo", QVVirivTool::photoPath(kHostile), "rest/student/4009%2F..%2F3001%3Fx%23/image"},
        PathCase{"modify", QVVirivTool::modifyPath(kHostile), "rest/student/modify/4009%2F..%2F3001%3Fx%23"},
        PathCase{"relationUpdate", QVVirivTool::relationUpdatePath(3004, kHostile, 2),
                 "rest/studentParents/update/3004/4009%2F..%2F3001%3Fx%23/2"},
        PathCase{"parentLink", QVVirivTool::parentLinkPath(kHostile, 4009),
                 "rest/studentParents/4009%2F..%2F3001%3Fx%23/4009"},
        PathCase{"ownLink", QVVirivTool::ownLinkPath(kHostile),
                 "rest/studentParents/4009%2F..%2F3001%3Fx%23"},
        PathCase{"ownLinkPlain", QVVirivTool::ownLinkPath(4009), "rest/studentParents/4009"}),
    [](const auto &info) { return std::string(info.param.scenario); });

class VirivPhotoUrlTest : public support::AppHomeFixture
{
};

// The photo lives at the child's own school and carries the record's time, so a new photo is fetched
// anew; an empty "updateTime" falls back to "createTime".
TEST_F(VirivPhotoUrlTest, ChildPhotoAtItsSchoolWithTheRecordTime)
{
    const QString root = QVConfigrationTool::schoolRoot();
    EXPECT_EQ(QVVirivTool::photoUrl({{"id", 4009},
                                     {"schoolId", 101},
                                     {"updateTime", 1765000000000.0},
                                     {"createTime", 1756688400000.0}}),
              root + "file/101/student/4009.jpg?time=1765000000000");
    EXPECT_EQ(QVVirivTool::photoUrl(
                  {{"id", 4009}, {"schoolId", 102}, {"updateTime", ""}, {"createTime", 1756688400000.0}}),
              root + "file/102/student/4009.jpg?time=1756688400000");
}

} // namespace
