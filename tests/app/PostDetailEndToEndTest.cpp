/*
 * Drives the post detail page and the author's page through their real buttons and table
 * delegates, then checks both what the screens show and which requests reached the simulated
 * server. The fixture's helpers build on each other: one signs in and walks to the class feed,
 * others open a post or a favourite from a list and return the page now on top. Work that ends
 * later is awaited by pumping events until a condition holds. Request counts are taken just before
 * an action and compared afterwards, so the order of those lines matters.
 */
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVFavoritesViewController.h"
#include "account/QVPlaceholderViewController.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVWeiboFeed.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVUserWeiboViewController.h"
#include "feed/QVWeiBoCell.h"
#include "feed/QVWeiboDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TableView.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

// The feed and favourites paths count list loads, while the patterns with :id count requests for a
// single post or for the star of a single post.
const QString kPostDetailEndFeedPath = QStringLiteral("brell_spring/rest/weibo");
const QString kPostDetailEndPostPattern = QStringLiteral("brell_spring/rest/weibo/:id");
const QString kPostDetailEndFavoritesPath = QStringLiteral("brell_spring/rest/favorite");
const QString kPostDetailEndStatePattern = QStringLiteral("brell_spring/rest/favorite/:name/:id");

// The whole app in a window against the simulated server, signed in silently at launch: the class feed
// from the class tab's menu, the favourites from the "me" tab's registry entry.
class PostDetailEndToEndTest : public test::AppDelegateFixture
{
protected:
    void TearDown() override
    {
        // The privacy instance is global to the process, so it is cleared here for every test,
        // including those that never set one, before the fixture takes the app down.
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppDelegateFixture::TearDown();
    }
    // Returns null when a step on the way fails, because a function with a return value cannot use
    // ASSERT macros; callers assert on the result.
    QVSchoolWeiBoViewController *openFeedAs(const QString &account, int userType)
    {
        rememberSignIn(account, userType, 101);
        // A fatal failure inside rememberSignIn only leaves that function, so it has to be checked
        // here before the app is launched.
        if (HasFatalFailure())
            return nullptr;
        // Must be stored before launch(), so that the app starts with a welcome version already on
        // record.
        defaults().setString(QStringLiteral("1.0.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        launch();
        // Two sign-ins run at launch, HTTP and messaging, and both have to be finished before the
        // tabs are used.
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        if (!tab)
            return nullptr;
        // The menu is filled after the tab is shown; choosing entry 0 needs at least one entry.
        EXPECT_TRUE(support::pumpUntil([&] { return !tab->menuArray().isEmpty(); }));
        tab->classMenuViewClickedAtIndex(nullptr, 0);
        support::pumpEvents();
        auto *feed = qobject_cast<QVClassWeiboViewController *>(rootNavigation()->topViewController());
        if (!feed)
            return nullptr;
        QVSchoolWeiBoViewController *list = feed->weiBoViewController();
        // The wait is for exactly 20 posts, so the simulated data must give the first load that
        // many; any other number fails the expectation.
        EXPECT_TRUE(support::pumpUntil([&] { return list->feed()->posts().size() == 20; }));
        support::pumpEvents();
        return list;
    }
    // Valid only after launch(), when the window has its root controller; top() relies on this as
    // well.
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *top() const { return rootNavigation()->topViewController(); }
    static int rowOf(QVSchoolWeiBoViewController *list, qint64 postId)
    {
        return list->feed()->rowOfPost(postId);
    }
    static QVWeiBoCell *cellAt(QVSchoolWeiBoViewController *list, int row)
    {
        platform::ui::TableView *table = list->contentTableView();
        // The row is brought on screen without animation and events are pumped before its cell is
        // asked for, since a table need not hold a cell for a row out of sight.
        table->scrollToRowAtIndexPath(IndexPath(0, row), platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVWeiBoCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    QVWeiboDetailViewController *openPost(QVSchoolWeiBoViewController *list, qint64 postId)
    {
        const int row = rowOf(list, postId);
        EXPECT_GE(row, 0);
        // The selection goes straight to the delegate method, so no mouse position is involved;
        // the result is null if the page now on top is not a post detail.
        list->tableViewDidSelectRowAtIndexPath(list->contentTableView(), IndexPath(0, row));
        support::pumpEvents();
        return qobject_cast<QVWeiboDetailViewController *>(top());
    }
    QVFavoritesViewController *openFavorites()
    {
        auto *favorites = qobject_cast<QVFavoritesViewController *>(
            QVScreenRegistry::createByClassName(QStringLiteral("QVFavoritesViewController")));
        EXPECT_NE(favorites, nullptr);
        // Pushed without animation; the caller still has to wait for the list itself to load.
        rootNavigation()->pushViewController(favorites, false);
        support::pumpEvents();
        return favorites;
    }
    static int favoriteRow(QVFavoritesViewController *favorites, const QString &postId)
    {
        // Both the module name and the id must match, as ids are unique only within a module. The
        // result is -1 when nothing matches, which the tests also use to wait for a removal.
        for (int i = 0; i < favorites->favorites().size(); ++i) {
            const QVariantMap favorite = favorites->favorites().at(i).toMap();
            if (favorite.value("moduleName") == "weibo" && favorite.value("moduleId").toString() == postId)
                return i;
        }
        return -1;
    }
    QVWeiboDetailViewController *openFavorite(QVFavoritesViewController *favorites, const QString &postId)
    {
        const int row = favoriteRow(favorites, postId);
        EXPECT_GE(row, 0);
        favorites->tableViewDidSelectRowAtIndexPath(favorites->myTableView(), IndexPath(0, row));
        support::pumpEvents();
        return qobject_cast<QVWeiboDetailViewController *>(top());
    }
    static QString alertMessage()
    {
        // An empty string means that no alert is showing, and tests rely on that to prove the
        // absence of one.
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.first()->message();
    }
    static void pressAlert(const QString &message, int index)
    {
        // Waits for the alert, as it may follow a server reply. On a timeout the assertion prints
        // the message that was showing instead.
        ASSERT_TRUE(support::pumpUntil([&] { return alertMessage() == message; }))
            << alertMessage().toStdString();
        AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static QString noticeText()
    {
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }
    void back(CustomViewController *screen)
    {
        screen->naviBar()->backButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
    }
    // Counts loads of the favourites list since the start of the test; compare it with an earlier
    // value, not with a fixed number.
    int favoriteLists() { return requestCount("GET", kPostDetailEndFavoritesPath); }
};

// 13800000002 stars a post from the class feed and finds it among the favourites, opens it from there
// and removes the star; the favourite of a deleted post closes its page and leaves the favourites; a
// server error on the detail leaves the favourite. Coming back to the feed reloads it, coming back to
// the favourites without a change does not.
TEST_F(PostDetailEndToEndTest, ParentStarsAndUnstarsPosts)
{
    QVSchoolWeiBoViewController *list = openFeedAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(list, nullptr);
    // The page may be deleted once it is popped; QPointer then turns null instead of dangling.
    QPointer<QVWeiboDetailViewController> detail = openPost(list, 6002);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->naviBar()->title(), QStringLiteral("微博详情"));
    EXPECT_EQ(detail->detailType(), 4);
    EXPECT_FALSE(detail->isFromFavorite());
    // The count shows that the star's state was requested, not that the page has handled the
    // reply, so events are pumped once more before didStore() is read.
    QINDRA_PUMP_UNTIL(detail->weiBoViewController()->feed()->posts().size() == 1 &&
                      requestCount("GET", kPostDetailEndStatePattern) == 1);
    support::pumpEvents();
    EXPECT_FALSE(detail->didStore());
    detail->storeButton()->sendActions(Control::TouchUpInside);
    pressAlert(QStringLiteral("收藏成功"), 0);
    QINDRA_PUMP_UNTIL(detail->didStore());
    // Taken before going back, so that the reload caused by the return shows as exactly one more.
    const int feedLoads = int(sim().requests("GET", kPostDetailEndFeedPath).size());
    back(detail);
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kPostDetailEndFeedPath).size()) == feedLoads + 1);

    // From the favourites: the star fills, the removal reloads the list without the post.
    QVFavoritesViewController *favorites = openFavorites();
    QINDRA_PUMP_UNTIL(favoriteRow(favorites, "6002") >= 0);
    detail = openFavorite(favorites, "6002");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isFromFavorite());
    // The star's state arrives after the page opens. The button stores an unstarred post at once
    // but asks before removing a starred one, so pressing too early would take the other branch.
    QINDRA_PUMP_UNTIL(detail->didStore());
    int lists = favoriteLists();
    detail->storeButton()->sendActions(Control::TouchUpInside);
    pressAlert(QStringLiteral("确定从收藏中删除吗？"), 0);
    QINDRA_PUMP_UNTIL(!detail->didStore());
    QINDRA_PUMP_UNTIL(favoriteLists() == lists + 1 && favoriteRow(favorites, "6002") < 0);
    // Read again because the removal has already reloaded the list behind the page; going back
    // must add nothing to this new value.
    lists = favoriteLists();
    back(detail);
    support::pumpEvents();
    EXPECT_EQ(top(), favorites);
    EXPECT_EQ(favoriteLists(), lists);

    // A server error on the post: nothing is removed.
    sim::SimFault failing;
    // The pattern covers the detail request of any post, while the favourites list and the star
    // requests use other paths and go on working.
    failing.method = QStringLiteral("GET");
    failing.path = kPostDetailEndPostPattern;
    failing.status = 500;
    const int fault = sim().addFault(failing);
    detail = openFavorite(favorites, "6001");
    ASSERT_NE(detail, nullptr);
    // A server error is told by a status bar notice and the page stays open, whereas a deleted
    // post is told by an alert that closes it.
    QINDRA_PUMP_UNTIL(!noticeText().isEmpty());
    EXPECT_TRUE(alertMessage().isEmpty());
    EXPECT_EQ(top(), detail.data());
    back(detail);
    // Lifted before the deleted post is opened, which would otherwise answer with 500 too and not
    // as missing. The one DELETE counted next is the earlier removal of 6002.
    simServer().removeFault(fault);
    EXPECT_EQ(requestCount("DELETE", kPostDetailEndStatePattern), 1);
    EXPECT_GE(favoriteRow(favorites, "6001"), 0);

    // The favourite of a deleted post: the alert, the page closes, the favourite goes, the list reloads.
    detail = openFavorite(favorites, "6998");
    ASSERT_NE(detail, nullptr);
    lists = favoriteLists();
    pressAlert(QStringLiteral("数据不存在或已被删除"), 0);
    EXPECT_EQ(top(), favorites);
    QINDRA_PUMP_UNTIL(favoriteLists() == lists + 1 && favoriteRow(favorites, "6998") < 0);
    // One removal by hand for 6002 and one made by the page for 6998 give 2.
    EXPECT_EQ(requestCount("DELETE", kPostDetailEndStatePattern), 2);
    EXPECT_GE(favoriteRow(favorites, "6001"), 0);
}

// The author's picture opens the person's page over the feed: the head block stretches when pulled and
// the bar fades to white as the list scrolls; the chat button pushes the chat with the person's name and
// the call button posts the voice call to the person.
TEST_F(PostDetailEndToEndTest, AuthorsPageChatsAndCalls)
{
    // Set before launch, so the call button does not depend on the permissions of the machine
    // running the test.
    platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
    QVSchoolWeiBoViewController *list = openFeedAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(list, nullptr);
    QVWeiBoCell *cell = cellAt(list, rowOf(list, 6002));
    ASSERT_NE(cell, nullptr);
    cell->userHeadButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *page = qobject_cast<QVUserWeiboViewController *>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("陈志强"));
    EXPECT_EQ(page->weiboType(), 3);
    // Without this wait the loop below could run over an empty list and check nothing.
    QINDRA_PUMP_UNTIL(!page->weiBoViewController()->feed()->posts().isEmpty());
    for (const QVariant &post : page->weiBoViewController()->feed()->posts())
        EXPECT_EQ(post.toMap().value("createUserId").toInt(), 2002);

    platform::ui::TableView *table = page->weiBoViewController()->contentTableView();
    // The head block is 375 wide and nine sixteenths as high: 210.9375.
    const qreal head = 375 * 0.5625;
    EXPECT_EQ(m_delegate->window()->statusBarStyle(),
              platform::ui::ViewController::StatusBarStyle::LightContent);
    // Pulled down by 40, the block starts at -40 and is 250.9375 high, so its lower edge stays at
    // 210.9375 and no gap opens above it.
    table->setContentOffset(QPointF(0, -40));
    EXPECT_EQ(page->headView()->frame(), QRectF(0, -40, 375, head + 40));
    EXPECT_EQ(page->naviBar()->backgroundColor().alpha(), 0);
    // At this offset, 178.9375, the bar is half faded; the tolerance allows for the rounding of
    // the stored alpha.
    table->setContentOffset(QPointF(0, head - 32));
    EXPECT_NEAR(page->naviBar()->backgroundColor().alphaF(), 0.5, 0.01);
    table->setContentOffset(QPointF(0, head + 100));
    EXPECT_EQ(page->naviBar()->backgroundColor(), QColor(Qt::white));
    // The offset is 310.9375 and the top is expected at 190, so the block has stopped scrolling
    // away and its last 90 points remain in view under the bar.
    EXPECT_EQ(page->headView()->frame().top(), head + 100 - (head - 90));
    EXPECT_EQ(m_delegate->window()->statusBarStyle(), platform::ui::ViewController::StatusBarStyle::Default);

    QVariantList calls;
    // Only the address of this variable matters: it identifies the observer for removal. The
    // observer is removed before the list it writes to goes out of scope.
    const int owner = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
        [&calls](const platform::Notification &notification) { calls << notification.object; });
    page->voiceButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
    // Comparing the whole list also fails on a second notification, and the person's id must be a
    // string.
    EXPECT_EQ(calls, QVariantList({QVariantMap{{"chatter", "2002"}, {"type", 0}}}));

    page->chatButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *chat = qobject_cast<ZRMyViewController *>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(chat, page);
    // The chat may be the real screen or a placeholder that carries the name of the page it stands
    // for; either one satisfies the check.
    EXPECT_EQ(QString::fromLatin1(chat->metaObject()->className()) == "QVPlaceholderViewController"
                  ? qobject_cast<QVPlaceholderViewController *>(chat)->pageClassName()
                  : QString::fromLatin1(chat->metaObject()->className()),
              QStringLiteral("ChatViewController"));
    EXPECT_EQ(chat->naviBar()->title(), QStringLiteral("陈志强"));
}

// A teacher deletes a post in its detail: the page closes and the feed reloads without the post.
TEST_F(PostDetailEndToEndTest, TeacherDeletesAPostInItsDetail)
{
    QVSchoolWeiBoViewController *list = openFeedAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(list, nullptr);
    QPointer<QVWeiboDetailViewController> detail = openPost(list, 6101);
    ASSERT_NE(detail, nullptr);
    // The detail shows its post in a list controller of its own, with that post as the only row,
    // so cellAt() works on it with row 0.
    QVSchoolWeiBoViewController *inner = detail->weiBoViewController();
    QINDRA_PUMP_UNTIL(inner->feed()->posts().size() == 1);
    support::pumpEvents();
    QVWeiBoCell *cell = cellAt(inner, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->deleteButton()->isHidden());
    const int feedLoads = int(sim().requests("GET", kPostDetailEndFeedPath).size());
    cell->deleteButton()->sendActions(Control::TouchUpInside);
    pressAlert(QStringLiteral("确定删除此微博？"), 0);
    QINDRA_PUMP_UNTIL(requestCount("DELETE", kPostDetailEndPostPattern) == 1);
    // If the page has already been deleted, data() is null and differs from the page on top, so
    // the wait ends in that case too.
    QINDRA_PUMP_UNTIL(top() != detail.data());
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kPostDetailEndFeedPath).size()) == feedLoads + 1);
    // The request is counted before its reply is shown, so the row's disappearance is awaited
    // separately.
    QINDRA_PUMP_UNTIL(rowOf(list, 6101) < 0);
    // Looks at the server's own data, so a post merely hidden in the app would not pass.
    EXPECT_FALSE(simServer().data().record(QStringLiteral("weibo"), 6101).has_value());
}

} // namespace
