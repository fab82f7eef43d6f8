#include <gtest/gtest.h>

#include "SchoolScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVNewsCell.h"
#include "school/QVNewsHeadView.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "school/QVSchoolNoticeViewController.h"
#include "widgets/ZRMyViewController.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

const QString kListPath = QStringLiteral("brell_spring/rest/notice2");
// The day groups of the seed's school notices at school 101 as the administrator reads them.
constexpr int kSeedGroups = 7;

// The notice list embedded in a host screen (the first screen of the window's navigation), as the
// school tab holds it, signed in as a seed identity of school 101.
class NoticeListTest : public school_test::SchoolScreenFixture
{
protected:
    void signInAs(const QString &account, int userType)
    {
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, sim::demo::kSchoolA));
    }
    // A new list in the host; with `withHost` false the list is shown but knows no host.
    QVSchoolNoticeViewController *embed(bool withHost = true)
    {
        if (!host) {
            host = new ZRMyViewController();
            show(host);
        }
        auto *list = new QVSchoolNoticeViewController(host);
        if (withHost)
            list->setSchoolParentViewController(host);
        list->view()->setFrame(QRectF(0, 64, 375, 667 - 64));
        host->view()->addSubview(list->view());
        support::pumpEvents();
        return list;
    }
    int listRequests() { return requestCount(QStringLiteral("GET"), kListPath); }
    static QStringList groupTitles(QVSchoolNoticeViewController *list)
    {
        QStringList titles;
        for (const QVariant &group : list->newsDataInfo())
            titles << group.toMap().value(QStringLiteral("time")).toString();
        return titles;
    }
    int heldListRequest()
    {
        sim::SimFault hold;
        hold.method = QStringLiteral("GET");
        hold.path = kListPath;
        hold.hold = true;
        return sim().addFault(hold);
    }

    ZRMyViewController *host = nullptr; // owned by the navigation
};

// The administrator's list: the pinned notice first under "置顶", today's two under "今天" (newest
// first), then one group per earlier day (the last two are the notice detail's seed notices of
// 2025); headers name the day, rows show the time and the title.
TEST_F(NoticeListTest, GroupsPinnedFirstThenByDay)
{
    signInAs(sim::demo::kTeacherAccount, 0);
    QVSchoolNoticeViewController *list = embed();
    QINDRA_PUMP_UNTIL(!list->newsDataInfo().isEmpty());

    EXPECT_EQ(groupTitles(list), (QStringList{"置顶", "今天", "2026-03-13", "2026-03-10", "2026-02-27",
                                              "2025-03-31", "2025-03-30"}));
    platform::ui::TableView *table = list->myTableView();
    ASSERT_EQ(table->numberOfSections(), kSeedGroups);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    auto *head = qobject_cast<QVNewsHeadView *>(table->headerViewForSection(1));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->dateLabel()->text(), QStringLiteral("今天"));
    auto *row = qobject_cast<QVNewsCell *>(table->cellForRowAtIndexPath(IndexPath(1, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("09:10"));
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("教职工大会通知"));
    EXPECT_TRUE(row->typeLabel()->isHidden());
    EXPECT_EQ(row->timeLabel()->frame().left(), 20);
    EXPECT_EQ(row->titleLabel()->frame().right(), 375 - 5);
    EXPECT_FALSE(list->addButton()->isHidden());
}

// A notice title or a bureau's name with a right-to-left override read otherwise than it is
// ("cd\u202Efdp.exe" as "cdexe.pdf"); the rows show them without their direction controls.
TEST_F(NoticeListTest, RowsShowOutsideTextAsItReads)
{
    const QVariantMap notice{{"title", QStringLiteral(u"cd\u202Efdp.exe")},
                             {"educationName", QStringLiteral(u"\u202E局育教")},
                             {"createTime", 1773000000000.0}};
    QVNewsCell row;
    row.setSchoolNoticeViewWithNewsInfo(notice, Qt::red);
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("cdfdp.exe"));
    row.setViewWithNewsInfo(notice, Qt::red);
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("cdfdp.exe"));
    EXPECT_EQ(row.typeLabel()->text(), QStringLiteral("局育教"));
}

struct ReaderCase
{
    const char *scenario;
    QString account;
    int userType;
    bool addButtonShown;
};

class NoticeListReaderTest : public NoticeListTest, public ::testing::WithParamInterface<ReaderCase>
{
};

// Only a school administrator gets the button that opens the composer.
TEST_P(NoticeListReaderTest, AddButtonOnlyForTheAdministrator)
{
    const ReaderCase &c = GetParam();
    signInAs(c.account, c.userType);
    QVSchoolNoticeViewController *list = embed();
    QINDRA_PUMP_UNTIL(listRequests() == 1 && !list->newsDataInfo().isEmpty());
    EXPECT_EQ(!list->addButton()->isHidden(), c.addButtonShown);
}

INSTANTIATE_TEST_SUITE_P(Readers, NoticeListReaderTest,
                         ::testing::Values(ReaderCase{"administrator", sim::demo::kTeacherAccount, 0, true},
                                           ReaderCase{"subject teacher", sim::demo::kSubjectTeacherAccount, 0,
                                                      false},
                                           ReaderCase{"parent", sim::demo::kParentAccount, 1, false}));

// The first load shows the cached list while the server is still answering; a later answer that is
// not a list (an error) neither changes the groups nor replaces the cached list, so the next page
// still starts from the list.
TEST_F(NoticeListTest, CacheHoldsOnlyListAnswers)
{
    signInAs(sim::demo::kTeacherAccount, 0);
    QVSchoolNoticeViewController *first = embed();
    QINDRA_PUMP_UNTIL(groupTitles(first).size() == kSeedGroups);

    const int refused = sim().addFault(
        support::answerWith(QStringLiteral("GET"), kListPath, 200, R"({"success": false, "message": "忙"})"));
    first->requestSchoolNoticeInfoUseCache(false);
    QINDRA_PUMP_UNTIL(first->httpClient()->myRequest()->state() == platform::HttpRequest::State::Finished);
    EXPECT_EQ(groupTitles(first).size(), kSeedGroups);
    simServer().removeFault(refused);

    const int held = heldListRequest();
    QVSchoolNoticeViewController *second = embed();
    QINDRA_PUMP_UNTIL(listRequests() == 3);
    EXPECT_EQ(groupTitles(second).size(), kSeedGroups);
    simServer().removeFault(held);
    sim().releaseHeld();
}

// A row opens the notice with its id through the host, and the opened screen's refresh reloads the
// list from the server; the add button opens a school-notice composer whose success reloads the list.
// Without a host nothing opens.
TEST_F(NoticeListTest, RowsAndAddButtonOpenThroughTheHost)
{
    signInAs(sim::demo::kTeacherAccount, 0);
    QVSchoolNoticeViewController *list = embed();
    QINDRA_PUMP_UNTIL(!list->newsDataInfo().isEmpty());

    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(1, 1));
    support::pumpEvents();
    auto *detail = qobject_cast<QVSchoolNoticeDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataId(), 6002);
    ASSERT_TRUE(detail->needRefresh());
    detail->needRefresh()();
    QINDRA_PUMP_UNTIL(listRequests() == 2);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *composer = qobject_cast<QVAddNoticeViewController *>(topScreen());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->addType(), 0);
    ASSERT_TRUE(composer->didSuccessPost());
    composer->didSuccessPost()();
    QINDRA_PUMP_UNTIL(listRequests() == 3);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    QVSchoolNoticeViewController *hostless = embed(false);
    QINDRA_PUMP_UNTIL(listRequests() == 4);
    hostless->addButton()->sendActions(Control::TouchUpInside);
    hostless->tableViewDidSelectRowAtIndexPath(hostless->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_EQ(topScreen(), host);
}

} // namespace
