#include <gtest/gtest.h>

#include "core/chat/ConvertToCommonEmoticonsHelper.h"
#include "core/chat/Emoji.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QString emoji(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// Every board emoji goes out as a bracketed code and comes back as itself, and no two share a code:
// a slip in one row of the table would send or show the wrong face.
TEST(ConvertToCommonEmoticonsHelperTest, EveryBoardEmojiTravelsAsItsOwnCodeAndBack)
{
    const QStringList board = Emoji::allEmoji();
    ASSERT_EQ(board.size(), Emoji::kCount);
    QStringList codes;
    for (const QString &face : board) {
        const QString code = ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(face);
        EXPECT_TRUE(code.startsWith(QLatin1Char('[')) && code.endsWith(QLatin1Char(']')))
            << code.toStdString();
        for (const QChar c : code)
            EXPECT_LT(c.unicode(), 0x80) << code.toStdString();
        EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(code), face);
        codes << code;
    }
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), Emoji::kCount);
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(board.join(QString())),
              codes.join(QString()));
}

// The board's order is what the keys show; the fifth row holds the last three.
TEST(ConvertToCommonEmoticonsHelperTest, BoardListsTheFacesInOrder)
{
    const QStringList board = Emoji::allEmoji();
    ASSERT_EQ(board.size(), Emoji::kCount);
    EXPECT_EQ(board.first(), emoji(0x1F60A));
    EXPECT_EQ(board.at(29), emoji(0x1F60D));
    EXPECT_EQ(board.at(30), emoji(0x1F61A));
    EXPECT_EQ(board.last(), emoji(0x1F44D));
    EXPECT_EQ(Emoji::emojiWithCode(0x1F385).toUcs4().value(0), 0x1F385u);
    EXPECT_TRUE(Emoji::emojiWithCode(0x41).isEmpty());
}

struct ConversionCase
{
    const char *scenario;
    QString text;
    QString shown; // convertToSystemEmoticons(text)
};

class ConvertToSystemEmoticonsTest : public ::testing::TestWithParam<ConversionCase>
{
};

// Codes turn into emoji literally: case counts, a longer code is never cut into a shorter one, and
// anything outside the table passes unchanged.
TEST_P(ConvertToSystemEmoticonsTest, ReplacesExactlyTheTableCodes)
{
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConvertToSystemEmoticonsTest,
    ::testing::Values(
        ConversionCase{"codes between words", QStringLiteral("早[):]上好[(D)]!"),
                       QStringLiteral("早") + emoji(0x1F60A) + QStringLiteral("上好") + emoji(0x1F44D) +
                           QStringLiteral("!")},
        ConversionCase{"crying is not a sad face with a quote", QStringLiteral("[:'(]"), emoji(0x1F62D)},
        ConversionCase{"sad face", QStringLiteral("[:(]"), emoji(0x1F61E)},
        ConversionCase{"the two rows in swapped order", QStringLiteral("[(})][({)]"),
                       emoji(0x1F61A) + emoji(0x1F60D)},
        ConversionCase{"capital P is no code", QStringLiteral("[:P]"), QStringLiteral("[:P]")},
        ConversionCase{"small d is no code", QStringLiteral("[(d)]"), QStringLiteral("[(d)]")},
        ConversionCase{"a face off the board passes", emoji(0x1F600), emoji(0x1F600)},
        ConversionCase{"a repeated code", QStringLiteral("[:D][:D]"), emoji(0x1F603) + emoji(0x1F603)},
        ConversionCase{"empty text", QString(), QStringLiteral("")}),
    [](const auto &info) { return std::to_string(info.index); });

// Sending: board faces become codes, a code already in the text and a face off the board stay.
TEST(ConvertToCommonEmoticonsHelperTest, SendingKeepsCodesAndForeignFaces)
{
    const QString text =
        QStringLiteral("你好") + emoji(0x1F603) + QStringLiteral("[):]") + emoji(0x1F600) + emoji(0x1F44D);
    EXPECT_EQ(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text),
              QStringLiteral("你好[:D][):]") + emoji(0x1F600) + QStringLiteral("[(D)]"));
}

} // namespace
