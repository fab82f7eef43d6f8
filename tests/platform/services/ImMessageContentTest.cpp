/*
 * Pins down which message bodies ImMessageContent::isShowable accepts, as a table of cases run
 * through one parameterised test. Small builders make a text, file or location body, and each
 * table row pairs such a body with the expected answer. The test asks about the body on its own
 * and then about a message that begins with it, so the two overloads must agree. A message with no
 * bodies does not fit the table and has a separate test at the end.
 */
#include <gtest/gtest.h>

#include "platform/services/ImMessageContent.h"

using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImMessageContent;

namespace {

struct ContentCase
{
    // Doubles as the test's name suffix through the lambda at the end of the table, so it must be
    // unique there and hold only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    ImMessageBody body;
    bool showable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ContentCase; a failing case is then printed by name instead of as a dump of its bytes.
void PrintTo(const ContentCase &c, std::ostream *os)
{
    *os << c.name;
}

// The type is overwritten after textBody has filled in the text, so a command or an unknown kind
// can carry text too and the answer has to depend on the type.
ImMessageBody textOf(const QString &text, int type = ImMessageBody::Text)
{
    ImMessageBody body = ImMessageBody::textBody(text);
    body.type = type;
    return body;
}

// The duration matters to the voice rows: 3 is accepted and 0 refused with the same address, while
// pictures and videos are accepted with the default 0.
ImMessageBody fileOf(int type, const QString &address, int duration = 0)
{
    ImMessageBody body;
    body.type = type;
    body.remotePath = address;
    body.duration = duration;
    return body;
}

// Takes the coordinates unchecked, so that out-of-range places can reach isShowable.
ImMessageBody placeAt(double latitude, double longitude)
{
    ImMessageBody body;
    body.type = ImMessageBody::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    return body;
}

class ImMessageContentTest : public ::testing::TestWithParam<ContentCase>
{
};

// What a received message must have to be kept and shown. A message refused here is acknowledged to
// its sender and then dropped, so refusing a real one loses it for good: short texts, an emoji alone,
// a letter under its accents, a place at 0,0 all stay; only what would be an empty bubble goes, such as
// a text of Hangul fillers, blank braille cells or combining marks with nothing to sit on.
TEST_P(ImMessageContentTest, ShowsOnlyWhatDrawsSomething)
{
    const ContentCase &c = GetParam();
    EXPECT_EQ(ImMessageContent::isShowable(c.body), c.showable);
    ImMessage message;
    // The second body is ordinary text that would be showable by itself. In a refused case, a
    // check that accepted a message for any showable body would return true here and fail.
    message.bodies = {c.body, ImMessageBody::textBody(QStringLiteral("第二个不算"))};
    EXPECT_EQ(ImMessageContent::isShowable(message), c.showable) << "the first body is the one shown";
}

const QString kAddress = QStringLiteral("http://127.0.0.1:5280/share/a.jpg");

// The limits are tested from both sides. The address has 33 characters, so padding it with
// kMaxAddressLength - 33 letters gives exactly the longest allowed, and one letter more is
// refused. Latitude -90 and longitude 180 still count as a place, while 90.5 and -180.5 do not.
// The last row has readable text but type 9, so it is refused for its kind and not for its
// content.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImMessageContentTest,
    ::testing::Values(
        ContentCase{"OneDigit", textOf(QStringLiteral("1")), true},
        ContentCase{"EmojiAlone", textOf(QStringLiteral(u"👍")), true},
        ContentCase{"TextAfterAnIdeographicSpace", textOf(QStringLiteral(u"\u3000好")), true},
        ContentCase{"ChineseText", textOf(QStringLiteral(u"明天八点到校")), true},
        ContentCase{"EmojiWithSkinToneAndPresentation", textOf(QStringLiteral(u"👍🏻\u2764\ufe0f")),
                    true},
        ContentCase{"FamilyEmojiJoined", textOf(QStringLiteral(u"👨\u200d👩\u200d👧")), true},
        ContentCase{"LatinLetterWithItsAccents", textOf(QStringLiteral(u"e\u0301\u0323")), true},
        ContentCase{"KoreanSyllable", textOf(QStringLiteral(u"한")), true},
        ContentCase{"KoreanJamoJoined", textOf(QStringLiteral(u"\u1100\u1161")), true},
        ContentCase{"FillerBeforeALetter", textOf(QStringLiteral(u"\u3164好")), true},
        ContentCase{"CombiningMarkAlone", textOf(QStringLiteral(u"\u0301")), false},
        ContentCase{"CombiningMarksAfterSpaces",
                    textOf(QStringLiteral(u" \u0301\u0308\u20dd\u0903\ufe0f\U000e0100")), false},
        ContentCase{"HangulFillers", textOf(QStringLiteral(u"\u3164\uffa0\u115f\u1160")), false},
        ContentCase{"HangulFillerAlone", textOf(QStringLiteral(u"\u3164")), false},
        ContentCase{"HalfwidthHangulFillerAlone", textOf(QStringLiteral(u"\uffa0")), false},
        ContentCase{"BlankBrailleCells", textOf(QStringLiteral(u"\u2800\u2800")), false},
        ContentCase{"FillersMarksAndSpacesMixed", textOf(QStringLiteral(u"\u2800\u0301 \u115f\u200b\u3000")),
                    false},
        ContentCase{"Empty", textOf(QString()), false},
        ContentCase{"SpacesTabsAndLineBreaks", textOf(QStringLiteral(u" \t\r\n\u00a0\u3000\u2028")), false},
        ContentCase{"ZeroWidthAndDirectionMarks", textOf(QStringLiteral(u"\u200b\u200d\u200e\u2060\ufeff")),
                    false},
        ContentCase{"ControlCharacters", textOf(QStringLiteral(u"\u0001\u001f\u007f")), false},
        ContentCase{"CommandWithAction", textOf(QStringLiteral("refresh"), ImMessageBody::Command), true},
        ContentCase{"CommandWithoutAction", textOf(QStringLiteral(" "), ImMessageBody::Command), false},
        ContentCase{"PictureWithAddress", fileOf(ImMessageBody::Image, kAddress), true},
        ContentCase{"PictureWithBlankAddress", fileOf(ImMessageBody::Image, QStringLiteral("  ")), false},
        ContentCase{"VideoWithAddressAtTheLongestAllowed",
                    fileOf(ImMessageBody::Video,
                           kAddress + QString(ImMessageContent::kMaxAddressLength - kAddress.size(), 'a')),
                    true},
        ContentCase{
            "VideoWithAddressPastTheLongest",
            fileOf(ImMessageBody::Video,
                   kAddress + QString(ImMessageContent::kMaxAddressLength - kAddress.size() + 1, 'a')),
            false},
        ContentCase{"VoiceWithAddressAndLength", fileOf(ImMessageBody::Voice, kAddress, 3), true},
        ContentCase{"VoiceWithoutLength", fileOf(ImMessageBody::Voice, kAddress, 0), false},
        ContentCase{"PlaceAtZeroZero", placeAt(0, 0), true},
        ContentCase{"PlaceAtThePole", placeAt(-90, 180), true},
        ContentCase{"PlacePastThePole", placeAt(90.5, 10), false},
        ContentCase{"PlacePastTheDateLine", placeAt(10, -180.5), false},
        ContentCase{"UnknownKind", textOf(QStringLiteral("你好"), 9), false}),
    [](const auto &info) { return std::string(info.param.name); });

// A message without any body has nothing to show.
TEST(ImMessageContentEmptyTest, AMessageWithoutBodiesShowsNothing)
{
    // The table cannot reach this case, because its test puts two bodies in each message. It needs
    // isShowable to cope with an empty list before it looks at the first body.
    EXPECT_FALSE(ImMessageContent::isShowable(ImMessage{}));
}

} // namespace
