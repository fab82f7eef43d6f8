// The conversation list's rules without widgets: which conversations are cleared out, their order,
// a row's second line and time text.
#include <optional>

#include <gtest/gtest.h>

#include "core/chat/NSDate_Category.h"
#include "core/messages/QVConversationList.h"
#include "support/CasePrinters.h"

namespace {

using platform::ImConversation;
using platform::ImMessage;
using platform::ImMessageBody;
using scenario_cases::PrintTo;

ImMessage conversationListMessage(qint64 timestamp, int bodyType = ImMessageBody::Text,
                                  const QString &text = QStringLiteral("好"))
{
    ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("2002"), text);
    message.bodies.first().type = bodyType;
    message.timestamp = timestamp;
    return message;
}

ImConversation conversationOf(const QString &chatter, std::optional<qint64> latest,
                              int type = ImMessage::Chat)
{
    ImConversation conversation;
    conversation.chatter = chatter;
    conversation.conversationType = type;
    if (latest)
        conversation.latestMessage = conversationListMessage(*latest);
    return conversation;
}

QStringList chattersOf(const QList<ImConversation> &conversations)
{
    QStringList chatters;
    for (const ImConversation &conversation : conversations)
        chatters << conversation.chatter;
    return chatters;
}

// Conversations without messages and every chat room are cleared when the list opens, whatever the
// chat room holds; single and group chats with messages stay.
TEST(QVConversationListTest, ClearsEmptyConversationsAndChatRooms)
{
    const QList<ImConversation> conversations{conversationOf("2002", 5), conversationOf("3006", std::nullopt),
                                              conversationOf("room", 9, ImMessage::ChatRoom),
                                              conversationOf("emptyRoom", std::nullopt, ImMessage::ChatRoom),
                                              conversationOf("142563001011", 7, ImMessage::GroupChat)};
    EXPECT_EQ(QVConversationList::emptyConversationChatters(conversations),
              (QStringList{"3006", "room", "emptyRoom"}));
}

struct OrderCase
{
    const char *scenario;
    QList<ImConversation> conversations;
    QStringList order;
};

class QVConversationListOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

// Newest latest message first; a conversation without a message counts as time 0 and goes last;
// equal times keep the client's order.
TEST_P(QVConversationListOrderTest, NewestFirst)
{
    EXPECT_EQ(chattersOf(QVConversationList::sorted(GetParam().conversations)), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, QVConversationListOrderTest,
    ::testing::Values(
        OrderCase{"newestFirst",
                  {conversationOf("a", 100), conversationOf("b", 300), conversationOf("c", 200)},
                  {"b", "c", "a"}},
        OrderCase{"emptyLast", {conversationOf("a", std::nullopt), conversationOf("b", 1)}, {"b", "a"}},
        OrderCase{"tiesKeepTheirOrder",
                  {conversationOf("a", 5), conversationOf("b", 5), conversationOf("c", 9)},
                  {"c", "a", "b"}},
        OrderCase{"millisecondsCount",
                  {conversationOf("a", 1700000000000), conversationOf("b", 1700000000001)},
                  {"b", "a"}}),
    [](const auto &info) { return std::string(info.param.scenario); });

struct SubTitleCase
{
    const char *scenario;
    std::optional<int> bodyType; // none: no latest message
    QString text;
    QString expected;
};

class QVConversationListSubTitleTest : public ::testing::TestWithParam<SubTitleCase>
{
};

// A row's second line names the latest message's kind, or shows its text with the emoji codes
// turned into emoji; file and command messages, and no message at all, leave it empty.
TEST_P(QVConversationListSubTitleTest, LatestMessageTextByBodyKind)
{
    const SubTitleCase &c = GetParam();
    ImConversation conversation = conversationOf("2002", std::nullopt);
    if (c.bodyType)
        conversation.latestMessage = conversationListMessage(1, *c.bodyType, c.text);
    EXPECT_EQ(QVConversationList::subTitleMessage(conversation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bodies, QVConversationListSubTitleTest,
                         ::testing::Values(SubTitleCase{"text", ImMessageBody::Text, "明天见", "明天见"},
                                           SubTitleCase{"textWithEmoji", ImMessageBody::Text, "好的[):]",
                                                        QStringLiteral("好的\U0001F60A")},
                                           SubTitleCase{"picture", ImMessageBody::Image, "", "[图片]"},
                                           SubTitleCase{"video", ImMessageBody::Video, "", "[视频]"},
                                           SubTitleCase{"location", ImMessageBody::Location, "", "[位置]"},
                                           SubTitleCase{"voice", ImMessageBody::Voice, "", "[音频]"},
                                           SubTitleCase{"command", ImMessageBody::Command, "refresh", ""},
                                           SubTitleCase{"unknownKind", 9, "x", ""},
                                           SubTitleCase{"noMessage", std::nullopt, "", ""}),
                         [](const auto &info) { return std::string(info.param.scenario); });

// The time text is the chat's time text of the latest message, and empty without one.
TEST(QVConversationListTest, TimeTextFollowsTheLatestMessage)
{
    EXPECT_EQ(QVConversationList::lastMessageTime(conversationOf("2002", std::nullopt)), QString());
    const qint64 time = 1735862400000;
    EXPECT_EQ(QVConversationList::lastMessageTime(conversationOf("2002", time)),
              NSDate_Category::formattedTimeFromTimeInterval(time));
    EXPECT_FALSE(QVConversationList::lastMessageTime(conversationOf("2002", time)).isEmpty());
}

} // namespace
