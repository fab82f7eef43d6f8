#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVPushSettingTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/SystemNotificationSettings.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

namespace {

using support::defaults;

// One switch turned, with or without the system's permission (which removes section 1).
struct SwitchCase
{
    const char *name;
    bool systemAllows;
    const char *title;
    bool on;
    // Expected afterwards.
    std::optional<bool> push, sound, vibration; // the per-user keys; none: absent (sign-in stores all
                                                // three on)
    int displayStyle;
    int serviceUpdates;   // push-option updates the IM service received
    int serviceNoDisturb; // the service's no-disturb status afterwards
    bool tagsRegistered;  // the full tag set (else the tags are empty)
};

void PrintTo(const SwitchCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVPushSettingToolTest : public support::AppHomeFixture, public ::testing::WithParamInterface<SwitchCase>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        services = std::make_unique<support::ServiceDoubles>();
        defaults().setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
        QVSession::saveUserInfoAfterLoginWithData(
            {{"rsessionid", "s"},
             {"school", QVariantMap{{"id", 101}, {"name", "实验小学"}}},
             {"teacher", QVariantMap{{"id", 2002}, {"name", "陈老师"}, {"type", 0}}},
             {"classes", QVariantList{QVariantMap{{"id", 1011}}}}},
            QVUserTool::kUserTypeTeacher);
    }
    void TearDown() override
    {
        services.reset();
        AppHomeFixture::TearDown();
    }
    std::unique_ptr<support::ServiceDoubles> services;
};

std::optional<bool> stored(const QString &key)
{
    return defaults().hasKey(key) ? std::optional<bool>(defaults().boolForKey(key)) : std::nullopt;
}

} // namespace

// The sections: without the system's permission the push switch and its footer go, so the later
// sections move up and their switches' tags name other rows; the titles and footers stay paired.
TEST_F(QVPushSettingToolTest, SectionOneOnlyWhileTheSystemAllows)
{
    ASSERT_TRUE(QVPushSettingTool::judgeSystemPushIsOpen());
    EXPECT_EQ(QVPushSettingTool::titles(),
              (QList<QStringList>{{"新消息设置"}, {"推送通知"}, {"聊天通知显示详情"}, {"声音", "振动"}}));
    EXPECT_EQ(QVPushSettingTool::descs().size(), 4);
    const QString detailFooter = QVPushSettingTool::descs().at(2);

    platform::SystemNotificationSettings::setAllowsNotifications(false);
    EXPECT_EQ(QVPushSettingTool::titles(),
              (QList<QStringList>{{"新消息设置"}, {"聊天通知显示详情"}, {"声音", "振动"}}));
    ASSERT_EQ(QVPushSettingTool::descs().size(), 3);
    EXPECT_EQ(QVPushSettingTool::descs().at(1), detailFooter);

    // A user who never touched the page: push, sound and vibration on (stored for the user at sign-in,
    // as the tags registered then bring the pushes), the detail by the client.
    EXPECT_TRUE(QVPushSettingTool::settingState("推送通知"));
    EXPECT_FALSE(QVPushSettingTool::settingState("聊天通知显示详情"));
    EXPECT_TRUE(QVPushSettingTool::settingState("声音"));
    EXPECT_TRUE(QVPushSettingTool::settingState("振动"));
    EXPECT_TRUE(QVPushSettingTool::settingState("新消息设置"));
}

// Each switch changes exactly its own state: push writes its key, sends the no-disturb status to the
// IM service and registers or empties the tags; the detail changes only the client's copy (nothing
// sent); sound and vibration write their keys. The same with section 1 gone.
TEST_P(QVPushSettingToolTest, SwitchEffects)
{
    const SwitchCase &c = GetParam();
    platform::SystemNotificationSettings::setAllowsNotifications(c.systemAllows);
    platform::LocalPushService &push = services->push();
    push.setTags({"brell_old"});
    support::pumpEvents();

    QVPushSettingTool::switchChanged(QString::fromUtf8(c.title), c.on);
    support::pumpEvents();

    EXPECT_EQ(stored(QVUserTool::pushSwitchKey()), c.push);
    EXPECT_EQ(stored(QVUserTool::playNewMessageSoundKey()), c.sound);
    EXPECT_EQ(stored(QVUserTool::playVibrationKey()), c.vibration);
    platform::LocalImClient &im = services->im();
    EXPECT_EQ(im.pushOptions().displayStyle, c.displayStyle);
    EXPECT_EQ(im.pushOptionsUpdateCount(), c.serviceUpdates);
    EXPECT_EQ(im.servicePushOptions().noDisturbStatus, c.serviceNoDisturb);
    if (c.tagsRegistered) {
        EXPECT_TRUE(push.tags().contains("brell_2002"));
        EXPECT_TRUE(push.tags().contains("brell_classes_1011"));
    } else if (QString::fromUtf8(c.title) == "推送通知") {
        EXPECT_TRUE(push.tags().isEmpty());
    } else {
        EXPECT_EQ(push.tags(), QSet<QString>{"brell_old"});
    }
    EXPECT_EQ(QVPushSettingTool::settingState(QString::fromUtf8(c.title)), c.on);
}

constexpr int kOff = platform::ImPushOptions::NoDisturbOff;
constexpr int kAllDay = platform::ImPushOptions::NoDisturbAllDay;
INSTANTIATE_TEST_SUITE_P(
    Switches, QVPushSettingToolTest,
    ::testing::Values(
        SwitchCase{"push_on", true, "推送通知", true, true, true, true, 0, 1, kOff, true},
        SwitchCase{"push_off", true, "推送通知", false, false, true, true, 0, 1, kAllDay, false},
        SwitchCase{"detail_on", true, "聊天通知显示详情", true, true, true, true, 1, 0, kOff, false},
        SwitchCase{"detail_on_without_section_1", false, "聊天通知显示详情", true, true, true, true, 1, 0,
                   kOff, false},
        SwitchCase{"sound_off", true, "声音", false, true, false, true, 0, 0, kOff, false},
        SwitchCase{"vibration_off_without_section_1", false, "振动", false, true, true, false, 0, 0, kOff,
                   false}),
    [](const auto &info) { return std::string(info.param.name); });
