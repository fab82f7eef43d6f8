#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/ChooseLoginUserView.h"
#include "account/QVPlaceholderViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolMenuView.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolOverViewController.h"
#include "support/Pump.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::ViewController;

const QString kNewsPath = QStringLiteral("brell_spring/rest/news/list");
const QString kMenuPath = QStringLiteral("brell_spring/rest/userMenu");

using support::defaults;

// The whole app in a window against the simulated server: the teacher 13800000001 (administrator at
// school 101, subject teacher at school 102) signed in silently at launch, on the school tab.
class SchoolTabEndToEndTest : public test::AppDelegateFixture
{
protected:
    void launchTeacher()
    {
        const QVariantMap answer = sim().signIn("13800000001", QVUserTool::kUserTypeTeacher, 101);
        ASSERT_FALSE(answer.isEmpty());
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        defaults().setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
        bool saved = false;
        QVUserTool::saveDefaultLogin("13800000001", "123456", [&](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
        launch();
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/teacher") == 1);
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
    }
    QVMySchoolViewController *openSchoolTab()
    {
        m_delegate->setTabSelectAtIndex(1);
        auto *tab = qobject_cast<QVMySchoolViewController *>(tabs()->currentViewController());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    void restart()
    {
        m_delegate.reset();
        support::pumpEvents();
        m_im = &m_services->restartIm();
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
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
    // Picks the identity of school 102 (the second row) on the chooser card.
    void chooseSecondSchool(QVMySchoolViewController *tab)
    {
        tab->schoolNameButton()->sendActions(Control::TouchUpInside);
        testing_ui::Finger finger(m_delegate->window());
        ChooseLoginUserView *card = tab->chooseLoginUserView();
        ASSERT_NE(card, nullptr);
        support::pumpEvents();
        platform::ui::TableViewCell *row = card->contentTableView()->cellForRowAtIndexPath({0, 1});
        ASSERT_NE(row, nullptr);
        finger.tap(row->mapTo(m_delegate->window(), row->rect().center()));
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
};

// The teacher lands on the school tab: the name and arrow centred in the bar, the three pictures,
// the menu and the latest news. The end of the list asks again and shows the count with infinite
// scrolling off; the menu, the footer and a row open their pages; a picture opens the browser at
// it. After a restart the news show from the cache before the server answers.
TEST_F(SchoolTabEndToEndTest, SchoolTabShowsAndOpensItsPages)
{
    launchTeacher();
    QVMySchoolViewController *tab = openSchoolTab();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(tab->newsDataArray().size() == 8);

    platform::ui::Label *name = tab->schoolNameLabel();
    EXPECT_EQ(name->text(), QStringLiteral("青川市实验小学"));
    EXPECT_NEAR(name->frame().left() + (name->frame().width() + 5 + 12) / 2, 375 / 2.0, 0.5);
    EXPECT_NEAR(tab->arrowImageView()->frame().left(), name->frame().right() + 5, 0.01);
    EXPECT_EQ(tab->imageUrls().size(), 3);
    auto *menu = qobject_cast<QVSchoolMenuView *>(tab->tableHeadView()->viewWithTag(-2000));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menuButtons().size(), 5);
    EXPECT_EQ(tab->myTableView()->numberOfSections(), 1);

    // The end of the list.
    platform::ui::TableView *table = tab->myTableView();
    // What the list's load-more control runs at the end of the list.
    tab->requestNewsDataShowMore(true);
    QINDRA_PUMP_UNTIL(requestCount("GET", kNewsPath) == 2);
    QINDRA_PUMP_UNTIL(tab->myFooterView() != nullptr);
    EXPECT_EQ(tab->newsCountLab()->text(), QStringLiteral("最新的8条内容已经显示完了哦！"));
    EXPECT_FALSE(table->infiniteScrollControl()->isLoadMoreEnabled());

    // Menu and footer.
    menu->menuButtons().at(0)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_NE(qobject_cast<QVSchoolOverViewController *>(pushedTop()), nullptr);
    EXPECT_EQ(pushedTop()->title(), QStringLiteral("学校概况"));
    popPushed();
    tab->schNewsButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *newsList = qobject_cast<QVSchoolNewsViewController *>(pushedTop());
    ASSERT_NE(newsList, nullptr);
    EXPECT_EQ(newsList->title(), QStringLiteral("校园新闻"));
    QINDRA_PUMP_UNTIL(newsList->sourceData().size() == 4);
    popPushed();

    // A news item of kind 2: the detail stand-in holds its id and kind.
    int detailRow = -1;
    for (int i = 0; i < tab->newsDataArray().size() && detailRow < 0; ++i)
        if (tab->newsDataArray().at(i).toMap().value("type").toInt() == 2)
            detailRow = i;
    ASSERT_GE(detailRow, 0);
    tab->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath(0, detailRow));
    support::pumpEvents();
    auto *detail = pushedTop();
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->metaObject()->className(), "QVNewsDetailViewController");
    EXPECT_EQ(detail->property("dataId").toLongLong(),
              tab->newsDataArray().at(detailRow).toMap().value("id").toLongLong());
    EXPECT_EQ(detail->property("newsType").toInt(), 1);
    popPushed();

    // The third picture opens the browser at it.
    auto *carousel = qobject_cast<QVFocusImageFrame *>(tab->tableHeadView()->viewWithTag(-1000));
    ASSERT_NE(carousel, nullptr);
    tab->focusImageFrameDidSelectItem(carousel, QVFocusImageItem(QString(), tab->imageUrls().at(2), 2));
    QINDRA_PUMP_UNTIL(tab->photoBrowserScreen() && tab->photoBrowserScreen()->photoBrowser());
    platform::ui::PhotoBrowser *browser = tab->photoBrowserScreen()->photoBrowser();
    EXPECT_EQ(browser->count(), 3);
    EXPECT_EQ(browser->currentIndex(), 2);
    QINDRA_PUMP_UNTIL(browser->photoState(2) == platform::ui::PhotoBrowser::PhotoState::Loaded);

    // A restart shows the cached news while the server holds its answer.
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kNewsPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    const int newsBefore = requestCount("GET", kNewsPath);
    restart();
    QVMySchoolViewController *again = openSchoolTab();
    ASSERT_NE(again, nullptr);
    QINDRA_PUMP_UNTIL(requestCount("GET", kNewsPath) == newsBefore + 1);
    EXPECT_EQ(again->newsDataArray().size(), 8);
    simServer().removeFault(held);
    sim().releaseHeld();
}

// The switch to school 102 signs the IM service out and in again as the new identity, shows that
// school's name, its default picture, its menu and news (kept under its own cache name), and marks
// the class and "me" tabs.
TEST_F(SchoolTabEndToEndTest, SwitchShowsTheOtherSchool)
{
    launchTeacher();
    QVMySchoolViewController *tab = openSchoolTab();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(tab->newsDataArray().size() == 8);
    const int logins = requestCount("POST", "brell_spring/rest/auth/teacher");

    chooseSecondSchool(tab);
    QINDRA_PUMP_UNTIL(QVUserTool::currentSchoolId() == 102 && m_im->isLoggedIn());
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/auth/teacher"), logins + 1);
    EXPECT_EQ(m_im->loginInfo().value("username").toString(), QStringLiteral("2101"));
    QINDRA_PUMP_UNTIL(tab->schoolNameLabel()->text() == QStringLiteral("青川市东湖小学"));
    QINDRA_PUMP_UNTIL(tab->newsDataArray().size() == 4);
    auto *carousel = qobject_cast<QVFocusImageFrame *>(tab->tableHeadView()->viewWithTag(-1000));
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->pageItems().first().image(), QStringLiteral("schoolDefaultImg"));
    auto *menu = qobject_cast<QVSchoolMenuView *>(tab->tableHeadView()->viewWithTag(-2000));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuButtons().size(), 3);
    QINDRA_PUMP_UNTIL(QFile::exists(CustomViewController::cacheFilePath("get_schoolNews_102")));
    EXPECT_EQ(m_delegate->refreshItemIndexs(), (QList<int>{2, 3}));
}

// A switch whose second step fails shows "切换失败！" and keeps the current identity fully working:
// its row is the stored choice again and the IM service, signed off for the switch, is signed in
// again as the current user; a later silent sign-in takes the current identity, not the chosen one.
TEST_F(SchoolTabEndToEndTest, FailedSwitchKeepsTheCurrentIdentity)
{
    launchTeacher();
    QVMySchoolViewController *tab = openSchoolTab();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(tab->newsDataArray().size() == 8);
    const QVariant indexBefore = defaults().objectForKey(QVDefaultsKeys::kCurrentSchoolIndexKey);
    // The second step answers with something other than a session.
    sim::SimFault refuse = support::answerWith("POST", "brell_spring/rest/auth/teacher", 200, "[]");
    refuse.times = 1;
    sim().addFault(refuse);

    chooseSecondSchool(tab);
    QINDRA_PUMP_UNTIL(alertTexts().contains(QStringLiteral("切换失败！")));
    EXPECT_EQ(defaults().objectForKey(QVDefaultsKeys::kCurrentSchoolIndexKey), indexBefore);
    QINDRA_PUMP_UNTIL(m_im->isLoggedIn());
    EXPECT_EQ(m_im->loginInfo().value("username").toString(), QStringLiteral("2001"));
    EXPECT_EQ(QVUserTool::currentSchoolId(), 101);
    EXPECT_EQ(tab->schoolNameLabel()->text(), QStringLiteral("青川市实验小学"));
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        alert->dismissWithClickedButtonIndex(1, false);

    // The next silent sign-in signs in as the current identity.
    const int logins = requestCount("POST", "brell_spring/rest/auth/teacher");
    m_delegate->executeLogin();
    QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/teacher") == logins + 1);
    QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
    EXPECT_EQ(sim().requests("POST", "brell_spring/rest/auth/teacher").last().value("schoolId"), "101");
    EXPECT_EQ(QVUserTool::currentSchoolId(), 101);
}

} // namespace
