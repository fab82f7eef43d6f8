// The contacts book's sections and side index without widgets.
#include <optional>

#include <gtest/gtest.h>

#include "core/messages/QVContactsBook.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QVariantList kContactsBookPupils{
    QVariantMap{{"id", 1}, {"name", "王小明"}}, QVariantMap{{"id", 2}, {"name", "Lucy"}},
    QVariantMap{{"id", 3}, {"name", "陈小雪"}}, QVariantMap{{"id", 4}, {"name", "2号新同学"}},
    QVariantMap{{"id", 5}, {"name", "王一鸣"}}};
const QVariantList kContactsBookTeachers{QVariantMap{{"id", 2002}, {"name", "陈志强"}}};

struct BookCase
{
    const char *scenario;
    std::optional<QVariantList> teachers; // none: the teacher list never arrived
    QVariantList pupils;
    QStringList titles; // section titles in order (the first is empty)
    QStringList index;
};

class QVContactsBookTest : public ::testing::TestWithParam<BookCase>
{
};

// The index has one title per section present: the first section's blank title, "老师" only when the
// teacher list arrived (even empty), the letters in order and "其他" last when a name has no letter.
// So index title n always leads to section n.
TEST_P(QVContactsBookTest, IndexTitlesFollowTheSectionsPresent)
{
    const BookCase &c = GetParam();
    QVContactsBook book;
    book.setFirstSection({"一年级(1)班"});
    // Pupils first: the teachers still land second.
    book.setStudents(c.pupils);
    if (c.teachers)
        book.setTeachers(*c.teachers);
    QStringList titles;
    for (const QVariant &section : book.sections())
        titles << section.toMap().value("name").toString();
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(book.indexTitles(), c.index);
    EXPECT_EQ(book.indexTitles().size(), book.sections().size());
}

INSTANTIATE_TEST_SUITE_P(
    Books, QVContactsBookTest,
    ::testing::Values(BookCase{"withTeachers",
                               kContactsBookTeachers,
                               kContactsBookPupils,
                               {"", "老师", "C", "W", "其他"},
                               {"      ", "老师", "C", "W", "其他"}},
                      BookCase{"teacherListFailed",
                               std::nullopt,
                               kContactsBookPupils,
                               {"", "C", "W", "其他"},
                               {"      ", "C", "W", "其他"}},
                      BookCase{"emptyTeacherList", QVariantList{}, {}, {"", "老师"}, {"      ", "老师"}},
                      BookCase{"noOtherNames",
                               kContactsBookTeachers,
                               {QVariantMap{{"id", 1}, {"name", "王小明"}}},
                               {"", "老师", "W"},
                               {"      ", "老师", "W"}}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The search finds pupils only (never a teacher, even one whose name matches) in the pupils' order.
TEST(QVContactsBookSearchTest, FindsPupilsOnly)
{
    QVContactsBook book;
    book.setTeachers({QVariantMap{{"id", 2009}, {"name", "小林老师"}}});
    book.setStudents(kContactsBookPupils);
    QStringList names;
    for (const QVariant &record : book.search("小"))
        names << record.toMap().value("name").toString();
    EXPECT_EQ(names, (QStringList{"王小明", "陈小雪"}));
    EXPECT_EQ(book.search("lucy").size(), 1);
    EXPECT_TRUE(book.search("").isEmpty());
}

} // namespace
