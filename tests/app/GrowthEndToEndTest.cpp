#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVGrowMenuLayout.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "feed/QVMainMenuItem.h"
#include "feed/QVSecondMenuItem.h"
#include "feed/QVSummarizeCell.h"
#include "feed/QVSummarizeView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/StatusBarNotice.h"
#include "support/Pump.h"
#include "widgets/QVDatePickerView.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;

const QString kSummaryPath = QStringLiteral("brell_spring/rest/grow/summary");

using support::defaults;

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
    QVMyClassViewController *launchAs(const QString &account, int userType, qint64 schoolId = 101)
    {
        rememberSignIn(account, userType, schoolId);
        if (HasFatalFailure())
            return nullptr;
        // Seen the welcome pages of this version: nothing lies over the screens a finger taps.
        defaults().setString(QStringLiteral("1.0.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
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
    // A finger on the window at a point of `widget`.
    void tapOn(const QWidget *widget, const QPointF &point)
    {
        platform::ui::Window *window = m_delegate->window();
        testing_ui::Finger(window).tap(QPointF(widget->mapTo(window, point.toPoint())));
        support::pumpEvents();
    }
    void tapCenter(const QWidget *widget) { tapOn(widget, QPointF(widget->rect().center())); }
    void pressMenu(QVGrowTreeViewController *page, int tag) { tapCenter(page->mainMenuItem()->button(tag)); }
    template <typename T> T *openPopup() const
    {
        for (T *popup : m_delegate->window()->findChildren<T *>()) {
            bool closing = false;
            if constexpr (requires { popup->isClosing(); })
                closing = popup->isClosing();
            if (popup->isVisible() && !closing)
                return popup;
        }
        return nullptr;
    }
    // Chooses row `row` of the open summary list with a finger.
    void chooseSummaryRow(QVSummarizeView *list, int row)
    {
        platform::ui::TableView *table = list->tableView();
        table->scrollToRowAtIndexPath(IndexPath(0, row), platform::ui::TableView::ScrollPosition::None,
                                      false);
        tapCenter(table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // The filter of the last timeline request: "time", "label" or "startTime-endTime", or "" for none.
    QString lastFilter()
    {
        const sim::SimLogEntry last = summaryRequests().last();
        QStringList parts;
        for (const char *name : {"time", "label", "startTime", "endTime"})
            if (!last.value(name).isEmpty())
                parts << QStringLiteral("%1=%2").arg(QLatin1String(name), last.value(name));
        return parts.join('&');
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
    auto *add = qobject_cast<QVAddGrowTreeViewController *>(rootNavigation()->topViewController());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->aType(), 0);
    EXPECT_EQ(add->property("studentArr").toList().value(0).toMap().value("id").toLongLong(), 4001);
    ASSERT_TRUE(add->needRefresh());
}

// 13800000002 filters the first child's timeline through the floating menu. Each pop-up fades the
// menu away and a choice or close brings it back. The summary list hands the page "显示全部" (no
// filter), the oldest entry (from 0 to its time) or a newer one (from the next entry's time to its
// own); the date sheet's "确定" sends today's first moment and "取消" nothing; two marked labels send
// their codes, unmarking them clears the filters; "top" scrolls back to the first row.
TEST_F(GrowthEndToEndTest, ParentFiltersThroughTheFloatingMenu)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openFromClassTab(tab);
    ASSERT_NE(page, nullptr);
    QVMainMenuItem *menu = page->mainMenuItem();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->frame(), QRectF(3, 417, 50, 200));
    QVGrowContnetViewController *first = page->growContentVCs().at(0);
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() == 18 && page->currentGrowSummaryDatas().size() == 2);
    QINDRA_PUMP_UNTIL(!defaults()
                           .objectForKey(QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey))
                           .toList()
                           .isEmpty());
    const auto expectMenu = [menu](bool shown) {
        EXPECT_EQ(menu->isShown(), shown);
        EXPECT_EQ(menu->alpha(), shown ? 1.0 : 0.0);
    };
    const auto waitForAnswer = [&](int asked) {
        EXPECT_TRUE(support::pumpUntil([&] { return int(summaryRequests().size()) > asked; }));
        EXPECT_TRUE(support::pumpUntil([&] { return !first->httpClient()->showHUD(); }));
        support::pumpEvents();
    };

    // A newer summary: its period runs from the older entry's time to its own.
    int asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::SummaryTag);
    QVSummarizeView *list = openPopup<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    expectMenu(false);
    ASSERT_EQ(list->dataArray().size(), 3);
    EXPECT_EQ(list->dataArray().at(1).toMap().value("title").toString(),
              QStringLiteral("2026年寒假成长小结"));
    chooseSummaryRow(list, 1);
    expectMenu(true);
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(), "startTime=1767182400000&endTime=1769860800000");
    EXPECT_EQ(summaryRequests().last().value("studentId"), "4001");

    // The oldest summary: from the beginning to its time.
    asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::SummaryTag);
    list = openPopup<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    const QVariantMap oldest = list->dataArray().last().toMap();
    chooseSummaryRow(list, int(list->dataArray().size()) - 1);
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(), QStringLiteral("startTime=0&endTime=%1").arg(oldest.value("time").toLongLong()));
    EXPECT_GT(first->timeline().recordCount(), 0);

    // "显示全部" drops the filter.
    asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::SummaryTag);
    list = openPopup<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    chooseSummaryRow(list, 0);
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(), "");
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() == 18);

    // A tap beside the list closes it without a request.
    asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::SummaryTag);
    list = openPopup<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    tapOn(list, QPointF(300, 300));
    expectMenu(true);
    EXPECT_EQ(openPopup<QVSummarizeView>(), nullptr);

    // The date sheet opens on today; "取消" sends nothing, "确定" sends the day's first moment.
    pressMenu(page, QVMainMenuItem::CalendarTag);
    QVDatePickerView *sheet = openPopup<QVDatePickerView>();
    ASSERT_NE(sheet, nullptr);
    expectMenu(false);
    tapCenter(sheet->cancelButton());
    expectMenu(true);
    support::pumpEvents();
    EXPECT_EQ(int(summaryRequests().size()), asked);
    pressMenu(page, QVMainMenuItem::CalendarTag);
    sheet = openPopup<QVDatePickerView>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->datePicker()->date().date(), QDate(2026, 3, 15));
    tapCenter(sheet->sureButton());
    expectMenu(true);
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(),
              QStringLiteral("time=%1").arg(QDateTime(QDate(2026, 3, 15), QTime(0, 0)).toMSecsSinceEpoch()));

    // Two labels marked: their codes, in the order of marking.
    asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::LabelTag);
    QVSecondMenuItem *labels = openPopup<QVSecondMenuItem>();
    ASSERT_NE(labels, nullptr);
    expectMenu(false);
    ASSERT_EQ(labels->labelButtons().size(), 5);
    tapCenter(labels->labelButtons().at(4));
    tapCenter(labels->labelButtons().at(0));
    tapOn(labels, QPointF(300, 300));
    expectMenu(true);
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(), "label=5,1");
    EXPECT_EQ(page->mainMenuItemLabelDataArray().size(), 2);

    // The next opening shows them marked; unmarking both clears every filter.
    advance(1000);
    asked = int(summaryRequests().size());
    pressMenu(page, QVMainMenuItem::LabelTag);
    labels = openPopup<QVSecondMenuItem>();
    ASSERT_NE(labels, nullptr);
    EXPECT_TRUE(labels->labelButtons().at(0)->isSelected());
    EXPECT_TRUE(labels->labelButtons().at(4)->isSelected());
    EXPECT_FALSE(labels->labelButtons().at(1)->isSelected());
    tapCenter(labels->labelButtons().at(0));
    tapCenter(labels->labelButtons().at(4));
    tapOn(labels, QPointF(300, 300));
    waitForAnswer(asked);
    EXPECT_EQ(lastFilter(), "");
    EXPECT_TRUE(page->mainMenuItemLabelDataArray().isEmpty());
    QINDRA_PUMP_UNTIL(first->timeline().recordCount() == 18);

    // "top" brings the first row back, once the label menu has gone.
    advance(1000);
    support::pumpEvents();
    platform::ui::TableView *table = first->myTableView();
    table->setContentOffset(QPointF(0, 600));
    ASSERT_GT(table->contentOffset().y(), 0);
    pressMenu(page, QVMainMenuItem::TopTag);
    QINDRA_PUMP_UNTIL(table->contentOffset().y() == 0);
    expectMenu(true);
}

// 13800000006's child has twelve summaries on its first page: the list shows thirteen rows shaded from
// the bottom up, and the seventh row's period runs from the eighth row's summary to its own.
TEST_F(GrowthEndToEndTest, TwelveSummariesShadeAndChoose)
{
    QVMyClassViewController *tab = launchAs("13800000006", QVUserTool::kUserTypeParent, 102);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openForStudent(4003, QStringLiteral("成长记录"));
    ASSERT_NE(page, nullptr);
    QINDRA_PUMP_UNTIL(page->currentGrowSummaryDatas().size() == 12);
    pressMenu(page, QVMainMenuItem::SummaryTag);
    QVSummarizeView *list = openPopup<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    platform::ui::TableView *table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 13);
    EXPECT_EQ(table->frame(), QRectF(0, 667 - 5 - 390, 140, 390));
    for (const int row : {0, 6, 12}) {
        auto *cell = qobject_cast<QVSummarizeCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->contenLabel()->backgroundColor(), QVGrowMenuLayout::summaryRowColor(row, 13)) << row;
    }
    const QVariantList rows = list->dataArray();
    const int asked = int(summaryRequests().size());
    chooseSummaryRow(list, 7);
    QINDRA_PUMP_UNTIL(int(summaryRequests().size()) > asked);
    EXPECT_EQ(summaryRequests().last().value("studentId"), "4003");
    EXPECT_EQ(lastFilter(), QStringLiteral("startTime=%1&endTime=%2")
                                .arg(rows.at(8).toMap().value("time").toLongLong())
                                .arg(rows.at(7).toMap().value("time").toLongLong()));
}

} // namespace
