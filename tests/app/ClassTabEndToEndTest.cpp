#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVPlaceholderViewController.h"
#include "class/QVClassMenuView.h"
#include "class/QVClassNoticeCell.h"
#include "class/QVClassTopMenuButton.h"
#include "class/QVClassTopMenuView.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/class/QVClassNoticeReadState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/NavigationController.h"
#include "school/QVAddNoticeViewController.h"
#include "support/DataSourceRow.h"
#include "support/Pump.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;

const QString kNoticesPath = QStringLiteral("brell_spring/rest/notice2/noticeAndBroadcast");

using support::defaults;

// The whole app in a window against the simulated server, signed in silently at launch and landing
// on the class tab.
class ClassTabEndToEndTest : public test::AppDelegateFixture
{
protected:
    QVMyClassViewController *launchAs(const QString &account, int userType)
    {
        rememberSignIn(account, userType, 101);
        if (HasFatalFailure())
            return nullptr;
        launch();
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        auto *tab = qobject_cast<QVMyClassViewController *>(tabs()->currentViewController());
        EXPECT_NE(tab, nullptr);
        if (tab) {
            EXPECT_TRUE(support::pumpUntil(
                [&] { return tab->noticeData().size() == 10 && !tab->menuArray().isEmpty(); }));
        }
        return tab;
    }
    ZRTabViewController *tabs() const { return m_delegate->tabViewController(); }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    QVPlaceholderViewController *pushedStandIn() const
    {
        return qobject_cast<QVPlaceholderViewController *>(rootNavigation()->topViewController());
    }
    void popPushed()
    {
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
};

// The administrator 13800000001: the class as title, ten notices read by the rules, pull-up loads
// page 1, the menu without item 9 and with homework marked, the banner's two kinds with the activity
// opening its page. A switch stores the index, moves the push tags, retitles and reloads from page 0.
// Publishing asks for school notice or class notice; the message button follows the stored count.
TEST_F(ClassTabEndToEndTest, AdministratorUsesTheClassTab)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->navTitleButton()->title(Control::StateNormal), QStringLiteral("一年级(1)班"));
    for (int row = 0; row < 10; ++row) {
        auto cell = support::dataSourceRow<QVClassNoticeCell>(tab, tab->myTableView(),
                                                              platform::ui::IndexPath(0, row));
        EXPECT_EQ(cell->isRead(), QVClassNoticeReadState::isRead(tab->noticeData().at(row).toMap(),
                                                                 QVClassNoticeReadState::currentViewer()));
    }
    tab->requestWhenPullUp();
    QINDRA_PUMP_UNTIL(tab->noticeData().size() == 16);
    EXPECT_EQ(tab->menuItemWithTag(9), nullptr);
    QINDRA_PUMP_UNTIL(tab->menuItemWithTag(2) && tab->menuItemWithTag(2)->isNewMessageSignShown());
    EXPECT_FALSE(tab->menuItemWithTag(3)->isNewMessageSignShown());

    QINDRA_PUMP_UNTIL(tab->topScrollNewsInfo().size() == 3);
    auto *carousel = qobject_cast<QVFocusImageFrame *>(tab->myTableView()->tableHeaderView());
    ASSERT_NE(carousel, nullptr);
    tab->focusImageFrameDidSelectItem(carousel, QVFocusImageItem(QString(), QString(), 2));
    support::pumpEvents();
    ASSERT_NE(rootNavigation()->topViewController(), nullptr);
    EXPECT_STREQ(rootNavigation()->topViewController()->metaObject()->className(),
                 "QVActivityDetailViewController");
    popPushed();

    // The switch to the second class.
    const int tagSettings = m_push->tagRegistrationCount();
    tab->navTitleButton()->sendActions(Control::TouchUpInside);
    QVClassTopMenuView *switcher = tab->switcher();
    ASSERT_NE(switcher, nullptr);
    ASSERT_EQ(switcher->buttons().size(), 2);
    EXPECT_TRUE(switcher->buttons().at(0)->isSelected());
    const int noticeRequests = requestCount("GET", kNoticesPath);
    switcher->buttons().at(1)->sendActions(Control::TouchUpInside);
    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentClassIndexKey), 1);
    EXPECT_EQ(m_push->tagRegistrationCount(), tagSettings + 1);
    EXPECT_EQ(tab->navTitleButton()->title(Control::StateNormal), QStringLiteral("三年级(2)班"));
    QINDRA_PUMP_UNTIL(requestCount("GET", kNoticesPath) == noticeRequests + 1);
    const sim::SimLogEntry reload = sim().requests("GET", kNoticesPath).last();
    EXPECT_EQ(reload.value("classesId"), "1012");
    EXPECT_EQ(reload.value("page"), "0");
    QINDRA_PUMP_UNTIL(tab->noticeData().size() == 10);

    // Publishing: the administrator chooses the kind first.
    EXPECT_FALSE(tab->addBroadcastButton()->isHidden());
    tab->addBroadcastButton()->sendActions(Control::TouchUpInside);
    ASSERT_NE(sheet(), nullptr);
    QStringList titles;
    for (platform::ui::Button *row : sheet()->rowButtons())
        titles << row->title(Control::StateNormal);
    EXPECT_EQ(titles, (QStringList{"学校公告", "班级通知", "取消"}));
    sheet()->buttonPressed(sheet()->rowButtons().at(0));
    support::pumpEvents();
    auto *schoolNotice = qobject_cast<QVAddNoticeViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(schoolNotice, nullptr);
    EXPECT_EQ(schoolNotice->addType(), 0);
    ASSERT_TRUE(schoolNotice->needRefresh());
    popPushed();

    // The message button.
    const QImage yes = platform::ui::Image::named("pri_message_yes");
    EXPECT_NE(tab->naviBar()->rightBtn()->image(Control::StateNormal), yes);
    defaults().setInteger(3, QVDefaultsKeys::kImNewMsgCountKey);
    tabs()->updateSubBadgeValue();
    EXPECT_EQ(tab->naviBar()->rightBtn()->image(Control::StateNormal), yes);
}

// An ordinary teacher goes straight to the class notice composer.
TEST_F(ClassTabEndToEndTest, SubjectTeacherPublishesAClassNoticeAtOnce)
{
    QVMyClassViewController *tab = launchAs("13800000004", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    tab->addBroadcastButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(sheet(), nullptr);
    auto *classNotice = qobject_cast<QVAddNoticeViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(classNotice, nullptr);
    EXPECT_EQ(classNotice->addType(), 1);
}

// The parent 13800000002: the child's name as title, no publish button, item 9 shown, and the push
// tags following the chosen child's class.
TEST_F(ClassTabEndToEndTest, ParentSwitchesChild)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->navTitleButton()->title(Control::StateNormal), QStringLiteral("张子涵"));
    EXPECT_TRUE(tab->addBroadcastButton()->isHidden());
    EXPECT_NE(tab->menuItemWithTag(9), nullptr);
    EXPECT_TRUE(m_push->tags().contains("brell_classes_1011"));

    tab->switchToClassIndex(1);
    EXPECT_EQ(tab->navTitleButton()->title(Control::StateNormal), QStringLiteral("张子轩"));
    EXPECT_TRUE(m_push->tags().contains("brell_classes_1012"));
    EXPECT_FALSE(m_push->tags().contains("brell_classes_1011"));
    QINDRA_PUMP_UNTIL(tab->noticeData().size() == 10);
}

struct PushedCase
{
    const char *name;
    const char *module;
    bool reloads; // the open list asks for its first page again
};

class ClassTabPushTest : public ClassTabEndToEndTest, public ::testing::WithParamInterface<PushedCase>
{
};

// A class notice pushed while the class tab is open shows there at once: the list asks for its first
// page again, as a pull would, for a school notice or a class broadcast; a push of another kind leaves
// the list alone. The new notice used to show only after a pull to refresh.
TEST_P(ClassTabPushTest, PushedNoticeShowsInTheOpenList)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    const QJsonObject published = simServer().data().insert(
        "broadcasts", QJsonObject{{"classesId", 1011},
                                  {"title", "明天上午十点开家长会"},
                                  {"description", "请家长准时到校"},
                                  {"createUserId", 2001},
                                  {"sign", 0},
                                  {"createTime", double(simServer().nowMSecs() + 60'000)}});
    const qint64 id = published.value("id").toInteger();
    const int lists = requestCount("GET", kNoticesPath);

    m_push->handleRemoteNotification(
        {{"module", GetParam().module}, {"id", id}, {"aps", QVariantMap{{"alert", "班级通知"}}}});
    if (GetParam().reloads) {
        QINDRA_PUMP_UNTIL(!tab->noticeData().isEmpty() &&
                          tab->noticeData().first().toMap().value("id").toLongLong() == id);
        EXPECT_EQ(requestCount("GET", kNoticesPath), lists + 1);
        EXPECT_EQ(sim().requests("GET", kNoticesPath).last().value("page"), "0");
    } else {
        support::pumpEvents();
        EXPECT_EQ(requestCount("GET", kNoticesPath), lists);
        EXPECT_NE(tab->noticeData().first().toMap().value("id").toLongLong(), id);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ClassTabPushTest,
                         ::testing::Values(PushedCase{"broadcast", "broadcast", true},
                                           PushedCase{"notice", "notice", true},
                                           PushedCase{"homework", "homework", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
