// A conversation row: the unread badge's limits and place, and the rows whose name is not looked up.
#include <gtest/gtest.h>

#include "MessagesScreenFixture.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVChatGroupCell.h"
#include "platform/net/HttpQueue.h"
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
    EXPECT_EQ(cell.nameLabel()->text(), "") << "an unknown group kept the name of the row before";
    EXPECT_EQ(cell.headImageButton()->image(platform::ui::Control::StateNormal),
              platform::ui::Image::named("ChatGroup"));
    support::pumpEvents();
    EXPECT_TRUE(sim().requests("GET", "brell_spring/rest/user/:id").isEmpty());
}

// A row of a group the user was removed from (kicked, banned, the group closed), filled into a cell that
// showed another row before: the group is gone from the user's groups, and its row shows no name rather
// than the name the cell showed before, whichever row that was, nor the answer to a lookup the row before
// started, nor that row's picture. Would catch a row keeping another conversation's name or picture.
TEST_F(QVChatGroupCellTest, AGroupLeftBehindShowsNoOtherRowsName)
{
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
    platform::LocalImClient &im = services->im();
    im.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    im.addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    bool in = false;
    im.asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                  [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    QINDRA_PUMP_UNTIL(in);
    const platform::ImGroup left{QStringLiteral("g-left"), QStringLiteral("三年级二班")};
    const platform::ImGroup staying{QStringLiteral("g-staying"), QStringLiteral("四年级一班家长群")};

    struct Before
    {
        const char *row;
        ImConversation conversation;
        QString name;
    };
    const QList<Before> befores{
        {"AnotherGroup", {staying.groupId, ImMessage::GroupChat, 0, std::nullopt}, staying.groupSubject},
        {"TheGroupBeforeItWasLeft", {left.groupId, ImMessage::GroupChat, 0, std::nullopt}, left.groupSubject},
        {"SystemMessages",
         {QStringLiteral("0"), ImMessage::Chat, 0, std::nullopt},
         QStringLiteral("系统消息")},
        // Not cached: its name is being looked up when the cell is filled again.
        {"ATeacherBeingLookedUp", {QStringLiteral("2001"), ImMessage::Chat, 0, std::nullopt}, QString()},
    };
    const ImConversation leftRow{left.groupId, ImMessage::GroupChat, 2, std::nullopt};
    for (const Before &before : befores) {
        SCOPED_TRACE(before.row);
        im.setGroups({left, staying}); // the user is in the group, then is removed from it
        QVChatGroupCell cell;
        cell.setViewWithConversation(before.conversation);
        ASSERT_EQ(cell.nameLabel()->text(), before.name);
        const bool lookingUp = before.conversation.chatter == QLatin1String("2001");
        if (lookingUp) {
            QINDRA_PUMP_UNTIL(!sim().requests("GET", "brell_spring/rest/user/:id").isEmpty());
        }
        im.simulateGroupLeft(left, platform::ImGroup::RemovedByOwner);
        support::pumpEvents();
        ASSERT_EQ(im.groupList().size(), 1);
        cell.setViewWithConversation(leftRow);
        EXPECT_EQ(cell.nameLabel()->text(), "");
        // The lookup for the row before, had it been left to answer, would name the group.
        const auto showsAnotherRow = [&] {
            return !cell.nameLabel()->text().isEmpty() ||
                   cell.headImageButton()->image(platform::ui::Control::StateNormal) !=
                       platform::ui::Image::named("ChatGroup");
        };
        EXPECT_FALSE(showsAnotherRow());
        if (lookingUp) {
            // Once no request is in flight, the lookup has been dropped or has answered.
            QINDRA_PUMP_UNTIL(platform::HttpQueue::shared().requestCount() == 0);
            support::pumpEvents();
            EXPECT_FALSE(showsAnotherRow())
                << "the lookup named the group: " << cell.nameLabel()->text().toStdString();
        }
    }
}

} // namespace
