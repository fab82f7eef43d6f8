// A conversation row: the unread badge's limits and place, and the rows whose name is not looked up.
#include <gtest/gtest.h>

#include "MessagesScreenFixture.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVChatGroupCell.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Image.h"
#include "widgets/QVBadgeLabel.h"

namespace {

using namespace messages_test;
using platform::ImConversation;
using platform::ImMessage;
using scenario_cases::PrintTo;

struct BadgeCase
{
    const char *scenario;
    qint64 count;
    QString text; // empty: no badge
};

class QVChatGroupCellBadgeTest : public MessagesScreenFixture, public ::testing::WithParamInterface<BadgeCase>
{
};

// No unread message shows no badge; a count shows as it is up to 99 and as 99 above. Filling the row
// again replaces the badge rather than stacking a second one, and the badge sits 30 points before the
// screen's right edge, 35 down.
TEST_P(QVChatGroupCellBadgeTest, BadgeShowsTheCountUpTo99)
{
    const BadgeCase &c = GetParam();
    auto *host = new platform::ui::ViewController();
    show(host, QSizeF(320, 568));
    auto *cell = new QVChatGroupCell();
    host->view()->addSubview(cell);
    cell->setBadge(7);
    cell->setBadge(c.count);
    const QList<QVBadgeLabel *> badges = cell->contentView()->findChildren<QVBadgeLabel *>();
    if (c.text.isEmpty()) {
        EXPECT_TRUE(badges.isEmpty());
        EXPECT_EQ(cell->badgeLabel(), nullptr);
        return;
    }
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(cell->badgeLabel(), badges.first());
    EXPECT_EQ(badges.first()->text(), c.text);
    EXPECT_EQ(badges.first()->frame().topLeft(), QPointF(320 - 30, 35));
}

INSTANTIATE_TEST_SUITE_P(Counts, QVChatGroupCellBadgeTest,
                         ::testing::Values(BadgeCase{"none", 0, ""}, BadgeCase{"one", 1, "1"},
                                           BadgeCase{"largestShown", 99, "99"},
                                           BadgeCase{"aboveTheLimit", 100, "99"},
                                           BadgeCase{"farAbove", 12345, "99"}),
                         [](const auto &info) { return std::string(info.param.scenario); });

class QVChatGroupCellTest : public MessagesScreenFixture
{
};

// The system messages ("0") are named "系统消息" with their own picture whatever their type, and a group
// takes the subject of its group; neither asks the server who the chatter is.
TEST_F(QVChatGroupCellTest, SystemMessagesAndGroupsAreNotLookedUp)
{
    signIn(sim::demo::kParentAccount, 1);
    QVChatGroupCell cell;
    ImConversation system{QStringLiteral("0"), ImMessage::GroupChat, 0, std::nullopt};
    cell.setViewWithConversation(system);
    EXPECT_EQ(cell.nameLabel()->text(), "系统消息");
    EXPECT_EQ(cell.headImageButton()->image(platform::ui::Control::StateNormal),
              platform::ui::Image::named("symbol"));
    EXPECT_EQ(cell.lastMessageLabel()->text(), "");
    EXPECT_EQ(cell.timeLabel()->text(), "");

    ImConversation group{QStringLiteral("unknown-group"), ImMessage::GroupChat, 3, std::nullopt};
    cell.setViewWithConversation(group);
    EXPECT_EQ(cell.nameLabel()->text(), "系统消息") << "an unknown group leaves the name as it was";
    EXPECT_EQ(cell.headImageButton()->image(platform::ui::Control::StateNormal),
              platform::ui::Image::named("ChatGroup"));
    support::pumpEvents();
    EXPECT_TRUE(sim().requests("GET", "brell_spring/rest/user/:id").isEmpty());
}

} // namespace
