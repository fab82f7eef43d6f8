#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVPlaceholderViewController.h"
#include "app/QVScreenRegistry.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/StatusBarNotice.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;

const QString kSummaryPath = QStringLiteral("brell_spring/rest/grow/summary");

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

QStringList tips(const QVGrowTimeline &timeline)
{
    QStringList texts;
    for (const QVGrowTimeline::Group &month : timeline.groups())
        texts << month.tip;
    return texts;
}

// The whole app in a window against the simulated server, signed in silently at launch; the growth
// records open from the class tab's menu as a parent does, or directly as the student picker does.
class GrowthEndToEndTest : public test::AppDelegateFixture
{
protected:
    QVMyClassViewController *launchAs(const QString &account, int userType)
    {
        const QVariantMap answer = sim().signIn(account, userType, 101);
        EXPECT_FALSE(answer.isEmpty());
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        defaults().setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, userType);
        bool saved = false;
        QVUserTool::saveDefaultLogin(account, "123456", [&](bool) { saved = true; });
        EXPECT_TRUE(support::pumpUntil([&] { return saved; }));
        launch();
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        EXPECT_NE(tab, nullptr);
        if (tab) {
            EXPECT_TRUE(support::pumpUntil([&] { return !tab->menuArray().isEmpty(); }));
        }
        return tab;
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    QVGrowTreeViewController *openFromClassTab(QVMyClassViewController *tab)
    {
        tab->classMenuViewClickedAtIndex(nullptr, 4);
        support::pumpEvents();
        return qobject_cast<QVGrowTreeViewController *>(rootNavigation()->topViewController());
    }
    QVGrowTreeViewController *openForStudent(const QVariant &studentId, const QString &title)
    {
        ZRMyViewController *page =
            QVScreenRegistry::createByClassName("QVGrowTreeViewController", {{"studentId", studentId}});
        if (!page)
            return nullptr;
        page->setTitle(title);
        rootNavigation()->pushViewController(page, false);
        support::pumpEvents();
        return qobject_cast<QVGrowTreeViewController *>(page);
    }
    void popPage()
    {
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    void choose(const QString &title)
    {
        ZRActionSheet *shown = sheet();
        ASSERT_NE(shown, nullptr);
        for (platform::ui::Button *row : shown->rowButtons())
            if (row->title(Control::StateNormal) == title) {
                shown->buttonPressed(row);
                support::pumpEvents();
                return;
            }
        FAIL() << "no row " << title.toStdString();
    }
    QList<sim::SimLogEntry> summaryRequests() { return sim().requests("GET", kSummaryPath); }
    sim::SimFault holdSummaries(const sim::SimFields &query = {})
    {
        sim::SimFault hold;
        hold.method = QStringLiteral("GET");
        hold.path = kSummaryPath;
        hold.query = query;
        hold.hold = true;
        return hold;
    }
    static QString noticeText()
    {
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }
};

// 13800000002 opens the growth records of both children: both timelines ask for their first page at
// once, and the next opening shows the cached page while the server still holds the answers. The
// sections read "现在", the months and the years; pulling up reaches the last page; a long text opens
// and closes; swiping to the second child retitles the page; a day chosen in the menu sends the day's
// first moment.
TEST_F(GrowthEndToEndTest, ParentReadsBothChildrensTimelines)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    const int held = sim().addFault(holdSummaries());
    QPointer<QVGrowTreeViewController> page = openFromClassTab(tab);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->growContentVCs().size(), 2);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 2);
    QStringList asked;
    for (const sim::SimLogEntry &entry : summaryRequests())
        asked << entry.value("studentId") + "/" + entry.value("page") + "/" + entry.value("rows");
    EXPECT_EQ(asked, (QStringList{"4001/0/20", "4002/0/20"}));
    simServer().removeFault(held);
    sim().releaseHeld();
    QVGrowContnetViewController *first = page->growContentVCs().at(0);
    QVGrowContnetViewController *second = page->growContentVCs().at(1);
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() == 18 && second->timeline().recordCount() > 0);
    QINDRA_PUMP_UNTIL(page->naviBar()->title() == QStringLiteral("张子涵的成长记录"));
    EXPECT_EQ(first->userNameLabel()->text(), QStringLiteral("张子涵"));
    EXPECT_EQ(first->userGenderLabel()->text(), QStringLiteral("女"));
    EXPECT_EQ(first->userAgeLabel()->text(), QStringLiteral("6岁"));
    // Born in August eight years before; the birthday itself is the age table's case.
    EXPECT_EQ(second->userAgeLabel()->text(), QStringLiteral("8岁"));
    EXPECT_EQ(second->userGenderLabel()->text(), QStringLiteral("男"));
    EXPECT_EQ(tips(first->timeline()).mid(0, 4), (QStringList{"现在", "2月", "1月", "2025年"}));
    EXPECT_EQ(page->currentGrowSummaryDatas().size(), 2);
    EXPECT_NE(first->timeLineView(), nullptr);
    // The labels come by their own request, which may answer after the timelines.
    QINDRA_PUMP_UNTIL(!defaults()
                           .objectForKey(QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey))
                           .toList()
                           .isEmpty());

    // A long text opens and closes again.
    int longRow = -1;
    const QVGrowTimeline::Group &now = first->timeline().groups().at(0);
    for (int row = 0; row < now.records.size(); ++row)
        if (now.records.at(row).toMap().value("description").toString().size() > 60)
            longRow = row;
    ASSERT_GE(longRow, 0);
    platform::ui::TableView *table = first->myTableView();
    const qreal folded = table->rectForRowAtIndexPath(IndexPath(0, longRow)).height();
    table->scrollToRowAtIndexPath(IndexPath(0, longRow), platform::ui::TableView::ScrollPosition::Top, false);
    auto *cell = qobject_cast<QVGrowTreeCell *>(table->cellForRowAtIndexPath(IndexPath(0, longRow)));
    ASSERT_NE(cell, nullptr);
    cell->contentLabelViewPressed();
    support::pumpEvents();
    EXPECT_GT(table->rectForRowAtIndexPath(IndexPath(0, longRow)).height(), folded);
    cell = qobject_cast<QVGrowTreeCell *>(table->cellForRowAtIndexPath(IndexPath(0, longRow)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isOpened());
    cell->contentLabelViewPressed();
    support::pumpEvents();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, longRow)).height(), folded);

    // Pulling up to the end.
    while (first->myTableView()->infiniteScrollControl()->isLoadMoreEnabled()) {
        const int before = first->timeline().loadedElementCount();
        first->requestWeiboDataWhenPullBottom();
        QINDRA_PUMP_UNTIL(first->timeline().loadedElementCount() > before);
    }
    EXPECT_EQ(first->timeline().loadedElementCount(), 46);
    EXPECT_EQ(first->timeline().recordCount(), 42);
    EXPECT_TRUE(tips(first->timeline()).contains("2024年"));
    EXPECT_EQ(summaryRequests().last().value("page"), "2");

    // The second child.
    page->contentScrollView()->setContentOffset(QPointF(page->contentScrollView()->width(), 0));
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("张子轩的成长记录"));
    EXPECT_EQ(page->currentGrowSummaryDatas().size(), 1);

    // A day filter on the page in view: the local midnight of 6 March, whatever the time picked.
    page->mainMenuItemFeedBackDataToMainView(QDateTime(QDate(2026, 3, 6), QTime(15, 30)), 2);
    QINDRA_PUMP_UNTIL(summaryRequests().last().value("time").size() > 0);
    EXPECT_EQ(summaryRequests().last().value("studentId"), "4002");
    EXPECT_EQ(summaryRequests().last().value("time"),
              QString::number(QDateTime(QDate(2026, 3, 6), QTime(0, 0)).toMSecsSinceEpoch()));
    QINDRA_PUMP_UNTIL(second->timeline().recordCount() == 1);
    // Clearing brings the whole timeline back.
    page->mainMenuItemFeedBackDataToMainView(QVariantList(), 1);
    QINDRA_PUMP_UNTIL(second->timeline().recordCount() > 1);

    // The next opening shows the cached first pages before the server answers.
    popPage();
    const int heldAgain = sim().addFault(holdSummaries());
    page = openFromClassTab(tab);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->growContentVCs().at(0)->timeline().recordCount(), 18);
    EXPECT_GT(page->growContentVCs().at(1)->timeline().recordCount(), 1);
    EXPECT_FALSE(page->growContentVCs().at(0)->httpClient()->showHUD());
    simServer().removeFault(heldAgain);
    sim().releaseHeld();
}

// "更多" sets a background from the album for the child in view, then the default again; the share
// control of the second child's timeline puts the link to that child's records on the pasteboard
// (not the session's current child), and the server's share page accepts it.
TEST_F(GrowthEndToEndTest, ParentChangesBackgroundAndSharesTheChildInView)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openFromClassTab(tab);
    ASSERT_NE(page, nullptr);
    QVGrowContnetViewController *first = page->growContentVCs().at(0);
    QVGrowContnetViewController *second = page->growContentVCs().at(1);
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() > 0 && second->timeline().recordCount() > 0);
    const QImage builtIn = first->backgroundImageView()->image();
    ASSERT_FALSE(builtIn.isNull());

    QImage chosen(40, 60, QImage::Format_RGB32);
    chosen.fill(QColor(200, 40, 40));
    const QString file = QDir(homePath()).filePath("album.png");
    ASSERT_TRUE(chosen.save(file));
    page->setImagePickerChooser([file](bool) { return QStringList{file}; });
    EXPECT_EQ(page->naviBar()->rightBtn()->title(Control::StateNormal), QStringLiteral("更多"));
    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    choose(QStringLiteral("更换背景"));
    choose(QStringLiteral("相册"));
    EXPECT_EQ(first->backgroundImageView()->image().pixelColor(5, 5), QColor(200, 40, 40));
    EXPECT_EQ(second->backgroundImageView()->image(), builtIn)
        << "the other child keeps the built-in picture";
    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    choose(QStringLiteral("更换背景"));
    choose(QStringLiteral("恢复默认背景"));
    EXPECT_EQ(first->backgroundImageView()->image(), builtIn);

    page->contentScrollView()->setContentOffset(QPointF(page->contentScrollView()->width(), 0));
    second->shareButton()->sendActions(Control::TouchUpInside);
    const QUrl link(platform::ui::Pasteboard::general().string());
    EXPECT_EQ(QUrlQuery(link).queryItemValue("studentId"), "4002");
    EXPECT_EQ(QUrlQuery(link).queryItemValue("schoolId"), "101");
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(link)));
    QINDRA_PUMP_UNTIL(reply->isFinished());
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(QString::fromUtf8(reply->readAll()).contains(QStringLiteral("张子轩")));
}

// A load-more that times out asks for the same page next time; a child of another family is refused
// and shows nothing.
TEST_F(GrowthEndToEndTest, LoadMoreTimeOutAndAnotherFamilysChild)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openFromClassTab(tab);
    ASSERT_NE(page, nullptr);
    QVGrowContnetViewController *first = page->growContentVCs().at(0);
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() == 18);
    const int held = sim().addFault(holdSummaries({{"page", "1"}}));
    first->requestWeiboDataWhenPullBottom();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    advance(HSHttpClient::kTimeoutMSecs + 1000);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_FALSE(first->myTableView()->infiniteScrollControl()->isAnimating());
    simServer().removeFault(held);
    sim().releaseHeld();
    first->requestWeiboDataWhenPullBottom();
    QINDRA_PUMP_UNTIL(first->timeline().loadedElementCount() == 40);
    const QList<sim::SimLogEntry> asked = summaryRequests();
    EXPECT_EQ(asked.at(asked.size() - 2).value("page"), "1");
    EXPECT_EQ(asked.last().value("page"), "1");
    popPage();

    QVGrowTreeViewController *other = openForStudent(4003, QStringLiteral("成长记录"));
    ASSERT_NE(other, nullptr);
    QINDRA_PUMP_UNTIL(summaryRequests().last().value("studentId") == "4003");
    EXPECT_EQ(summaryRequests().last().status, 403);
    QINDRA_PUMP_UNTIL(sim().requests("GET", "brell_spring/rest/student/4003").size() == 1);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/student/4003").last().status, 403);
    support::pumpEvents();
    EXPECT_EQ(other->growContentVCs().at(0)->timeline().recordCount(), 0);
    EXPECT_TRUE(other->growContentVCs().at(0)->userNameLabel()->text().isEmpty());
}

// A teacher opening one student of a class gets "添加" and the rows' "more"; "添加" opens the
// add-record page for that student.
TEST_F(GrowthEndToEndTest, TeacherOpensOneStudent)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openForStudent(4001, QStringLiteral("一年级(1)班"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->growContentVCs().size(), 1);
    QVGrowContnetViewController *timeline = page->growContentVCs().at(0);
    QINDRA_PUMP_UNTIL(timeline->timeline().recordCount() == 18 && !page->currentStudentData().isEmpty());
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("张子涵的一年级(1)班"));
    EXPECT_EQ(page->naviBar()->rightBtn()->title(Control::StateNormal), QStringLiteral("添加"));
    auto *cell =
        qobject_cast<QVGrowTreeCell *>(timeline->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->moreButton()->isHidden());
    cell->moreButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(timeline->selectedGrowData(), cell->record());

    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *add = qobject_cast<QVPlaceholderViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->pageClassName(), QStringLiteral("QVAddGrowTreeViewController"));
    EXPECT_EQ(add->property("studentArr").toList().value(0).toMap().value("id").toLongLong(), 4001);
    ASSERT_TRUE(add->needRefresh());
}

} // namespace
