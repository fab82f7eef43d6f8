// Sizes of the chat rows and bubbles from the model alone, with a fixed text measure: every
// character 10 points wide, every line 17 high.
#include <QString>

#include <gtest/gtest.h>

#include "ChatRowModels.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatViewCell.h"
#include "core/QVTextMeasurer.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;

class FixedMeasure
{
public:
    FixedMeasure() { QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 17)); }
    ~FixedMeasure() { QVTextMeasurer::resetCurrent(); }
};

struct SizeCase
{
    const char *label;
    MessageModel model;
    QSizeF bubble;
    qreal rowHeight;
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.label;
}

class ChatRowSizeTest : public ::testing::TestWithParam<SizeCase>
{
protected:
    FixedMeasure m_measure;
};

const QString kOneLine = QStringLiteral("你好");
const QString kThreeLines = QString(45, QChar(0x4F60));   // 20 + 20 + 5 characters
const QString kFourLines = QString(61, QLatin1Char('a')); // one long word breaks between characters
const QString kLongAddress = QStringLiteral("青川市东湖区文化路一百八十八号实验小学北门");

// The bubble each kind fits to and the row height the table gets, own and received, single and group
// chat. Would catch the received group row's room for the name missing (85 instead of 105), a text
// bubble without its 40-point floor or as wide as the limit, a picture fitted on the wrong side, the
// bubble height not cut to whole points before the row adds its margins, a location wider than 151
// points, or a voice bubble that grows with the clip.
TEST_P(ChatRowSizeTest, BubbleAndRowFromTheModel)
{
    const SizeCase &c = GetParam();
    EXPECT_EQ(IMChatRowLayout::bubbleSize(c.model), c.bubble);
    EXPECT_EQ(IMChatViewCell::tableViewHeightForRowWithObject(c.model), c.rowHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatRowSizeTest,
    ::testing::Values(
        SizeCase{"textOneLineOwn", chatrows::text(kOneLine, true), QSizeF(44, 40), 85},
        SizeCase{"textOneLineReceivedGroup", chatrows::text(kOneLine, false, ImMessage::GroupChat),
                 QSizeF(44, 40), 105},
        SizeCase{"textOwnGroupHasNoNameRoom", chatrows::text(kOneLine, true, ImMessage::GroupChat),
                 QSizeF(44, 40), 85},
        SizeCase{"textThreeLinesReceived", chatrows::text(kThreeLines, false), QSizeF(224, 67), 100},
        SizeCase{"textThreeLinesReceivedGroup", chatrows::text(kThreeLines, false, ImMessage::ChatRoom),
                 QSizeF(224, 67), 105},
        SizeCase{"textLongWordBreaks", chatrows::text(kFourLines, true), QSizeF(224, 84), 117},
        SizeCase{"pictureWide", chatrows::picture(QSizeF(400, 300), false), QSizeF(141, 106), 139},
        SizeCase{"pictureTall", chatrows::picture(QSizeF(300, 400), true), QSizeF(111, 136), 169},
        SizeCase{"pictureSquareGroup", chatrows::picture(QSizeF(500, 500), false, ImMessage::GroupChat),
                 QSizeF(141, 136), 169},
        SizeCase{"pictureWithoutSize", chatrows::picture(QSizeF(0, 300), true), QSizeF(141, 136), 169},
        SizeCase{"pictureFractionCut", chatrows::picture(QSizeF(400, 123), true), QSizeF(141, 52.9), 85},
        SizeCase{"videoWideGroup",
                 chatrows::picture(QSizeF(400, 300), false, ImMessage::GroupChat, ImMessageBody::Video),
                 QSizeF(141, 106), 139},
        SizeCase{"locationEmptyAddress", chatrows::location(QString(), true), QSizeF(116, 111), 144},
        SizeCase{"locationLongAddress", chatrows::location(kLongAddress, false), QSizeF(151, 111), 144},
        SizeCase{"voiceShortOwn", chatrows::voice(1, true), QSizeF(76, 36), 85},
        SizeCase{"voiceLongReceived", chatrows::voice(60, false), QSizeF(76, 36), 85},
        SizeCase{"voiceReceivedGroup", chatrows::voice(7, false, ImMessage::GroupChat), QSizeF(76, 36), 105},
        SizeCase{"otherKindOwn", chatrows::model(ImMessageBody::Command, true), QSizeF(), 93},
        SizeCase{"otherKindReceivedGroup",
                 chatrows::model(ImMessageBody::Command, false, ImMessage::GroupChat), QSizeF(), 105}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.label); });

struct IdentifierCase
{
    bool isSender;
    int type;
    const char *identifier;
};

void PrintTo(const IdentifierCase &c, std::ostream *os)
{
    *os << c.identifier;
}

class ChatRowIdentifierTest : public ::testing::TestWithParam<IdentifierCase>
{
};

// A row is reused only for models of its side and kind, so the identifier carries both. Would catch
// own and received rows of a kind sharing rows (a received message drawn with the send state), or
// an unknown kind given a bubble's identifier.
TEST_P(ChatRowIdentifierTest, SideThenKind)
{
    const IdentifierCase &c = GetParam();
    EXPECT_EQ(IMChatViewCell::cellIdentifierForMessageModel(chatrows::model(c.type, c.isSender)),
              QLatin1String(c.identifier));
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, ChatRowIdentifierTest,
    ::testing::Values(IdentifierCase{true, ImMessageBody::Text, "MessageCellSenderText"},
                      IdentifierCase{false, ImMessageBody::Text, "MessageCellReceiverText"},
                      IdentifierCase{false, ImMessageBody::Image, "MessageCellReceiverImage"},
                      IdentifierCase{true, ImMessageBody::Video, "MessageCellSenderVideo"},
                      IdentifierCase{false, ImMessageBody::Location, "MessageCellReceiverLocation"},
                      IdentifierCase{true, ImMessageBody::Voice, "MessageCellSenderAudio"},
                      IdentifierCase{false, ImMessageBody::Command, "MessageCellReceiver"},
                      IdentifierCase{true, 0, "MessageCellSender"}));

// Where the parts of a row lie on a 375-point row: the own bubble ends 5 left of the head on the right,
// the received one starts at 77, lower under a group sender's name; the send state sits 5 left of
// the bubble, centred on it; the content keeps 13 points on the head's side of a received bubble and
// 8 on an own one; the time label is centred at the time row's bottom. Would catch a mirrored side,
// the group offset applied to own messages, or the content inset on the wrong side.
TEST(ChatRowFramesTest, PartsOfARow)
{
    const MessageModel own = chatrows::text(kOneLine, true, ImMessage::GroupChat);
    const MessageModel received = chatrows::text(kOneLine, false, ImMessage::GroupChat);
    const MessageModel receivedSingle = chatrows::text(kOneLine, false);
    const QSizeF bubble(44, 40);

    EXPECT_EQ(IMChatRowLayout::headFrame(own, 375), QRectF(303, 8, 60, 60));
    EXPECT_EQ(IMChatRowLayout::headFrame(received, 375), QRectF(12, 8, 60, 60));
    EXPECT_EQ(IMChatRowLayout::bubbleFrame(own, 375, bubble), QRectF(254, 18, 44, 40));
    EXPECT_EQ(IMChatRowLayout::bubbleFrame(received, 375, bubble), QRectF(77, 25, 44, 40));
    EXPECT_EQ(IMChatRowLayout::bubbleFrame(receivedSingle, 375, bubble), QRectF(77, 18, 44, 40));
    EXPECT_EQ(IMChatRowLayout::nameFrame(QSizeF(40, 15)), QRectF(82, 8, 180, 15));

    EXPECT_EQ(IMChatRowLayout::sendStateFrame(QRectF(254, 18, 44, 40), 20), QRectF(229, 28, 20, 20));
    EXPECT_EQ(IMChatRowLayout::sendStateFrame(QRectF(254, 18, 44, 40), 26), QRectF(223, 28, 26, 20));

    EXPECT_EQ(IMChatRowLayout::contentFrame(true, QSizeF(141, 106)), QRectF(8, 8, 120, 90));
    EXPECT_EQ(IMChatRowLayout::contentFrame(false, QSizeF(141, 106)), QRectF(13, 8, 120, 90));

    EXPECT_EQ(IMChatRowLayout::timeLabelFrame(QSizeF(60, 17), 375), QRectF(152.5, 8, 70, 22));
    EXPECT_EQ(IMChatRowLayout::timeLabelFrame(QSizeF(200, 17), 320), QRectF(55, 8, 210, 22));
}

// A long own text keeps its read mark on the screen: at 375 the bubble takes the full 200-point text,
// on a 320 screen the text narrows so the mark (26 points) and its gap still fit left of the bubble.
// Would catch the fixed 200 points, which put the mark 10 points off a 320 screen.
TEST(ChatRowFramesTest, ReadMarkStaysOnNarrowScreens)
{
    FixedMeasure measure;
    const MessageModel own = chatrows::text(kThreeLines, true);
    for (const qreal width : {375.0, 320.0}) {
        platform::ui::Window window(QSizeF(width, 568));
        window.makeKeyAndVisible();
        const QSizeF bubble = IMChatRowLayout::bubbleSize(own);
        const QRectF mark =
            IMChatRowLayout::sendStateFrame(IMChatRowLayout::bubbleFrame(own, width, bubble), 26);
        EXPECT_GE(mark.left(), IMChatRowLayout::kGap) << width;
        EXPECT_EQ(bubble.width(), width == 375 ? 224 : 204) << width; // 18 characters of 10 points
    }
}

} // namespace
