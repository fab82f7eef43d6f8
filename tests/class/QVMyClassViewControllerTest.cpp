#include "class/QVMyClassViewController.h"
#include <QPointer>
#include <memory>
#include <vector>

#include "ClassScreenFixture.h"
#include "account/QVPlaceholderViewController.h"
#include "class/QVClassMenuView.h"
#include "class/QVClassNoticeCell.h"
#include "core/VariantValue.h"
#include "core/class/QVClassNoticeReadState.h"
#include "feed/QVClassWeiboViewController.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "support/DataSourceRow.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"

namespace {

using class_test::ClassScreenFixture;
using scenario_cases::PrintTo;

const QString kNoticesPath = QStringLiteral("brell_spring/rest/notice2/noticeAndBroadcast");
const QString kTipPath = QStringLiteral("brell_spring/rest/tip");
const QString kBannerPath = QStringLiteral("brell_spring_education/rest/activity/select");

class ClassTabFixture : public ClassScreenFixture
{
protected:
    QVMyClassViewController *openTab(const QString &account = QStringLiteral("13800000001"),
                                     int userType = QVUserTool::kUserTypeTeacher)
    {
        signIn(account, userType);
        auto *tab = new QVMyClassViewController();
        show(tab);
        EXPECT_TRUE(support::pumpUntil([&] { return tab->noticeData().size() == 10; }));
        EXPECT_TRUE(support::pumpUntil([&] { return !tab->menuArray().isEmpty(); }));
        return tab;
    }
    QList<sim::SimLogEntry> noticeRequests() { return sim().requests("GET", kNoticesPath); }
    bool idle(QVMyClassViewController *tab)
    {
        return !tab->myTableView()->infiniteScrollControl()->isAnimating() &&
               platform::ui::ProgressHUD::hudsOn(tab->view()).isEmpty();
    }
};

struct LoadMoreCase
{
    const char *scenario;
    int status;
    QByteArray body;
};

class ClassTabLoadMoreTest : public ClassTabFixture, public ::testing::WithParamInterface<LoadMoreCase>
{
};

// A load-more that fails or answers a non-list keeps the rows and the page counter, so the next
// pull-up asks for the same page and gets it. A counter moved before the answer would ask for page 2
// next and the rows of page 1 would never show.
TEST_P(ClassTabLoadMoreTest, FailedPageIsAskedForAgain)
{
    const LoadMoreCase &c = GetParam();
    QVMyClassViewController *tab = openTab();
    sim::SimFault fault = support::answerWith("GET", kNoticesPath, c.status, c.body);
    fault.query = {{QStringLiteral("page"), QStringLiteral("1")}};
    fault.times = 1;
    sim().addFault(fault);

    tab->requestWhenPullUp();
    ASSERT_TRUE(
        support::pumpUntil([&] { return noticeRequests().size() == 2 && simServer().heldCount() == 0; }));
    support::pumpEvents();
    EXPECT_EQ(tab->noticeData().size(), 10);
    EXPECT_EQ(tab->pageNum(), 0);

    tab->requestWhenPullUp();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->noticeData().size() == 16; }));
    EXPECT_EQ(noticeRequests().last().value("page"), "1");
    EXPECT_EQ(tab->pageNum(), 1);
    // Six rows are less than a page: no further loading.
    EXPECT_FALSE(tab->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
}

INSTANTIATE_TEST_SUITE_P(Faults, ClassTabLoadMoreTest,
                         ::testing::Values(LoadMoreCase{"serverError", 500, R"({"error": "x"})"},
                                           LoadMoreCase{"notAList", 200, R"({"rows": []})"}),
                         [](const auto &info) { return std::string(info.param.scenario); });

class ClassTabTest : public ClassTabFixture
{
};

// The teacher's tab: the class as title, publish button, menu without item 9, the cached notices at
// the next visit before the server answers, and a 500 that shows the load-failed notice and keeps
// the rows. A pull-down after more pages restarts at page 0 and replaces the list.
TEST_F(ClassTabTest, TeacherTabLoadsCachesAndKeepsRowsOnFailure)
{
    QVMyClassViewController *tab = openTab();
    EXPECT_EQ(tab->navTitleButton()->title(platform::ui::Control::StateNormal),
              QStringLiteral("一年级(1)班"));
    EXPECT_FALSE(tab->addBroadcastButton()->isHidden());
    EXPECT_EQ(tab->menuItemWithTag(9), nullptr);
    ASSERT_NE(tab->menuItemWithTag(8), nullptr);
    EXPECT_DOUBLE_EQ(tab->bottomMenuView()->contentSize().width(), 2 * 375.0);
    EXPECT_DOUBLE_EQ(tab->menuItemWithTag(8)->frame().x(), 375.0);
    EXPECT_TRUE(tab->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
    tab->requestWhenPullUp();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->noticeData().size() == 16; }));
    tab->requestWhenPullBottom();
    ASSERT_TRUE(support::pumpUntil(
        [&] { return noticeRequests().size() == 3 && tab->noticeData().size() == 10 && idle(tab); }));
    EXPECT_EQ(noticeRequests().last().value("page"), "0");

    sim().addFault(support::answerWith("GET", kNoticesPath, 500, "{}"));
    auto *again = new QVMyClassViewController();
    show(again);
    EXPECT_EQ(again->noticeData().size(), 10);
    ASSERT_TRUE(
        support::pumpUntil([&] { return noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"); }));
    EXPECT_EQ(again->noticeData().size(), 10);
}

// A rebuild of the page (after an identity switch) keeps the title button in the bar and the rows
// from page 0; a rebuild that took the button out of the bar would have it deleted.
TEST_F(ClassTabTest, RebuildKeepsTheTitleInTheBar)
{
    QVMyClassViewController *tab = openTab();
    const QPointer<platform::ui::Button> title(tab->navTitleButton());
    tab->initViewDidLoad();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->noticeData().size() == 10; }));
    support::pumpEvents();
    ASSERT_FALSE(title.isNull());
    EXPECT_EQ(title->superview(), tab->naviBar());
    EXPECT_EQ(tab->pageNum(), 0);
}

// The unread marks: {"homework": 3, "weibo": 1} marks items 2 and 0, a later answer with homework 0
// clears item 2; a tap clears its mark before the page opens, reports "class_<tag>" and titles the
// page with the item's name. A failing count request changes nothing and shows nothing.
TEST_F(ClassTabTest, UnreadMarksFollowTheCounts)
{
    const int counts = sim().addFault(
        support::answerWith("GET", kTipPath, 200, R"({"homework": 3, "message": 0, "weibo": 1})"));
    QVMyClassViewController *tab = openTab();
    tab->requestNoReadStateInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->menuItemWithTag(2)->isNewMessageSignShown(); }));
    EXPECT_TRUE(tab->menuItemWithTag(0)->isNewMessageSignShown());
    EXPECT_FALSE(tab->menuItemWithTag(1)->isNewMessageSignShown());
    simServer().removeFault(counts);

    sim().addFault(support::answerWith("GET", kTipPath, 200, R"({"homework": 0, "message": 0, "weibo": 1})"));
    tab->requestNoReadStateInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return !tab->menuItemWithTag(2)->isNewMessageSignShown(); }));
    EXPECT_TRUE(tab->menuItemWithTag(0)->isNewMessageSignShown());

    simServer().clearFaults();
    sim().addFault(support::answerWith("GET", kTipPath, 500, "{}"));
    const int before = requestCount("GET", kTipPath);
    tab->requestNoReadStateInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kTipPath) == before + 1; }));
    support::pumpEvents();
    EXPECT_TRUE(tab->menuItemWithTag(0)->isNewMessageSignShown());
    EXPECT_EQ(noticeText(), QString());

    tab->menuItemWithTag(0)->button()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_FALSE(tab->menuItemWithTag(0)->isNewMessageSignShown());
    EXPECT_EQ(tab->redStateDic().value(0), 0);
    EXPECT_EQ(services->analytics().events().last().name, QStringLiteral("class_0"));
    support::pumpEvents();
    auto *page = qobject_cast<QVClassWeiboViewController *>(topScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("班级圈"));
}

struct MenuTapCase
{
    const char *scenario;
    const char *account;
    int userType;
    int tag;
    const char *opens; // the class of the page pushed; empty: none, a tip says the item is not open
};

class ClassTabMenuTapTest : public ClassTabFixture, public ::testing::WithParamInterface<MenuTapCase>
{
};

// A menu item without a page (the class messages; the parents' family activities) once did nothing at
// all on a tap, so the user could not tell a dead item from a slow one: it now answers with the
// "not open yet" tip, still reports the tap and clears its mark. Items with a page open it, no tip.
TEST_P(ClassTabMenuTapTest, ItemsWithoutAPageSayTheyAreNotOpen)
{
    const MenuTapCase &c = GetParam();
    QVMyClassViewController *tab = openTab(QString::fromLatin1(c.account), c.userType);
    ASSERT_NE(tab->menuItemWithTag(c.tag), nullptr);
    const int before = int(navigation->viewControllers().size());
    tab->menuItemWithTag(c.tag)->button()->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(services->analytics().events().last().name, QStringLiteral("class_%1").arg(c.tag));
    EXPECT_EQ(tab->redStateDic().value(c.tag), 0);
    QStringList tips;
    for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
        tips << hud->text();
    if (QString::fromLatin1(c.opens).isEmpty()) {
        EXPECT_EQ(navigation->viewControllers().size(), before);
        EXPECT_EQ(tips, QStringList{QString::fromUtf8(QVMyClassViewController::kNotOpenText)});
        return;
    }
    EXPECT_TRUE(tips.isEmpty()) << tips.join(' ').toStdString();
    ASSERT_EQ(navigation->viewControllers().size(), before + 1);
    platform::ui::ViewController *page = topScreen();
    auto *standIn = qobject_cast<QVPlaceholderViewController *>(page);
    EXPECT_EQ(standIn ? standIn->pageClassName() : QString::fromLatin1(page->metaObject()->className()),
              QString::fromLatin1(c.opens));
}

INSTANTIATE_TEST_SUITE_P(
    Items, ClassTabMenuTapTest,
    ::testing::Values(MenuTapCase{"class messages", "13800000001", QVUserTool::kUserTypeTeacher, 8, ""},
                      MenuTapCase{"family activities", "13800000002", QVUserTool::kUserTypeParent, 9, ""},
                      MenuTapCase{"class stars", "13800000001", QVUserTool::kUserTypeTeacher, 3,
                                  "QVClassStarViewController"}));

// The banner: marquee pictures first, then activities; only an activity opens its detail with its
// record. An answer that is not a map removes the header.
TEST_F(ClassTabTest, BannerShowsBothKindsAndAWrongKindRemovesIt)
{
    QVMyClassViewController *tab = openTab();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->myTableView()->tableHeaderView() != nullptr; }));
    auto *carousel = qobject_cast<QVFocusImageFrame *>(tab->myTableView()->tableHeaderView());
    ASSERT_NE(carousel, nullptr);
    ASSERT_EQ(tab->topScrollNewsInfo().size(), 3);
    EXPECT_EQ(tab->topScrollNewsInfo().at(0).toMap().value("dataType"), 0);
    EXPECT_EQ(tab->topScrollNewsInfo().at(2).toMap().value("dataType"), 1);

    tab->focusImageFrameDidSelectItem(carousel, QVFocusImageItem(QString(), QString(), 0));
    support::pumpEvents();
    EXPECT_EQ(topScreen(), tab);
    tab->focusImageFrameDidSelectItem(carousel, QVFocusImageItem(QString(), QString(), 2));
    support::pumpEvents();
    auto *detail = topScreen();
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->metaObject()->className(), "QVActivityDetailViewController");
    EXPECT_EQ(detail->property("activityInfo").toMap().value("id"), 31);
    navigation->popViewControllerAnimated(false);

    sim().addFault(support::answerWith("GET", kBannerPath, 200, "[]"));
    tab->requestTopScrollNewsInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->myTableView()->tableHeaderView() == nullptr; }));
}

// A notice title with a right-to-left override read otherwise than it is ("cd\u202Efdp.exe" as
// "cdexe.pdf"); the row shows it without its direction controls.
TEST_F(ClassTabTest, ANoticeTitleReadsAsItIs)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    QVClassNoticeCell row;
    row.setViewWithInfo(
        {{"id", 1}, {"title", QStringLiteral(u"cd\u202Efdp.exe")}, {"createTime", 1773000000000.0}}, 0);
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("cdfdp.exe"));
}

// Rows read by the rules: for the parent, the notice owing a receipt (6101) is unread, the signed one
// (6103) and one without a receipt read; the picture is the author's, versioned by the creation time
// when no update time is set.
TEST_F(ClassTabTest, ParentRowsShowTheirReadState)
{
    QVMyClassViewController *tab = openTab(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    EXPECT_TRUE(tab->addBroadcastButton()->isHidden());
    EXPECT_NE(tab->menuItemWithTag(9), nullptr);
    EXPECT_EQ(tab->navTitleButton()->title(platform::ui::Control::StateNormal), QStringLiteral("张子涵"));
    QMap<qint64, QVClassNoticeCell *> cells;
    std::vector<std::unique_ptr<QVClassNoticeCell>> rows;
    for (int row = 0; row < 7; ++row) {
        rows.push_back(support::dataSourceRow<QVClassNoticeCell>(tab, tab->myTableView(),
                                                                 platform::ui::IndexPath(0, row)));
        QVClassNoticeCell *cell = rows.back().get();
        const QVariantMap record = tab->noticeData().at(row).toMap();
        cells.insert(record.value("id").toLongLong(), cell);
        EXPECT_EQ(cell->isRead(), QVClassNoticeReadState::isRead(record, {1, -1, 3001}));
        if (record.value("id") == 6102) {
            EXPECT_TRUE(cell->pictureUrl().endsWith("/file/101/teacher/2002.jpg?time=" +
                                                    VariantValue::textValue(record.value("createTime"))));
            EXPECT_EQ(cell->titleLabel()->textColor(), QColor(Qt::lightGray));
        }
    }
    ASSERT_TRUE(cells.contains(6101));
    EXPECT_FALSE(cells.value(6101)->isRead());
    EXPECT_EQ(cells.value(6101)->bgView()->borderColor(), QColor(32, 194, 219));
}

} // namespace
