// Every list that loads again when a push of its kind arrives, in the whole app against the simulated
// server: a change the user started there (a decision, a post, a deletion, a like) is still on its way
// when the push comes. The list's reload must not cancel it: the change's answer is handled and the
// user hears how it went.
#include <functional>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVStudentCheckViewController.h"
#include "core/HSHttpClient.h"
#include "core/feed/QVWeiboFeed.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVWeiBoCell.h"
#include "homework/QVHomeworkViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/QVInputBarView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;

QStringList shownAlertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

QVSchoolWeiBoViewController *feedOf(ViewController *screen)
{
    auto *feed = qobject_cast<QVClassWeiboViewController *>(screen);
    return feed ? feed->weiBoViewController() : nullptr;
}

QVWeiBoCell *firstFeedRow(ViewController *screen)
{
    platform::ui::TableView *table = feedOf(screen)->contentTableView();
    table->scrollToRowAtIndexPath(IndexPath(0, 0), platform::ui::TableView::ScrollPosition::Top, false);
    support::pumpEvents();
    return qobject_cast<QVWeiBoCell *>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
}

ViewController *openMemberReview()
{
    return new QVStudentCheckViewController();
}

bool memberReviewLoaded(ViewController *screen)
{
    return qobject_cast<QVStudentCheckViewController *>(screen)->data().size() == 2;
}

ViewController *openHomework()
{
    return new QVHomeworkViewController();
}

bool homeworkLoaded(ViewController *screen)
{
    return !qobject_cast<QVHomeworkViewController *>(screen)->homeworkData().isEmpty();
}

ViewController *openClassFeed()
{
    auto *screen = new QVClassWeiboViewController();
    screen->setTitle(QStringLiteral("班级圈"));
    return screen;
}

bool classFeedLoaded(ViewController *screen)
{
    QVSchoolWeiBoViewController *feed = feedOf(screen);
    return feed && feed->feed() && feed->feed()->posts().size() == 20;
}

struct WriteCase
{
    const char *name;
    QString account;
    int userType;
    const char *module; // the push that reloads the list
    QString listPath;   // what the list loads
    QString method;     // the change held on its way
    QString path;
    std::function<ViewController *()> open;
    std::function<bool(ViewController *)> loaded;
    std::function<void(ViewController *)> write;
    std::function<bool(ViewController *)> answered; // the user has heard how the change went
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

// A teacher's decision on the first pending join request: an approval (PUT) or a rejection (DELETE),
// answered by "操作成功".
WriteCase memberDecision(const char *name, bool approve)
{
    return WriteCase{name,
                     sim::demo::kSubjectTeacherAccount,
                     0,
                     "student_parents",
                     "brell_spring/rest/studentParents",
                     approve ? "PUT" : "DELETE",
                     "brell_spring/rest/studentParents/:parentsId/:studentId",
                     openMemberReview,
                     memberReviewLoaded,
                     [approve](ViewController *screen) {
                         auto *review = qobject_cast<QVStudentCheckViewController *>(screen);
                         const QVariantMap request = review->data().at(0).toMap();
                         if (approve)
                             review->receiveParentJoinWith(request);
                         else
                             review->deleteParentInfoWith(request);
                     },
                     [](ViewController *) { return shownAlertTexts().contains(QStringLiteral("操作成功")); }};
}

class PushDuringWriteTest : public test::AppDelegateFixture, public ::testing::WithParamInterface<WriteCase>
{
protected:
    ViewController *launchOn(const WriteCase &c)
    {
        rememberSignIn(c.account, c.userType, sim::demo::kSchoolA);
        if (HasFatalFailure())
            return nullptr;
        launch();
        if (!support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }))
            return nullptr;
        ViewController *screen = c.open();
        auto *navigation =
            qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
        navigation->pushViewController(screen, false);
        support::pumpEvents();
        return support::pumpUntil([&] { return c.loaded(screen); }) ? screen : nullptr;
    }
};

// The change reaches the server and its answer is held back; meanwhile a push of the list's kind makes
// the list load again. Once the answer comes, the screen handles it. On the screen's one client the
// reload cancelled the change's request: the change was made on the server, but the user heard nothing
// (no "操作成功", no failure) and, on the member review, the decided request stayed listed.
TEST_P(PushDuringWriteTest, TheChangeIsAnsweredWhateverReloads)
{
    const WriteCase &c = GetParam();
    ViewController *screen = launchOn(c);
    ASSERT_NE(screen, nullptr);
    sim::SimFault hold;
    hold.method = c.method;
    hold.path = c.path;
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);
    c.write(screen);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);

    const int loads = requestCount("GET", c.listPath);
    m_push->handleRemoteNotification(
        {{"module", c.module}, {"id", 1}, {"aps", QVariantMap{{"alert", QStringLiteral("新消息")}}}});
    QINDRA_PUMP_UNTIL(requestCount("GET", c.listPath) > loads);
    support::pumpEvents();

    EXPECT_EQ(simServer().releaseHeld(), 1);
    EXPECT_TRUE(support::pumpUntil([&] { return c.answered(screen); }))
        << "the change's answer was never handled";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PushDuringWriteTest,
    ::testing::Values(
        memberDecision("MemberReviewApproval", true), memberDecision("MemberReviewRejection", false),
        WriteCase{"HomeworkDeletion", sim::demo::kTeacherAccount, 0, "homework",
                  "brell_spring/rest/homework/v2", "DELETE", "brell_spring/rest/homework/:id", openHomework,
                  homeworkLoaded,
                  [](ViewController *screen) {
                      auto *list = qobject_cast<QVHomeworkViewController *>(screen);
                      list->sureDeleteHomework(list->homeworkData().at(0).toMap());
                  },
                  [](ViewController *screen) {
                      return !qobject_cast<QVHomeworkViewController *>(screen)->isDeleting();
                  }},
        WriteCase{"FeedLike", sim::demo::kParentAccount, 1, "weibo", "brell_spring/rest/weibo", "POST",
                  "brell_spring/rest/weiboZan/:id/zan", openClassFeed, classFeedLoaded,
                  [](ViewController *screen) {
                      firstFeedRow(screen)->weiBoZanButton()->sendActions(Control::TouchUpInside);
                  },
                  [](ViewController *screen) { return feedOf(screen)->runningWriteCount() == 0; }},
        WriteCase{"FeedComment", sim::demo::kTeacherAccount, 0, "weibo", "brell_spring/rest/weibo", "POST",
                  "brell_spring/rest/weiboComment", openClassFeed, classFeedLoaded,
                  [](ViewController *screen) {
                      firstFeedRow(screen)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
                      support::pumpEvents();
                      QVSchoolWeiBoViewController *feed = feedOf(screen);
                      feed->inputBarView(feed->inputBarView(), QStringLiteral("推送来时的评论"));
                  },
                  [](ViewController *screen) { return feedOf(screen)->runningWriteCount() == 0; }},
        WriteCase{"FeedPostDeletion", sim::demo::kTeacherAccount, 0, "weibo", "brell_spring/rest/weibo",
                  "DELETE", "brell_spring/rest/weibo/:id", openClassFeed, classFeedLoaded,
                  [](ViewController *screen) {
                      firstFeedRow(screen)->deleteButton()->sendActions(Control::TouchUpInside);
                      support::pumpEvents();
                      ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
                      AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
                  },
                  [](ViewController *screen) { return feedOf(screen)->runningWriteCount() == 0; }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
