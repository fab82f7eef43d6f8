// The push client whose notifications arrive over the IM connection: while the app is in use a
// notification goes to the app's listeners (which show the banner); otherwise it becomes a desktop
// notification that hands the payload back when clicked. The tags go to the provider as the service
// accepts them.
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationListener.h"
#include "platform/services/PushNotificationListener.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "platform/services/XmppPushService.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

namespace {

struct HeardPushes : platform::PushNotificationListener, platform::LocalNotificationListener
{
    QList<QVariantMap> arrived;
    QList<QVariantMap> remote;
    QList<QVariantMap> clicked;
    void remoteNotificationDidArrive(const QVariantMap &payload) override { arrived << payload; }
    void didReceiveRemoteNotification(const QVariantMap &payload) override { remote << payload; }
    void didReceiveLocalNotification(const platform::LocalNotification &notification) override
    {
        clicked << notification.userInfo;
    }
};

const QVariantMap kXmppPushPayload{
    {"module", "broadcast"}, {"id", 12}, {"aps", QVariantMap{{"alert", "班级通知：带水杯"}}}};

void postApplicationState(const char *name)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(name));
}

class XmppPushServiceTest : public support::AppHomeFixture
{
protected:
    support::ServiceDoubles m_doubles;
    HeardPushes m_heard;
    QList<QSet<QString>> m_registered;
};

// Not in use from the launch until the app becomes active, in use until it resigns: a notification then
// waits on the desktop, and its click gives the app the whole payload. One that reached the listeners
// while the app was away would open its screen unasked. Every one is announced as it comes, away or not,
// so that open lists of its kind load again: only those in use were, and a list stayed stale while the
// app was away.
TEST_F(XmppPushServiceTest, ABannerWhileInUseADesktopNotificationOtherwise)
{
    platform::XmppPushService push([](const QSet<QString> &) {});
    push.addNotificationListener(&m_heard);
    m_doubles.localNotifications().addNotificationListener(&m_heard);

    push.handleRemoteNotification(kXmppPushPayload);
    EXPECT_TRUE(m_heard.remote.isEmpty());
    EXPECT_EQ(m_heard.arrived, QList<QVariantMap>{kXmppPushPayload});
    ASSERT_EQ(m_doubles.localNotifications().presentedNotifications().size(), 1);
    EXPECT_EQ(m_doubles.localNotifications().presentedNotifications().constFirst().alertBody,
              "班级通知：带水杯");
    ASSERT_TRUE(m_doubles.localNotifications().clickLast());
    ASSERT_EQ(m_heard.clicked.size(), 1);
    EXPECT_EQ(m_heard.clicked.constFirst(), kXmppPushPayload);

    postApplicationState(platform::ApplicationNotifications::kDidBecomeActive);
    push.handleRemoteNotification(kXmppPushPayload);
    ASSERT_EQ(m_heard.remote.size(), 1);
    EXPECT_EQ(m_heard.remote.constFirst(), kXmppPushPayload);
    EXPECT_EQ(m_doubles.localNotifications().presentedNotifications().size(), 1);

    postApplicationState(platform::ApplicationNotifications::kWillResignActive);
    push.handleRemoteNotification(kXmppPushPayload);
    EXPECT_EQ(m_heard.remote.size(), 1);
    EXPECT_EQ(m_doubles.localNotifications().presentedNotifications().size(), 2);
    EXPECT_EQ(m_heard.arrived.size(), 3);
    m_doubles.localNotifications().removeNotificationListener(&m_heard);
}

// The provider gets the accepted tags as the device's whole set, an empty set when pushes are off; a tag
// the service refuses never reaches it, and the completion says some were refused.
TEST_F(XmppPushServiceTest, TheProviderGetsTheAcceptedTags)
{
    platform::XmppPushService push([this](const QSet<QString> &tags) { m_registered << tags; });
    std::optional<bool> ok;
    push.setTags({"brell", "brell_classes_1011", "bad tag"},
                 [&](bool accepted, const QSet<QString> &) { ok = accepted; });
    push.setTags({});
    ASSERT_EQ(m_registered.size(), 2);
    EXPECT_EQ(m_registered[0], (QSet<QString>{"brell", "brell_classes_1011"}));
    EXPECT_TRUE(m_registered[1].isEmpty());
    EXPECT_TRUE(push.tags().isEmpty());
    ASSERT_TRUE(support::pumpUntil([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
}

// What happens to pushes that came while the app was away and that the desktop could not show (no
// session bus, no notification server), and what the app is handed when it becomes active again.
struct HeldPushCase
{
    const char *name;
    QStringList alerts; // pushes that arrive while the app is away, in order
    bool desktopShows;  // the desktop shows them (else it answers that it cannot)
    bool answerLate;    // the desktop's answer comes only after the app became active
    // What the device's tags do while the app is away: stay, change (a sign-out, pushes switched off), or
    // come for the first time (the start's sign-in registering them after the server's first pushes).
    enum class Tags { Kept, Changed, First } tags;
    QStringList delivered; // alerts the listeners get once the app is active
};

void PrintTo(const HeldPushCase &c, std::ostream *os)
{
    *os << c.name;
}

class XmppPushHeldTest : public XmppPushServiceTest, public ::testing::WithParamInterface<HeldPushCase>
{
};

QVariantMap heldPushPayload(const QString &alert)
{
    return {{"module", "notice"}, {"id", 7}, {"aps", QVariantMap{{"alert", alert}}}};
}

// A push the desktop could not show must not vanish: it reaches the listeners (the app's banner) when the
// app next becomes active, and only then, so it never opens a screen unasked while the app is away; the
// newest only (the app shows one banner at a time); at once when the desktop's refusal comes after the
// app is back; and not at all once the tags changed, as a signed-out user or one who switched pushes
// off must not see it, while the first tags of a run change nothing. One the desktop showed stays there.
TEST_P(XmppPushHeldTest, ANotShownPushReachesTheAppWhenItIsActiveAgain)
{
    const HeldPushCase &c = GetParam();
    platform::XmppPushService push([](const QSet<QString> &) {});
    if (c.tags != HeldPushCase::Tags::First)
        push.setTags({"brell"});
    push.addNotificationListener(&m_heard);
    if (!c.desktopShows)
        m_doubles.localNotifications().setNotShown(QStringLiteral("no session bus"), c.answerLate);

    for (const QString &alert : c.alerts)
        push.handleRemoteNotification(heldPushPayload(alert));
    EXPECT_EQ(m_doubles.localNotifications().presentedNotifications().size(), c.alerts.size());
    if (c.tags == HeldPushCase::Tags::Changed)
        push.setTags({});
    else if (c.tags == HeldPushCase::Tags::First)
        push.setTags({"brell", "brell_8"});
    support::pumpEvents();
    EXPECT_TRUE(m_heard.remote.isEmpty());

    postApplicationState(platform::ApplicationNotifications::kDidBecomeActive);
    if (c.answerLate)
        m_doubles.localNotifications().answerNotShown();
    support::pumpEvents();
    QStringList delivered;
    for (const QVariantMap &payload : m_heard.remote)
        delivered << payload.value("aps").toMap().value("alert").toString();
    EXPECT_EQ(delivered, c.delivered);

    // Once handed over, a held push is gone: coming back again brings nothing more.
    postApplicationState(platform::ApplicationNotifications::kWillResignActive);
    postApplicationState(platform::ApplicationNotifications::kDidBecomeActive);
    support::pumpEvents();
    EXPECT_EQ(m_heard.remote.size(), c.delivered.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmppPushHeldTest,
    ::testing::Values(
        HeldPushCase{"not_shown", {"班级通知"}, false, false, HeldPushCase::Tags::Kept, {"班级通知"}},
        HeldPushCase{
            "newest_of_two", {"旧作业", "新作业"}, false, false, HeldPushCase::Tags::Kept, {"新作业"}},
        HeldPushCase{
            "refused_after_return", {"班级通知"}, false, true, HeldPushCase::Tags::Kept, {"班级通知"}},
        HeldPushCase{"tags_changed_away", {"班级通知"}, false, false, HeldPushCase::Tags::Changed, {}},
        HeldPushCase{"first_tags_away", {"班级通知"}, false, false, HeldPushCase::Tags::First, {"班级通知"}},
        HeldPushCase{"shown_on_the_desktop", {"班级通知"}, true, false, HeldPushCase::Tags::Kept, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
