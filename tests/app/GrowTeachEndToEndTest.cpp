// A teacher's growth records end to end: the class student grid, a record written for one student or
// for students chosen in the grid, and the record actions on the timeline (forward, copy, summary,
// delete), against the in-process simulated server.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVClassGrowListViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVStudentCollectionViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePickerView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TableView.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

// The ":id" in these paths stands for a record number: a count or a fault names the pattern, while
// the logged request carries its real path, so a forward of record 12 is found under kGrowForward
// with the path "brell_spring/rest/grow/12/weibo".
const QString kGrowPost = QStringLiteral("brell_spring/rest/grow");
const QString kGrowForward = QStringLiteral("brell_spring/rest/grow/:id/weibo");
const QString kGrowCopy = QStringLiteral("brell_spring/rest/grow/:id/student");
const QString kGrowSummary = QStringLiteral("brell_spring/rest/grow/:id/summary");
const QString kGrowDelete = QStringLiteral("brell_spring/rest/grow/:id");
const QString kGrowList = QStringLiteral("brell_spring/rest/grow/summary");

// Starts the app signed in and drives it through its own screens, while the tests judge the
// outcome by the requests the simulated server logged, the data it holds and what the screens then
// show. Tests begin with launchAs, because the navigation helpers dereference the window that
// launch() sets up. Helpers that return a screen give null when a different screen is on top, so
// tests assert the pointer before using it. Waiting is done by pumping events until a condition
// holds, since loads and replies arrive asynchronously.
class GrowTeachEndToEndTest : public test::AppDelegateFixture
{
protected:
    // Gets to the class tab from a remembered sign-in instead of typing the account and password.
    // The result is null when the remembered sign-in fails or the tab at index 2 is another class.
    QVMyClassViewController *launchAs(const QString &account, int userType)
    {
        rememberSignIn(account, userType, 101);
        // A fatal assertion leaves only the function it stands in, so a failure inside
        // rememberSignIn has to be asked for here, or the launch would go on without an account.
        if (HasFatalFailure())
            return nullptr;
        // Stored before launch() so that the value is already there when the app starts.
        support::defaults().setString(QStringLiteral("1.0.0"),
                                      QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        launch();
        // That no sign-in is running does not say that one succeeded, so the wait also asks for
        // the message login; the tests then start with both settled.
        EXPECT_TRUE(
            support::pumpUntil([&] { return !HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn(); }));
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        EXPECT_NE(tab, nullptr);
        if (tab) {
            // openGrid and openClassFeed pick menu entries by index, so the menu has to be filled
            // before the tab is handed out.
            EXPECT_TRUE(support::pumpUntil([&] { return !tab->menuArray().isEmpty(); }));
        }
        return tab;
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    template <typename Screen> Screen *top() const
    {
        // The cast gives null when the top screen is of another class, which lets a test check
        // with one call both that a screen opened and which one it was.
        return qobject_cast<Screen *>(rootNavigation()->topViewController());
    }
    // Opens the class's student grid through menu entry 4 and waits until the whole class is
    // loaded, because tapStudent looks pupils up in that list. A timeout is recorded as a failure,
    // but the grid is still returned.
    QVClassGrowListViewController *openGrid(QVMyClassViewController *tab)
    {
        tab->classMenuViewClickedAtIndex(nullptr, 4);
        support::pumpEvents();
        auto *grid = top<QVClassGrowListViewController>();
        if (grid) {
            EXPECT_TRUE(support::pumpUntil(
                [grid] { return grid->selection().students().size() == sim::demo::kClassA1Pupils; }));
        }
        return grid;
    }
    // Goes straight to one student's timeline without passing through the grid. It returns the
    // page once both the records and the student's own data are there; without the latter, adding
    // and forwarding only show a tip.
    QVGrowTreeViewController *openForStudent(qint64 studentId)
    {
        auto *page = new QVGrowTreeViewController();
        // The student and title are set before the push, so the page already knows whom to load
        // when it appears.
        page->setStudentId(studentId);
        page->setTitle(QStringLiteral("成长记录"));
        rootNavigation()->pushViewController(page, false);
        support::pumpEvents();
        // value(0) gives null for an empty list, and the condition below tests for it, so a page
        // without a timeline ends in a failed wait rather than a null dereference.
        QVGrowContnetViewController *timeline = page->growContentVCs().value(0);
        EXPECT_TRUE(support::pumpUntil([&] {
            return timeline && timeline->timeline().recordCount() > 0 &&
                   !page->currentStudentData().isEmpty();
        }));
        return page;
    }
    void tapOn(const QWidget *widget, const QPointF &point)
    {
        // The touch is given to the window at the mapped position, not to the widget directly.
        // Fractions of the point are rounded to whole pixels before mapping.
        platform::ui::Window *window = m_delegate->window();
        testing_ui::Finger(window).tap(QPointF(widget->mapTo(window, point.toPoint())));
        support::pumpEvents();
    }
    void tapCenter(const QWidget *widget) { tapOn(widget, QPointF(widget->rect().center())); }
    // Taps the grid's item of `studentId` with a finger.
    void tapStudent(QVClassGrowListViewController *grid, qint64 studentId)
    {
        // An item's number in the grid is the student's position in this list, all in section 0,
        // so finding the id gives the index path of the cell to tap.
        const QVariantList students = grid->selection().students();
        for (int item = 0; item < students.size(); ++item)
            if (students.at(item).toMap().value("id").toLongLong() == studentId) {
                QWidget *cell = grid->collectionView()->cellForItemAtIndexPath(IndexPath(0, item));
                // This ends only tapStudent, not the test that called it; the failure is recorded
                // and the test carries on with its next line.
                ASSERT_NE(cell, nullptr);
                tapCenter(cell);
                return;
            }
        // Without this an unknown id would tap nothing, and the test would fail later at a place
        // that says little about the cause.
        FAIL() << "no student " << studentId;
    }
    void choose(const QString &title)
    {
        // More than one sheet can be found under the window; the last in the list is taken as the
        // current one, here and in sheetTitles.
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        ASSERT_FALSE(sheets.isEmpty());
        for (platform::ui::Button *row : sheets.last()->rowButtons())
            if (row->title(Control::StateNormal) == title) {
                // The row's handler is called directly, without a touch. The function returns
                // straight after it, so the loop does not go on over the rows of a sheet that has
                // just been answered.
                sheets.last()->buttonPressed(row);
                support::pumpEvents();
                return;
            }
        FAIL() << "no row " << title.toStdString();
    }
    QStringList sheetTitles()
    {
        // Stays empty when there is no sheet, so a comparison with the expected titles fails
        // cleanly instead of reading a missing sheet.
        QStringList titles;
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        if (!sheets.isEmpty())
            for (platform::ui::Button *row : sheets.last()->rowButtons())
                titles << row->title(Control::StateNormal);
        return titles;
    }
    static AlertView *alertUp()
    {
        // With several alerts up, the last in the list counts as the current one; alertText and
        // answerAlert both go through here and so agree on which alert they mean.
        const QList<AlertView *> shown = AlertView::visibleAlerts();
        return shown.isEmpty() ? nullptr : shown.last();
    }
    static QString alertText()
    {
        // Reads the message, not the title, which is why the summary prompt is checked through
        // title() instead. No alert reads as an empty string, so a wait can poll this before the
        // alert has appeared.
        AlertView *alert = alertUp();
        return alert ? alert->message() : QString();
    }
    static void answerAlert(int index)
    {
        // In the two-button alerts of these tests index 0 confirms and index 1 is "取消"; index 0
        // also closes the plain messages.
        AlertView *alert = alertUp();
        ASSERT_NE(alert, nullptr);
        alert->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static QString noticeText()
    {
        // As with alertText, no notice reads as an empty string, so this can be polled while a
        // reply is still on its way.
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }
    // The more button of the timeline's first row.
    void pressMore(QVGrowContnetViewController *timeline)
    {
        // The first row has to be in view for the table to have a cell to give. The scroll is not
        // animated, so the cell can be asked for on the next line.
        timeline->myTableView()->scrollToRowAtIndexPath(IndexPath(0, 0),
                                                        platform::ui::TableView::ScrollPosition::Top, false);
        auto *cell =
            qobject_cast<QVGrowTreeCell *>(timeline->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
        ASSERT_NE(cell, nullptr);
        // This brings up the action sheet whose rows choose() and sheetTitles() then read, so
        // pressMore has to come before either of them.
        cell->moreButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
    }
    static QVariantMap firstRecord(QVGrowContnetViewController *timeline)
    {
        // Reads the timeline afresh on each call and returns a copy: a wait sees the record a
        // reload brought in, while a copy a test saved earlier stays as it was.
        return timeline->timeline().recordAt(0, 0);
    }
    int writes(const QString &method, const QString &path)
    {
        // Counts requests that reached the server whatever the answer was: a publish answered with
        // 500 still counts as one write.
        return int(sim().requests(method, path).size());
    }
    static int imageParts(const sim::SimLogEntry &entry)
    {
        int count = 0;
        // Each comparison adds 1 or 0, so only non-empty file parts named "image" count; a post
        // with two pictures and several text fields gives 2.
        for (const sim::SimPart &part : entry.parts)
            count += part.name == QLatin1String("image") && part.isFile() && !part.data.isEmpty();
        return count;
    }
    QVClassWeiboViewController *openClassFeed(QVMyClassViewController *tab)
    {
        // The class tab is the root screen, so whatever was pushed above it goes first; the feed
        // then opens from the tab as it would for the user.
        rootNavigation()->popToRootViewControllerAnimated(false);
        support::pumpEvents();
        tab->classMenuViewClickedAtIndex(nullptr, 0);
        support::pumpEvents();
        return top<QVClassWeiboViewController>();
    }
};

// 13800000001 opens the grid from the class tab, taps 张子涵 and gets her timeline; "添加" there writes a
// record with two labels, a time two hours back picked in the sheet, two pictures and the class feed:
// the server's multipart holds every field in the order chosen, the timeline reloads with the record
// on top and the class feed shows the post.
TEST_F(GrowTeachEndToEndTest, TeacherWritesARecordFromTheStudentsTimeline)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    QVClassGrowListViewController *grid = openGrid(tab);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->naviBar()->title(), QStringLiteral("一年级(1)班的") + grid->title());
    EXPECT_EQ(grid->naviBar()->rightBtn()->title(Control::StateNormal), QStringLiteral("添加"));
    // The finish button exists only when the grid was opened to choose students. Here it is for
    // browsing, and a tap on a pupil opens the timeline instead of selecting.
    EXPECT_EQ(grid->finishButton(), nullptr);
    tapStudent(grid, 4001);
    auto *page = top<QVGrowTreeViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->studentId().toLongLong(), 4001);
    QVGrowContnetViewController *timeline = page->growContentVCs().value(0);
    ASSERT_NE(timeline, nullptr);
    // The title checked next contains the student's name, so the student's data has to have
    // arrived, not only the records.
    QINDRA_PUMP_UNTIL(timeline->timeline().recordCount() > 0 && !page->currentStudentData().isEmpty());
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("张子涵的") + grid->title());

    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *add = top<QVAddGrowTreeViewController>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->naviBar()->title(), QStringLiteral("添加"));
    // The label buttons appear once the labels are loaded, and the presses below use fixed
    // positions among them.
    QINDRA_PUMP_UNTIL(add->markButtons().size() == 5);
    // Pressed out of screen order on purpose: button 2 has label id 3 and button 0 has id 1, so
    // the request must say "3,1", the order of choosing, and not "1,3".
    add->markButtons().at(2)->sendActions(Control::TouchUpInside); // 运动
    add->markButtons().at(0)->sendActions(Control::TouchUpInside); // 学习
    add->feedButton()->sendActions(Control::TouchUpInside);
    add->dateButton()->sendActions(Control::TouchUpInside);
    platform::ui::DatePickerView *picker = add->myDatePicker();
    ASSERT_NE(picker, nullptr);
    // The comparison is exact, so it relies on the clock giving the picker and the test the same
    // time.
    EXPECT_EQ(picker->maximumDate(), platform::Clock::now());
    // Turning component 1 changes the hour, so the wheel event is aimed at the middle of that
    // column.
    const QPointF where = picker->componentRect(1).center();
    // One notch of a wheel is 120 units in Qt, so 2 * 120 is two notches. The positive direction
    // moves to earlier hours: 15:30 becomes 13:30.
    QWheelEvent turn(where, picker->mapToGlobal(where), QPoint(), QPoint(0, 2 * 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &turn);
    support::pumpEvents();
    const QDateTime picked = platform::Clock::now().addSecs(-2 * 3600);
    // The chosen date is polled because the picker need not have settled when the wheel event
    // returns; the button's text is compared only after that.
    QINDRA_PUMP_UNTIL(add->selectDate() == picked);
    EXPECT_EQ(add->dateButton()->title(Control::StateNormal), picked.toString("yyyy年MM月dd日 HH:mm"));
    // A tap on the layer around the date sheet closes it, and the next line waits until the layer
    // is gone from the view.
    tapCenter(add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag));
    QINDRA_PUMP_UNTIL(add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag) == nullptr);

    add->contentTextView()->setText(QStringLiteral("第一次独立完成手工作品"));
    add->imageScrollView()->setImages(std::make_shared<QList<QImage>>(support::samplePictures(2)));
    add->postButton()->sendActions(Control::TouchUpInside);
    // Success shows in the add screen closing and the timeline being on top again. After this the
    // test reads the server's log and the timeline, not the closed screen.
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == page);
    const sim::SimLogEntry posted = sim().requests("POST", kGrowPost).last();
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.value("title"), QString(""));
    EXPECT_EQ(posted.value("description"), QStringLiteral("第一次独立完成手工作品"));
    // The server gets milliseconds cut to whole seconds: a time of 1700000000.250 s is sent as
    // 1700000000000, hence the three zeros checked next.
    EXPECT_EQ(posted.value("time"), QString::number(picked.toSecsSinceEpoch() * 1000));
    EXPECT_TRUE(posted.value("time").endsWith("000"));
    EXPECT_EQ(posted.value("label"), "3,1");
    EXPECT_EQ(posted.value("classesId"), "1011");
    EXPECT_EQ(posted.value("weibo"), "1");
    EXPECT_EQ(posted.value("studentIds"), "4001");
    EXPECT_EQ(posted.value("studentNames"), QStringLiteral("张子涵"));
    EXPECT_EQ(imageParts(posted), 2);
    // The top record changes only when the timeline has loaded again, so the new description is
    // waited for and the labels are compared afterwards, in the order they were pressed.
    QINDRA_PUMP_UNTIL(firstRecord(timeline).value("description") == QStringLiteral("第一次独立完成手工作品"));
    EXPECT_EQ(firstRecord(timeline).value("labelNames").toList(), (QVariantList{"运动", "学习"}));

    // The feed is opened only after the record was accepted, so the post is already on the server
    // when the feed loads.
    QVClassWeiboViewController *feed = openClassFeed(tab);
    ASSERT_NE(feed, nullptr);
    QVSchoolWeiBoViewController *list = feed->weiBoViewController();
    QINDRA_PUMP_UNTIL(!list->feed()->posts().isEmpty());
    EXPECT_EQ(list->feed()->postAt(0).value("description"), QStringLiteral("第一次独立完成手工作品"));
}

// From the grid's own "添加" the record is for students chosen in the grid, which a tap on the bar
// opens: nobody chosen gives "请选择添加对象"; "全选" sends neither student field; all but one send both,
// in the grid's order; "选好了" with nobody gives "请选择学生".
TEST_F(GrowTeachEndToEndTest, TeacherWritesForStudentsChosenInTheGrid)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    QVClassGrowListViewController *records = openGrid(tab);
    ASSERT_NE(records, nullptr);
    // Both lambdas return null when another screen came up, and the callers assert on it. The add
    // screen opened this way has no student yet, unlike the one opened from a student's timeline.
    const auto openAdd = [&] {
        records->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        return top<QVAddGrowTreeViewController>();
    };
    const auto chooseOnTheBar = [&](QVAddGrowTreeViewController *add) {
        // Here the title of the bar serves as the button that opens the grid for choosing; the
        // point is halfway across the bar and 40 down from its top.
        tapOn(add->naviBar(), QPointF(add->naviBar()->width() / 2, 40));
        auto *grid = top<QVClassGrowListViewController>();
        EXPECT_NE(grid, nullptr);
        if (grid) {
            EXPECT_TRUE(support::pumpUntil(
                [grid] { return grid->selection().students().size() == sim::demo::kClassA1Pupils; }));
        }
        return grid;
    };

    QVAddGrowTreeViewController *add = openAdd();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->naviBar()->title(),
              QStringLiteral("点此选择添加给谁（0/%1）").arg(sim::demo::kClassA1Pupils));
    // The text is filled in first, so what stops the publish below is the missing choice of
    // students and not an empty record.
    add->contentTextView()->setText(QStringLiteral("全班参加了运动会"));
    add->postGrowTree();
    EXPECT_EQ(alertText(), QStringLiteral("请选择添加对象"));
    answerAlert(0);
    EXPECT_EQ(writes("POST", kGrowPost), 0);

    QVClassGrowListViewController *grid = chooseOnTheBar(add);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->naviBar()->title(), QStringLiteral("一年级(1)班"));
    EXPECT_EQ(grid->naviBar()->rightBtn()->title(Control::StateNormal), QStringLiteral("全选"));
    ASSERT_NE(grid->finishButton(), nullptr);
    // The refusal leaves the grid open with its finish button working: the same grid is used again
    // for "全选" below.
    grid->finishButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), QStringLiteral("请选择学生"));
    answerAlert(0);
    grid->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    // One cell stands for the class here; item 5 is the sixth pupil, whose tick must show after
    // "全选".
    auto *tick = qobject_cast<QVStudentCollectionViewCell *>(
        grid->collectionView()->cellForItemAtIndexPath(IndexPath(0, 5)));
    ASSERT_NE(tick, nullptr);
    EXPECT_FALSE(tick->selectedImageView()->isHidden());
    grid->finishButton()->sendActions(Control::TouchUpInside);
    // The grid returns to the same add screen, which still holds the text entered before choosing,
    // so it can be published without typing anything again.
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == add);
    // arg() replaces each occurrence of %1, so one number fills both places: chosen and total are
    // equal when the whole class is selected.
    EXPECT_EQ(add->naviBar()->title(),
              QStringLiteral("点此选择添加给谁（%1/%1）").arg(sim::demo::kClassA1Pupils));
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == records);
    const sim::SimLogEntry whole = sim().requests("POST", kGrowPost).last();
    EXPECT_EQ(whole.status, 200);
    // has() is asked rather than comparing values, because for the whole class the two fields must
    // be absent and not merely empty.
    EXPECT_FALSE(whole.has("studentIds"));
    EXPECT_FALSE(whole.has("studentNames"));
    EXPECT_EQ(imageParts(whole), 0);

    add = openAdd();
    ASSERT_NE(add, nullptr);
    add->contentTextView()->setText(QStringLiteral("除了一位同学都交了作品"));
    grid = chooseOnTheBar(add);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->selection().selected().isEmpty()) << "every opening starts with nobody chosen";
    grid->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    // In the choosing grid a tap switches a pupil's choice, so after "全选" it takes this one out
    // again.
    tapStudent(grid, 4005);
    // The class list begins 4001, 4004, 4005, 4007, which makes 4005 item 2, the cell whose tick
    // must now be hidden.
    EXPECT_TRUE(qobject_cast<QVStudentCollectionViewCell *>(
                    grid->collectionView()->cellForItemAtIndexPath(IndexPath(0, 2)))
                    ->selectedImageView()
                    ->isHidden());
    grid->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == add);
    EXPECT_EQ(add->naviBar()->title(), QStringLiteral("点此选择添加给谁（%1/%2）")
                                           .arg(sim::demo::kClassA1Pupils - 1)
                                           .arg(sim::demo::kClassA1Pupils));
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == records);
    const sim::SimLogEntry some = sim().requests("POST", kGrowPost).last();
    EXPECT_EQ(some.status, 200);
    // Every pupil of the class in the list's order but the one left out (4005).
    QStringList ids;
    QStringList names;
    // The expected lists are built from the server's own records, ids and names in one pass, so
    // that the nth name belongs to the nth id as it must in the request.
    for (const QJsonObject &pupil : simServer().data().recordsWhere("students", "classesId", 1011)) {
        if (pupil.value("id").toInteger() == 4005)
            continue;
        ids << QString::number(pupil.value("id").toInteger());
        names << pupil.value("name").toString();
    }
    EXPECT_EQ(some.value("studentIds"), ids.join(","));
    EXPECT_EQ(some.value("studentNames"), names.join(","));
    // Fixed numbers on top of the computed list pin the order itself: 4005 would stand between
    // 4004 and 4007 and is missing there.
    EXPECT_TRUE(some.value("studentIds").startsWith("4001,4004,4007,4008,4009,"));
}

// On the first record: forward ("转发成功", the class feed has it), copy to three students (ids in tap
// order, the grid closes after the alert), a summary with a title (red dot after the reload), its
// cancel, and the delete; "取消" in each alert sends nothing.
TEST_F(GrowTeachEndToEndTest, TeacherActsOnARecord)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openForStudent(4001);
    QVGrowContnetViewController *timeline = page->growContentVCs().value(0);
    ASSERT_NE(timeline, nullptr);
    // Copied before anything is done, because the actions below reload the timeline and the
    // deletion must be checked against the id the record had at the start.
    const QVariantMap record = firstRecord(timeline);
    const qsizetype posts = simServer().data().recordsWhere("weibo", "classesId", 1011).size();

    pressMore(timeline);
    // Only the first four rows are compared; further rows of the sheet do not matter here.
    EXPECT_EQ(sheetTitles().mid(0, 4),
              (QStringList{"转发记录到班级微博", "复制记录给指定学生", "设为总结", "删除"}));
    choose(QStringLiteral("转发记录到班级微博"));
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("转发成功"));
    answerAlert(0);
    const sim::SimLogEntry forwarded = sim().requests("POST", kGrowForward).last();
    EXPECT_EQ(forwarded.path,
              QStringLiteral("brell_spring/rest/grow/%1/weibo").arg(record.value("id").toLongLong()));
    EXPECT_EQ(forwarded.value("classesId"), "1011");
    EXPECT_EQ(forwarded.value("studentName"), QStringLiteral("张子涵"));
    // Counted in the server's data and not in the feed screen: exactly one post was added by the
    // forward.
    EXPECT_EQ(simServer().data().recordsWhere("weibo", "classesId", 1011).size(), posts + 1);

    pressMore(timeline);
    choose(QStringLiteral("复制记录给指定学生"));
    auto *grid = top<QVClassGrowListViewController>();
    ASSERT_NE(grid, nullptr);
    QINDRA_PUMP_UNTIL(grid->selection().students().size() == sim::demo::kClassA1Pupils);
    EXPECT_EQ(grid->growId(), record.value("id"));
    // Tapped in an order that differs from the grid's (4004, 4007, 4009), so the request checked
    // below shows that the order of tapping is kept.
    tapStudent(grid, 4009);
    tapStudent(grid, 4004);
    tapStudent(grid, 4007);
    // "选好了" sends once while the copy runs.
    sim::SimFault holdCopy;
    // The method and the route pattern select which requests are affected. With hold set, the
    // server keeps a matching request waiting, which gives the test time to press again while it
    // runs.
    holdCopy.method = QStringLiteral("POST");
    holdCopy.path = kGrowCopy;
    holdCopy.hold = true;
    sim().addFault(holdCopy);
    grid->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_FALSE(grid->finishButton()->isEnabled());
    // A direct call gets past the disabled button and so tests that the method itself refuses a
    // second copy. The events pumped after it would let a second request reach the server and
    // raise the held count.
    grid->finishedBtnPressed();
    support::pumpEvents();
    EXPECT_EQ(simServer().heldCount(), 1);
    // The fault goes first, so that new requests are no longer held; releaseHeld then answers the
    // one already waiting.
    simServer().clearFaults();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("转发成功"));
    EXPECT_EQ(sim().requests("POST", kGrowCopy).size(), 1);
    // The text is the same as after a forward from the timeline. The tag tells this alert apart,
    // the one whose answer closes the grid.
    EXPECT_EQ(alertUp()->tag(), QVClassGrowListViewController::kForwardedAlertTag);
    EXPECT_EQ(sim().requests("POST", kGrowCopy).last().value("studentId"), "4009,4004,4007");
    answerAlert(0);
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == page);

    // The summary: "取消" first sends nothing, then a title.
    const int summaries = writes("PUT", kGrowSummary);
    // "取消" is tried with a title already typed, so the test shows that the answer decides and not
    // whether the field is empty.
    pressMore(timeline);
    choose(QStringLiteral("设为总结"));
    ASSERT_NE(alertUp(), nullptr);
    EXPECT_EQ(alertUp()->title(), QStringLiteral("请输入总结标题"));
    alertUp()->textFieldAtIndex(0)->setText(QStringLiteral("没有发出的标题"));
    answerAlert(1);
    support::pumpEvents();
    EXPECT_EQ(writes("PUT", kGrowSummary), summaries);
    pressMore(timeline);
    choose(QStringLiteral("设为总结"));
    alertUp()->textFieldAtIndex(0)->setText(QStringLiteral("三月成长小结"));
    answerAlert(0);
    QINDRA_PUMP_UNTIL(firstRecord(timeline).value("summary").toBool());
    EXPECT_EQ(sim().requests("PUT", kGrowSummary).last().value("summary"), "1");
    EXPECT_EQ(sim().requests("PUT", kGrowSummary).last().value("title"), QStringLiteral("三月成长小结"));
    // The cell is fetched after the reload, since a cell taken before it need not be the one now
    // showing the record.
    auto *cell =
        qobject_cast<QVGrowTreeCell *>(timeline->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->dotView()->backgroundColor(), QColor(243, 0, 0));
    EXPECT_FALSE(cell->summaryMarkView()->isHidden());

    pressMore(timeline);
    // The third row follows the record's state: it read "设为总结" before and offers the reverse now.
    EXPECT_EQ(sheetTitles().value(2), QStringLiteral("取消总结"));
    choose(QStringLiteral("取消总结"));
    EXPECT_EQ(alertText(), QStringLiteral("确定取消总结？"));
    answerAlert(1);
    // The one extra request is the earlier setting of the summary; the cancelled question added
    // none.
    EXPECT_EQ(writes("PUT", kGrowSummary), summaries + 1);
    pressMore(timeline);
    choose(QStringLiteral("取消总结"));
    answerAlert(0);
    QINDRA_PUMP_UNTIL(!firstRecord(timeline).value("summary").toBool());
    EXPECT_EQ(sim().requests("PUT", kGrowSummary).last().value("summary"), "0");
    EXPECT_EQ(sim().requests("PUT", kGrowSummary).last().value("title"), QString(""));

    pressMore(timeline);
    choose(QStringLiteral("删除"));
    EXPECT_EQ(alertText(), QStringLiteral("确定删除此成长记录？"));
    answerAlert(1);
    EXPECT_EQ(writes("DELETE", kGrowDelete), 0);
    pressMore(timeline);
    choose(QStringLiteral("删除"));
    answerAlert(0);
    // A deletion shows when another record takes the first place, so the wait compares with the id
    // saved at the start.
    QINDRA_PUMP_UNTIL(firstRecord(timeline).value("id") != record.value("id"));
    EXPECT_EQ(sim().requests("DELETE", kGrowDelete).last().status, 200);
    EXPECT_FALSE(simServer().data().record("grow", record.value("id").toLongLong()));
}

// A forward held by the server survives a load-more of the timeline and the summary change started
// after it (each action on its own client) and still reports "转发成功"; a 500 on publish keeps the
// screen with everything entered, and "发布" sends once while its request runs.
TEST_F(GrowTeachEndToEndTest, HeldActionsAndAFailedPublish)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openForStudent(4001);
    QVGrowContnetViewController *timeline = page->growContentVCs().value(0);
    ASSERT_NE(timeline, nullptr);
    // The test asks for a further page below, so it first waits until the list says that more can
    // be loaded.
    QINDRA_PUMP_UNTIL(timeline->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());

    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = kGrowForward;
    hold.hold = true;
    // The fault's number is kept so that just this one can be removed later.
    const int held = sim().addFault(hold);
    pressMore(timeline);
    choose(QStringLiteral("转发记录到班级微博"));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    // The count is taken right before the load, and a higher one proves that the page was
    // requested while the forward was still held.
    const int pages = int(sim().requests("GET", kGrowList).size());
    timeline->requestWeiboDataWhenPullBottom();
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kGrowList).size()) > pages);
    pressMore(timeline);
    choose(QStringLiteral("设为总结"));
    alertUp()->textFieldAtIndex(0)->setText(QStringLiteral("期中"));
    answerAlert(0);
    QINDRA_PUMP_UNTIL(firstRecord(timeline).value("summary").toBool());
    // The summary change is finished and the forward is still waiting at the server, so exactly
    // one action is left.
    EXPECT_EQ(timeline->runningActionCount(), 1);
    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("转发成功"));
    EXPECT_EQ(sim().requests("POST", kGrowForward).last().status, 200);
    answerAlert(0);

    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *add = top<QVAddGrowTreeViewController>();
    ASSERT_NE(add, nullptr);
    QINDRA_PUMP_UNTIL(add->markButtons().size() == 5);
    // Button 1 carries label id 2, which the last line of the test looks for in the request that
    // goes through.
    add->markButtons().at(1)->sendActions(Control::TouchUpInside);
    add->contentTextView()->setText(QStringLiteral("服务器出错时的记录"));
    add->imageScrollView()->setImages(std::make_shared<QList<QImage>>(support::samplePictures(1)));
    // The server's 500, held until the second press.
    sim::SimFault failPost = support::answerWith("POST", kGrowPost, 500, "{}");
    // The answer is an error but comes only on release, so one request serves both checks: no
    // second sending while it runs, and the entries kept after it fails.
    failPost.hold = true;
    sim().addFault(failPost);
    add->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_FALSE(add->postButton()->isEnabled());
    // Called directly because the button is disabled; the method has to hold back a second publish
    // by itself.
    add->postGrowTree();
    support::pumpEvents();
    EXPECT_EQ(simServer().heldCount(), 1) << "a second press sends nothing while the first runs";
    simServer().clearFaults();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("发布失败，请稍后重试！"));
    answerAlert(0);
    EXPECT_EQ(rootNavigation()->topViewController(), add);
    EXPECT_TRUE(add->postButton()->isEnabled());
    EXPECT_EQ(add->contentTextView()->text(), QStringLiteral("服务器出错时的记录"));
    EXPECT_EQ(add->markSelected().size(), 1);
    EXPECT_TRUE(add->markButtons().at(1)->isSelected());
    EXPECT_EQ(add->addImages().size(), 1);
    // The failed request is in the log too, so 1 means that the second press sent nothing.
    EXPECT_EQ(writes("POST", kGrowPost), 1);
    // The fault is gone, so this publish succeeds with what the screen kept; nothing is entered
    // again, and label "2" in the request shows that the selection survived.
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(rootNavigation()->topViewController() == page);
    EXPECT_EQ(sim().requests("POST", kGrowPost).last().value("label"), "2");
}

// 13800000002, a parent, is refused every growth write: the add-record screen shows the server's
// message and stays; the timeline's actions show it as a failure notice and neither reload nor say
// "转发成功"; the forward grid keeps its choice.
TEST_F(GrowTeachEndToEndTest, ParentsWritesAreRefused)
{
    QVMyClassViewController *tab = launchAs("13800000002", QVUserTool::kUserTypeParent);
    ASSERT_NE(tab, nullptr);
    QVGrowTreeViewController *page = openForStudent(4001);
    QVGrowContnetViewController *timeline = page->growContentVCs().value(0);
    ASSERT_NE(timeline, nullptr);
    const QVariantMap record = firstRecord(timeline);
    // Taken before the refused actions, so that a reload they caused would show as a higher count.
    const int loads = int(sim().requests("GET", kGrowList).size());

    // The actions are called with the record directly, without going through the sheet, so the
    // request is really sent and the refusal comes from the server.
    timeline->shareToClassWeiboWithGrowData(record);
    QINDRA_PUMP_UNTIL(sim().requests("POST", kGrowForward).size() == 1);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("只有教师可以编辑成长记录"));
    EXPECT_EQ(sim().requests("POST", kGrowForward).last().status, 403);
    EXPECT_EQ(alertUp(), nullptr);
    timeline->deleteGrowData(record);
    answerAlert(0);
    QINDRA_PUMP_UNTIL(sim().requests("DELETE", kGrowDelete).size() == 1);
    // The request being logged does not mean its answer was handled. Once no action runs, the
    // pumped events give a reload the chance to show up before the loads are compared.
    QINDRA_PUMP_UNTIL(timeline->runningActionCount() == 0);
    support::pumpEvents();
    EXPECT_EQ(int(sim().requests("GET", kGrowList).size()), loads) << "a refused delete reloads nothing";

    auto *add = new QVAddGrowTreeViewController();
    // With a student already given, the screen does not stop at its own question of whom to add
    // for, and the publish reaches the server.
    add->setStudentArr({QVariantMap{{"id", 4001}, {"name", QStringLiteral("张子涵")}}});
    rootNavigation()->pushViewController(add, false);
    support::pumpEvents();
    add->contentTextView()->setText(QStringLiteral("家长不能写"));
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("只有教师可以添加成长记录"));
    answerAlert(0);
    EXPECT_EQ(rootNavigation()->topViewController(), add);

    auto *grid = new QVClassGrowListViewController();
    // These settings make the grid copy the given record to the chosen students, and they are made
    // before the push so that the grid opens in that mode.
    grid->setInfoType(3);
    grid->setGrowId(record.value("id"));
    rootNavigation()->pushViewController(grid, false);
    QINDRA_PUMP_UNTIL(grid->selection().students().size() > 0);
    grid->allButtonPressed();
    grid->finishedBtnPressed();
    // Two conditions, because the server logs the request before the grid has dealt with the
    // answer; isForwarding() turns false only at the end.
    QINDRA_PUMP_UNTIL(sim().requests("POST", kGrowCopy).size() == 1 && !grid->isForwarding());
    QINDRA_PUMP_UNTIL(alertText() == QStringLiteral("只有教师可以编辑成长记录"));
    answerAlert(0);
    EXPECT_EQ(rootNavigation()->topViewController(), grid);
    EXPECT_FALSE(grid->selection().selected().isEmpty());
}

// Until the timeline has the student's record, "添加" and the forward give a tip and neither open the
// add-record screen nor send a forward without the student's name.
TEST_F(GrowTeachEndToEndTest, AddAndForwardWaitForTheStudent)
{
    QVMyClassViewController *tab = launchAs("13800000001", QVUserTool::kUserTypeTeacher);
    ASSERT_NE(tab, nullptr);
    // Only the request for the student's own data is held, here by its real path and not a
    // pattern, so the timeline stands without the name that adding and forwarding need.
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = QStringLiteral("brell_spring/rest/student/4001");
    hold.hold = true;
    sim().addFault(hold);
    // The page is pushed by hand because openForStudent waits for the student's data, which cannot
    // arrive while the request is held.
    auto *page = new QVGrowTreeViewController();
    page->setStudentId(4001);
    page->setTitle(QStringLiteral("成长记录"));
    rootNavigation()->pushViewController(page, false);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    // Goes through every notice under the window and compares the text, so another notice showing
    // at the same time does not count as the tip.
    const auto tipShown = [this] {
        for (platform::ui::ProgressHUD *tip :
             m_delegate->window()->findChildren<platform::ui::ProgressHUD *>())
            if (tip->text() == QStringLiteral("正在加载学生信息，请稍候"))
                return true;
        return false;
    };
    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(rootNavigation()->topViewController(), page);
    EXPECT_TRUE(tipShown());
    // A record with nothing but an id is enough here, since the missing student has to stop the
    // forward before a request is made.
    page->growContentVCs().value(0)->shareToClassWeiboWithGrowData({{"id", 9501}});
    support::pumpEvents();
    EXPECT_EQ(writes("POST", kGrowForward), 0);
    simServer().clearFaults();
    sim().releaseHeld();
    // With the data in, the same button that gave the tip opens the add screen, which shows that
    // the block ends by itself.
    QINDRA_PUMP_UNTIL(!page->currentStudentData().isEmpty());
    page->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_NE(top<QVAddGrowTreeViewController>(), nullptr);
}

} // namespace
