// The whole app from start to sign-out in a window, against the simulated bureau server: first run
// with the welcome pages, sign-in through the sign-in screen, the identity choice, a restart that
// signs in silently, and the sign-out.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/ChooseLoginUserView.h"
#include "account/QVLoginViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWelcomeViewController.h"
#include "app/QVAppDelegate.h"
#include "app/QVAppWiring.h"
#include "core/HSHttpClientLog.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVPushRouteGuard.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AacCodecLoader.h"
#include "platform/media/MediaDevicesLoader.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/MemoryPasswordStore.h"
#include "platform/services/StropheLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebEngineLoader.h"
#include "platform/ui/Window.h"
#include "school/QVMySchoolViewController.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;
using platform::ui::NavigationController;
using platform::ui::ViewController;

const QString kPassword = QStringLiteral("123456");

using support::defaults;

class AppStartupTest : public test::AppDelegateFixture
{
protected:
    // A process start: a fresh IM client (its automatic sign-in remembered in the app home) and a
    // new delegate over the same app home.
    void restart()
    {
        m_delegate.reset();
        support::pumpEvents();
        m_im = &m_services->restartIm();
        launch();
    }

    ZRTabViewController *tabs() const { return m_delegate->tabViewController(); }
    // Types the credentials and taps the sign-in button; waits until the attempt has answered.
    void signInOnScreen(const QString &phone, const QString &password)
    {
        QVLoginViewController *login = shownSignInScreen();
        ASSERT_NE(login, nullptr) << "no sign-in screen";
        login->userNameField()->setText(phone);
        login->passwordField()->setText(password);
        login->loginButton()->sendActions(Control::TouchUpInside);
        // The screen goes away once the sign-in succeeds, so the wait must not reach into a freed one.
        const QPointer<QVLoginViewController> screen(login);
        ASSERT_TRUE(support::pumpUntil([&] { return !screen || screen->loginTool() == nullptr; }));
    }
    // Files of the app home that hold the text.
    QStringList filesHolding(const QByteArray &text) const
    {
        QStringList found;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
        return found;
    }
};

struct AccountCase
{
    const char *scenario;
    QString phone;
    int userType;
    qint64 userId;
    qint64 schoolId;
    qint64 tabAfterSignIn;
    QStringList tags;
    // The identity chosen on the school tab (row), with what it leads to.
    std::optional<int> chosenRow;
    qint64 chosenUserId = 0;
    qint64 chosenSchoolId = 0;
    QStringList chosenTags;
};

void PrintTo(const AccountCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class AppStartupAccounts : public AppStartupTest, public ::testing::WithParamInterface<AccountCase>
{
};

// The newcomer's road for each kind of account. Faults it catches: a first start that signs in or
// hides the welcome pages; a sign-in that stores the wrong identity or leaves the push tags of
// another; an identity choice that is not what the next start signs in with; a restart that does
// not sign in by itself; a sign-out that leaves the server session, a key or a tag behind.
TEST_P(AppStartupAccounts, FirstRunSignInChoiceRestartAndSignOut)
{
    const AccountCase &c = GetParam();
    support::LogCapture console({HSHttpClientLog::kCategory});

    // First run: welcome pages, signed out, no sign-in request, the region tab.
    launch();
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kAppIsNotFirstUsedKey), 1);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    ASSERT_NE(m_delegate->guidenIterface(), nullptr);
    EXPECT_TRUE(m_delegate->guidenIterface()->isShowing());
    EXPECT_FALSE(m_delegate->guidenIterface()->funcView()->isHidden());
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 1);
    EXPECT_EQ(requestCount("", "brell_spring/rest/auth"), 0);

    // The welcome pages' sign-in button brings the sign-in screen and takes the pages away.
    m_delegate->guidenIterface()->loginButton()->sendActions(Control::TouchUpInside);
    EXPECT_FALSE(m_delegate->guidenIterface()->isShowing());
    ASSERT_NE(shownSignInScreen(), nullptr);

    signInOnScreen(c.phone, kPassword);
    EXPECT_EQ(presented(), nullptr) << "the sign-in screen stays after a successful sign-in";
    EXPECT_EQ(tabs()->selectedIndex(), c.tabAfterSignIn);
    EXPECT_EQ(QVUserTool::currentUserType(), c.userType);
    EXPECT_EQ(QVUserTool::currentUserId(), c.userId);
    EXPECT_EQ(QVUserTool::currentSchoolId(), c.schoolId);
    EXPECT_FALSE(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey).isEmpty());
    // The session id is stored once, under its own key; the stored answer holds the rest.
    EXPECT_FALSE(defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey).contains("rsessionid"));
    EXPECT_FALSE(defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey).isEmpty());
    EXPECT_EQ(QVUserTool::defaultLoginName(), c.phone);
    QINDRA_PUMP_UNTIL(m_passwords->passwords().value(c.phone) == kPassword);
    for (const QString &tag : c.tags)
        EXPECT_TRUE(m_push->tags().contains(tag)) << tag.toStdString();
    QINDRA_PUMP_UNTIL(m_im->isLoggedIn());
    EXPECT_EQ(m_im->loginInfo().value("username").toString(), QString::number(c.userId));
    EXPECT_TRUE(QVPushRouteGuard::mayOpenScreenForNotification());

    if (c.chosenRow) {
        // The school tab's title opens the identity chooser; the choice is signed in at once.
        m_delegate->setTabSelectAtIndex(1);
        ASSERT_EQ(tabs()->selectedIndex(), 1);
        auto *school = qobject_cast<QVMySchoolViewController *>(tabs()->currentViewController());
        ASSERT_NE(school, nullptr);
        school->schoolNameButton()->sendActions(Control::TouchUpInside);
        ChooseLoginUserView *card = school->chooseLoginUserView();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->contentTableView()->numberOfRowsInSection(0), 2);
        platform::ui::TableViewCell *row =
            card->contentTableView()->cellForRowAtIndexPath(platform::ui::IndexPath(0, *c.chosenRow));
        ASSERT_NE(row, nullptr);
        testing_ui::Finger(m_delegate->window()).tap(row->mapTo(m_delegate->window(), row->rect().center()));
        QINDRA_PUMP_UNTIL(QVUserTool::currentUserId() == c.chosenUserId && m_im->isLoggedIn());
        EXPECT_EQ(QVUserTool::currentSchoolId(), c.chosenSchoolId);
        for (const QString &tag : c.chosenTags)
            EXPECT_TRUE(m_push->tags().contains(tag)) << tag.toStdString();
        EXPECT_FALSE(m_push->tags().contains(QStringLiteral("brell_school_%1").arg(c.schoolId)));
        EXPECT_EQ(m_im->loginInfo().value("username").toString(), QString::number(c.chosenUserId));
        EXPECT_EQ(m_delegate->refreshItemIndexs(), (QList<int>{2, 3}));
    }
    const qint64 signedInUser = c.chosenRow ? c.chosenUserId : c.userId;
    const qint64 signedInSchool = c.chosenRow ? c.chosenSchoolId : c.schoolId;

    // A restart over the same home signs in silently, as the identity chosen last, with no screen.
    const int stepOnes = requestCount("GET", "brell_spring/rest/auth");
    const QString sessionBeforeRestart = defaults().stringForKey(QVDefaultsKeys::kRsessionidKey);
    restart();
    EXPECT_EQ(m_delegate->guidenIterface(), nullptr) << "the welcome pages came back for a seen version";
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/auth") == stepOnes + 1);
    // The stored identity already names the user, so only a new session shows that step two answered.
    QINDRA_PUMP_UNTIL(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey) != sessionBeforeRestart);
    QINDRA_PUMP_UNTIL(tabs()->selectedIndex() == c.tabAfterSignIn);
    QINDRA_PUMP_UNTIL(QVUserTool::currentUserId() == signedInUser && !m_push->tags().isEmpty());
    EXPECT_EQ(QVUserTool::currentSchoolId(), signedInSchool);
    EXPECT_EQ(presented(), nullptr);

    // Sign-out from the "me" tab: the server session ends, the device forgets the session and the
    // tags, and a fresh signed-out frame shows the sign-in screen with the phone number only.
    const QString session = defaults().stringForKey(QVDefaultsKeys::kRsessionidKey);
    m_delegate->setTabSelectAtIndex(3);
    auto *me = qobject_cast<QVUserCenterViewController *>(tabs()->currentViewController());
    ASSERT_NE(me, nullptr);
    // The personal information (opened from the header) carries the sign-out.
    me->headButtonClick();
    auto *info =
        qobject_cast<QVPersonalInfoViewController *>(tabs()->navigationController()->topViewController());
    ASSERT_NE(info, nullptr);
    info->loadViewIfNeeded();
    ASSERT_EQ(info->exitButton()->currentTitle(), "退出登录");
    const QPointer<ZRTabViewController> signedInFrame = tabs();
    info->exitButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!platform::ui::AlertView::visibleAlerts().isEmpty());
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().first()->message(), "确定退出吗？");
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(0);

    QINDRA_PUMP_UNTIL(requestCount("DELETE", "brell_spring/rest/auth") == 1);
    const sim::SimLogEntry signOut = sim().requests("DELETE", "brell_spring/rest/auth").first();
    EXPECT_EQ(signOut.cookie("rsessionid"), session);
    EXPECT_EQ(signOut.status, 200);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    for (const char *key : {QVDefaultsKeys::kRsessionidKey, QVDefaultsKeys::kUserAllDataKey,
                            QVDefaultsKeys::kCurrentSchoolInfoKey, QVDefaultsKeys::kCurrentTeacherInfoKey,
                            QVDefaultsKeys::kCurrentParentsInfoKey, QVDefaultsKeys::kCurrentUserPreInfoKey,
                            QVDefaultsKeys::kLastLoginDateKey})
        EXPECT_FALSE(defaults().hasKey(key)) << key;
    QINDRA_PUMP_UNTIL(m_push->tags().isEmpty() && !m_im->isLoggedIn() && m_passwords->passwords().isEmpty());
    EXPECT_NE(tabs(), signedInFrame.data());
    EXPECT_EQ(tabs()->selectedIndex(), 0);
    ASSERT_NE(shownSignInScreen(), nullptr);
    EXPECT_EQ(shownSignInScreen()->userNameField()->text(), c.phone);
    support::pumpEvents();
    EXPECT_TRUE(shownSignInScreen()->passwordField()->text().isEmpty());
    EXPECT_FALSE(QVPushRouteGuard::mayOpenScreenForNotification());

    // The password never reached the settings, a file of the app home or the console.
    EXPECT_EQ(filesHolding(kPassword.toUtf8()), QStringList());
    EXPECT_FALSE(console.text().contains(kPassword));
}

INSTANTIATE_TEST_SUITE_P(Accounts, AppStartupAccounts,
                         ::testing::Values(AccountCase{"teacher with two identities",
                                                       "13800000001",
                                                       QVUserTool::kUserTypeTeacher,
                                                       2001,
                                                       101,
                                                       2,
                                                       {"brell", "brell_2001", "brell_school_101",
                                                        "brell_school_101_teacher", "brell_education_330100"},
                                                       1,
                                                       2101,
                                                       102,
                                                       {"brell_2101", "brell_school_102_teacher",
                                                        "brell_classes_1021"}},
                                           AccountCase{"parent",
                                                       "13800000002",
                                                       QVUserTool::kUserTypeParent,
                                                       3001,
                                                       101,
                                                       2,
                                                       {"brell", "brell_3001", "brell_school_101_parents",
                                                        "brell_classes_1011_parents"},
                                                       std::nullopt,
                                                       0,
                                                       0,
                                                       {}},
                                           AccountCase{"account without a school role",
                                                       "13800000003",
                                                       QVUserTool::kUserTypeNoSchoolRole,
                                                       3003,
                                                       0,
                                                       0,
                                                       {"brell"},
                                                       std::nullopt,
                                                       0,
                                                       0,
                                                       {}}));

// The names of the shared libraries the process has mapped, one a line.
QByteArrayList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QByteArrayList names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so") && !names.contains(line.mid(slash + 1)))
            names << line.mid(slash + 1);
    }
    return names;
}

// A start that shows no web page, plays or records nothing and signs in to no chat server leaves the
// libraries loaded on demand alone: neither the web engine plugin and Qt WebEngine's libraries, the
// multimedia plugin and Qt Multimedia, the AAC codec plugin and libavcodec, nor libstrophe are mapped by
// the time the first screen is up; the first web view, recording, playback, device question, AAC clip
// or XMPP sign-in pays for them. It runs in a process of its own (a death test that ends cleanly), as an
// earlier test of this program may have loaded them. A program linked against any of them again, or a
// first screen that makes a web view or asks for the devices, fails here with the libraries it found.
TEST_F(AppStartupTest, FirstScreenLeavesThePluginsUnloaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            launch();
            support::pumpUntil([&] { return m_delegate->window()->isVisible(); });
            support::pumpEvents();
            int found = 0;
            for (const QByteArray &name : mappedLibraries()) {
                if (name.contains("WebEngine") || name.contains("qindra_webengine") ||
                    name.contains("Multimedia") || name.contains("qindra_multimedia") ||
                    name.contains("libavcodec") || name.contains("qindra_aac") ||
                    name.contains("libstrophe")) {
                    fprintf(stderr, "mapped at start: %s\n", name.constData());
                    ++found;
                }
            }
            if (platform::ui::WebEngineLoader::shared().isLoaded()) {
                fprintf(stderr, "the web engine loader has loaded the plugin\n");
                ++found;
            }
            if (platform::media::AacCodecLoader::shared().isLoaded()) {
                fprintf(stderr, "the AAC codec loader has loaded the plugin\n");
                ++found;
            }
            if (platform::strophe::isLoaded()) {
                fprintf(stderr, "libstrophe has been loaded\n");
                ++found;
            }
            if (platform::media::MediaDevicesLoader::shared().isLoaded()) {
                fprintf(stderr, "the media devices loader has loaded the plugin\n");
                ++found;
            }
            std::fflush(stderr);
            std::_Exit(found == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
