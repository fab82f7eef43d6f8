// The homework list and detail in the whole app against the simulated server: opened from the class
// menu, handing in work, commenting, publishing and deleting.
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVClassMenuView.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVHomeworkCell.h"
#include "homework/QVHomeworkDetailViewController.h"
#include "homework/QVHomeworkViewController.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "routes/SimHomeworkRoutes.h"
#include "support/Pump.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::TableViewCell;
using namespace sim::demo;

const QString kListPath = QStringLiteral("brell_spring/rest/homework/v2");
const QString kTipPath = QStringLiteral("brell_spring/rest/tip");
const QString kHomeworkListEndToEndCommentPath = QStringLiteral("brell_spring/rest/homeworkComment");

QStringList visibleAlertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

void answerFirstAlert(int index)
{
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
    support::pumpEvents();
}

QList<qint64> idsOf(const QVariantList &records)
{
    QList<qint64> ids;
    for (const QVariant &record : records)
        ids << record.toMap().value("id").toLongLong();
    return ids;
}

// The whole app in a window, signed in silently at launch and on the class tab.
class HomeworkListEndToEndTest : public test::AppDelegateFixture
{
protected:
    void launchAs(const QString &account, int userType)
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(2);
        tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        ASSERT_NE(tab, nullptr);
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    // The class menu's homework entry (tag 2), then the loaded list.
    QVHomeworkViewController *openFromMenu()
    {
        if (!support::pumpUntil([this] { return tab->menuItemWithTag(2) != nullptr; }))
            return nullptr;
        tab->menuItemWithTag(2)->button()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *list = qobject_cast<QVHomeworkViewController *>(pushedTop());
        if (list)
            support::pumpUntil([list] { return !list->homeworkData().isEmpty(); });
        return list;
    }
    QVHomeworkCell *rowWithId(QVHomeworkViewController *list, qint64 id)
    {
        const int row = int(idsOf(list->homeworkData()).indexOf(id));
        if (row < 0)
            return nullptr;
        list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVHomeworkCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    int listLoads() { return requestCount("GET", kListPath); }
    static void sendComment(QVHomeworkDetailViewController *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    void popTo(platform::ui::ViewController *screen)
    {
        rootNavigation()->popToViewController(screen, false);
        support::pumpEvents();
    }

    QVMyClassViewController *tab = nullptr; // owned by the tab controller
};

// 13800000002 opens homework from the class menu: type 0, 200 rows, the child's id; the homework read
// time is saved and the tab's mark is gone when it shows again. "上传" on unfinished work opens the
// submit form; after the upload the list reloads and the row reads "查看". A row opens the detail on the
// comments: 255 units are sent, 256 refused and kept in the bar. A forged delete is refused.
TEST_F(HomeworkListEndToEndTest, ParentHandsInAndComments)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    QINDRA_PUMP_UNTIL(requestCount("GET", kTipPath) > 0 && tab->menuItemWithTag(2) &&
                      tab->menuItemWithTag(2)->isNewMessageSignShown());
    QVHomeworkViewController *list = openFromMenu();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->naviBar()->title(), tab->menuItemWithTag(2)->nameLabel()->text());
    const sim::SimLogEntry asked = sim().requests("GET", kListPath).last();
    EXPECT_EQ(asked.value("type"), "0");
    EXPECT_EQ(asked.value("rows"), "200");
    EXPECT_EQ(asked.value("studentId"), QString::number(kStudentA1));
    const QString readTime = QString::number(double(platform::Clock::nowMSecsSinceEpoch()), 'f', 0);
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(2), readTime);

    // "上传" opens the submit form; the list reloads after the upload and the row reads "查看".
    QVHomeworkCell *row = rowWithId(list, kHomeworkWithPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->finishButton()->currentTitle(), QStringLiteral("上传"));
    row->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *submit = qobject_cast<QVSubmitHomeworkOrActivityViewController *>(pushedTop());
    ASSERT_NE(submit, nullptr);
    submit->contentText()->setText(QStringLiteral("三角形有4个。"));
    const int loads = listLoads();
    submit->submitButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(submit->isSubmitted() && listLoads() == loads + 1);
    QINDRA_PUMP_UNTIL(list->homeworkData()
                          .at(idsOf(list->homeworkData()).indexOf(kHomeworkWithPicture))
                          .toMap()
                          .value("completed")
                          .toBool());
    answerFirstAlert(0);
    QINDRA_PUMP_UNTIL(pushedTop() == list);
    row = rowWithId(list, kHomeworkWithPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->finishButton()->currentTitle(), QStringLiteral("查看"));

    // A row opens the detail on the comments.
    const int index = int(idsOf(list->homeworkData()).indexOf(kHomeworkWithPicture));
    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, index));
    support::pumpEvents();
    auto *detail = qobject_cast<QVHomeworkDetailViewController *>(pushedTop());
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 3);
    EXPECT_EQ(detail->checkType(), 1);
    EXPECT_FALSE(detail->inputBarView()->isHidden());
    EXPECT_TRUE(detail->isFinshed());
    sendComment(detail, QString(255, QChar(u'好')));
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 4);
    EXPECT_EQ(
        simServer().data().records(sim::kHomeworkCommentCollection).last().value("description").toString(),
        QString(255, QChar(u'好')));
    sendComment(detail, QString(256, QChar(u'好')));
    QINDRA_PUMP_UNTIL(detail->inputBarView()->textView()->text().size() == 256);
    EXPECT_EQ(visibleAlertTexts(), QStringList{QStringLiteral("评论不能超过256个字")});
    EXPECT_EQ(requestCount("POST", kHomeworkListEndToEndCommentPath), 1);
    answerFirstAlert(0);

    // A forged delete: refused with the server's reason; the row stays.
    popTo(list);
    list->sureDeleteHomework(list->homeworkData().at(0).toMap());
    QINDRA_PUMP_UNTIL(!list->isDeleting());
    EXPECT_EQ(simServer().data().records(sim::kHomeworkCollection).size(), 13);
    QINDRA_PUMP_UNTIL(platform::ui::StatusBarNotice::current() &&
                      platform::ui::StatusBarNotice::current()->text() ==
                          QStringLiteral("只有本班老师可以删除作业"));

    // Back on the tab: its next count asks from the saved read time and the homework mark is gone.
    const int tips = requestCount("GET", kTipPath);
    popTo(rootNavigation()->viewControllers().first());
    QINDRA_PUMP_UNTIL(requestCount("GET", kTipPath) > tips);
    support::pumpEvents();
    EXPECT_EQ(sim().requests("GET", kTipPath).last().value("homeworkTime"), readTime);
    EXPECT_FALSE(tab->menuItemWithTag(2)->isNewMessageSignShown());
}

// 13800000001: "添加" opens the publish form and the list reloads after a publish; the detail's first
// button shows the submissions; a submission, a comment and a homework are deleted by swiping.
TEST_F(HomeworkListEndToEndTest, TeacherPublishesAndDeletes)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    // The push routing's plain instance: homework of the whole class.
    std::unique_ptr<ZRMyViewController> plain(
        QVScreenRegistry::createByClassName("QVHomeworkViewController"));
    auto *plainList = qobject_cast<QVHomeworkViewController *>(plain.get());
    ASSERT_NE(plainList, nullptr);
    EXPECT_EQ(plainList->aType(), 0);
    EXPECT_TRUE(plainList->courseData().isEmpty());

    QVHomeworkViewController *list = openFromMenu();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(sim().requests("GET", kListPath).last().has("studentId"));
    ASSERT_NE(list->addButton(), nullptr);
    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *publish = qobject_cast<QVAddHomeworkViewController *>(pushedTop());
    ASSERT_NE(publish, nullptr);
    EXPECT_EQ(publish->aType(), 0);
    const int loads = listLoads();
    publish->needRefresh()();
    QINDRA_PUMP_UNTIL(listLoads() == loads + 1);
    popTo(list);

    // The detail's first button shows the submissions; swipe one away.
    const int index = int(idsOf(list->homeworkData()).indexOf(kHomeworkWithPicture));
    ASSERT_GE(index, 0);
    QVHomeworkCell *row = rowWithId(list, kHomeworkWithPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->finishButton()->currentTitle(), QStringLiteral("查看"));
    row->commentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *detail = qobject_cast<QVHomeworkDetailViewController *>(pushedTop());
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 3);
    detail->headerCell()->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(detail->checkType(), 0);
    ASSERT_EQ(detail->dataArray().size(), 2);
    detail->tableViewCommitEditingStyle(detail->myTableView(), TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 1));
    support::pumpEvents();
    answerFirstAlert(0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 1);
    EXPECT_EQ(simServer()
                  .data()
                  .recordsWhere(sim::kHomeworkUploadCollection, "homeworkId", double(kHomeworkWithPicture))
                  .size(),
              1);

    // A comment.
    detail->headerCell()->commentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(detail->dataArray().size(), 3);
    const int listBefore = listLoads();
    detail->tableViewCommitEditingStyle(detail->myTableView(), TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 2));
    support::pumpEvents();
    answerFirstAlert(0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 2);
    QINDRA_PUMP_UNTIL(listLoads() == listBefore + 1);

    // The homework itself, from the list.
    popTo(list);
    list->tableViewCommitEditingStyle(
        list->myTableView(), TableViewCell::EditingStyle::Delete,
        IndexPath(0, int(idsOf(list->homeworkData()).indexOf(kHomeworkWithPicture))));
    support::pumpEvents();
    EXPECT_EQ(visibleAlertTexts(), QStringList{QStringLiteral("确认删除该作业？")});
    answerFirstAlert(0);
    QINDRA_PUMP_UNTIL(!idsOf(list->homeworkData()).contains(kHomeworkWithPicture));
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCollection, kHomeworkWithPicture).has_value());
}

} // namespace
