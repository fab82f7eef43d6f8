#include <QImage>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "region/QVHomeEduMenuView.h"
#include "region/QVHomeMenuView.h"
#include "region/QVRegionEducationViewController.h"
#include "support/Pump.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;
using support::defaults;

const QString kRegionE2eIndex = QStringLiteral("brell_spring_education/rest/index");
const QString kRegionE2eFocus = QStringLiteral("brell_spring_education/rest/activity/select");
const QString kRegionE2eMenu = QStringLiteral("brell_spring_education/rest/menu/data");

// The whole app in a window against the simulated server, signed out on a home that has seen the
// welcome pages: the region tab is the first thing shown.
class RegionTabEndToEndTest : public test::AppDelegateFixture
{
protected:
    QVRegionEducationViewController *launchSignedOut()
    {
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        launch();
        auto *tab = qobject_cast<QVRegionEducationViewController *>(tabs()->currentViewController());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    ZRTabViewController *tabs() const { return m_delegate->tabViewController(); }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    void popPushed()
    {
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    static QVHomeMenuView *strip(QVRegionEducationViewController *tab)
    {
        return qobject_cast<QVHomeMenuView *>(tab->tableHeadView()->viewWithTag(-2000));
    }
    static QVFocusImageFrame *carousel(QVRegionEducationViewController *tab)
    {
        return qobject_cast<QVFocusImageFrame *>(tab->tableHeadView()->viewWithTag(-1000));
    }
    static platform::ui::ImageView *logo(QVRegionEducationViewController *tab)
    {
        return qobject_cast<platform::ui::ImageView *>(tab->titleEdcNameView()->viewWithTag(-3000));
    }
    static QString titleName(QVRegionEducationViewController *tab)
    {
        auto *label = qobject_cast<platform::ui::Label *>(tab->titleEdcNameView()->viewWithTag(-5000));
        return label ? label->text() : QString();
    }
};

// Signed out on a fresh home: the default bureau with its logo, carousel, strip and latest list. The
// chooser lists the bureaus with the current one outlined; choosing one without a logo stores it and
// reloads everything for it, its name in the bar and none of the previous bureau's rows. Pull-ups ask
// 20 then 40 rows, then the loader stays off; a row and a carousel picture open their pages; the
// identity-switch notification reloads the tab.
TEST_F(RegionTabEndToEndTest, SignedOutBrowsesAndChangesBureau)
{
    QVRegionEducationViewController *tab = launchSignedOut();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    QINDRA_PUMP_UNTIL(tab->newsDataInfo().size() == 20 && carousel(tab) && strip(tab) &&
                      strip(tab)->menuButtons().size() == 8);
    QINDRA_PUMP_UNTIL(!logo(tab)->image().isNull());
    EXPECT_TRUE(titleName(tab).isEmpty());

    tab->naviBarTitleButtonPressed();
    QVHomeEduMenuView *chooser = tab->chooser();
    ASSERT_NE(chooser, nullptr);
    QINDRA_PUMP_UNTIL(chooser->bureauButtons().size() == 20);
    EXPECT_TRUE(chooser->bureauButtons().at(0)->isSelected());
    EXPECT_EQ(chooser->bureauButtons().at(2)->title(Control::StateNormal),
              QStringLiteral("青川市西湖区教育局"));
    // Every name of the grid is drawn in the system font at 15, the chips' size: a six-character name
    // fills its chip whole, and a longer one ends in "…" at that size, its start kept, where the bureaus'
    // names differ. Shrunk to fit, a long name stood smaller than its neighbours.
    support::pumpEvents();
    for (platform::ui::Button *button : chooser->bureauButtons()) {
        const platform::ui::Label *title = button->titleLabel();
        EXPECT_EQ(title->displayedFont().pixelSize(), 15) << button->currentTitle().toStdString();
        const QStringList lines = title->displayedLines();
        ASSERT_EQ(lines.size(), 1);
        if (button->currentTitle().size() <= 6)
            EXPECT_EQ(lines.first(), button->currentTitle());
        else
            EXPECT_TRUE(lines.first().endsWith(QChar(0x2026)) &&
                        button->currentTitle().startsWith(lines.first().chopped(1)))
                << lines.first().toStdString();
    }
    sim().addFault([] {
        sim::SimFault hold;
        hold.method = QStringLiteral("GET");
        hold.path = QStringLiteral("brell_spring_education/rest/index");
        hold.hold = true;
        return hold;
    }());
    chooser->buttonPressed(chooser->bureauButtons().at(2));
    EXPECT_EQ(defaults().dictionaryForKey(QVDefaultsKeys::kCurrentEdcInfoKey).value("id").toInt(), 1178);
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionE2eIndex) == 2);
    EXPECT_EQ(sim().requests("GET", kRegionE2eIndex).last().value("educationId"), "1178");
    EXPECT_EQ(tab->myTableView()->numberOfRowsInSection(0), 0);
    QINDRA_PUMP_UNTIL(titleName(tab) == QStringLiteral("青川市西湖区教育局"));
    QINDRA_PUMP_UNTIL(strip(tab) && strip(tab)->menuButtons().size() == 5);
    simServer().clearFaults();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(tab->newsDataInfo().size() == 20);

    tab->requestFoodDataWhenPullUp();
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionE2eIndex) == 3 && tab->newsDataInfo().size() == 40);
    EXPECT_EQ(sim().requests("GET", kRegionE2eIndex).last().value("rows"), "40");
    EXPECT_FALSE(tab->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());

    tab->tableViewDidSelectRowAtIndexPath(tab->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_NE(pushedTop(), tabs());
    EXPECT_STREQ(pushedTop()->metaObject()->className(), "QVNociceNewsWebViewController");
    popPushed();
    QINDRA_PUMP_UNTIL(carousel(tab) && !tab->topNewsImagesInfo().isEmpty());
    tab->focusImageFrameDidSelectItem(carousel(tab), QVFocusImageItem(QString(), QString(), 0));
    support::pumpEvents();
    EXPECT_STREQ(pushedTop()->metaObject()->className(), "QVNociceNewsWebViewController");
    popPushed();

    const int focusRequests = requestCount("GET", kRegionE2eFocus);
    const int menuRequests = requestCount("GET", kRegionE2eMenu);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification));
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionE2eFocus) == focusRequests + 1 &&
                      requestCount("GET", kRegionE2eMenu) == menuRequests + 1 &&
                      requestCount("GET", kRegionE2eIndex) == 4);
}

// The tab's sign-in entry presents the sign-in screen.
TEST_F(RegionTabEndToEndTest, LoginButtonPresentsTheSignInScreen)
{
    QVRegionEducationViewController *tab = launchSignedOut();
    ASSERT_NE(tab, nullptr);
    tab->loginButtonPressed();
    support::pumpEvents();
    EXPECT_NE(shownSignInScreen(), nullptr);
}

struct RegionSignInCase
{
    const char *scenario;
    QString account;
    int userType;
    qint64 schoolId;
    bool dropClasses;
    int tab;
};

void PrintTo(const RegionSignInCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionTabSignInTest : public RegionTabEndToEndTest,
                            public ::testing::WithParamInterface<RegionSignInCase>
{
};

// After a sign-in the tab moves a teacher without classes to the school tab, a teacher with classes
// and a parent to the class tab; an account without a school role stays, and the tab reloads.
TEST_P(RegionTabSignInTest, SignInSelectsTheTab)
{
    const RegionSignInCase &c = GetParam();
    QVRegionEducationViewController *tab = launchSignedOut();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(tab->newsDataInfo().size() == 20);
    const QVariantMap answer = sim().signIn(c.account, c.userType, c.schoolId);
    ASSERT_FALSE(answer.isEmpty());
    defaults().setInteger(c.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setInteger(c.schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(answer, c.userType);
    if (c.dropClasses)
        defaults().setObject(QVariantList(), QVDefaultsKeys::kCurrentClassInfoKey);
    const int indexRequests = requestCount("GET", kRegionE2eIndex);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification));
    support::pumpEvents();
    EXPECT_EQ(tabs()->selectedIndex(), c.tab);
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionE2eIndex) == indexRequests + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, RegionTabSignInTest,
    ::testing::Values(RegionSignInCase{"teacherWithClasses", "13800000001", 0, 101, false, 2},
                      RegionSignInCase{"teacherWithoutClasses", "13800000001", 0, 101, true, 1},
                      RegionSignInCase{"parent", "13800000002", 1, 101, false, 2},
                      RegionSignInCase{"noSchoolRole", "13800000003", -100, 0, false, 0}));

} // namespace
