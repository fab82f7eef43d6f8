#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "core/chat/IndexedCollation.h"
#include "support/CasePrinters.h"

namespace {

struct CollationCase
{
    const char *name;
    QString text;
    QString title; // the section's title
};

void PrintTo(const CollationCase &c, std::ostream *os)
{
    *os << c.name;
}

class IndexedCollationSectionTest : public ::testing::TestWithParam<CollationCase>
{
};

// Every kind of first character a contact's name starts with: CJK by its pinyin initial, Latin in
// either case (and its accented or full-width forms) under its letter, the rest under "#". A collation
// that looked at the whole text, took the lower-case letter, or read a surrogate half as a character
// would file one of these elsewhere.
TEST_P(IndexedCollationSectionTest, FilesTheTextUnderItsSection)
{
    const int section = IndexedCollation::sectionForString(GetParam().text);
    ASSERT_GE(section, 0);
    ASSERT_LT(section, IndexedCollation::kSectionCount);
    EXPECT_EQ(IndexedCollation::sectionTitles().at(section), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IndexedCollationSectionTest,
    ::testing::Values(CollationCase{"cjk_wang", QStringLiteral("王丽"), QStringLiteral("W")},
                      CollationCase{"cjk_zhang", QStringLiteral("张子涵"), QStringLiteral("Z")},
                      CollationCase{"cjk_an", QStringLiteral("安"), QStringLiteral("A")},
                      CollationCase{"cjk_range_end", QString(QChar(0x9FA5)), QStringLiteral("Y")},
                      CollationCase{"cjk_without_reading", QString(QChar(0x5159)), QStringLiteral("#")},
                      CollationCase{"latin_lower", QStringLiteral("zoe"), QStringLiteral("Z")},
                      CollationCase{"latin_upper", QStringLiteral("Amy 王"), QStringLiteral("A")},
                      CollationCase{"latin_accented", QStringLiteral("Émile"), QStringLiteral("E")},
                      CollationCase{"latin_full_width", QStringLiteral("Ｂob"), QStringLiteral("B")},
                      CollationCase{"digit", QStringLiteral("3班王丽"), QStringLiteral("#")},
                      CollationCase{"punctuation", QStringLiteral("(王)"), QStringLiteral("#")},
                      CollationCase{"space", QStringLiteral(" 王丽"), QStringLiteral("#")},
                      CollationCase{"empty", QString(), QStringLiteral("#")},
                      CollationCase{"emoji", QStringLiteral("😀王"), QStringLiteral("#")},
                      CollationCase{"cjk_extension_b", QStringLiteral("𠀀"), QStringLiteral("#")}),
    [](const ::testing::TestParamInfo<CollationCase> &info) { return std::string(info.param.name); });

// The titles are the index down the list's side: the 26 letters in order and "#" last.
TEST(IndexedCollationTitlesTest, LettersInOrderThenHash)
{
    const QStringList &titles = IndexedCollation::sectionTitles();
    ASSERT_EQ(titles.size(), IndexedCollation::kSectionCount);
    EXPECT_EQ(titles.first(), QStringLiteral("A"));
    EXPECT_EQ(titles.at(25), QStringLiteral("Z"));
    EXPECT_EQ(titles.last(), QStringLiteral("#"));
    EXPECT_EQ(IndexedCollation::kOtherSection, titles.size() - 1);
}

// Filing keeps every record, in the order given within its section; without a text block nothing is
// filed (the list then shows only empty sections).
TEST(IndexedCollationFilingTest, KeepsOrderWithinSectionsAndNeedsTheTextBlock)
{
    auto person = [](const QString &name, int id) {
        return QVariant(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("id"), id}});
    };
    const QVariantList records = {person(QStringLiteral("王丽"), 1), person(QStringLiteral("李强"), 2),
                                  person(QStringLiteral("吴敏"), 3), person(QString(), 4),
                                  person(QStringLiteral("7号"), 5)};
    const auto textOf = [](const QVariant &record) {
        return record.toMap().value(QStringLiteral("name")).toString();
    };
    const QList<QVariantList> sections = IndexedCollation::sectionedRecords(records, textOf);
    ASSERT_EQ(sections.size(), IndexedCollation::kSectionCount);
    auto ids = [](const QVariantList &section) {
        QList<int> list;
        for (const QVariant &record : section)
            list << record.toMap().value(QStringLiteral("id")).toInt();
        return list;
    };
    EXPECT_EQ(ids(sections.at('W' - 'A')), (QList<int>{1, 3}));
    EXPECT_EQ(ids(sections.at('L' - 'A')), (QList<int>{2}));
    EXPECT_EQ(ids(sections.at(IndexedCollation::kOtherSection)), (QList<int>{4, 5}));
    qsizetype filed = 0;
    for (const QVariantList &section : sections)
        filed += section.size();
    EXPECT_EQ(filed, records.size());

    const QList<QVariantList> unfiled = IndexedCollation::sectionedRecords(records, {});
    ASSERT_EQ(unfiled.size(), IndexedCollation::kSectionCount);
    for (const QVariantList &section : unfiled)
        EXPECT_TRUE(section.isEmpty());
}

} // namespace
