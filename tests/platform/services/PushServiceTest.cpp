#include <gtest/gtest.h>

#include "platform/services/LocalPushService.h"
#include "platform/services/PushService.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::LocalPushService;
using platform::PushNotificationListener;
using platform::PushService;

namespace {

struct TagCase
{
    const char *name;
    QString tag;
    bool valid;
};

void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushTagFilterTest : public ::testing::TestWithParam<TagCase>
{
};

// The filter keeps exactly the tags the service accepts: 1 to 40 characters of letters, digits and
// _ @ # : . - ; a tag with a space, a slash, a non-ASCII letter or a line break, or one character too
// long, would be refused by the service and must not be sent.
TEST_P(PushTagFilterTest, KeepsOnlyValidTags)
{
    const TagCase &c = GetParam();
    EXPECT_EQ(PushService::isValidTag(c.tag), c.valid);
    LocalPushService service;
    const QSet<QString> kept = service.filterValidTags({c.tag, "brell"});
    EXPECT_EQ(kept.contains(c.tag), c.valid);
    EXPECT_TRUE(kept.contains("brell"));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, PushTagFilterTest,
    ::testing::Values(TagCase{"Plain", "brell", true}, TagCase{"Class", "brell_classes_12_teacher", true},
                      TagCase{"AllMarks", "a@b#c:d.e-f_G9", true},
                      TagCase{"EmptyIdStillValid", "brell_school_", true},
                      TagCase{"Forty", QString(40, 'x'), true}, TagCase{"FortyOne", QString(41, 'x'), false},
                      TagCase{"Empty", "", false}, TagCase{"Space", "brell school", false},
                      TagCase{"Slash", "brell/5", false}, TagCase{"Comma", "brell,5", false},
                      TagCase{"Chinese", QString::fromUtf8("brell_学校"), false},
                      TagCase{"LineBreak", "brell\n", false}),
    [](const auto &info) { return std::string(info.param.name); });

class LocalPushServiceTest : public support::AppHomeFixture
{
protected:
    LocalPushService service;
};

// Registration replaces the device's whole tag set (a parent switching child must lose the old
// class's tags), drops invalid tags and says so, and an empty set clears everything (sign-out).
TEST_F(LocalPushServiceTest, SetTagsReplacesWithValidOnes)
{
    service.setTags({"brell", "brell_classes_21", "brell_classes_21_parents"});
    EXPECT_EQ(service.tags(), (QSet<QString>{"brell", "brell_classes_21", "brell_classes_21_parents"}));

    bool called = false;
    bool ok = true;
    QSet<QString> registered;
    service.setTags({"brell", "brell_classes_22", "bad tag"}, [&](bool o, const QSet<QString> &t) {
        called = true;
        ok = o;
        registered = t;
    });
    EXPECT_FALSE(called) << "the completion ran inside setTags";
    QINDRA_PUMP_UNTIL(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(registered, (QSet<QString>{"brell", "brell_classes_22"}));
    EXPECT_EQ(service.tags(), registered);

    service.setTags({});
    EXPECT_TRUE(service.tags().isEmpty());
    EXPECT_EQ(service.tagRegistrationCount(), 3);
}

// A received notification reaches every listener with its payload intact; a listener removed by an
// earlier one during the hand-over hears nothing, and one removed before hears nothing either.
TEST_F(LocalPushServiceTest, HandsNotificationsToListeners)
{
    struct Listener : PushNotificationListener
    {
        QList<QVariantMap> payloads;
        std::function<void()> onReceive;
        void didReceiveRemoteNotification(const QVariantMap &payload) override
        {
            payloads << payload;
            if (onReceive)
                onReceive();
        }
    } first, second, gone;
    service.addNotificationListener(&first);
    service.addNotificationListener(&second);
    service.addNotificationListener(&gone);
    service.removeNotificationListener(&gone);
    first.onReceive = [&] { service.removeNotificationListener(&second); };

    const QVariantMap payload{
        {"module", "notice"}, {"id", 42}, {"aps", QVariantMap{{"alert", "new notice"}}}};
    service.handleRemoteNotification(payload);
    EXPECT_EQ(first.payloads, QList<QVariantMap>{payload});
    EXPECT_TRUE(second.payloads.isEmpty());
    EXPECT_TRUE(gone.payloads.isEmpty());
    service.removeNotificationListener(&first);
    EXPECT_EQ(service.listenerCount(), 0);
}

// Set-up keeps the launch options and finds the notification that launched the app; kinds outside
// badge, sound and alert are not registered.
TEST_F(LocalPushServiceTest, SetupAndKinds)
{
    const QVariantMap launched{{"module", "homework"}};
    service.setupWithOptions({{PushService::kLaunchRemoteNotificationKey, launched}});
    EXPECT_TRUE(service.isSetUp());
    EXPECT_EQ(service.launchNotification(), launched);
    service.registerForRemoteNotificationTypes(PushService::kAllKinds | 0x40);
    EXPECT_EQ(service.registeredKinds(), 7);

    LocalPushService plain;
    plain.setupWithOptions({});
    EXPECT_TRUE(plain.launchNotification().isEmpty());
}

} // namespace
