#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "core/QVContactGroupTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QVariantList contactsNamed(const QStringList &names)
{
    QVariantList contacts;
    int id = 1;
    for (const QString &name : names)
        contacts << QVariantMap{{"id", id++}, {"name", name}, {"mobile", "1390000000" + QString::number(id)}};
    return contacts;
}

QStringList namesOf(const QVariantList &records)
{
    QStringList names;
    for (const QVariant &record : records)
        names << record.toMap().value("name").toString();
    return names;
}

struct ContactGroupToolLetterCase
{
    const char *scenario;
    const char16_t *name;
    const char *letter;
};

class ContactLetterTest : public ::testing::TestWithParam<ContactGroupToolLetterCase>
{
};

// A contact is filed under the reading of the surname. Common surnames come from the pinyin table;
// the polyphonic ones would land under their character's everyday reading (单 under D, 曾 under C,
// 区 under Q ...) without the surname table, and a two-character surname tried after its first
// character would put 单于 under S and 长孙 under C.
TEST_P(ContactLetterTest, FilesTheNameUnderItsSurnameReading)
{
    EXPECT_EQ(QVContactGroupTool::upperLetterOfName(QString::fromUtf16(GetParam().name)),
              QString::fromLatin1(GetParam().letter));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContactLetterTest,
    ::testing::Values(
        ContactGroupToolLetterCase{"zhang", u"张伟", "Z"}, ContactGroupToolLetterCase{"li", u"李娜", "L"},
        ContactGroupToolLetterCase{"wang", u"王丽", "W"}, ContactGroupToolLetterCase{"ou", u"欧阳修", "O"},
        ContactGroupToolLetterCase{"chen", u"陈志强", "C"},
        ContactGroupToolLetterCase{"shan", u"单田芳", "S"},
        ContactGroupToolLetterCase{"zeng", u"曾国藩", "Z"},
        ContactGroupToolLetterCase{"zhai", u"翟志刚", "Z"}, ContactGroupToolLetterCase{"ou2", u"区家明", "O"},
        ContactGroupToolLetterCase{"qiu", u"仇英", "Q"}, ContactGroupToolLetterCase{"xie", u"解缙", "X"},
        ContactGroupToolLetterCase{"piao", u"朴树", "P"}, ContactGroupToolLetterCase{"zha", u"查良镛", "Z"},
        ContactGroupToolLetterCase{"ge", u"盖叫天", "G"}, ContactGroupToolLetterCase{"yue", u"乐嘉", "Y"},
        ContactGroupToolLetterCase{"miao", u"缪俊杰", "M"}, ContactGroupToolLetterCase{"bi", u"秘书长", "B"},
        ContactGroupToolLetterCase{"zhangsun", u"长孙无忌", "Z"},
        ContactGroupToolLetterCase{"yuchi", u"尉迟恭", "Y"},
        ContactGroupToolLetterCase{"chanyu", u"单于云", "C"},
        ContactGroupToolLetterCase{"latin", u"Alice", "#"},
        ContactGroupToolLetterCase{"lowerLatin", u"bob", "#"},
        ContactGroupToolLetterCase{"digit", u"7号家长", "#"},
        ContactGroupToolLetterCase{"symbol", u"·小明", "#"}, ContactGroupToolLetterCase{"empty", u"", "#"}));

struct GroupCase
{
    const char *scenario;
    QStringList names;
    QStringList indexTitles;
    // Per group, its names in order.
    QList<QStringList> groups;
};

class ContactGroupingTest : public ::testing::TestWithParam<GroupCase>
{
};

// Groups appear only for letters that have contacts, in alphabetical order, with "其他" last and only
// when something falls outside A to Z; inside a group the server's order stays. A grouping that kept
// empty letters, sorted names, or put "其他" first would fail here, with the letters marked on copies
// or the records grouped as they came alike.
TEST_P(ContactGroupingTest, BuildsGroupsAndIndexFromTheLettersPresent)
{
    const GroupCase &c = GetParam();
    for (const QVContactGroupTool::Letters letters :
         {QVContactGroupTool::Letters::Marked, QVContactGroupTool::Letters::Unmarked}) {
        SCOPED_TRACE(letters == QVContactGroupTool::Letters::Marked ? "marked" : "unmarked");
        const QVContactGroupTool::Grouping grouping =
            QVContactGroupTool::groupContacts(contactsNamed(c.names), letters);
        EXPECT_EQ(grouping.indexTitles, c.indexTitles);
        ASSERT_EQ(grouping.groups.size(), c.groups.size());
        for (int i = 0; i < grouping.groups.size(); ++i) {
            const QVariantMap group = grouping.groups.at(i).toMap();
            EXPECT_EQ(group.value("name").toString(), c.indexTitles.at(i));
            EXPECT_EQ(namesOf(group.value("data").toList()), c.groups.at(i)) << "group " << i;
            for (const QVariant &record : group.value("data").toList())
                EXPECT_EQ(record.toMap().contains("upperLetter"),
                          letters == QVContactGroupTool::Letters::Marked);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, ContactGroupingTest,
    ::testing::Values(
        GroupCase{"twoSurnames", {"张伟", "李娜", "张子涵"}, {"L", "Z"}, {{"李娜"}, {"张伟", "张子涵"}}},
        GroupCase{"othersLast",
                  {"Zoe", "王丽", "7号", "欧阳修", "amy", "曾国藩"},
                  {"O", "W", "Z", "其他"},
                  {{"欧阳修"}, {"王丽"}, {"曾国藩"}, {"Zoe", "7号", "amy"}}},
        GroupCase{"onlyOthers", {"Bob", "42"}, {"其他"}, {{"Bob", "42"}}},
        GroupCase{"polyphonicTogether",
                  {"单田芳", "沈从文", "单于云", "陈志强"},
                  {"C", "S"},
                  {{"单于云", "陈志强"}, {"单田芳", "沈从文"}}},
        GroupCase{"empty", {}, {}, {}}));

// Each grouped record is a copy carrying its letter; a letter the server sent is replaced, a record
// without a name goes to "其他", and entries that are not records are left out instead of crashing.
TEST(ContactGroupingRecordsTest, CopiesCarryTheirLetterAndOddEntriesAreSkipped)
{
    const QVariantList contacts{QVariantMap{{"name", "王丽"}, {"upperLetter", "Q"}, {"department", "教务处"}},
                                QVariantMap{{"department", "后勤"}}, QVariant("not a record"), QVariant()};
    const QVContactGroupTool::Grouping grouping = QVContactGroupTool::groupContacts(contacts);
    ASSERT_EQ(grouping.indexTitles, (QStringList{"W", "其他"}));
    const QVariantMap wang = grouping.groups.at(0).toMap().value("data").toList().at(0).toMap();
    EXPECT_EQ(wang.value("upperLetter").toString(), "W");
    EXPECT_EQ(wang.value("department").toString(), "教务处");
    const QVariantList others = grouping.groups.at(1).toMap().value("data").toList();
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others.at(0).toMap().value("upperLetter").toString(), "#");
    // The caller's records stay as they were.
    EXPECT_EQ(contacts.at(0).toMap().value("upperLetter").toString(), "Q");
}

struct SearchCase
{
    const char *scenario;
    const char16_t *text;
    QStringList found;
};

class ContactSearchTest : public ::testing::TestWithParam<SearchCase>
{
protected:
    const QStringList pool{"王丽", "Amy Wang", "张伟", "andy",    "Zoë",
                           "José", "王小明",   "李王", "7号老师", "ÅSA"};
};

// The search finds names containing the text whatever its case and accents, across all groups, in
// the server's order. A search that compared raw text would miss "wang", "zoe" and "asa"; one that
// only folded ASCII would miss "ÅSA" for "åsa"; one that matched prefixes would miss "李王".
TEST_P(ContactSearchTest, FindsNamesContainingTheTextIgnoringCaseAndDiacritics)
{
    const QVariantList found =
        QVContactGroupTool::searchContacts(contactsNamed(pool), QString::fromUtf16(GetParam().text));
    EXPECT_EQ(namesOf(found), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Texts, ContactSearchTest,
                         ::testing::Values(SearchCase{"ideograph", u"王", {"王丽", "王小明", "李王"}},
                                           SearchCase{"lowerLatin", u"wang", {"Amy Wang"}},
                                           SearchCase{"upperLatin", u"AN", {"Amy Wang", "andy"}},
                                           SearchCase{"accentInName", u"zoe", {"Zoë"}},
                                           SearchCase{"accentInText", u"JOSÉ", {"José"}},
                                           SearchCase{"ringAndCase", u"åsa", {"ÅSA"}},
                                           SearchCase{"digit", u"7", {"7号老师"}},
                                           SearchCase{"twoIdeographs", u"小明", {"王小明"}},
                                           SearchCase{"nothing", u"xyz", {}},
                                           SearchCase{"emptyText", u"", {}}));

// An empty book finds nothing, and the search runs on the records as the server sent them.
TEST(ContactSearchPoolTest, EmptyBookFindsNothingAndRecordsComeBackWhole)
{
    EXPECT_TRUE(QVContactGroupTool::searchContacts({}, "王").isEmpty());
    const QVariantMap record{{"name", "王丽"}, {"mobile", "13800000001"}, {"department", "教务处"}};
    const QVariantList found = QVContactGroupTool::searchContacts({record, QVariant(3)}, "丽");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).toMap(), record);
}

} // namespace
