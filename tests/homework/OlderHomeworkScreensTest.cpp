// The older homework list, its comments screen, the pop-up comment box and the homework check list
// against the simulated server.
#include <QFontMetricsF>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "HomeworkScreenFixture.h"
#include "core/homework/QVOlderHomework.h"
#include "homework/QVHCheckCommentCell.h"
#include "homework/QVHCheckCommentView.h"
#include "homework/QVHomeSchoolEduCell.h"
#include "homework/QVHomeSchoolEduViewController.h"
#include "homework/QVHomeworkCommentCell.h"
#include "homework/QVHomeworkCommentView.h"
#include "homework/QVPopCommentView.h"
#include "platform/ui/TextView.h"
#include "routes/SimHomeworkRoutes.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;

// These strings are matched against the simulated server's request log. The two ending in ":id"
// are route patterns: deletes are counted and looked up under the pattern, while the logged
// entry's own path carries the real number.
const QString kOlderListPath = QStringLiteral("brell_spring/rest/homework");
const QString kOlderCompletePath = QStringLiteral("brell_spring/rest/homeworkComplete");
const QString kOlderCommentPath = QStringLiteral("brell_spring/rest/homeworkComment");
const QString kOlderCommentItemPath = QStringLiteral("brell_spring/rest/homeworkComment/:id");
const QString kOlderDeletePath = QStringLiteral("brell_spring/rest/homework/:id");

// Builds a fault that keeps one matching request unanswered until releaseHeld(). With times at 1 a
// later request to the same route is answered as usual. It has to be added before the press that
// sends the request, and a test then waits for heldCount() to reach 1, so that it knows the
// request is in flight.
sim::SimFault olderHeldOnce(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

// Keeps the records' order, so the index of an id in the result is also its row in the table;
// card() and commentRow() depend on that. A record without an "id" gives 0.
QList<qint64> olderIds(const QVariantList &records)
{
    QList<qint64> ids;
    for (const QVariant &record : records)
        ids << record.toMap().value("id").toLongLong();
    return ids;
}

// Opens the older screens signed in, finds rows by record id instead of by position, and counts
// the requests they cause. The comments screen reports changes through setRefreshHomeworkData, not
// the setNeedRefresh that the inherited push() sets, so openComments() connects it to the same
// refreshes counter itself.
class OlderHomeworkScreensTest : public homework_test::HomeworkScreenFixture
{
protected:
    // Signs in before the screen is made and returns once the first records are there, so a test
    // can look up cards at once. It suits a class that has homework; an empty list would run into
    // the wait's limit.
    QVHomeSchoolEduViewController *openList(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *list = new QVHomeSchoolEduViewController();
        list->setTitle(QStringLiteral("家校互动"));
        show(list);
        // An ASSERT macro cannot stand in a function that returns a value, so a failed wait is
        // recorded here and the test goes on with an empty list.
        EXPECT_TRUE(support::pumpUntil([list] { return !list->homeworkData().isEmpty(); }));
        return list;
    }
    // Returns without waiting for the comments, because a homework may have none. The caller waits
    // for what it expects: a number of comments, or the "暂无评论" line.
    QVHomeworkCommentView *openComments(const QString &account, int userType, qint64 homeworkId)
    {
        signIn(account, userType);
        auto *comments = new QVHomeworkCommentView();
        comments->setHomeworkId(homeworkId);
        comments->setRefreshHomeworkData([this] { ++refreshes; });
        // The plain screen goes in first so that the comments screen is pushed over something, as
        // it is in the app when a list opens it.
        show(new ZRMyViewController());
        navigation->pushViewController(comments, false);
        support::pumpEvents();
        return comments;
    }
    // Finds a homework's card by id, or gives nullptr when the list does not hold it. Ask for the
    // card again after a reload instead of keeping the pointer, since the row may have moved or
    // have got another cell.
    static QVHomeSchoolEduCell *card(QVHomeSchoolEduViewController *list, qint64 id)
    {
        const int row = int(olderIds(list->homeworkData()).indexOf(id));
        if (row < 0)
            return nullptr;
        // The row is brought on screen and the events are run before its cell is asked for, so
        // that a homework far down the list has a laid-out cell too.
        list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVHomeSchoolEduCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Unlike card(), this does not scroll: it asks for the cell with the table where it stands. It
    // gives nullptr while the comment is not in commentData(), so tests first wait for the
    // comments to load.
    static QVHomeworkCommentCell *commentRow(QVHomeworkCommentView *comments, qint64 id)
    {
        const int row = int(olderIds(comments->commentData()).indexOf(id));
        if (row < 0)
            return nullptr;
        return qobject_cast<QVHomeworkCommentCell *>(
            comments->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Gives the text of the "nothing here" line, and an empty string both when the line does not
    // exist and when it is hidden. Comparing with QString() therefore means that no such line
    // shows.
    static QString noneDataText(platform::ui::ViewController *screen)
    {
        auto *line = qobject_cast<platform::ui::Label *>(
            screen->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
        return line && !line->isHidden() ? line->text() : QString();
    }
    // Puts the text in the bar and then reports a typed "\n" to the bar, as the return key would.
    // The range is the end of the text with length 0, so for "收到" it is {2, 0}. This does not wait
    // for the server; callers wait on isChanging() or on the number of comments.
    static void sendComment(QVHomeworkCommentView *comments, const QString &text)
    {
        QVInputBarView *bar = comments->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    // Skips cards that are still children of the window but no longer visible, so a card on its
    // way out is not taken for the current one. It gives nullptr when none shows, which lets tests
    // poll it.
    QVFinishedStudentsView *namesCard() const
    {
        const auto cards = window->findChildren<QVFinishedStudentsView *>();
        for (QVFinishedStudentsView *shown : cards)
            if (shown->isVisible())
                return shown;
        return nullptr;
    }
    // Counts the list requests the server has got since the test began. Tests note the value just
    // before an action and compare afterwards, so the loads made by opening the screen do not
    // matter.
    int listLoads() { return requestCount("GET", kOlderListPath); }
};

// A card's course mark and teacher's name stand beside its text's first line: the name under the mark, or
// in the mark's place on a homework without a course. Left under an empty place, the name sat on the
// tool bar's line of a card with a one-line text.
TEST_F(OlderHomeworkScreensTest, TeacherNameStandsBesideTheText)
{
    QVHomeSchoolEduViewController *list = openList(kTeacherAccount, 0);
    // Both kinds of card are counted because the checks sit in two branches; the test would
    // otherwise pass with one of them never run.
    int withCourse = 0;
    int withoutCourse = 0;
    for (const qint64 id : olderIds(list->homeworkData())) {
        QVHomeSchoolEduCell *row = card(list, id);
        ASSERT_NE(row, nullptr) << id;
        const QRectF course = row->courseNameLabel()->frame();
        const QRectF teacher = row->teacherNameLabel()->frame();
        const QRectF text = row->contentLabel()->frame();
        if (row->courseNameLabel()->isHidden()) {
            ++withoutCourse;
            // The middle of the name has to fall within the first line of the text. With the
            // text's top at 10 and a line spacing of 20, a middle between 10 and 30 passes.
            const qreal firstLine = QFontMetricsF(row->contentLabel()->font()).lineSpacing();
            EXPECT_GE(teacher.center().y(), text.top()) << id;
            EXPECT_LE(teacher.center().y(), text.top() + firstLine) << id;
            // Keeps at least 10 pt between the name and the tool bar. A card with a one-line text
            // is the tight case, since its tool bar sits highest.
            EXPECT_GE(row->bottomToolView()->frame().top() - teacher.bottom(), 10) << id;
        } else {
            ++withCourse;
            // With a course the name starts exactly where the mark ends and shares its left edge,
            // so there is neither a gap nor an overlap.
            EXPECT_EQ(teacher.top(), course.bottom()) << id;
            EXPECT_EQ(teacher.left(), course.left()) << id;
        }
    }
    EXPECT_GT(withCourse, 0);
    EXPECT_GT(withoutCourse, 0);
}

// 13800000002's list: one page of 1000 for the child, no add or delete. An unfinished card asks
// "确认已完成该作业？"; confirming marks the child, the list reloads, the card reads "已完成 (1)" and its
// button now shows the names instead of asking again.
TEST_F(OlderHomeworkScreensTest, ParentConfirmsAndThenSeesTheNames)
{
    QVHomeSchoolEduViewController *list = openList(kParentAccount, 1);
    const sim::SimLogEntry asked = sim().requests("GET", kOlderListPath).last();
    EXPECT_EQ(asked.value("rows"), "1000");
    EXPECT_EQ(asked.value("studentId"), QString::number(kStudentA1));
    // The newer list does send a type, "0" for homework and "1" for activities; this request
    // leaves the field out.
    EXPECT_FALSE(asked.has("type"));
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("家校互动"));
    EXPECT_EQ(list->addButton(), nullptr);
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithoutPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->deleteButton()->isHidden());
    EXPECT_EQ(row->finishButton()->currentTitle(), QStringLiteral("请签收"));
    // The selected state goes with the title: off while the child still has to confirm, on once
    // the homework is marked, as checked again after the reload.
    EXPECT_FALSE(row->finishButton()->isSelected());
    EXPECT_EQ(row->courseNameLabel()->text(), QStringLiteral("英语"));
    EXPECT_EQ(row->teacherNameLabel()->text(), QStringLiteral("陈志强"));

    row->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认已完成该作业？")});
    // Noted while the alert is still open, so that the reload counted below is the one that
    // follows the answer.
    const int loads = listLoads();
    answerAlert(0);
    // A logged request does not mean that its answer is on screen yet, which is why the card's new
    // title has a wait of its own further down.
    QINDRA_PUMP_UNTIL(listLoads() == loads + 1 && !list->isChanging());
    const sim::SimLogEntry marked = sim().requests("POST", kOlderCompletePath).last();
    EXPECT_EQ(marked.value("studentId"), QString::number(kStudentA1));
    EXPECT_EQ(marked.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(marked.value("homeworkId"), QString::number(kHomeworkWithoutPicture));
    // The card is looked up on each turn of the wait, because the reload can give the row a new
    // cell. The first half guards the second against nullptr.
    QINDRA_PUMP_UNTIL(card(list, kHomeworkWithoutPicture) &&
                      card(list, kHomeworkWithoutPicture)->finishButton()->currentTitle() ==
                          QStringLiteral("已完成 (1)"));
    row = card(list, kHomeworkWithoutPicture);
    EXPECT_TRUE(row->finishButton()->isSelected());

    // The same button now takes the other path, since the homework is finished: it opens the card
    // of names and raises no alert.
    row->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_EQ(namesCard()->titleLabel()->text(), QStringLiteral("已完成（1）"));
    EXPECT_EQ(namesCard()->textView()->text().trimmed(), QStringLiteral("张子涵"));
    // Still the one request from the first press, so looking at the names has not marked the
    // homework again.
    EXPECT_EQ(requestCount("POST", kOlderCompletePath), 1);
}

// The finish alert acts on the card it was asked for: a reload that moves the cards before the answer
// (new homework on top) does not mark the homework now at that row.
TEST_F(OlderHomeworkScreensTest, MarkActsOnTheAskedHomework)
{
    QVHomeSchoolEduViewController *list = openList(kParentAccount, 1);
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithoutPicture);
    ASSERT_NE(row, nullptr);
    row->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认已完成该作业？")});
    const qsizetype before = list->homeworkData().size();
    // Written straight into the server's data, so the screen learns of it through a reload. The
    // present server time makes it the newest homework, and it belongs to the same class, so it
    // enters this list and moves the others.
    simServer().data().insert(sim::kHomeworkCollection,
                              QJsonObject{{"classesId", kClassA1},
                                          {"type", 0},
                                          {"courseName", "语文"},
                                          {"description", "新作业"},
                                          {"createUserId", 2002},
                                          {"createTime", double(simServer().nowMSecs())}});
    list->requestHomeworkDataInfo();
    // The alert stays open while the new rows come in. Answering before this wait is over would
    // find the rows unmoved, and the test would prove nothing.
    QINDRA_PUMP_UNTIL(list->homeworkData().size() == before + 1);
    answerAlert(0);
    QINDRA_PUMP_UNTIL(requestCount("POST", kOlderCompletePath) == 1 && !list->isChanging());
    EXPECT_EQ(sim().requests("POST", kOlderCompletePath).last().value("homeworkId"),
              QString::number(kHomeworkWithoutPicture));
}

// A mark in flight is not cancelled by a reload of the list, and a second one asked meanwhile sends
// nothing. A mark the server refuses shows its reason and reloads nothing.
TEST_F(OlderHomeworkScreensTest, MarkInFlightAndRefusedMark)
{
    QVHomeSchoolEduViewController *list = openList(kParentAccount, 1);
    const int firstLoads = listLoads();
    sim().addFault(olderHeldOnce("POST", kOlderCompletePath));
    card(list, kHomeworkWithoutPicture)->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerAlert(0);
    // Makes sure that the first mark has reached the server and is waiting there; the reload and
    // the second press below are meant to happen during that time.
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    list->requestHomeworkDataInfo();
    // The second card still asks its question. It is the confirmed answer that is dropped while
    // the first mark is in flight, so the alert has to be answered here as well.
    card(list, kHomeworkWithPicture)->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerAlert(0);
    sim().releaseHeld();
    // The reload asked meanwhile and the one after the accepted mark both reach the server.
    QINDRA_PUMP_UNTIL(!list->isChanging() && listLoads() == firstLoads + 2);
    EXPECT_EQ(requestCount("POST", kOlderCompletePath), 1);
    // The server's own data is checked too: the first homework has a record for the child, the
    // second has none.
    EXPECT_TRUE(sim::homeworkUpload(simServer().data(), kHomeworkWithoutPicture, kStudentA1).has_value());
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, kStudentA1).has_value());

    // The refusal comes with status 200 and "success" false, so the screen has to read it from the
    // body, and the notice shows the server's message. The fault applies once.
    sim::SimFault refused =
        support::answerWith("POST", kOlderCompletePath, 200, R"({"success":false,"message":"作业已截止"})");
    refused.times = 1;
    sim().addFault(refused);
    support::pumpEvents();
    const int loads = listLoads();
    card(list, kHomeworkWithPicture)->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerAlert(0);
    // The count covers the whole test: the accepted mark and this refused one make 2. The mark
    // dropped earlier is not in it.
    QINDRA_PUMP_UNTIL(requestCount("POST", kOlderCompletePath) == 2 && !list->isChanging());
    EXPECT_EQ(noticeText(), QStringLiteral("作业已截止"));
    // One more run of the events gives a wrongly started reload the chance to reach the log before
    // the loads are compared.
    support::pumpEvents();
    EXPECT_EQ(listLoads(), loads);
}

// A teacher's card shows the count and the delete button; the finish button shows the names ("暂无"
// when nobody finished), and the delete removes that homework and reloads the list.
TEST_F(OlderHomeworkScreensTest, TeacherSeesNamesAndDeletes)
{
    QVHomeSchoolEduViewController *list = openList(kTeacherAccount, 0);
    EXPECT_FALSE(sim().requests("GET", kOlderListPath).last().has("studentId"));
    ASSERT_NE(list->addButton(), nullptr);
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithoutPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->deleteButton()->isHidden());
    // A teacher sees the count even at zero, where the parent's button asks for a confirmation
    // instead.
    EXPECT_EQ(row->finishButton()->currentTitle(), QStringLiteral("已完成 (0)"));
    row->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    // The card's title uses full-width brackets and the button plain ones with a space before
    // them, so the two texts cannot be compared with each other.
    EXPECT_EQ(namesCard()->titleLabel()->text(), QStringLiteral("已完成（0）"));
    EXPECT_EQ(namesCard()->textView()->text(), QStringLiteral("暂无"));

    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认删除该作业？")});
    answerAlert(0);
    QINDRA_PUMP_UNTIL(!olderIds(list->homeworkData()).contains(kHomeworkWithoutPicture));
    // The request is found by its route pattern, but the entry's path holds the id, which shows
    // that the asked homework was the one deleted.
    EXPECT_EQ(sim().requests("DELETE", kOlderDeletePath).last().path,
              QStringLiteral("brell_spring/rest/homework/%1").arg(kHomeworkWithoutPicture));
}

// The comment button opens the homework's comments; a comment added there reloads the list behind.
TEST_F(OlderHomeworkScreensTest, CommentButtonOpensTheComments)
{
    QVHomeSchoolEduViewController *list = openList(kParentAccount, 1);
    QVHomeSchoolEduCell *row = card(list, kHomeworkWithPicture);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->commentButton()->currentTitle(), QStringLiteral("评论 (3)"));
    row->commentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *comments = qobject_cast<QVHomeworkCommentView *>(topScreen());
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->homeworkId().toLongLong(), kHomeworkWithPicture);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 3);
    // Noted once the comments have loaded, so the one extra load expected below comes from the
    // comment added here and not from opening the screen.
    const int loads = listLoads();
    sendComment(comments, QStringLiteral("收到"));
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 4);
    EXPECT_EQ(listLoads(), loads + 1);
}

// No comment yet: "暂无评论". The first comment removes it; the parent deletes it again (only the own
// comment offers the button), and each change runs the opener's block.
TEST_F(OlderHomeworkScreensTest, CommentsAddAndDeleteOwn)
{
    QVHomeworkCommentView *comments = openComments(kParentAccount, 1, kHomeworkWithoutPicture);
    QINDRA_PUMP_UNTIL(noneDataText(comments) == QStringLiteral("暂无评论"));
    EXPECT_EQ(comments->naviBar()->title(), QStringLiteral("评论"));
    sendComment(comments, QStringLiteral("今晚完成"));
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 1);
    EXPECT_EQ(noneDataText(comments), QString());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(sim().requests("POST", kOlderCommentPath).last().value("description"),
              QStringLiteral("今晚完成"));

    // The server gives the new comment its id, so the test reads it back from the reloaded
    // comments.
    const qint64 id = olderIds(comments->commentData()).first();
    QVHomeworkCommentCell *row = commentRow(comments, id);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->deleteButton()->isHidden());
    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确定删除此评论？")});
    // Button 1 is the way out of the alert: no request goes out and the row stays, so the same
    // button can be pressed again. Button 0 confirms.
    answerAlert(1);
    EXPECT_EQ(requestCount("DELETE", kOlderCommentItemPath), 0);
    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerAlert(0);
    // The counter reaches 2, one run of the opener's block for the added comment and one for the
    // deleted.
    QINDRA_PUMP_UNTIL(comments->commentData().isEmpty() && refreshes == 2);
    QINDRA_PUMP_UNTIL(noneDataText(comments) == QStringLiteral("暂无评论"));
}

// One signed-in user and whether that user should be offered the delete button on each of three
// comments: the teacher's, the signed-in parent's, and another parent's.
struct CommentButtonCase
{
    const char *scenario;
    QString account;
    int userType;
    bool teacherCommentDeletable;
    bool ownCommentDeletable;
    bool otherParentDeletable;
};

class OlderCommentButtonTest : public OlderHomeworkScreensTest,
                               public ::testing::WithParamInterface<CommentButtonCase>
{
};

// A teacher gets the delete button on every comment; a parent only on the parent's own.
TEST_P(OlderCommentButtonTest, DeleteButtonByRole)
{
    const CommentButtonCase &c = GetParam();
    QVHomeworkCommentView *comments = openComments(c.account, c.userType, kHomeworkWithPicture);
    // The rows are used right away below, and commentRow() finds none of them before the comments
    // have loaded.
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 3);
    EXPECT_EQ(!commentRow(comments, kCommentByTeacher)->deleteButton()->isHidden(),
              c.teacherCommentDeletable);
    EXPECT_EQ(!commentRow(comments, kCommentByParent)->deleteButton()->isHidden(), c.ownCommentDeletable);
    EXPECT_EQ(!commentRow(comments, 8303)->deleteButton()->isHidden(), c.otherParentDeletable);
}

// User type 0 is the teacher, who may delete all three; type 1 is the parent, who may delete just
// the middle one.
INSTANTIATE_TEST_SUITE_P(Roles, OlderCommentButtonTest,
                         ::testing::Values(CommentButtonCase{"teacher", kTeacherAccount, 0, true, true, true},
                                           CommentButtonCase{"parent", kParentAccount, 1, false, true,
                                                             false}));

// A reload between asking and confirming (a comment before it gone, so every row moved up) still
// deletes the comment that was asked for.
TEST_F(OlderHomeworkScreensTest, DeleteActsOnTheAskedComment)
{
    QVHomeworkCommentView *comments = openComments(kTeacherAccount, 0, kHomeworkWithPicture);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 3);
    commentRow(comments, kCommentByParent)->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确定删除此评论？")});
    // The comment goes away on the server while the alert is open. If it stood at row 0 and the
    // asked one at row 1, row 1 holds 8303 after the reload; a delete by row would then take 8303,
    // which the last check rules out.
    simServer().data().remove(sim::kHomeworkCommentCollection, kCommentByTeacher);
    comments->requestHomeworkCommentDataInfo();
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 2);
    answerAlert(0);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 1);
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCommentCollection, kCommentByParent).has_value());
    EXPECT_TRUE(simServer().data().record(sim::kHomeworkCommentCollection, 8303).has_value());
}

// A comment refused for its length or one the server does not take goes back into the bar and tells
// the opener nothing; one in flight survives a reload and a second send waits with its text.
TEST_F(OlderHomeworkScreensTest, UnsentCommentsGoBackIntoTheBar)
{
    QVHomeworkCommentView *comments = openComments(kParentAccount, 1, kHomeworkWithPicture);
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 3);
    sendComment(comments, QString(256, QChar(u'好')));
    QINDRA_PUMP_UNTIL(comments->inputBarView()->textView()->text().size() == 256);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("评论不能超过256个字")});
    dismissAlerts();
    // The refused text went back into the bar, so it is cleared before the next case.
    comments->inputBarView()->textView()->setText(QString());

    // A 500 with plain text carries no message to show, so the notice is the screen's own wording.
    // The fault is used up by one request.
    sim::SimFault broken = support::answerWith("POST", kOlderCommentPath, 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    sendComment(comments, QStringLiteral("明天交"));
    QINDRA_PUMP_UNTIL(!comments->isChanging());
    support::pumpEvents();
    EXPECT_EQ(noticeText(), QStringLiteral("提交失败，请检查网络连接！"));
    EXPECT_EQ(comments->inputBarView()->textView()->text(), QStringLiteral("明天交"));
    EXPECT_EQ(refreshes, 0);

    comments->inputBarView()->textView()->setText(QString());
    sim().addFault(olderHeldOnce("POST", kOlderCommentPath));
    sendComment(comments, QStringLiteral("已完成"));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    comments->requestHomeworkCommentDataInfo();
    // Sent while the first comment is held: the text has to stay in the bar and no request may go
    // out for it.
    sendComment(comments, QStringLiteral("第二条"));
    support::pumpEvents();
    EXPECT_EQ(comments->inputBarView()->textView()->text(), QStringLiteral("第二条"));
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!comments->isChanging());
    // Three comments from the seed and the one that was held make 4.
    QINDRA_PUMP_UNTIL(comments->commentData().size() == 4);
    EXPECT_EQ(refreshes, 1);
    // The two requests are the one answered with 500 and the one held. Neither the text of 256
    // characters nor "第二条" reached the server.
    EXPECT_EQ(requestCount("POST", kOlderCommentPath), 2);
}

// A text, the button to press, and whether a request should follow. The field post picks the
// button and sent is the expected result; they differ for an empty text, which is posted but not
// sent.
struct PopUpCase
{
    const char *scenario;
    const char *text;
    bool post;
    bool sent;
};

class OlderPopUpTest : public OlderHomeworkScreensTest, public ::testing::WithParamInterface<PopUpCase>
{
};

// The pop-up box sends a typed text as "parentsComment" with the class and the homework it was opened
// for; an empty text and "取消" send nothing. Either button closes the box.
TEST_P(OlderPopUpTest, PostsParentsComment)
{
    const PopUpCase &c = GetParam();
    QVHomeSchoolEduViewController *list = openList(kParentAccount, 1);
    // The box gets the whole record, not a row number, so what it posts is tied to this homework.
    // The index from olderIds() fits homeworkData() because both have the same order.
    const QVariantMap record =
        list->homeworkData().at(olderIds(list->homeworkData()).indexOf(kHomeworkWithoutPicture)).toMap();
    list->popParentCommentView(record);
    support::pumpEvents();
    // The box is destroyed after a button is pressed. QPointer turns null at that moment, so the
    // wait below can watch for it without touching a deleted object.
    QPointer<QVPopCommentView> box = list->popCommentView();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    box->textView()->setText(QString::fromUtf8(c.text));
    (c.post ? box->postButton() : box->cancelButton())->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(box.isNull());
    // The box may be gone before the server has answered, so the requests are counted after the
    // change is over.
    QINDRA_PUMP_UNTIL(!list->isChanging());
    EXPECT_EQ(requestCount("POST", kOlderCommentPath), c.sent ? 1 : 0);
    if (c.sent) {
        const sim::SimLogEntry posted = sim().requests("POST", kOlderCommentPath).last();
        // The pop-up puts its text in "parentsComment", while the comment bar uses "description"
        // on the same route.
        EXPECT_EQ(posted.value("parentsComment"), QString::fromUtf8(c.text));
        EXPECT_EQ(posted.value("classesId"), QString::number(kClassA1));
        EXPECT_EQ(posted.value("homeworkId"), QString::number(kHomeworkWithoutPicture));
        // The seed has no comment on this homework, so exactly one record means that the posted
        // comment was stored once.
        EXPECT_EQ(
            simServer()
                .data()
                .recordsWhere(sim::kHomeworkCommentCollection, "homeworkId", double(kHomeworkWithoutPicture))
                .size(),
            1);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, OlderPopUpTest,
                         ::testing::Values(PopUpCase{"post", "读完了", true, true},
                                           PopUpCase{"post empty", "", true, false},
                                           PopUpCase{"cancel", "读完了", false, false}));

// The check list: the class's homework; a row's first button shows its finished names, and another row's
// replaces the card shown before ("暂无" when nobody finished).
TEST_F(OlderHomeworkScreensTest, CheckListShowsNames)
{
    signIn(kTeacherAccount, 0);
    auto *check = new QVHCheckCommentView();
    show(check);
    QINDRA_PUMP_UNTIL(!check->homeworkData().isEmpty());
    EXPECT_EQ(check->naviBar()->title(), QStringLiteral("查看评论"));
    EXPECT_TRUE(check->cacheWithLocalCacheFileName("get_class_homework_comment_1011").isValid());
    // Does for the check list what card() does for the older list: finds the row by id, scrolls to
    // it and fetches the cell anew at each use.
    const auto row = [check](qint64 id) {
        const int index = int(olderIds(check->homeworkData()).indexOf(id));
        check->myTableView()->scrollToRowAtIndexPath(IndexPath(0, index),
                                                     platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVHCheckCommentCell *>(
            check->myTableView()->cellForRowAtIndexPath(IndexPath(0, index)));
    };
    ASSERT_NE(row(kHomeworkWithPicture), nullptr);
    row(kHomeworkWithPicture)->finishButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    // Kept to tell the first card from its replacement. QPointer covers both ways it can go,
    // hidden or deleted.
    QPointer<QVFinishedStudentsView> first = namesCard();
    EXPECT_EQ(first->titleLabel()->text(), QStringLiteral("已完成（2）"));
    // Splitting at spaces and dropping empty parts makes the check independent of extra spaces
    // around the names, but their order still counts.
    EXPECT_EQ(first->textView()->text().split(' ', Qt::SkipEmptyParts), (QStringList{"周欣怡", "黄诗琪"}));

    row(kHomeworkWithoutPicture)->finishButton()->sendActions(Control::TouchUpInside);
    // The old card has to be gone first; otherwise namesCard() could return it again and the title
    // would still read 2.
    QINDRA_PUMP_UNTIL(first.isNull() || !first->isVisible());
    QINDRA_PUMP_UNTIL(namesCard() != nullptr);
    EXPECT_EQ(namesCard()->titleLabel()->text(), QStringLiteral("已完成（0）"));
    EXPECT_EQ(namesCard()->textView()->text(), QStringLiteral("暂无"));
}

} // namespace
