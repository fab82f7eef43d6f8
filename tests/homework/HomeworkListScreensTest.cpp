// The homework list, its rows and the detail page against the simulated server.
#include <QPointer>

#include <gtest/gtest.h>

#include "HomeworkScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/homework/QVHomeworkList.h"
#include "homework/QVHomeworkCell.h"
#include "homework/QVHomeworkDetailViewController.h"
#include "homework/QVHomeworkFinishedCell.h"
#include "homework/QVHomeworkViewController.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/foundation/Clock.h"
#include "routes/SimHomeworkRoutes.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::TableViewCell;
using namespace sim::demo;

const QString kListPath = QStringLiteral("brell_spring/rest/homework/v2");
const QString kDetailPath = QStringLiteral("brell_spring/rest/homework/v2/:id");
const QString kDeletePath = QStringLiteral("brell_spring/rest/homework/:id");
const QString kCommentPath = QStringLiteral("brell_spring/rest/homeworkComment");
const QString kNetworkText = QStringLiteral("网络连接错误，请检查网络连接！");

sim::SimFault heldOnce(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

class HomeworkListScreensTest : public homework_test::HomeworkScreenFixture
{
protected:
    QVHomeworkViewController *openList(const QString &account, int userType, int aType = 0,
                                       const QSizeF &size = QSizeF(375, 667))
    {
        signIn(account, userType);
        auto *list = new QVHomeworkViewController();
        list->setAType(aType);
        show(list, size);
        EXPECT_TRUE(support::pumpUntil([list] { return !list->homeworkData().isEmpty(); }));
        return list;
    }
    QVHomeworkDetailViewController *openDetail(const QString &account, int userType, qint64 id, int checkType,
                                               bool isFinshed = false)
    {
        signIn(account, userType);
        auto *detail = new QVHomeworkDetailViewController();
        detail->setDataId(id);
        detail->setCheckType(checkType);
        detail->setIsFinshed(isFinshed);
        push(detail);
        // Nothing is cached at the first visit: the record shown is the server's.
        EXPECT_TRUE(support::pumpUntil([detail] { return !detail->detailData().isEmpty(); }));
        return detail;
    }
    static QList<qint64> idsOf(const QVariantList &records)
    {
        QList<qint64> ids;
        for (const QVariant &record : records)
            ids << record.toMap().value("id").toLongLong();
        return ids;
    }
    static QVHomeworkCell *rowAt(QVHomeworkViewController *list, int row)
    {
        return qobject_cast<QVHomeworkCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    int listLoads() { return requestCount("GET", kListPath); }
    // Types the text into the comment bar and presses Send (the return key).
    static void sendComment(QVHomeworkDetailViewController *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
};

// A parent's list: the server's records for the current child, type 0, one page of 200; no add button
// and no swipe; the read time of homework is saved with the answer.
TEST_F(HomeworkListScreensTest, ParentsListAsksForTheChild)
{
    QVHomeworkViewController *list = openList(kParentAccount, 1);
    QINDRA_PUMP_UNTIL(!list->homeworkData().isEmpty());
    const sim::SimLogEntry asked = sim().requests("GET", kListPath).last();
    EXPECT_EQ(asked.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(asked.value("type"), "0");
    EXPECT_EQ(asked.value("rows"), "200");
    EXPECT_EQ(asked.value("page"), "0");
    EXPECT_EQ(asked.value("studentId"), QString::number(kStudentA1));
    EXPECT_FALSE(asked.has("courseId"));
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("作业"));
    EXPECT_EQ(list->addButton(), nullptr);
    EXPECT_FALSE(list->tableViewCanEditRowAtIndexPath(list->myTableView(), IndexPath(0, 0)));
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(2),
              QString::number(double(platform::Clock::nowMSecsSinceEpoch()), 'f', 0));
    EXPECT_TRUE(
        list->cacheWithLocalCacheFileName(QStringLiteral("get_class_homework_1011_(null)")).isValid());

    // The parent's buttons: "上传" on work to do, "查看" on work handed in.
    const int done = int(idsOf(list->homeworkData()).indexOf(kHomeworkDoneByStudentA1));
    const int todo = int(idsOf(list->homeworkData()).indexOf(kHomeworkWithPicture));
    list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, done),
                                                platform::ui::TableView::ScrollPosition::Top, false);
    support::pumpEvents();
    ASSERT_NE(rowAt(list, done), nullptr);
    EXPECT_EQ(rowAt(list, done)->finishButton()->currentTitle(), QStringLiteral("查看"));
    list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, todo),
                                                platform::ui::TableView::ScrollPosition::Top, false);
    support::pumpEvents();
    ASSERT_NE(rowAt(list, todo), nullptr);
    EXPECT_EQ(rowAt(list, todo)->finishButton()->currentTitle(), QStringLiteral("上传"));
    rowAt(list, todo)->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *submit = qobject_cast<QVSubmitHomeworkOrActivityViewController *>(topScreen());
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->homeworkId().toLongLong(), kHomeworkWithPicture);
}

struct ListWidthCase
{
    const char *scenario;
    QSizeF size;
    bool teacher;
};

class HomeworkRowLayoutTest : public HomeworkListScreensTest,
                              public ::testing::WithParamInterface<ListWidthCase>
{
};

// The list measures a row with the same rule the row lays itself out with: every row's tool bar ends
// 10 pt above the row's end, at both screen widths, whatever the text's length or picture; a text
// longer than three lines is cut.
TEST_P(HomeworkRowLayoutTest, RowsFitTheirHeights)
{
    const ListWidthCase &c = GetParam();
    QVHomeworkViewController *list =
        c.teacher ? openList(kTeacherAccount, 0, 0, c.size) : openList(kParentAccount, 1, 0, c.size);
    QJsonObject longText = *simServer().data().record(sim::kHomeworkCollection, kHomeworkWithPicture);
    longText.insert("description", QString(40, QChar(u'长')) + QStringLiteral("作业内容 mixed text ") +
                                       QString(120, QChar(u'字')));
    simServer().data().update(sim::kHomeworkCollection, longText);
    list->requestHomeworkDataInfo();
    QINDRA_PUMP_UNTIL(list->homeworkData().value(2).toMap().value("description").toString().size() > 100);
    support::pumpEvents();
    int checked = 0;
    for (int row = 0; row < list->homeworkData().size(); ++row) {
        list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                    platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        QVHomeworkCell *cell = rowAt(list, row);
        ASSERT_NE(cell, nullptr);
        const qreal rowHeight = list->myTableView()->rectForRowAtIndexPath(IndexPath(0, row)).height();
        EXPECT_DOUBLE_EQ(cell->bottomToolView()->frame().bottom() + 10, rowHeight) << "row " << row;
        const QString text = cell->contentLabel()->text();
        const QFont font = cell->contentLabel()->font();
        const qreal width = cell->contentLabel()->frame().width();
        const qreal line =
            QVTextMeasurer::current().heightOfText(text, font, 1e7, QVTextMeasurer::Wrap::Characters);
        EXPECT_LE(cell->contentLabel()->frame().height(), 3 * line + 0.5);
        EXPECT_EQ(width, c.size.width() - 20);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Widths, HomeworkRowLayoutTest,
                         ::testing::Values(ListWidthCase{"375 teacher", QSizeF(375, 667), true},
                                           ListWidthCase{"320 parent", QSizeF(320, 568), false}));

// A reload between the swipe and the answer to the alert puts another record at the swiped index; the
// delete still removes the record that was swiped, and only once the server takes it.
TEST_F(HomeworkListScreensTest, DeleteActsOnTheAskedRecord)
{
    QVHomeworkViewController *list = openList(kTeacherAccount, 0);
    ASSERT_TRUE(list->tableViewCanEditRowAtIndexPath(list->myTableView(), IndexPath(0, 0)));
    const qint64 asked = idsOf(list->homeworkData()).first();
    list->tableViewCommitEditingStyle(list->myTableView(), TableViewCell::EditingStyle::Delete,
                                      IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认删除该作业？")});

    QJsonObject newer = *simServer().data().record(sim::kHomeworkCollection, kHomeworkWithoutPicture);
    newer.remove("id");
    newer.insert("createTime", double(simServer().nowMSecs()));
    newer.insert("description", QStringLiteral("新发布的作业"));
    const qint64 newId = simServer().data().insert(sim::kHomeworkCollection, newer).value("id").toInteger();
    const int loads = listLoads();
    list->requestHomeworkDataInfo();
    QINDRA_PUMP_UNTIL(listLoads() == loads + 1 && idsOf(list->homeworkData()).first() == newId);

    answerAlert(0);
    QINDRA_PUMP_UNTIL(!list->isDeleting() && listLoads() == loads + 2);
    QINDRA_PUMP_UNTIL(!idsOf(list->homeworkData()).contains(asked));
    EXPECT_EQ(sim().requests("DELETE", kDeletePath).last().path,
              QStringLiteral("brell_spring/rest/homework/%1").arg(asked));
    EXPECT_TRUE(simServer().data().record(sim::kHomeworkCollection, newId).has_value());
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCollection, asked).has_value());
}

// A delete in flight is not cancelled by a reload of the list (one request per screen would drop it),
// and a second delete pressed meanwhile does nothing.
TEST_F(HomeworkListScreensTest, ReloadDoesNotCancelADelete)
{
    QVHomeworkViewController *list = openList(kTeacherAccount, 0);
    const QVariantMap first = list->homeworkData().at(0).toMap();
    const QVariantMap second = list->homeworkData().at(1).toMap();
    sim().addFault(heldOnce("DELETE", kDeletePath));
    list->sureDeleteHomework(first);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(list->isDeleting());
    list->sureDeleteHomework(second);
    list->requestFoodDataWhenPullDown();
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!list->isDeleting());
    QINDRA_PUMP_UNTIL(!idsOf(list->homeworkData()).contains(first.value("id").toLongLong()));
    EXPECT_EQ(requestCount("DELETE", kDeletePath), 1);
    EXPECT_TRUE(idsOf(list->homeworkData()).contains(second.value("id").toLongLong()));
}

// A refused delete (a parent's forged one) shows the server's reason, runs no reload and keeps the row.
TEST_F(HomeworkListScreensTest, RefusedDeleteKeepsTheRow)
{
    QVHomeworkViewController *list = openList(kParentAccount, 1);
    const QVariantMap record = list->homeworkData().at(0).toMap();
    const int loads = listLoads();
    list->sureDeleteHomework(record);
    QINDRA_PUMP_UNTIL(!list->isDeleting());
    EXPECT_EQ(noticeText(), QStringLiteral("只有本班老师可以删除作业"));
    support::pumpEvents();
    EXPECT_EQ(listLoads(), loads);
    EXPECT_EQ(list->homeworkData().at(0).toMap().value("id"), record.value("id"));
    EXPECT_TRUE(
        simServer().data().record(sim::kHomeworkCollection, record.value("id").toLongLong()).has_value());
}

// A load that times out keeps the cached list on screen and says so.
TEST_F(HomeworkListScreensTest, TimeOutKeepsTheCachedList)
{
    QVHomeworkViewController *first = openList(kParentAccount, 1);
    const QList<qint64> cached = idsOf(first->homeworkData());
    sim().addFault(heldOnce("GET", kListPath));
    auto *again = new QVHomeworkViewController();
    navigation->pushViewController(again, false);
    support::pumpEvents();
    EXPECT_EQ(idsOf(again->homeworkData()), cached);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    advance(HSHttpClient::kTimeoutMSecs + 1000);
    QINDRA_PUMP_UNTIL(noticeText() == kNetworkText);
    EXPECT_EQ(idsOf(again->homeworkData()), cached);
    sim().releaseHeld();
}

// Activity mode: its own title, request type and cache name; the detail of an activity has its own.
TEST_F(HomeworkListScreensTest, ActivityMode)
{
    QVHomeworkViewController *list = openList(kTeacherAccount, 0, 1);
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("课外活动"));
    EXPECT_EQ(sim().requests("GET", kListPath).last().value("type"), "1");
    EXPECT_EQ(list->cacheName(), QStringLiteral("get_class_activity_1011"));
    EXPECT_EQ(idsOf(list->homeworkData()), (QList<qint64>{kActivityWithPicture, 8108}));
    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    auto *detail = qobject_cast<QVHomeworkDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->detailType(), 1);
    EXPECT_EQ(detail->checkType(), 1);
    EXPECT_EQ(detail->naviBar()->title(), QStringLiteral("活动详情"));
    EXPECT_EQ(detail->cacheName(), QStringLiteral("get_class_activity_detail_%1").arg(kActivityWithPicture));
}

// Opened on the comments: the bar shows under the list and the arrow sits under the right quarter; the
// first button shows the submissions (a teacher is never sent to the submit form), the bar hides and
// the arrow moves; pressing it again changes nothing.
TEST_F(HomeworkListScreensTest, DetailSwitchesLists)
{
    QVHomeworkDetailViewController *detail = openDetail(kTeacherAccount, 0, kHomeworkWithPicture, 1);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 3);
    const qreal width = 375;
    EXPECT_FALSE(detail->inputBarView()->isHidden());
    EXPECT_EQ(detail->myTableView()->frame().height(), 667 - 64 - 44);
    QWidget *arrow = detail->headerView()->viewWithTag(QVHomeworkDetailViewController::kArrowTag);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(platform::ui::frameOf(arrow).x(), 3 * width / 4 - 5);
    EXPECT_EQ(detail->headerCell()->finishCountLabel()->text(),
              QStringLiteral("已完成 (2/%1)")
                  .arg(simServer().data().recordsWhere("students", "classesId", double(kClassA1)).size()));
    EXPECT_EQ(detail->headerCell()->commentButton()->currentTitle(), QStringLiteral("评论 (3)"));

    detail->headerCell()->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(detail->checkType(), 0);
    EXPECT_EQ(detail->dataArray().size(), 2);
    EXPECT_TRUE(detail->inputBarView()->isHidden());
    EXPECT_EQ(detail->myTableView()->frame().height(), 667 - 64);
    arrow = detail->headerView()->viewWithTag(QVHomeworkDetailViewController::kArrowTag);
    EXPECT_EQ(platform::ui::frameOf(arrow).x(), width / 4 - 5);
    const int loads = requestCount("GET", kDetailPath);
    detail->headerCell()->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(detail->checkType(), 0);
    EXPECT_EQ(requestCount("GET", kDetailPath), loads);
}

struct EmptyCommentsCase
{
    const char *scenario;
    qint64 homework;
    int checkType; // 0 submissions, 1 comments
    bool saysEmpty;
};

void PrintTo(const EmptyCommentsCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class HomeworkEmptyCommentsTest : public HomeworkListScreensTest,
                                  public ::testing::WithParamInterface<EmptyCommentsCase>
{
};

// A homework nobody commented on says "暂无评论" under it, in the table's footer so that it scrolls
// with a long homework; one with comments, and the submissions list, say nothing. The comment list
// used to show "评论 (0)" over a blank page.
TEST_P(HomeworkEmptyCommentsTest, AnEmptyCommentListSaysSo)
{
    const EmptyCommentsCase &c = GetParam();
    QVHomeworkDetailViewController *detail = openDetail(kTeacherAccount, 0, c.homework, c.checkType);
    support::pumpEvents();
    QWidget *footer = detail->myTableView()->tableFooterView();
    ASSERT_NE(footer, nullptr);
    auto *tip = footer->findChild<platform::ui::Label *>();
    EXPECT_EQ(tip != nullptr, c.saysEmpty);
    if (tip) {
        EXPECT_EQ(platform::ui::View::tagOf(tip), UIView_QVLayer::kNoneDataTipTag);
        EXPECT_EQ(tip->text(), QStringLiteral("暂无评论"));
        EXPECT_TRUE(tip->isVisibleTo(detail->view()));
        EXPECT_GT(footer->height(), tip->geometry().bottom());
    }

    // Switching lists follows the list shown.
    detail->headerCell()->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(detail->myTableView()->tableFooterView()->findChild<platform::ui::Label *>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HomeworkEmptyCommentsTest,
    ::testing::Values(EmptyCommentsCase{"no comments", kHomeworkWithoutPicture, 1, true},
                      EmptyCommentsCase{"three comments", kHomeworkWithPicture, 1, false},
                      EmptyCommentsCase{"submissions", kHomeworkWithoutPicture, 0, false}));

// The header and the rows lay out with the detail's height rule: the header row's tool bar ends where
// the rule says, whole text; each row's text and picture end inside its row.
TEST_F(HomeworkListScreensTest, DetailHeightsMatchTheLayout)
{
    QJsonObject longText = *simServer().data().record(sim::kHomeworkCollection, kHomeworkWithPicture);
    longText.insert("description", QString(200, QChar(u'题')));
    simServer().data().update(sim::kHomeworkCollection, longText);
    QVHomeworkDetailViewController *detail = openDetail(kTeacherAccount, 0, kHomeworkWithPicture, 0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 2);
    const qreal header = detail->getCellHeightWithData(detail->detailData(), 40, 0) + 32;
    EXPECT_DOUBLE_EQ(detail->headerCell()->bottomToolView()->frame().bottom(), header);
    EXPECT_DOUBLE_EQ(detail->headerView()->frame().height(), header + 10);
    for (int row = 0; row < 2; ++row) {
        auto *cell = qobject_cast<QVHomeworkFinishedCell *>(
            detail->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
        ASSERT_NE(cell, nullptr);
        const qreal height = detail->myTableView()->rectForRowAtIndexPath(IndexPath(0, row)).height();
        const qreal end =
            cell->contentImageView()->isHidden()
                ? cell->contentLab()->frame().y() + qMax(cell->contentLab()->frame().height(), 30.0)
                : cell->contentImageView()->frame().bottom();
        EXPECT_DOUBLE_EQ(end + 10, height) << "row " << row;
    }
}

struct CommentCase
{
    const char *scenario;
    int length;
    bool sent;
};

class HomeworkCommentTest : public HomeworkListScreensTest, public ::testing::WithParamInterface<CommentCase>
{
};

// 255 units are sent and the opener reloads; 256 are refused with the alert and stay in the bar.
TEST_P(HomeworkCommentTest, LengthRule)
{
    const CommentCase &c = GetParam();
    QVHomeworkDetailViewController *detail = openDetail(kParentAccount, 1, kHomeworkWithPicture, 1);
    const QString text = QString(c.length, QChar(u'评'));
    sendComment(detail, text);
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    if (c.sent) {
        QINDRA_PUMP_UNTIL(detail->dataArray().size() == 4);
        EXPECT_EQ(sim().requests("POST", kCommentPath).last().value("description"), text);
        EXPECT_EQ(sim().requests("POST", kCommentPath).last().value("homeworkId"),
                  QString::number(kHomeworkWithPicture));
        EXPECT_EQ(refreshes, 1);
        EXPECT_TRUE(detail->inputBarView()->textView()->text().isEmpty());
    } else {
        EXPECT_EQ(requestCount("POST", kCommentPath), 0);
        EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("评论不能超过256个字")});
        EXPECT_EQ(detail->inputBarView()->textView()->text(), text);
        EXPECT_EQ(refreshes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, HomeworkCommentTest,
                         ::testing::Values(CommentCase{"255 sent", 255, true},
                                           CommentCase{"256 refused", 256, false}));

// A comment the server does not take says so, goes back into the bar and tells the opener nothing; one
// in flight survives a reload of the detail.
TEST_F(HomeworkListScreensTest, FailedCommentGoesBackIntoTheBar)
{
    QVHomeworkDetailViewController *detail = openDetail(kParentAccount, 1, kHomeworkWithPicture, 1);
    sim::SimFault broken = support::answerWith("POST", kCommentPath, 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    sendComment(detail, QStringLiteral("明天交"));
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(noticeText(), QStringLiteral("提交失败，请检查网络连接！"));
    EXPECT_EQ(detail->inputBarView()->textView()->text(), QStringLiteral("明天交"));
    EXPECT_EQ(refreshes, 0);

    sim().addFault(heldOnce("POST", kCommentPath));
    sendComment(detail, QStringLiteral("已完成"));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    detail->requestHomeworkDataInfo();
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 4);
    EXPECT_EQ(refreshes, 1);
}

// Teachers delete submissions and comments; only a comment's delete tells the opener. Parents cannot
// swipe.
TEST_F(HomeworkListScreensTest, DetailDeletes)
{
    QVHomeworkDetailViewController *detail = openDetail(kTeacherAccount, 0, kHomeworkWithPicture, 0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 2);
    ASSERT_TRUE(detail->tableViewCanEditRowAtIndexPath(detail->myTableView(), IndexPath(0, 0)));
    const QVariantMap upload = detail->dataArray().at(0).toMap();
    detail->tableViewCommitEditingStyle(detail->myTableView(), TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认删除该作业？")});
    answerAlert(0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 1);
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture,
                                     upload.value("studentId").toLongLong()));
    EXPECT_EQ(refreshes, 0);

    detail->refreshViewWithIndex(1);
    ASSERT_EQ(detail->dataArray().size(), 3);
    detail->tableViewCommitEditingStyle(detail->myTableView(), TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 1));
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确认删除该评论？")});
    answerAlert(0);
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 2);
    EXPECT_FALSE(simServer().data().record(sim::kHomeworkCommentCollection, kCommentByParent).has_value());
    EXPECT_EQ(refreshes, 1);
}

// A parent whose child has not handed in is sent to the submit form by the first button, whatever list
// shows; after the submission the detail shows the submissions and the opener reloads.
TEST_F(HomeworkListScreensTest, ParentsFirstButtonOpensTheSubmitForm)
{
    QVHomeworkDetailViewController *detail = openDetail(kParentAccount, 1, kHomeworkWithPicture, 1);
    EXPECT_FALSE(detail->tableViewCanEditRowAtIndexPath(detail->myTableView(), IndexPath(0, 0)));
    EXPECT_EQ(detail->headerCell()->finishButton()->currentTitle(), QStringLiteral("上传"));
    detail->headerCell()->finishButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *submit = qobject_cast<QVSubmitHomeworkOrActivityViewController *>(topScreen());
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->homeworkId().toLongLong(), kHomeworkWithPicture);
    submit->contentText()->setText(QStringLiteral("做完了"));
    submit->submitPressed();
    QINDRA_PUMP_UNTIL(submit->isSubmitted());
    QINDRA_PUMP_UNTIL(detail->dataArray().size() == 3);
    EXPECT_TRUE(detail->isFinshed());
    EXPECT_EQ(detail->checkType(), 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(detail->headerCell()->finishButton()->currentTitle(), QStringLiteral("查看"));
    dismissAlerts();
}

} // namespace
