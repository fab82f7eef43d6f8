#include <cstring>

#include <QString>

#include <gtest/gtest.h>

#include "core/PinyinFirstLetter.h"
#include "core/PinyinFirstLetterTable.h"

namespace {

struct LetterCase
{
    char16_t codeUnit;
    char expected;
};

class PinyinFirstLetterTest : public ::testing::TestWithParam<LetterCase>
{
};

// Contact books file people under these letters: the ends of the range and common surnames catch a
// table shifted by one, and everything outside the range goes under "#".
TEST_P(PinyinFirstLetterTest, GivesTheInitialOrHash)
{
    EXPECT_EQ(pinyinFirstLetter(GetParam().codeUnit), GetParam().expected)
        << "U+" << QString::number(GetParam().codeUnit, 16).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinFirstLetterTest,
    ::testing::Values(LetterCase{0x4E00, 'y'}, LetterCase{0x4E01, 'd'}, LetterCase{0x4E03, 'q'},
                      LetterCase{0x9FA5, 'y'}, LetterCase{u'王', 'w'}, LetterCase{u'李', 'l'},
                      LetterCase{u'张', 'z'}, LetterCase{u'陈', 'c'}, LetterCase{u'欧', 'o'},
                      LetterCase{u'安', 'a'}, LetterCase{u'鄂', 'e'}, LetterCase{u'吕', 'l'},
                      LetterCase{0x9FA6, '#'}, LetterCase{0x4DFF, '#'}, LetterCase{u'A', '#'},
                      LetterCase{u'7', '#'}, LetterCase{0xD840, '#'}, LetterCase{0x3007, '#'},
                      LetterCase{0x5159, '#'} /* no Mandarin reading in the source */));

// The whole table: 20,902 entries, each a lower-case letter a syllable can start with, or "#".
TEST(PinyinFirstLetterTableTest, EveryEntryIsAnInitialOrHash)
{
    EXPECT_EQ(std::strlen(kPinyinFirstLetterTable), size_t(20902));
    int hashes = 0;
    for (char16_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char letter = pinyinFirstLetter(unit);
        if (letter == '#') {
            ++hashes;
            continue;
        }
        ASSERT_TRUE(letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v')
            << "U+" << QString::number(unit, 16).toStdString() << " gives " << letter;
    }
    EXPECT_LE(hashes, 10);
}

} // namespace
