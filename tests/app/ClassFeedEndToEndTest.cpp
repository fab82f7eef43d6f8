/*
 * Drives the class feed of the running app as a teacher and as a parent, comparing the cells on
 * screen, the feed's post data and the simulated server's request log. Both tests sign in through
 * launchAs, which ends on the class tab, open the feed with openFeed and wait for the first 20
 * posts. A typical step acts on a button or the input bar, pumps events until the data or the log
 * shows the outcome, and then asks for the cell anew. The teacher's steps build on one another:
 * the reply sent in one is the comment deleted in the next.
 */
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVWeiboFeed.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVWeiBoCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TableView.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

// Listing (GET) and publishing (POST) share this path, so log lookups have to name the method as
// well.
const QString kWeiboPath = QStringLiteral("brell_spring/rest/weibo");
const QString kCommentPath = QStringLiteral("brell_spring/rest/weiboComment");

// The whole app in a window against the simulated server, signed in silently at launch; the class feed
// opens from the class tab's menu.
class ClassFeedEndToEndTest : public test::AppDelegateFixture
{
protected:
    // Returns the class tab once its menu is filled, or null when the sign-in could not be
    // prepared or another screen is current. The checks in here are mostly EXPECTs because a
    // function returning a value cannot use ASSERT, so callers must test the result.
    QVMyClassViewController *launchAs(const QString &account, int userType)
    {
        rememberSignIn(account, userType, 101);
        // A fatal failure inside rememberSignIn only leaves that function, so it is looked for
        // here before the app is launched on a half-prepared sign-in.
        if (HasFatalFailure())
            return nullptr;
        // Has to be stored before launch(), while the app has not yet started and read its
        // defaults.
        defaults().setString(QStringLiteral("1.0.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        launch();
        // Two separate logins must be finished, the HTTP one and the messaging one; either
        // condition alone could hold while the other is still under way.
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        EXPECT_NE(tab, nullptr);
        if (tab) {
            // The menu arrives after the tab is shown, and openFeed picks its entry by position,
            // so an empty menu would leave it nothing to open.
            EXPECT_TRUE(support::pumpUntil([&] { return !tab->menuArray().isEmpty(); }));
        }
        return tab;
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    // Calls the tab's menu handler directly with entry 0 and no menu view. The cast gives null
    // when something other than the class feed ends up on top, which the tests assert on.
    QVClassWeiboViewController *openFeed(QVMyClassViewController *tab)
    {
        tab->classMenuViewClickedAtIndex(nullptr, 0);
        support::pumpEvents();
        return qobject_cast<QVClassWeiboViewController *>(rootNavigation()->topViewController());
    }
    // Scrolls without animation and pumps once, so the row is laid out before its cell is
    // requested. Call it again after anything that reloads the list instead of keeping the old
    // pointer.
    static QVWeiBoCell *cellAt(QVSchoolWeiBoViewController *list, int row)
    {
        platform::ui::TableView *table = list->contentTableView();
        table->scrollToRowAtIndexPath(IndexPath(0, row), platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVWeiBoCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Counts likes in the feed's data, not in the cell. A post without a "zanList" counts as 0,
    // because an invalid QVariant converts to an empty list.
    static int zanCount(QVSchoolWeiBoViewController *list, int row)
    {
        return int(list->feed()->postAt(row).value("zanList").toList().size());
    }
    static int commentCount(QVSchoolWeiBoViewController *list, int row)
    {
        return int(list->feed()->postAt(row).value("commentList").toList().size());
    }
    // Imitates the return key: the text is put in place, then the bar's own text handler is told
    // that a newline is being inserted at its end. For a text of 5 characters the range is {5, 0},
    // an insertion that replaces nothing.
    static void send(QVInputBarView *bar, const QString &text)
    {
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    // Sheets are searched through the whole window, and the last one found is taken when there are
    // several; null means none is there.
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    // Presses the sheet's row whose title matches exactly. A missing sheet or row is a fatal
    // failure, but it only leaves this function; the calling test runs on to its next check.
    void choose(const QString &title)
    {
        ZRActionSheet *shown = sheet();
        ASSERT_NE(shown, nullptr);
        for (platform::ui::Button *row : shown->rowButtons())
            if (row->title(Control::StateNormal) == title) {
                shown->buttonPressed(row);
                support::pumpEvents();
                // Leaves the loop at once, so the sheet's buttons are not touched again after the
                // pumped events may have closed it.
                return;
            }
        FAIL() << "no row " << title.toStdString();
    }
    // Gives an empty string while no notice is up, which lets the tests poll it inside a wait.
    static QString noticeText()
    {
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }
    // Reads the first label found in the table's footer, or an empty string when there is no
    // footer or no label in it.
    static QString footerText(QVSchoolWeiBoViewController *list)
    {
        QWidget *footer = list->contentTableView()->tableFooterView();
        const auto labels =
            footer ? footer->findChildren<platform::ui::Label *>() : QList<platform::ui::Label *>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    // Counts the list requests logged so far, so a test compares it with a value taken earlier
    // instead of a fixed number.
    int listRequests() { return int(sim().requests("GET", kWeiboPath).size()); }
};

// 13800000001, the school's administrator and a teacher of the class, goes through the feed: the cached
// first page at the next opening, pull-ups to the last page (one timing out and asked again), like and
// unlike, a comment, an unsent text kept across closing the bar, a reply, deleting an own comment, a
// comment the server fails (its text kept), a class post with two pictures and a school post.
TEST_F(ClassFeedEndToEndTest, TeacherReadsActsAndPublishes)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    // The guarded pointer turns null by itself if the screen is destroyed when it is popped below;
    // it is assigned again at the second opening.
    QPointer<QVClassWeiboViewController> screen = openFeed(tab);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("班级圈"));
    QVSchoolWeiBoViewController *list = screen->weiBoViewController();
    QINDRA_PUMP_UNTIL(list->feed()->posts().size() == 20);
    EXPECT_EQ(sim().requests("GET", kWeiboPath).last().value("all"), "1");
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();

    // The next opening shows the cached page while the server still holds its answer.
    sim::SimFault hold;
    // The fault must be in place before the feed opens, or the first list request would be
    // answered at once and the cached page could not be told from a fresh one.
    hold.method = QStringLiteral("GET");
    hold.path = kWeiboPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    screen = openFeed(tab);
    ASSERT_NE(screen, nullptr);
    // The list belongs to the newly opened screen; the pointer from the first opening must not be
    // used any more.
    list = screen->weiBoViewController();
    // One held request proves that the app has asked and has no answer yet, so the 20 posts
    // checked next can only come from the cache.
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_EQ(list->feed()->posts().size(), 20);
    EXPECT_EQ(list->contentTableView()->numberOfRowsInSection(0), 20);
    // Removing the fault frees later requests, while releaseHeld() lets the one already waiting
    // go. Both are needed before the list can go on loading.
    simServer().removeFault(held);
    sim().releaseHeld();
    // Load-more becoming available marks the first page as settled; pulling up earlier would mix
    // with the request still running.
    QINDRA_PUMP_UNTIL(list->contentTableView()->infiniteScrollControl()->isLoadMoreEnabled());

    // Pulling up; the second page times out once and is asked again.
    sim::SimFault slow = hold;
    // Copies the hold and narrows it to page 1. Pages count from 0, so this is the second page,
    // and requests for other pages pass.
    slow.query = {{"page", "1"}};
    const int slowId = sim().addFault(slow);
    list->requestWeiboDataWhenPullBottom();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    // Moves the fixture's clock one second past the client's limit, so the timeout comes without a
    // real wait.
    advance(HSHttpClient::kTimeoutMSecs + 1000);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_FALSE(list->contentTableView()->infiniteScrollControl()->isAnimating());
    simServer().removeFault(slowId);
    sim().releaseHeld();
    // Each turn loads one page and waits for the post count to grow before looking at the flag
    // again. Two turns, pages 1 and 2, take the list from 20 posts to 55, and then the flag goes
    // off.
    while (list->contentTableView()->infiniteScrollControl()->isLoadMoreEnabled()) {
        const qsizetype before = list->feed()->posts().size();
        list->requestWeiboDataWhenPullBottom();
        QINDRA_PUMP_UNTIL(list->feed()->posts().size() > before);
    }
    EXPECT_EQ(list->feed()->posts().size(), 55);
    const QList<sim::SimLogEntry> pages = sim().requests("GET", kWeiboPath);
    // The last three requests are the timed-out page 1, its repeat and page 2. This shows that a
    // failed load does not move the page number on, which would skip a page of posts.
    EXPECT_EQ(pages.at(pages.size() - 3).value("page"), "1");
    EXPECT_EQ(pages.at(pages.size() - 2).value("page"), "1");
    EXPECT_EQ(pages.last().value("page"), "2");
    EXPECT_EQ(footerText(list), QStringLiteral("已经是最后一页"));

    // Like, then unlike, the newest post.
    list->scrollToTop();
    QVWeiBoCell *cell = cellAt(list, 0);
    ASSERT_NE(cell, nullptr);
    // Kept by value, because the comment sent further down is checked against this post's id after
    // the cell has been replaced by reloads.
    const QVariant firstId = cell->post().value("id");
    EXPECT_FALSE(cell->didZan());
    const int before = listRequests();
    cell->weiBoZanButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(zanCount(list, 0) == 1);
    // A like is followed by at least one new list request, so the count seen above comes from
    // reloaded data.
    EXPECT_GT(listRequests(), before);
    EXPECT_EQ(sim().requests("POST", "brell_spring/rest/weiboZan/:id/zan").size(), 1);
    cell = cellAt(list, 0);
    EXPECT_TRUE(cell->didZan());
    EXPECT_EQ(cell->weiBoZanButton()->title(Control::StateNormal), QStringLiteral("   已赞"));
    EXPECT_TRUE(cell->weiBoZanUserNamesLabel()->text().contains(QStringLiteral("王丽")));
    cell->weiBoZanButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(zanCount(list, 0) == 0);
    EXPECT_EQ(sim().requests("DELETE", "brell_spring/rest/weiboZan/:id/zan").size(), 1);
    EXPECT_FALSE(cellAt(list, 0)->didZan());

    // A comment; then a text left in the bar comes back when the bar opens again on the same post.
    cell = cellAt(list, 0);
    cell->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_NE(list->inputBarView(), nullptr);
    EXPECT_EQ(list->inputBarView()->placeholder(), QStringLiteral("评论"));
    send(list->inputBarView(), QStringLiteral("孩子们真棒"));
    QINDRA_PUMP_UNTIL(commentCount(list, 0) == 1);
    EXPECT_EQ(sim().requests("POST", kCommentPath).last().value("weiboId"), firstId.toString());
    cell = cellAt(list, 0);
    ASSERT_FALSE(cell->commentRows().isEmpty());
    // Opens the bar a second time on the same post; the text is then set without the newline that
    // send() adds, so nothing is posted.
    cell->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    list->inputBarView()->textView()->setText(QStringLiteral("还没写完"));
    list->dismissInputView();
    support::pumpEvents();
    cellAt(list, 0)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(list->inputBarView()->textView()->text(), QStringLiteral("还没写完"));
    // Emptied before closing, because the bar would otherwise bring this text back at the next
    // opening on the post.
    list->inputBarView()->textView()->setText(QString());
    list->dismissInputView();
    support::pumpEvents();

    // A reply to another's comment on the next post names whom it answers.
    cell = cellAt(list, 1);
    // Looks for a comment whose author is not 2001, the id of the signed-in teacher, since
    // pressing an own comment opens the delete sheet instead of a reply. With several matches the
    // last one wins; -1 means none and stops the test.
    int otherRow = -1;
    for (int i = 0; i < cell->commentListData().size(); ++i)
        if (cell->commentListData().at(i).toMap().value("userId").toLongLong() != 2001)
            otherRow = i;
    ASSERT_GE(otherRow, 0);
    // Copied before the reply is sent: the list reloads afterwards, and the name and id are still
    // needed for the checks on the request.
    const QVariantMap other = cell->commentListData().at(otherRow).toMap();
    cell->commentRows().at(otherRow)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(list->inputBarView()->placeholder(),
              QStringLiteral("回复%1").arg(other.value("userName").toString()));
    const int commentsBefore = commentCount(list, 1);
    send(list->inputBarView(), QStringLiteral("谢谢家长"));
    QINDRA_PUMP_UNTIL(commentCount(list, 1) == commentsBefore + 1);
    const sim::SimLogEntry reply = sim().requests("POST", kCommentPath).last();
    EXPECT_EQ(reply.value("toUserId"), other.value("userId").toString());
    EXPECT_EQ(reply.value("toUserName"), other.value("userName").toString());

    // Deleting one's own comment: "删除" in the sheet.
    cell = cellAt(list, 1);
    // Finds the reply just sent by its text. The index serves both commentListData() and
    // commentRows(), which run in parallel.
    int ownRow = -1;
    for (int i = 0; i < cell->commentListData().size(); ++i)
        if (cell->commentListData().at(i).toMap().value("description") == QStringLiteral("谢谢家长"))
            ownRow = i;
    ASSERT_GE(ownRow, 0);
    const int comments = int(cell->commentListData().size());
    cell->commentRows().at(ownRow)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    choose(QStringLiteral("删除"));
    QINDRA_PUMP_UNTIL(commentCount(list, 1) == comments - 1);
    EXPECT_EQ(sim().requests("DELETE", "brell_spring/rest/weiboComment/:id").last().status, 200);
    EXPECT_EQ(cellAt(list, 1)->commentListData().size(), comments - 1);

    // A comment the server fails keeps its text for the next opening.
    sim().addFault(support::answerWith("POST", kCommentPath, 500, "{}"));
    cellAt(list, 0)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    send(list->inputBarView(), QStringLiteral("服务器出错了"));
    // No running write is also true before the request has started, so the logged status 500 is
    // required too; together they mean the attempt was made and is over.
    QINDRA_PUMP_UNTIL(list->runningWriteCount() == 0 &&
                      sim().requests("POST", kCommentPath).last().status == 500);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("提交失败，请检查网络连接！"));
    // Lifts the 500 answer so that it cannot hit comments sent afterwards.
    simServer().clearFaults();
    cellAt(list, 0)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(list->inputBarView()->textView()->text(), QStringLiteral("服务器出错了"));
    list->inputBarView()->textView()->setText(QString());
    list->dismissInputView();
    support::pumpEvents();

    // The administrator chooses: a class post with two pictures, then a school post.
    screen->addWiboButtonPressed();
    support::pumpEvents();
    choose(QStringLiteral("发布班级微博"));
    auto *composer = qobject_cast<QVAddWeiboViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(composer, nullptr);
    // The type is 0 for a class post and 1 for a school post, as the second composer below shows.
    EXPECT_EQ(composer->weiboType(), 0);
    composer->contentTextView()->setText(QStringLiteral("今天的科学课"));
    composer->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(support::samplePictures(2)));
    composer->postWeibo();
    // The composer leaves the stack by itself once the post has gone through, so its pointer is
    // not used after this wait. The list catches up separately, which is why a second wait
    // follows.
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == screen);
    QINDRA_PUMP_UNTIL(list->feed()->postAt(0).value("description") == QStringLiteral("今天的科学课"));
    const sim::SimLogEntry posted = sim().requests("POST", kWeiboPath).last();
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.value("description"), QStringLiteral("今天的科学课"));
    EXPECT_EQ(posted.value("classesId"), "1011");
    // A part counts only if it is named "pic" and carries data; each comparison adds 1 or 0, so
    // two filled pictures give 2.
    int pictureParts = 0;
    for (const sim::SimPart &part : posted.parts)
        pictureParts += part.name == QLatin1String("pic") && !part.data.isEmpty();
    EXPECT_EQ(pictureParts, 2);
    EXPECT_EQ(list->feed()->postAt(0).value("description"), QStringLiteral("今天的科学课"));
    EXPECT_EQ(list->feed()->postAt(0).value("pic").toInt(), 2);

    // A minute later, so the school post is the newest.
    advance(60 * 1000);
    screen->addWiboButtonPressed();
    support::pumpEvents();
    choose(QStringLiteral("发布校园微博"));
    composer = qobject_cast<QVAddWeiboViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->weiboType(), 1);
    composer->contentTextView()->setText(QStringLiteral("全校植树节活动"));
    composer->postWeibo();
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == screen);
    // A school post goes out with class 0 where the class post carried 1011; the reloaded post has
    // the same 0, and its cell hides the class name.
    EXPECT_EQ(sim().requests("POST", kWeiboPath).last().value("classesId"), "0");
    QINDRA_PUMP_UNTIL(list->feed()->postAt(0).value("description") == QStringLiteral("全校植树节活动"));
    EXPECT_EQ(list->feed()->postAt(0).value("classesId").toInt(), 0);
    EXPECT_EQ(cellAt(list, 0)->classNameLabel()->isHidden(), true);
}

// 13800000002, a parent, sees the delete button only on the parent's own posts.
TEST_F(ClassFeedEndToEndTest, ParentSeesDeleteOnlyOnOwnPosts)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    QVClassWeiboViewController *screen = openFeed(tab);
    ASSERT_NE(screen, nullptr);
    QVSchoolWeiBoViewController *list = screen->weiBoViewController();
    QINDRA_PUMP_UNTIL(list->feed()->posts().size() == 20);
    int own = 0;
    // Rows 0 to 19 are the whole first page; no pull-up is made here.
    for (int row = 0; row < 20; ++row) {
        QVWeiBoCell *cell = cellAt(list, row);
        ASSERT_NE(cell, nullptr);
        // The post is the parent's own only if the creator's id and the creator's type both match;
        // the id alone does not decide.
        const bool mine = cell->post().value("createUserId").toLongLong() == 3001 &&
                          cell->post().value("createUserType").toInt() == 1;
        own += mine;
        // Compares in both directions: a missing button on an own post fails just as a button on
        // another's post does, and the row number is printed.
        EXPECT_EQ(!cell->deleteButton()->isHidden(), mine) << row;
    }
    // Without an own post on the page the loop would pass with every button hidden and prove
    // nothing about the visible case.
    EXPECT_GT(own, 0);
}

} // namespace
