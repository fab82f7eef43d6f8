/*
 * Drives the screens on which a teacher decides about parents' join requests and looks through the
 * students of a class, against the simulated server. The review tests call the decision methods
 * directly, then compare request counts, alerts, failure notices and the list on the screen.
 * Network answers arrive by pumping events, while the delayed reload waits for the manual clock,
 * so a test has to pump for the first and advance for the second. Faults added to the simulator
 * force an answer or hold one back; they are added just before the step they concern, so that
 * earlier loads get ordinary answers.
 */
#include "ClassScreenFixture.h"
#include "SimDemoSeed.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "class/QVClassManageViewController.h"
#include "class/QVParentsManageViewController.h"
#include "class/QVStudentCheckViewController.h"
#include "class/QVUserImageNameCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "support/DataSourceRow.h"
#include "widgets/ZRActionSheet.h"

namespace {

using class_test::ClassScreenFixture;
using platform::ui::AlertView;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

const QString kJoinRequests = QStringLiteral("brell_spring/rest/studentParents");
// A route pattern, not an address: it finds the recorded decisions, and places faults on them,
// whichever parent and student the request names.
const QString kDecision = QStringLiteral("brell_spring/rest/studentParents/:parentsId/:studentId");

// Takes the queued alerts along with the visible ones, so a message waiting behind another alert
// is still found, and a check that a message is absent covers both.
QStringList alertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

class MemberReviewFixture : public ClassScreenFixture
{
protected:
    // Signs in before the screen is made, so that its list request goes out as that user. The
    // defaults give a teacher with two requests waiting.
    QVStudentCheckViewController *openReview(const QString &account = QStringLiteral("13800000004"),
                                             int userType = QVUserTool::kUserTypeTeacher)
    {
        signIn(account, userType);
        auto *review = new QVStudentCheckViewController();
        show(review);
        return review;
    }
};

struct DecisionCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest demands.
    const char *scenario;
    bool approve;
};

class MemberReviewDecisionTest : public MemberReviewFixture,
                                 public ::testing::WithParamInterface<DecisionCase>
{
};

// An accepted decision shows "操作成功" and the list loads again 0.2 s later (on the manual clock), so
// the decided request drops out; before that moment the list still holds it.
TEST_P(MemberReviewDecisionTest, AcceptedDecisionReloadsAfterAFifthOfASecond)
{
    QVStudentCheckViewController *review = openReview();
    ASSERT_TRUE(support::pumpUntil([&] { return review->data().size() == 2; }));
    // A copy, because the reload replaces the list and the last check still needs the decided
    // request's id.
    const QVariantMap request = review->data().at(0).toMap();
    if (GetParam().approve)
        review->receiveParentJoinWith(request);
    else
        review->deleteParentInfoWith(request);
    ASSERT_TRUE(support::pumpUntil([&] { return alertTexts().contains(QStringLiteral("操作成功")); }));
    EXPECT_EQ(sim().requests(GetParam().approve ? "PUT" : "DELETE", kDecision).size(), 1);
    // Counted after the success alert and before the clock moves, so the comparison below concerns
    // just the delayed reload.
    const int lists = requestCount("GET", kJoinRequests);
    // One millisecond short of the 200 ms delay: pumping now must bring neither a new request nor
    // a changed list. The single millisecond that follows reaches the delay exactly.
    advance(199);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kJoinRequests), lists);
    EXPECT_EQ(review->data().size(), 2);
    advance(1);
    ASSERT_TRUE(support::pumpUntil([&] { return review->data().size() == 1; }));
    // The size alone would not tell which request went away; the one left must belong to another
    // parent.
    EXPECT_NE(review->data().at(0).toMap().value("parentsId"), request.value("parentsId"));
}

INSTANTIATE_TEST_SUITE_P(Decisions, MemberReviewDecisionTest,
                         ::testing::Values(DecisionCase{"approve", true}, DecisionCase{"reject", false}),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct RefusedCase
{
    const char *scenario;
    QString method;
    int status;
    QByteArray body;
    QString shown; // the failure text
};

class MemberReviewRefusalTest : public MemberReviewFixture, public ::testing::WithParamInterface<RefusedCase>
{
};

// A decision the server does not accept shows its failure text, no "操作成功", and the list stays:
// an approval needs {"success": true}, a rejection fails on a refusal answer whether it comes with a
// success status or a refusal status.
TEST_P(MemberReviewRefusalTest, RefusedDecisionKeepsTheList)
{
    const RefusedCase &c = GetParam();
    QVStudentCheckViewController *review = openReview();
    ASSERT_TRUE(support::pumpUntil([&] { return review->data().size() == 2; }));
    // Added once the list has loaded and set on the decision route alone, so the list itself is
    // not disturbed.
    sim().addFault(support::answerWith(c.method, kDecision, c.status, c.body));
    const int lists = requestCount("GET", kJoinRequests);
    if (c.method == "PUT")
        review->receiveParentJoinWith(review->data().at(0).toMap());
    else
        review->deleteParentInfoWith(review->data().at(0).toMap());
    ASSERT_TRUE(support::pumpUntil([&] { return noticeText() == c.shown; }));
    // Five times the 200 ms after which an accepted decision reloads the list; a reload started by
    // mistake would have shown up in the request count by now.
    advance(1000);
    support::pumpEvents();
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("操作成功")));
    EXPECT_EQ(requestCount("GET", kJoinRequests), lists);
    EXPECT_EQ(review->data().size(), 2);
}

// The text shown depends on whether the answer carries a message: "已处理" and "不能拒绝" are passed on,
// while a bare {"success": false}, plain text or HTML falls back to the general network text. The
// status does not decide it, as the 200 and the 403 with a message both show theirs.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MemberReviewRefusalTest,
    ::testing::Values(
        RefusedCase{"approvalWithoutSuccess", "PUT", 200, R"({"success": false})",
                    "网络连接错误，请检查网络连接！"},
        RefusedCase{"approvalAnsweredText", "PUT", 200, "ok", "网络连接错误，请检查网络连接！"},
        RefusedCase{"approvalRefused", "PUT", 403, R"({"success": false, "message": "已处理"})", "已处理"},
        RefusedCase{"rejectionRefusedWithSuccessStatus", "DELETE", 200,
                    R"({"success": false, "message": "不能拒绝"})", "不能拒绝"},
        RefusedCase{"rejectionFailed", "DELETE", 500, "<html>", "网络连接错误，请检查网络连接！"}),
    [](const auto &info) { return std::string(info.param.scenario); });

class MemberReviewTest : public MemberReviewFixture
{
};

// The rows and the sheet: "<student>的家长申请加入" with the parent's picture; the sheet reads
// "<parent>:<account>" with "通过" and "拒绝", the second in red.
TEST_F(MemberReviewTest, RowsAndSheet)
{
    QVStudentCheckViewController *review = openReview();
    ASSERT_TRUE(support::pumpUntil([&] { return review->data().size() == 2; }));
    auto cell = support::dataSourceRow<QVUserImageNameCell>(review, review->myTableView(), IndexPath(0, 0));
    EXPECT_EQ(cell->userNameLabel()->text(), QStringLiteral("周欣怡的家长申请加入"));
    // The match ends at "?time=", which leaves the value after it open.
    EXPECT_TRUE(cell->pictureUrl().contains("/file/101/parents/3004.jpg?time="));
    review->tableViewDidSelectRowAtIndexPath(review->myTableView(), IndexPath(0, 0));
    // Searched from the window rather than the screen's view, so the count of one holds for the
    // whole window.
    const QList<ZRActionSheet *> sheets = window->findChildren<ZRActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    QStringList titles;
    for (platform::ui::Button *row : sheets.first()->rowButtons())
        titles << row->title(platform::ui::Control::StateNormal);
    // The cancel button counts as a row too, which is why three titles come back for two choices.
    EXPECT_EQ(titles, (QStringList{"通过", "拒绝", "取消"}));
    EXPECT_EQ(QVStudentCheckViewController::sheetMessage(review->data().at(0).toMap()),
              QStringLiteral("孙立军:13800000008"));
}

// A parent who forges a decision is refused: the list's refusal and the decision's show the server's
// reason (not a network failure), and the request stays pending.
TEST_F(MemberReviewTest, ParentsForgedDecisionIsRefused)
{
    QVStudentCheckViewController *review =
        openReview(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    ASSERT_TRUE(support::pumpUntil([&] { return noticeText() == QStringLiteral("只有本班教师可以审核"); }));
    EXPECT_TRUE(review->data().isEmpty());
    // The refused list is empty, so there is no row to take; the record is made by hand with the
    // two ids that the decision's route needs.
    review->receiveParentJoinWith({{"parentsId", 3004}, {"studentId", 4005}});
    // Waits for the request itself, since the notice already shows the expected text from the
    // refused list and waiting for it would end at once. The pump after it lets the answer be
    // handled.
    ASSERT_TRUE(support::pumpUntil([&] { return !sim().requests("PUT", kDecision).isEmpty(); }));
    support::pumpEvents();
    EXPECT_EQ(noticeText(), QStringLiteral("只有本班教师可以审核"));
    // Looks into the server's own records, not the screen's list, which is empty for this parent
    // whatever happened to the request.
    EXPECT_EQ(simServer().data().records("joinRequests").size(), 3);
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("操作成功")));
}

class MemberManagementTest : public ClassScreenFixture
{
};

// The class's students: the second visit shows the cached list at once without the indicator; a
// student opens the student's detail with the record and kind 1, and its refresh loads the list again.
TEST_F(MemberManagementTest, StudentsCachedFirstAndDetailRefreshes)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *first = new QVParentsManageViewController();
    show(first);
    ASSERT_TRUE(support::pumpUntil([&] { return first->data().size() == sim::demo::kClassA1Pupils; }));
    auto cell = support::dataSourceRow<QVUserImageNameCell>(first, first->myTableView(), IndexPath(0, 0));
    EXPECT_EQ(cell->userNameLabel()->text(), QStringLiteral("张子涵"));

    // With the list request held back, the rows on the second screen cannot come from the server
    // and must be the cached ones.
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = "brell_spring/rest/student";
    hold.hold = true;
    const int held = sim().addFault(hold);
    auto *second = new QVParentsManageViewController();
    show(second);
    // One held request shows that the screen did ask for a fresh list, although it already had
    // rows to show.
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    EXPECT_EQ(second->data().size(), sim::demo::kClassA1Pupils);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(second->view()).isEmpty());
    // The fault goes before the held answer is released; otherwise the list request made by the
    // refresh below would be held as well.
    simServer().removeFault(held);
    sim().releaseHeld();

    second->tableViewDidSelectRowAtIndexPath(second->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    auto *detail = qobject_cast<QVMemberAndVirivManagerViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->aType(), 1);
    EXPECT_EQ(detail->data(), second->data().at(1).toMap());
    const int lists = requestCount("GET", "brell_spring/rest/student");
    // The list screen has to have set this callback before it can be called. The first pair of
    // parentheses on the next line fetches it, the second runs it.
    ASSERT_TRUE(detail->needRefresh());
    detail->needRefresh()();
    EXPECT_TRUE(
        support::pumpUntil([&] { return requestCount("GET", "brell_spring/rest/student") == lists + 1; }));
}

// The management menu: review first, management second, each opening its screen.
TEST_F(MemberManagementTest, ManageMenuOpensBothScreens)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *menu = new QVClassManageViewController();
    show(menu);
    // The order matters beyond the look of the menu: the rows are chosen by index below, 0 for the
    // review and 1 for the management.
    EXPECT_EQ(menu->titles(), (QStringList{"成员审核", "成员管理"}));
    EXPECT_EQ(menu->images(), (QStringList{"set_class_manage_1", "set_class_manage_2"}));
    auto row = support::dataSourceRow(menu, menu->myTableView(), IndexPath(0, 1));
    EXPECT_EQ(row->textLabel()->text(), QStringLiteral("成员管理"));
    menu->tableViewDidSelectRowAtIndexPath(menu->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_NE(qobject_cast<QVStudentCheckViewController *>(topScreen()), nullptr);
    // Back to the menu without animation, so that the second choice starts from the same place as
    // the first and the last check cannot see the review screen.
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    menu->tableViewDidSelectRowAtIndexPath(menu->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_NE(qobject_cast<QVParentsManageViewController *>(topScreen()), nullptr);
}

} // namespace
