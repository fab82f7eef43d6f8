// A course's knowledge points and the older homework screens in the whole app against the simulated
// server. Nothing in the app opens them: the tests push them onto the class tab's navigation.
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVAddKnowledgeViewController.h"
#include "class/QVKnowledgeDetailViewController.h"
#include "class/QVKnowledgeViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVHCheckCommentCell.h"
#include "homework/QVHCheckCommentView.h"
#include "homework/QVHomeSchoolEduCell.h"
#include "homework/QVHomeSchoolEduViewController.h"
#include "homework/QVHomeworkCommentCell.h"
#include "homework/QVHomeworkCommentView.h"
#include "homework/QVPopCommentView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "routes/SimHomeworkRoutes.h"
#include "support/Pump.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;

const QString kE2eKnowledgeList = QStringLiteral("brell_spring/rest/courseKnowledge");
// Publishing has a path of its own, so counting GETs on the list path is not disturbed by the
// post.
const QString kE2eKnowledgePublish = QStringLiteral("brell_spring/rest/courseKnowledge/v2");
const QString kE2eOlderList = QStringLiteral("brell_spring/rest/homework");
const QString kE2eComment = QStringLiteral("brell_spring/rest/homeworkComment");
// A homework of the first class that no child finished.
constexpr qint64 kE2eNobodyFinished = 8102;

// Visible alerts come before queued ones. Tests compare the whole list, so an unexpected extra
// alert fails them, and an empty list means that none is shown or waiting.
QStringList e2eAlertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

void e2eAnswerAlert(int index)
{
    // first() must not be called on an empty list, so a missing alert fails here. Index 0 is the
    // confirming button in the questions these tests ask, and it closes the plain messages.
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
    support::pumpEvents();
}

QList<qint64> e2eIds(const QVariantList &records)
{
    // The order of the records is kept, so the position of an id in the result is also its row in
    // the table. A record without an id gives 0.
    QList<qint64> ids;
    for (const QVariant &record : records)
        ids << record.toMap().value("id").toLongLong();
    return ids;
}

// The whole app in a window, signed in silently at launch.
class OlderScreensEndToEndTest : public test::AppDelegateFixture
{
protected:
    void launchAs(const QString &account, int userType)
    {
        // The identity has to be saved before launch(), because the silent sign-in at launch uses
        // it.
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(2);
        support::pumpEvents();
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    void push(platform::ui::ViewController *screen)
    {
        // Pushed without animation, so the screen is on top at once. The pump lets it start its
        // first work before the test goes on.
        rootNavigation()->pushViewController(screen, false);
        support::pumpEvents();
    }
    void popTo(platform::ui::ViewController *screen)
    {
        // `screen` must still be on the navigation stack. The screens above it go away, so
        // pointers to them are not to be used afterwards; the parent's test fetches its comments
        // screen anew for this reason.
        rootNavigation()->popToViewController(screen, false);
        support::pumpEvents();
    }
    QVHomeSchoolEduCell *card(QVHomeSchoolEduViewController *list, qint64 id)
    {
        // The row is looked up by id on each call, because a reload or a delete can move it.
        // Callers ask again after a reload instead of keeping the cell, and get null when the id
        // is not in the list.
        const int row = int(e2eIds(list->homeworkData()).indexOf(id));
        if (row < 0)
            return nullptr;
        // The row is scrolled into view first, so that the table has a cell to return for it.
        list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVHomeSchoolEduCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    QVFinishedStudentsView *namesCard() const
    {
        // Only a visible card counts: one that was dismissed may still be a child of the window
        // for a while.
        for (QVFinishedStudentsView *shown : m_delegate->window()->findChildren<QVFinishedStudentsView *>())
            if (shown->isVisible())
                return shown;
        return nullptr;
    }
    static QVHomeworkCommentCell *commentRow(QVHomeworkCommentView *comments, qint64 id)
    {
        // Unlike card(), this does not scroll, so it relies on the row having a cell already. An
        // id that is not loaded gives null.
        const int row = int(e2eIds(comments->commentData()).indexOf(id));
        return row < 0 ? nullptr
                       : qobject_cast<QVHomeworkCommentCell *>(
                             comments->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    static void sendComment(QVHomeworkCommentView *comments, const QString &text)
    {
        QVInputBarView *bar = comments->inputBarView();
        bar->textView()->setText(text);
        // Plays the return key through the text view's delegate call: a line break inserted at the
        // end, replacing nothing. For a text of four characters the range is {4, 0}. The text must
        // be set before, as this call is what sends it.
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    int requests(const QString &method, const QString &path) { return requestCount(method, path); }
};

// 13800000001 publishes a point without a picture: the post carries an empty "image" part, "发布成功"
// shows 0.5 s later on the manual clock, and the list reloads only once it is confirmed. The teacher
// deletes a point; its id then shows "数据不存在或已被删除".
TEST_F(OlderScreensEndToEndTest, TeacherPublishesAndDeletesKnowledge)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *list = new QVKnowledgeViewController();
    list->setCourseId(kMathCourse);
    push(list);
    QINDRA_PUMP_UNTIL(list->knowledgeData().size() == 2);
    ASSERT_NE(list->addButton(), nullptr);
    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *form = qobject_cast<QVAddKnowledgeViewController *>(pushedTop());
    ASSERT_NE(form, nullptr);
    form->titleTextField()->setText(QStringLiteral("乘法口诀"));
    form->contentTextView()->setText(QStringLiteral("一一得一，一二得二。"));
    // Counted before the post, so the later checks measure only the loads that publishing causes.
    const int loads = requests("GET", kE2eKnowledgeList);
    form->postButton()->sendActions(Control::TouchUpInside);
    // The request can be in the log before the form has its answer, so both conditions are
    // awaited.
    QINDRA_PUMP_UNTIL(requests("POST", kE2eKnowledgePublish) == 1 && !form->isPosting());
    bool emptyImage = false;
    // The log's list is a copy: the entry is kept while its parts are read.
    const sim::SimLogEntry publish = sim().requests("POST", kE2eKnowledgePublish).last();
    for (const sim::SimPart &part : publish.parts)
        emptyImage = emptyImage || (part.name == QLatin1String("image") && part.data.isEmpty());
    EXPECT_TRUE(emptyImage);
    support::pumpEvents();
    // Pumping alone must not bring the message up: it waits for the clock, which has not moved
    // yet.
    EXPECT_TRUE(e2eAlertTexts().isEmpty());
    advance(500);
    QINDRA_PUMP_UNTIL(e2eAlertTexts() == QStringList{QStringLiteral("发布成功")});
    // The message is showing but not confirmed, so the count must not have changed. Confirming it
    // then brings exactly one load and returns to the list.
    EXPECT_EQ(requests("GET", kE2eKnowledgeList), loads);
    e2eAnswerAlert(0);
    QINDRA_PUMP_UNTIL(list->knowledgeData().size() == 3 && pushedTop() == list);
    EXPECT_EQ(requests("GET", kE2eKnowledgeList), loads + 1);

    // The teacher deletes the new point from its detail; the list reloads without it.
    const qint64 published = e2eIds(list->knowledgeData()).first();
    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    auto *detail = qobject_cast<QVKnowledgeDetailViewController *>(pushedTop());
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(!detail->currentContentInfo().isEmpty());
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("乘法口诀"));
    EXPECT_TRUE(detail->contentImageView()->isHidden());
    detail->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    // Deleting asks first; this answer sends the request, after which the detail screen leaves and
    // the list is back to two points.
    e2eAnswerAlert(0);
    QINDRA_PUMP_UNTIL(pushedTop() == list && list->knowledgeData().size() == 2);

    // The deleted id: nothing there.
    auto *gone = new QVKnowledgeDetailViewController();
    // The list has no row for the deleted point any more, so the detail screen is opened directly
    // by its id.
    gone->setDataId(published);
    push(gone);
    QINDRA_PUMP_UNTIL(e2eAlertTexts() == QStringList{QStringLiteral("数据不存在或已被删除")});
    e2eAnswerAlert(0);
    EXPECT_EQ(pushedTop(), gone);
}

// 13800000002's forged knowledge delete is refused and the server's reason shows. On the older list the
// parent confirms a homework, reads "已完成 (1)" after the reload and then sees the names; "评论" opens
// the comments ("暂无评论", add, delete own), whose changes reload the list; the pop-up box posts
// "parentsComment"; a reload between asking and confirming a comment delete still deletes that one.
TEST_F(OlderScreensEndToEndTest, ParentOnKnowledgeAndOlderList)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    auto *detail = new QVKnowledgeDetailViewController();
    detail->setDataId(kKnowledgeWithPicture);
    push(detail);
    QINDRA_PUMP_UNTIL(!detail->currentContentInfo().isEmpty());
    EXPECT_TRUE(detail->deleteButton()->isHidden());
    // The button is hidden from a parent, so the step behind the confirmation is called directly.
    // The server has to refuse by itself, and the record must survive.
    detail->sureDelete();
    QINDRA_PUMP_UNTIL(e2eAlertTexts() == QStringList{QStringLiteral("只有本班老师可以删除")});
    e2eAnswerAlert(0);
    EXPECT_EQ(pushedTop(), detail);
    EXPECT_TRUE(simServer().data().record("courseKnowledge", kKnowledgeWithPicture).has_value());

    auto *list = new QVHomeSchoolEduViewController();
    push(list);
    QINDRA_PUMP_UNTIL(!list->homeworkData().isEmpty());
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithoutPicture);
    ASSERT_NE(row, nullptr);
    row->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    // Checking the question before answering makes sure that index 0 confirms this one and not
    // some other alert.
    ASSERT_EQ(e2eAlertTexts(), QStringList{QStringLiteral("确认已完成该作业？")});
    e2eAnswerAlert(0);
    // The card is fetched anew on each poll, since the reload may give the row another cell. The
    // button uses ASCII brackets and the card of names below full-width ones, so the two expected
    // texts differ.
    QINDRA_PUMP_UNTIL(card(list, kHomeworkWithoutPicture)->finishButton()->currentTitle() ==
                      QStringLiteral("已完成 (1)"));
    // Once the homework is finished, the same button shows the names instead of asking again.
    card(list, kHomeworkWithoutPicture)->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    EXPECT_EQ(namesCard()->titleLabel()->text(), QStringLiteral("已完成（1）"));
    namesCard()->disMiss();
    support::pumpEvents();

    // The comments of a homework without any.
    card(list, kHomeworkWithoutPicture)->commentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *comments = qobject_cast<QVHomeworkCommentView *>(pushedTop());
    ASSERT_NE(comments, nullptr);
    // A missing label and a hidden one both give an empty text, so the checks need not tell them
    // apart.
    const auto noneText = [comments] {
        auto *line = qobject_cast<platform::ui::Label *>(
            comments->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
        return line && !line->isHidden() ? line->text() : QString();
    };
    QINDRA_PUMP_UNTIL(noneText() == QStringLiteral("暂无评论"));
    // Each change to the comments must reload the older list once, although it lies beneath this
    // screen: one more load after adding and two after deleting.
    const int loads = requests("GET", kE2eOlderList);
    sendComment(comments, QStringLiteral("今晚完成"));
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 1 && requests("GET", kE2eOlderList) == loads + 1);
    EXPECT_TRUE(noneText().isEmpty());
    commentRow(comments, e2eIds(comments->commentData()).first())
        ->deleteButton()
        ->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    e2eAnswerAlert(0);
    QINDRA_PUMP_UNTIL(comments->commentData().isEmpty() && requests("GET", kE2eOlderList) == loads + 2);
    QINDRA_PUMP_UNTIL(noneText() == QStringLiteral("暂无评论"));
    QINDRA_PUMP_UNTIL(card(list, kHomeworkWithoutPicture)->commentButton()->currentTitle() ==
                      QStringLiteral("评论 (0)"));

    // A reload between asking and confirming still deletes the comment asked for.
    popTo(list);
    card(list, kHomeworkWithPicture)->commentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    comments = qobject_cast<QVHomeworkCommentView *>(pushedTop());
    ASSERT_NE(comments, nullptr);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 3);
    commentRow(comments, kCommentByParent)->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    // Three comments are loaded and the parent's delete is waiting for its answer. Taking the
    // teacher's away on the server and reloading leaves two, so rows may have moved. The confirmed
    // delete must still hit the parent's comment by id, which leaves only 8303.
    simServer().data().remove(sim::kHomeworkCommentCollection, kCommentByTeacher);
    comments->requestHomeworkCommentDataInfo();
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 2);
    e2eAnswerAlert(0);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 1);
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCommentCollection, kCommentByParent).has_value());
    EXPECT_TRUE(simServer().data().record(sim::kHomeworkCommentCollection, 8303).has_value());

    // The pop-up box.
    popTo(list);
    list->popParentCommentView(list->homeworkData().at(0).toMap());
    support::pumpEvents();
    // The box goes away once its comment is posted, so a null pointer is the sign of success. The
    // list must also have finished its change before the log is read.
    QPointer<QVPopCommentView> box = list->popCommentView();
    ASSERT_NE(box, nullptr);
    box->textView()->setText(QStringLiteral("读完了"));
    box->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(box.isNull() && !list->isChanging());
    // The newest entry is taken, because this test has already sent a comment from the comments
    // screen.
    const sim::SimLogEntry posted = sim().requests("POST", kE2eComment).last();
    EXPECT_EQ(posted.value("parentsComment"), QStringLiteral("读完了"));
    EXPECT_EQ(posted.value("homeworkId"), list->homeworkData().at(0).toMap().value("id").toString());
    // The text is posted as "parentsComment" but stored as "description", so the request and the
    // record are checked under different names.
    EXPECT_EQ(
        simServer().data().records(sim::kHomeworkCommentCollection).last().value("description").toString(),
        QStringLiteral("读完了"));
}

// 13800000001 deletes homework from its card on the older list; the check list's card shows a row's
// finished names, or "暂无".
TEST_F(OlderScreensEndToEndTest, TeacherDeletesFromACardAndChecksNames)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *list = new QVHomeSchoolEduViewController();
    push(list);
    QINDRA_PUMP_UNTIL(!list->homeworkData().isEmpty());
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithoutPicture);
    ASSERT_NE(row, nullptr);
    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(e2eAlertTexts(), QStringList{QStringLiteral("确认删除该作业？")});
    e2eAnswerAlert(0);
    // The wait is on the list, which drops the row after the delete; the server's record is then
    // checked separately.
    QINDRA_PUMP_UNTIL(!e2eIds(list->homeworkData()).contains(kHomeworkWithoutPicture));
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCollection, kHomeworkWithoutPicture).has_value());

    auto *check = new QVHCheckCommentView();
    push(check);
    QINDRA_PUMP_UNTIL(!check->homeworkData().isEmpty());
    // Both rows are looked up before the first press. Showing names changes no homework, so the
    // indexes stay valid for both presses.
    const int withNames = int(e2eIds(check->homeworkData()).indexOf(kHomeworkWithPicture));
    const int without = int(e2eIds(check->homeworkData()).indexOf(kE2eNobodyFinished));
    ASSERT_GE(withNames, 0);
    ASSERT_GE(without, 0);
    const auto press = [check](int index) {
        check->myTableView()->scrollToRowAtIndexPath(IndexPath(0, index),
                                                     platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        auto *cell = qobject_cast<QVHCheckCommentCell *>(
            check->myTableView()->cellForRowAtIndexPath(IndexPath(0, index)));
        // Inside the lambda a fatal assertion only leaves the lambda, and the button is not
        // pressed on a null cell.
        ASSERT_NE(cell, nullptr);
        cell->finishButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
    };
    press(withNames);
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    EXPECT_EQ(namesCard()->titleLabel()->text(), QStringLiteral("已完成（2）"));
    EXPECT_TRUE(namesCard()->textView()->text().contains(QStringLiteral("黄诗琪")));
    press(without);
    // The card of the first press was not dismissed, so finding a card proves nothing here. The
    // wait is on its text, with a null check for a moment when no card is visible.
    QINDRA_PUMP_UNTIL(namesCard() && namesCard()->textView()->text() == QStringLiteral("暂无"));
}

} // namespace
