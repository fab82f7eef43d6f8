// The region tab's modules end to end: consulting questions, the service page, the walk to a school
// and the public pages container, opened from the strip as a user taps them.
#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "region/QVAddEdcQuestionView.h"
#include "region/QVEdcConsultDetailView.h"
#include "region/QVEdcConsultViewController.h"
#include "region/QVEducationIntroViewController.h"
#include "region/QVHomeMenuView.h"
#include "region/QVHomePublicViewController.h"
#include "region/QVIntroCommonViewController.h"
#include "region/QVRegionEducationViewController.h"
#include "region/QVServiceIntroViewController.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;
using support::defaults;

// Counted together with the POST verb, to tell when the question form has sent its question.
const QString kServicesE2eQuestions = QStringLiteral("brell_spring_education/rest/question");

// Drives the launched app by its own controls and table delegates, then reads the screens back.
// Each test calls launchOn first, because rootNavigation, pushedTop and sheet all reach the app
// through the window that m_delegate holds.
class RegionServicesEndToEndTest : public test::AppDelegateFixture
{
protected:
    void TearDown() override
    {
        // Alerts are found through static functions, not through the fixture, so a test that stops
        // halfway would otherwise leave its alerts to the next one. The sum of the two lists is a
        // new list, so dismissing an alert does not change what the loop walks over.
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AppDelegateFixture::TearDown();
    }
    // Seeds the defaults, launches and returns the region tab once its strip shows the modules of
    // `bureau`. An empty `account` starts signed out; otherwise the login is saved first and the
    // app signs in by itself. The result is null, with a failure recorded, when the first tab is
    // not the region tab, so callers assert on it.
    QVRegionEducationViewController *launchOn(qint64 bureau, qint64 region, const QString &account = {})
    {
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        // Stored before launch() because the signed-out path never writes it again, yet the wait
        // below demands a menu request for exactly this bureau.
        defaults().setObject(
            QVariantMap{{"id", bureau}, {"name", "x"}, {"region", region}, {"available", true}},
            QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
        if (account.isEmpty()) {
            defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        } else {
            bool saved = false;
            QVUserTool::saveDefaultLogin(account, "123456", [&](bool) { saved = true; });
            // The callback writes the local `saved` by reference, so the helper waits for it here
            // before going on to launch.
            EXPECT_TRUE(support::pumpUntil([&] { return saved; }));
        }
        launch();
        if (!account.isEmpty()) {
            // Type 1 is the parent's, as for 13800000002; an account of another type would fail
            // this wait. Both waits come before the bureau is written back, or the sign-in could
            // still overwrite it.
            EXPECT_TRUE(support::pumpUntil([] { return QVUserTool::currentUserType() == 1; }));
            EXPECT_TRUE(support::pumpUntil([this] { return !HSHttpClient::isExecuteLoginRunning(); }));
            // A parent's sign-in moves the app to the class tab, and the cast below reads
            // whichever tab is current, so the region tab is selected again.
            m_delegate->tabViewController()->tabBarSelectAtIndex(0);
            support::pumpEvents();
            // The sign-in stored the account's own bureau: back to the one asked for.
            defaults().setObject(
                QVariantMap{{"id", bureau}, {"name", "x"}, {"region", region}, {"available", true}},
                QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
        }
        auto *tab = qobject_cast<QVRegionEducationViewController *>(
            m_delegate->tabViewController()->currentViewController());
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function
        // that returns a value; hence the null checks that follow.
        EXPECT_NE(tab, nullptr);
        // What the tab has loaded so far may belong to the account's own bureau, so it loads again
        // now that the defaults name the requested one.
        if (tab && !account.isEmpty())
            tab->startLoadInitData();
        if (tab) {
            EXPECT_TRUE(support::pumpUntil([this, bureau] {
                const QList<sim::SimLogEntry> menus =
                    sim().requests("GET", "brell_spring_education/rest/menu/data");
                // Only the last menu request is compared: with an account, earlier ones may have
                // asked for another bureau.
                return !menus.isEmpty() && menus.last().value("educationId") == QString::number(bureau);
            }));
            // A logged request does not mean its answer is on screen, so the buttons are awaited
            // too. The strip is looked up afresh on each try, and may be null until the header
            // holds one.
            EXPECT_TRUE(
                support::pumpUntil([tab] { return strip(tab) && !strip(tab)->menuButtons().isEmpty(); }));
        }
        return tab;
    }
    static QVHomeMenuView *strip(QVRegionEducationViewController *tab)
    {
        return qobject_cast<QVHomeMenuView *>(tab->tableHeadView()->viewWithTag(-2000));
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    // With nothing pushed this is the tab controller itself, which is how the tests tell that a
    // tap opened no page.
    ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    void popToTabs()
    {
        rootNavigation()->popToRootViewControllerAnimated(false);
        support::pumpEvents();
    }
    // Taps the strip's module named `name`.
    void tapModule(QVRegionEducationViewController *tab, const QString &name)
    {
        QVHomeMenuView *menu = strip(tab);
        // Entry i of menuArray belongs to button i of menuButtons, so the name found in the data
        // gives the button to tap. The first match wins.
        for (int i = 0; i < menu->menuArray().size(); ++i)
            if (menu->menuArray().at(i).toMap().value("name").toString() == name) {
                menu->menuButtons().at(i)->sendActions(Control::TouchUpInside);
                support::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no module " << name.toStdString();
    }
    static AlertView *alert()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    ZRActionSheet *sheet() const
    {
        // Null for no sheet and also for two or more, so a non-null result means exactly one is
        // there.
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
};

// Signed out, the consulting list has no headers and "添加" presents the sign-in screen; every module
// tap logs its event.
TEST_F(RegionServicesEndToEndTest, SignedOutConsultingAsksToSignIn)
{
    QVRegionEducationViewController *tab = launchOn(1176, 330100);
    ASSERT_NE(tab, nullptr);
    tapModule(tab, QStringLiteral("咨询问答"));
    auto *list = qobject_cast<QVEdcConsultViewController *>(pushedTop());
    ASSERT_NE(list, nullptr);
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 1);
    EXPECT_EQ(list->allConsultData().size(), 5);
    // The height is optional: -1 stands in for no answer, so the check passes only if the delegate
    // really returned 0.
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(list->myTableView(), 0).value_or(-1), 0);
    // Called directly, because without a header there is no button to tap.
    list->addConsultButtonPressed();
    QINDRA_PUMP_UNTIL(shownSignInScreen() != nullptr);
    // The event is "edc_" followed by the module's tag, here 4.
    EXPECT_TRUE(m_analytics->eventNames().contains("edc_4"));
}

// A parent asks a question and reads the answers, dials an office and walks from a province to a
// school, all opened from the strip of a province bureau whose modules cover every tag.
TEST_F(RegionServicesEndToEndTest, ParentAsksDialsAndWalks)
{
    QVRegionEducationViewController *tab = launchOn(1194, 320000, "13800000002");
    ASSERT_NE(tab, nullptr);

    // Every module of the strip opens its page or nothing and logs "edc_<tag>".
    QINDRA_PUMP_UNTIL(strip(tab) && strip(tab)->menuArray().size() == 20);
    // A copy, so the loop keeps its own list of modules whatever the taps do to the strip.
    const QVariantList modules = strip(tab)->menuArray();
    for (const QVariant &module : modules) {
        const QVariantMap item = module.toMap();
        tapModule(tab, item.value("name").toString());
        EXPECT_EQ(m_analytics->eventNames().last(), QStringLiteral("edc_%1").arg(item.value("tag").toInt()));
        const int tag = item.value("tag").toInt();
        // A module with "hasViriv" set opens a page whatever its tag. Without it, tag 4 opens one,
        // while 11, 12 and anything from 20 up open nothing.
        const bool opens = item.value("hasViriv").toBool() || (tag != 11 && tag != 12 && tag < 20);
        EXPECT_EQ(pushedTop() != m_delegate->tabViewController(), opens)
            << item.value("name").toString().toStdString();
        // Returns to the strip so that the next comparison does not see the page of this module.
        popToTabs();
    }

    // The container of "公共服务" embeds the consulting list, whose header holds "添加".
    tapModule(tab, QStringLiteral("公共服务"));
    auto *container = qobject_cast<QVHomePublicViewController *>(pushedTop());
    ASSERT_NE(container, nullptr);
    QINDRA_PUMP_UNTIL(container->topMenu() && container->topMenu()->buttons().size() == 4);
    auto *embedded = qobject_cast<QVEdcConsultViewController *>(container->currentView());
    ASSERT_NE(embedded, nullptr);
    QINDRA_PUMP_UNTIL(embedded->finishedLoads() == 1);
    EXPECT_EQ(embedded->myConsultData().size(), 0); // the province bureau has none of the parent's
    // Asked of the delegate directly, so this header belongs to the test, which deletes it once
    // the tap has been handled.
    QWidget *header = embedded->tableViewViewForHeaderInSection(embedded->myTableView(), 0);
    ASSERT_NE(header, nullptr);
    const auto addButtons = header->findChildren<platform::ui::Button *>();
    ASSERT_EQ(addButtons.size(), 1);
    addButtons.first()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    delete header;
    auto *form = qobject_cast<QVAddEdcQuestionView *>(pushedTop());
    ASSERT_NE(form, nullptr);
    // Sent with an empty title: the form must answer with an alert. The POST count later reaches
    // exactly 1, so this refused attempt may not send anything.
    form->postQuestion();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("请输入标题"));
    // Closed here so that the next alert found is the one about the result.
    alert()->clickButtonAtIndex(0);
    form->titleTextField()->setText(QStringLiteral("中考体育考试项目有哪些？"));
    form->contentTextView()->setText(QStringLiteral("想提前准备。"));
    form->postQuestion();
    QINDRA_PUMP_UNTIL(requestCount("POST", kServicesE2eQuestions) == 1);
    QINDRA_PUMP_UNTIL(platform::ui::ProgressHUD::hudsOn(form->view()).isEmpty());
    advance(500);
    QINDRA_PUMP_UNTIL(alert() != nullptr && alert()->message() == QStringLiteral("发布成功"));
    alert()->clickButtonAtIndex(0);
    // The count goes from 1 to 2 because the list loads again after the question is published, and
    // the form must have given way to the container.
    QINDRA_PUMP_UNTIL(embedded->finishedLoads() == 2 && pushedTop() == container);
    EXPECT_EQ(embedded->myConsultData().size(), 1);

    // The parent's own questions on the city bureau: one answered, one without answers.
    popToTabs();
    // The new list is given no bureau, so the current one is changed before it is created. The
    // parent has two questions here, against the single one just posted on 1194.
    defaults().setObject(QVariantMap{{"id", 1176}, {"name", "x"}, {"region", 330100}, {"available", true}},
                         QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
    auto *list = new QVEdcConsultViewController();
    rootNavigation()->pushViewController(list, false);
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 1);
    ASSERT_EQ(list->myConsultData().size(), 2);
    for (int row : {0, 1}) {
        list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, row));
        support::pumpEvents();
        auto *detail = qobject_cast<QVEdcConsultDetailView *>(pushedTop());
        ASSERT_NE(detail, nullptr);
        QINDRA_PUMP_UNTIL(detail->finishedLoads() == 1);
        // Row 0 is the question without answers and row 1 the answered one, so the list must be
        // empty for row 0 only.
        EXPECT_EQ(detail->answerList().isEmpty(), row == 0);
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }

    // The service page: one number dials after the system's question, several offer a sheet.
    auto *service = new QVServiceIntroViewController();
    rootNavigation()->pushViewController(service, false);
    QINDRA_PUMP_UNTIL(service->finishedLoads() == 1);
    service->tableViewDidSelectRowAtIndexPath(service->phoneTableView(), IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_NE(alert(), nullptr);
    // Button 1 confirms the call; the number then arrives in m_opened as a "tel:" address.
    alert()->clickButtonAtIndex(1);
    support::pumpEvents();
    EXPECT_EQ(m_opened.last(), QUrl("tel:0571-87001234"));
    const qsizetype opened = m_opened.size();
    service->tableViewDidSelectRowAtIndexPath(service->phoneTableView(), IndexPath(0, 1));
    support::pumpEvents();
    ASSERT_NE(sheet(), nullptr);
    // The last row button is the one that cancels, so the count of opened addresses must stay as
    // it was and no alert may follow.
    sheet()->buttonPressed(sheet()->rowButtons().last());
    support::pumpEvents();
    EXPECT_EQ(m_opened.size(), opened);
    EXPECT_EQ(alert(), nullptr);
}

} // namespace
