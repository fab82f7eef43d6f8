#include <ostream>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/services/DesktopLocalNotificationService.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"

#include "DesktopNotificationBus.h"

using platform::DesktopLocalNotificationService;
using platform::LocalNotification;
using platform::LocalNotificationListener;

namespace {

struct ClickedNotifications : LocalNotificationListener
{
    QList<LocalNotification> clicked;
    void didReceiveLocalNotification(const LocalNotification &notification) override
    {
        clicked << notification;
    }
};

LocalNotification chatNotice(const QString &body, const QString &sound = LocalNotification::kDefaultSoundName)
{
    return {body, QStringLiteral("打开"), sound, {{"MessageType", 0}, {"ConversationChatter", "t_1001"}}, {}};
}

class LocalNotificationStandInTest : public support::AppHomeFixture
{
};

// The test stand-in replaces the desktop's service for one test and goes again afterwards; its clicks
// reach the listeners except for withdrawn notifications.
TEST_F(LocalNotificationStandInTest, InstalledForOneTestAndClickable)
{
    ClickedNotifications listener;
    {
        support::ServiceDoubles doubles;
        platform::RecordingLocalNotificationService &recording = doubles.localNotifications();
        ASSERT_EQ(&platform::LocalNotificationService::instance(), &recording);
        recording.addNotificationListener(&listener);
        platform::LocalNotificationService::instance().presentLocalNotificationNow(chatNotice("one"));
        recording.cancelAllLocalNotifications();
        platform::LocalNotificationService::instance().presentLocalNotificationNow(chatNotice("two"));
        EXPECT_FALSE(recording.click(0));
        EXPECT_TRUE(recording.clickLast());
        ASSERT_EQ(listener.clicked.size(), 1);
        EXPECT_EQ(listener.clicked.constFirst().alertBody, "two");
        EXPECT_EQ(listener.clicked.constFirst().fireDate, platform::Clock::now());
        recording.removeNotificationListener(&listener);
    }
    EXPECT_NE(
        dynamic_cast<DesktopLocalNotificationService *>(&platform::LocalNotificationService::instance()),
        nullptr);
}

#ifdef QINDRA_HAVE_DBUS

class DesktopLocalNotificationServiceTest : public support::AppHomeFixture
{
protected:
    // Starts the private bus; a failure (no bus daemon on this machine among them) fails the test.
    bool startBus(bool serveNotifications)
    {
        QString problem = bus.start();
        if (problem.isEmpty() && serveNotifications)
            problem = bus.serve();
        if (problem.isEmpty())
            return true;
        ADD_FAILURE() << problem.toStdString();
        return false;
    }

    DesktopNotificationBus bus;
};

// A notification reaches the desktop with its text, its action and its sound, and a click on it hands
// the notification back, user info and fire date intact, to every listener; a click on somebody else's
// notification (every client hears every click) reaches nobody. This is the road a chat notice takes
// from the app in the background back to the message centre.
TEST_F(DesktopLocalNotificationServiceTest, ShowsOnTheDesktopAndHandsBackAClick)
{
    ASSERT_TRUE(startBus(true));
    DesktopLocalNotificationService service(bus.address());
    ClickedNotifications listener;
    service.addNotificationListener(&listener);

    const LocalNotification sent = chatNotice(QStringLiteral("张老师: 明天带画笔"));
    service.presentLocalNotificationNow(sent);
    QINDRA_PUMP_UNTIL(service.shownCount() == 1);
    ASSERT_EQ(bus.shown().size(), 1);
    const DesktopNotificationBus::Shown shown = bus.shown().constFirst();
    EXPECT_EQ(shown.body, sent.alertBody);
    EXPECT_EQ(shown.actions, (QStringList{"default", QStringLiteral("打开")}));
    EXPECT_EQ(shown.hints.value("sound-name").toString(), "message-new-instant");

    bus.click(shown.id + 100);
    bus.click(shown.id);
    QINDRA_PUMP_UNTIL(!listener.clicked.isEmpty());
    support::pumpEvents();
    ASSERT_EQ(listener.clicked.size(), 1);
    EXPECT_EQ(listener.clicked.constFirst().userInfo, sent.userInfo);
    EXPECT_EQ(listener.clicked.constFirst().fireDate, platform::Clock::now());
    EXPECT_EQ(service.presentedNotifications(), listener.clicked);
    service.removeNotificationListener(&listener);
}

// A notification is titled with the application's display name, not its program name, and carries
// its window icon, which the server reads from a file. Would catch a notification that says "qindra"
// with a blank square where the app's picture belongs.
TEST_F(DesktopLocalNotificationServiceTest, CarriesTheApplicationsNameAndIcon)
{
    ASSERT_TRUE(startBus(true));
    const QString displayName = QGuiApplication::applicationDisplayName();
    const QIcon icon = QGuiApplication::windowIcon();
    QImage drawn(32, 32, QImage::Format_ARGB32);
    drawn.fill(QColor(32, 194, 219));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("青川 Notices"));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(drawn)));
    DesktopLocalNotificationService service(bus.address());
    service.presentLocalNotificationNow(chatNotice(QStringLiteral("张老师: 明天带画笔")));
    QINDRA_PUMP_UNTIL(service.shownCount() == 1);
    QGuiApplication::setApplicationDisplayName(displayName);
    QGuiApplication::setWindowIcon(icon);

    const DesktopNotificationBus::Shown shown = bus.shown().constFirst();
    EXPECT_EQ(shown.summary, QStringLiteral("青川 Notices"));
    EXPECT_EQ(shown.appName, QStringLiteral("青川 Notices"));
    const QUrl iconAddress(shown.appIcon);
    ASSERT_TRUE(iconAddress.isLocalFile()) << shown.appIcon.toStdString();
    const QImage read(iconAddress.toLocalFile());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixelColor(read.width() / 2, read.height() / 2), QColor(32, 194, 219));
}

// The three kinds of sound map to the desktop's hints: the default one to the desktop's message sound,
// none to silence (a user who turned the sound off must not hear the notification), any other by name.
TEST_F(DesktopLocalNotificationServiceTest, SoundBecomesTheDesktopsHint)
{
    ASSERT_TRUE(startBus(true));
    DesktopLocalNotificationService service(bus.address());
    service.presentLocalNotificationNow(chatNotice("a", LocalNotification::kDefaultSoundName));
    service.presentLocalNotificationNow(chatNotice("b", QString()));
    service.presentLocalNotificationNow(chatNotice("c", "bell"));
    QINDRA_PUMP_UNTIL(bus.shown().size() == 3);
    const QList<DesktopNotificationBus::Shown> shown = bus.shown();
    EXPECT_EQ(shown[0].hints, (QVariantMap{{"sound-name", "message-new-instant"}}));
    EXPECT_EQ(shown[1].hints, (QVariantMap{{"suppress-sound", true}}));
    EXPECT_EQ(shown[2].hints, (QVariantMap{{"sound-name", "bell"}}));
}

// Withdrawing closes every notification the desktop still shows, and a click that comes late, or one
// on a notification the user closed, reaches nobody: a chat notice clicked after the app withdrew its
// notices must not open a screen.
TEST_F(DesktopLocalNotificationServiceTest, WithdrawnOrClosedNotificationsAreNotClickable)
{
    ASSERT_TRUE(startBus(true));
    DesktopLocalNotificationService service(bus.address());
    ClickedNotifications listener;
    service.addNotificationListener(&listener);
    service.presentLocalNotificationNow(chatNotice("first"));
    service.presentLocalNotificationNow(chatNotice("second"));
    service.presentLocalNotificationNow(chatNotice("third"));
    QINDRA_PUMP_UNTIL(service.shownCount() == 3);
    const QList<DesktopNotificationBus::Shown> shown = bus.shown();

    bus.dismiss(shown[2].id);
    QINDRA_PUMP_UNTIL(service.shownCount() == 2);
    service.cancelAllLocalNotifications();
    EXPECT_EQ(service.shownCount(), 0);
    QINDRA_PUMP_UNTIL(bus.closed().size() == 2);
    QList<uint> closed = bus.closed();
    std::sort(closed.begin(), closed.end());
    EXPECT_EQ(closed, (QList<uint>{shown[0].id, shown[1].id}));

    for (const DesktopNotificationBus::Shown &s : shown)
        bus.click(s.id);
    // A notification raised after the withdrawal is clickable again; its click comes after the others.
    service.presentLocalNotificationNow(chatNotice("fourth"));
    QINDRA_PUMP_UNTIL(bus.shown().size() == 4 && service.shownCount() == 1);
    bus.click(bus.shown().constLast().id);
    QINDRA_PUMP_UNTIL(!listener.clicked.isEmpty());
    support::pumpEvents();
    ASSERT_EQ(listener.clicked.size(), 1);
    EXPECT_EQ(listener.clicked.constFirst().alertBody, "fourth");
    EXPECT_EQ(service.presentedNotifications().size(), 4);
    service.removeNotificationListener(&listener);
}

// Where no notification server answers, the notification is still kept and nothing fails; the log says
// why in one line; a server that starts later shows the next one, which its caller hears nothing about.
TEST_F(DesktopLocalNotificationServiceTest, WithoutANotificationServerNotificationsAreKept)
{
    ASSERT_TRUE(startBus(false));
    DesktopLocalNotificationService service(bus.address());
    {
        support::ExpectWarning logged(QStringLiteral("desktop notification not shown"));
        service.presentLocalNotificationNow(chatNotice("kept"));
        QINDRA_PUMP_UNTIL(service.pendingCount() == 0);
        EXPECT_EQ(logged.count(), 1);
    }
    EXPECT_EQ(service.shownCount(), 0);
    ASSERT_TRUE(bus.serve().isEmpty());
    QStringList notShown;
    service.presentLocalNotificationNow(chatNotice("shown"),
                                        [&](const QString &reason) { notShown << reason; });
    QINDRA_PUMP_UNTIL(service.shownCount() == 1);
    ASSERT_EQ(bus.shown().size(), 1);
    EXPECT_EQ(bus.shown().constFirst().body, "shown");
    ASSERT_EQ(service.presentedNotifications().size(), 2);
    EXPECT_EQ(service.presentedNotifications().constFirst().alertBody, "kept");
    EXPECT_TRUE(notShown.isEmpty());
}

// How the desktop can fail to show a notification: no bus to reach, or a bus without a notification
// server (a bare Xvfb, a container).
struct NotShownCase
{
    const char *name;
    bool bus;                // a bus runs, without a notification server
    const char *reasonHolds; // what the reason (and the log line) names
};

void PrintTo(const NotShownCase &c, std::ostream *os)
{
    *os << c.name;
}

class DesktopNotificationsNotShown : public DesktopLocalNotificationServiceTest,
                                     public ::testing::WithParamInterface<NotShownCase>
{
};

// Each caller hears that its notification was not shown, with the reason, so that the app can show it
// another way; the log says why once, not at every notification (a desktop without a server would fill
// the console with the same line at each message), and every notification is still kept.
TEST_P(DesktopNotificationsNotShown, EachCallerHearsWhyTheLogSaysItOnce)
{
    const NotShownCase &c = GetParam();
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    if (c.bus) {
        ASSERT_TRUE(startBus(false));
    }
    const QString address =
        c.bus ? bus.address() : QStringLiteral("unix:path=%1").arg(nowhere.filePath("no-bus"));
    DesktopLocalNotificationService service(address);
    QStringList reasons;
    support::ExpectWarning logged(QStringLiteral("desktop notification not shown"));
    service.presentLocalNotificationNow(chatNotice("first"), [&](const QString &why) { reasons << why; });
    service.presentLocalNotificationNow(chatNotice("second"), [&](const QString &why) { reasons << why; });
    service.presentLocalNotificationNow(chatNotice("unheard"));
    QINDRA_PUMP_UNTIL(reasons.size() == 2 && service.pendingCount() == 0);
    support::pumpEvents();
    EXPECT_EQ(reasons.size(), 2);
    for (const QString &reason : reasons)
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reasonHolds))) << reason.toStdString();
    EXPECT_EQ(logged.count(), 1);
    EXPECT_EQ(service.shownCount(), 0);
    EXPECT_EQ(service.presentedNotifications().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopNotificationsNotShown,
                         ::testing::Values(NotShownCase{"no_bus", false, "no session bus"},
                                           NotShownCase{"bus_without_server", true,
                                                        "org.freedesktop.Notifications"}),
                         [](const auto &info) { return std::string(info.param.name); });

#endif // QINDRA_HAVE_DBUS

} // namespace
