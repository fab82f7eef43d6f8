// Push notifications in the running app against the simulated server, signed in as the demo parent
// 13800000002: what each payload opens on the tab frame's navigation, the banner while the app is in use,
// the new sign-in after five days, the signed-out user, the chat notices and the launch by a notification.
#include <functional>
#include <memory>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "app/QVPushRouter.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "platform/services/XmppPushService.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/ProgressHUD.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::NotificationBanner;
using platform::ui::ViewController;
using support::defaults;

const QString kPushParentPhone = QStringLiteral("13800000002");

QVariantMap pushPayload(const QVariant &module, const QVariant &id = {}, const QString &alert = "新消息")
{
    QVariantMap payload{{"aps", QVariantMap{{"alert", alert}}}};
    if (module.isValid())
        payload.insert("module", module);
    if (id.isValid())
        payload.insert("id", id);
    return payload;
}

// The user info of a local chat notice: no module, so the message centre opens.
const QVariantMap kPushChatNotice{{"MessageType", 0}, {"ConversationChatter", "2001"}};

class PushRoutingEndToEndTest : public test::AppDelegateFixture
{
protected:
    void TearDown() override
    {
        if (NotificationBanner *banner = NotificationBanner::current())
            banner->dismiss(false);
        AppDelegateFixture::TearDown();
    }

    void storeParentSession()
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(kPushParentPhone, QVUserTool::kUserTypeParent, 101));
    }
    // Launched as the parent, done with the start's silent sign-in, and sent to the background.
    void launchParentInBackground()
    {
        storeParentSession();
        launch();
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/parents") == 1);
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
        m_delegate->applicationStateChanged(Qt::ApplicationHidden);
    }
    platform::ui::NavigationController *navigation() const
    {
        return m_delegate->tabViewController()->navigationController();
    }
    int stackSize() const { return int(navigation()->viewControllers().size()); }
    ViewController *top() const { return navigation()->topViewController(); }
    QString topClass() const { return QString::fromLatin1(top()->metaObject()->className()); }
    int screensOfClass(const char *className) const
    {
        int count = 0;
        for (ViewController *screen : navigation()->viewControllers())
            count += QLatin1String(screen->metaObject()->className()) == QLatin1String(className);
        return count;
    }
    // A remote notification through the delegate's arrival handler; its completion must run exactly once,
    // with "new data", before the handler returns.
    void arrive(const QVariantMap &payload)
    {
        QList<int> results;
        m_delegate->applicationDidReceiveRemoteNotification(payload, [&](int result) { results << result; });
        EXPECT_EQ(results, QList<int>{QVPushRouter::kFetchResultNewData});
    }
    void signedInSecondsAgo(qint64 seconds)
    {
        defaults().setObject(platform::Clock::now().addSecs(-seconds), QVDefaultsKeys::kLastLoginDateKey);
    }
    void tapBanner()
    {
        NotificationBanner *banner = NotificationBanner::current();
        ASSERT_NE(banner, nullptr);
        QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(100, 40));
    }
};

struct PushRouteCase
{
    const char *name;
    QVariantMap payload;
    const char *className; // null: nothing opens
    QVariantMap properties;
};

void PrintTo(const PushRouteCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushRoutingTable : public PushRoutingEndToEndTest, public ::testing::WithParamInterface<PushRouteCase>
{
};

// A notification opened from the background pushes the screen its module names, with the record's id in
// the field that screen reads, over the tab frame; a payload that names no screen, or names a record
// without a usable id, pushes nothing (a detail screen for record 0 would only show an error).
TEST_P(PushRoutingTable, OpensTheScreenThePayloadNames)
{
    const PushRouteCase &c = GetParam();
    launchParentInBackground();
    const int before = stackSize();
    arrive(c.payload);
    support::pumpEvents();
    if (!c.className) {
        EXPECT_EQ(stackSize(), before) << "opened " << topClass().toStdString();
        return;
    }
    ASSERT_EQ(stackSize(), before + 1);
    EXPECT_EQ(topClass(), QLatin1String(c.className));
    for (auto it = c.properties.begin(); it != c.properties.end(); ++it)
        EXPECT_EQ(top()->property(it.key().toUtf8().constData()), it.value()) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, PushRoutingTable,
    ::testing::Values(PushRouteCase{"Notice",
                                    pushPayload("notice", 6101),
                                    "QVSchoolNoticeDetailViewController",
                                    {{"dataId", qint64(6101)}}},
                      PushRouteCase{"NoticeIdAsText",
                                    pushPayload("notice", "6102"),
                                    "QVSchoolNoticeDetailViewController",
                                    {{"dataId", qint64(6102)}}},
                      PushRouteCase{"BureauNotice", pushPayload("notice_education", 6101), nullptr, {}},
                      PushRouteCase{"Weibo",
                                    pushPayload("weibo", 6001),
                                    "QVWeiboDetailViewController",
                                    {{"weiboId", "6001"}, {"isFromFavorite", false}}},
                      PushRouteCase{"Broadcast",
                                    pushPayload("broadcast", 7101),
                                    "QVClassBroadcastDetailView",
                                    {{"broadcastId", "7101"}}},
                      PushRouteCase{"Homework", pushPayload("homework"), "QVHomeworkViewController", {}},
                      PushRouteCase{
                          "JoinRequests", pushPayload("student_parents"), "QVStudentCheckViewController", {}},
                      PushRouteCase{"Question",
                                    pushPayload("question", 9001),
                                    "QVEdcConsultDetailView",
                                    {{"questionId", qint64(9001)}}},
                      PushRouteCase{"SchoolNews",
                                    pushPayload("news", 5001),
                                    "QVNewsDetailViewController",
                                    {{"dataId", qint64(5001)}, {"newsType", 1}, {"canShowStore", false}}},
                      PushRouteCase{"BureauNews",
                                    pushPayload("news_education", 7001),
                                    "QVNewsDetailViewController",
                                    {{"dataId", qint64(7001)}, {"newsType", 0}, {"canShowStore", true}}},
                      PushRouteCase{"ChatWithoutModule", pushPayload({}), "QVMessageMainViewController", {}},
                      PushRouteCase{"NoPayload", {}, nullptr, {}},
                      PushRouteCase{"UnknownModule", pushPayload("exam", 5), nullptr, {}},
                      PushRouteCase{"NoticeWithoutId", pushPayload("notice"), nullptr, {}},
                      PushRouteCase{"NoticeIdNotANumber", pushPayload("notice", "61x"), nullptr, {}},
                      PushRouteCase{"WeiboIdNotANumber", pushPayload("weibo", "abc"), nullptr, {}},
                      PushRouteCase{"QuestionIdZero", pushPayload("question", 0), nullptr, {}},
                      PushRouteCase{"NewsIdFraction", pushPayload("news", 5001.5), nullptr, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// While the app is in use a notification shows the 3.0 s banner "温馨提示:" with its alert text and
// opens nothing by itself; a tap on a second one opens its screen. The push client's own delivery takes
// the same road as the delegate's handler.
TEST_F(PushRoutingEndToEndTest, BannerWhileActiveOpensOnATap)
{
    launchParentInBackground();
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    const int before = stackSize();

    arrive(pushPayload("notice", 6101, "新通知：周五家长会"));
    QPointer<NotificationBanner> banner = NotificationBanner::current();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->title(), QStringLiteral("温馨提示:"));
    EXPECT_EQ(banner->detail(), QStringLiteral("新通知：周五家长会"));
    EXPECT_DOUBLE_EQ(banner->durationSeconds(), 3.0);
    EXPECT_FALSE(banner->image().isNull());
    advance(2999);
    EXPECT_EQ(NotificationBanner::current(), banner.data());
    advance(1);
    EXPECT_EQ(NotificationBanner::current(), nullptr);
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before);

    m_push->handleRemoteNotification(pushPayload("homework", {}, "新作业"));
    ASSERT_NE(NotificationBanner::current(), nullptr);
    EXPECT_EQ(NotificationBanner::current()->detail(), QStringLiteral("新作业"));
    EXPECT_EQ(stackSize(), before);
    tapBanner();
    support::pumpEvents();
    ASSERT_EQ(stackSize(), before + 1);
    EXPECT_EQ(topClass(), "QVHomeworkViewController");
}

struct PushSignInAgeCase
{
    const char *name;
    std::optional<qint64> signedInSecondsAgo; // none: no date stored
    bool signsInAgain;
};

void PrintTo(const PushSignInAgeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushRoutingSignInAge : public PushRoutingEndToEndTest,
                             public ::testing::WithParamInterface<PushSignInAgeCase>
{
};

// From the background, a sign-in older than five days (432,000 s) is renewed before the screen opens:
// the server sees both sign-in steps while the indicator shows, and the screen comes only after them.
// Exactly five days, or no stored date, opens at once without a request.
TEST_P(PushRoutingSignInAge, SignsInAgainAfterFiveDays)
{
    const PushSignInAgeCase &c = GetParam();
    launchParentInBackground();
    if (c.signedInSecondsAgo)
        signedInSecondsAgo(*c.signedInSecondsAgo);
    else
        defaults().removeObjectForKey(QVDefaultsKeys::kLastLoginDateKey);
    const int stepOnes = requestCount("GET", "brell_spring/rest/auth");
    const int stepTwos = requestCount("POST", "brell_spring/rest/auth/parents");
    const int before = stackSize();

    arrive(pushPayload("notice", 6101));
    if (c.signsInAgain) {
        QINDRA_PUMP_UNTIL(!platform::ui::ProgressHUD::hudsOn(m_delegate->window()).isEmpty());
        EXPECT_EQ(stackSize(), before) << "opened before the new sign-in";
        QINDRA_PUMP_UNTIL(stackSize() == before + 1);
        EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), stepOnes + 1);
        EXPECT_EQ(requestCount("POST", "brell_spring/rest/auth/parents"), stepTwos + 1);
        EXPECT_LT(defaults()
                      .objectForKey(QVDefaultsKeys::kLastLoginDateKey)
                      .toDateTime()
                      .secsTo(platform::Clock::now()),
                  1);
    } else {
        EXPECT_EQ(stackSize(), before + 1);
        support::pumpEvents();
        EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), stepOnes);
        EXPECT_EQ(requestCount("POST", "brell_spring/rest/auth/parents"), stepTwos);
    }
    EXPECT_EQ(topClass(), "QVSchoolNoticeDetailViewController");
    EXPECT_EQ(shownSignInScreen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ages, PushRoutingSignInAge,
                         ::testing::Values(PushSignInAgeCase{"FiveDaysAndASecond", 432001, true},
                                           PushSignInAgeCase{"FiveDays", 432000, false},
                                           PushSignInAgeCase{"NoDate", std::nullopt, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A renewal the server refuses (the password was changed elsewhere) presents the sign-in screen and
// opens nothing behind it.
TEST_F(PushRoutingEndToEndTest, FailedSignInPresentsTheSignInScreen)
{
    launchParentInBackground();
    bool saved = false;
    QVUserTool::saveDefaultLogin(kPushParentPhone, "654321", [&](bool) { saved = true; });
    QINDRA_PUMP_UNTIL(saved);
    signedInSecondsAgo(432001);
    const int before = stackSize();
    arrive(pushPayload("homework"));
    QINDRA_PUMP_UNTIL(shownSignInScreen() != nullptr);
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before);
}

// A signed-out user gets no screen: not from the background, and not from a banner that was up when the
// user signed out (the banner's tap asks the same sign-in question).
TEST_F(PushRoutingEndToEndTest, SignedOutNothingOpensNotEvenFromTheBanner)
{
    launchParentInBackground();
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    arrive(pushPayload("homework"));
    ASSERT_NE(NotificationBanner::current(), nullptr);
    m_delegate->logout();
    const int before = stackSize();
    tapBanner();
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before);

    m_delegate->applicationStateChanged(Qt::ApplicationHidden);
    arrive(pushPayload("homework"));
    arrive(pushPayload({}));
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before);
    EXPECT_EQ(shownSignInScreen(), nullptr);
}

// A push leaves the console quiet: the router wrote every payload whole (the bureau's message to this
// user among it) at each arrival. Asked for (qindra.app.push), one line says what the push opens, still
// without its text.
TEST_F(PushRoutingEndToEndTest, APushLeavesTheConsoleQuietUnlessAskedFor)
{
    launchParentInBackground();
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    {
        support::LogCapture console;
        arrive(pushPayload("notice", 6101, "新通知：周五家长会"));
        EXPECT_FALSE(console.text().contains(QStringLiteral("新通知"))) << console.text().toStdString();
        EXPECT_FALSE(console.text().contains(QStringLiteral("push arrived")));
    }
    support::LogCapture asked({"qindra.app.push"});
    arrive(pushPayload("homework", 77, "新作业：背诵课文"));
    EXPECT_TRUE(asked.text().contains(QStringLiteral("push arrived: module homework id 77")))
        << asked.text().toStdString();
    EXPECT_FALSE(asked.text().contains(QStringLiteral("新作业")));
}

// A push that came in the background where the desktop shows no notification (no session bus, as on a
// bare Xvfb) is not lost: when the app becomes active it shows the banner of a push that arrives in use,
// and opens nothing by itself (the app must know it is active before the push reaches it, or the push
// would open its screen as one clicked from the background).
TEST_F(PushRoutingEndToEndTest, PushTheDesktopCouldNotShowBecomesABannerOnReturn)
{
    auto owned = std::make_unique<platform::XmppPushService>([](const QSet<QString> &) {});
    platform::XmppPushService &push = *owned;
    platform::PushService::setInstance(std::move(owned));
    m_push = nullptr;
    m_services->localNotifications().setNotShown(QStringLiteral("no session bus"));
    launchParentInBackground();
    const int before = stackSize();

    push.handleRemoteNotification(pushPayload("notice", 6101, "新通知：周五家长会"));
    support::pumpEvents();
    EXPECT_EQ(NotificationBanner::current(), nullptr);
    EXPECT_EQ(stackSize(), before);

    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    support::pumpEvents();
    NotificationBanner *banner = NotificationBanner::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->detail(), QStringLiteral("新通知：周五家长会"));
    EXPECT_EQ(stackSize(), before);
    tapBanner();
    support::pumpEvents();
    ASSERT_EQ(stackSize(), before + 1);
    EXPECT_EQ(topClass(), "QVSchoolNoticeDetailViewController");
}

// A clicked chat notice (a local notification) opens the message centre, but a second click while the
// message centre is on top opens no second one.
TEST_F(PushRoutingEndToEndTest, ClickedChatNoticeOpensOneMessageCentre)
{
    launchParentInBackground();
    platform::RecordingLocalNotificationService &notices = m_services->localNotifications();
    platform::LocalNotification notice{"张老师: 明天带画笔", "打开", {}, kPushChatNotice, {}};
    notices.presentLocalNotificationNow(notice);
    notices.presentLocalNotificationNow(notice);
    const int before = stackSize();

    ASSERT_TRUE(notices.click(0));
    support::pumpEvents();
    ASSERT_EQ(stackSize(), before + 1);
    EXPECT_EQ(topClass(), "QVMessageMainViewController");
    ASSERT_TRUE(notices.click(1));
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before + 1);
    EXPECT_EQ(screensOfClass("QVMessageMainViewController"), 1);
}

// Going to the background withdraws the notices raised before: one clicked afterwards opens nothing,
// while one raised in the background opens the message centre.
TEST_F(PushRoutingEndToEndTest, BackgroundWithdrawsEarlierNotices)
{
    launchParentInBackground();
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    platform::RecordingLocalNotificationService &notices = m_services->localNotifications();
    platform::LocalNotification notice{"张老师: 明天带画笔", "打开", {}, kPushChatNotice, {}};
    notices.presentLocalNotificationNow(notice);
    m_delegate->applicationStateChanged(Qt::ApplicationHidden);
    notices.presentLocalNotificationNow(notice);
    const int before = stackSize();

    EXPECT_FALSE(notices.click(0));
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before);
    ASSERT_TRUE(notices.click(1));
    support::pumpEvents();
    EXPECT_EQ(stackSize(), before + 1);
    EXPECT_EQ(topClass(), "QVMessageMainViewController");
}

// The notification that launched the app opens its screen once (the start skipped its silent sign-in for
// it, so no sign-in request goes out for a fresh session).
TEST_F(PushRoutingEndToEndTest, LaunchingNotificationIsRoutedOnce)
{
    storeParentSession();
    launch({{platform::PushService::kLaunchRemoteNotificationKey, pushPayload("homework")}});
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 1);
    support::pumpEvents();
    EXPECT_EQ(screensOfClass("QVHomeworkViewController"), 1);
    EXPECT_EQ(topClass(), "QVHomeworkViewController");
    EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), 0);
}

} // namespace
