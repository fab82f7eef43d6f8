// A class broadcast's detail and the class's broadcast list against the simulated server.
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "class/ClassScreenFixture.h"
#include "class/QVClassNoticeCell.h"
#include "feed/QVBroadcastCommentCell.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "feed/QVClassBroadcastViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "routes/SimBroadcastRoutes.h"
#include "school/QVAddNoticeViewController.h"
#include "widgets/QVInputBarView.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

const QString kBroadcastListRoute = QStringLiteral("brell_spring/rest/broadcast");
const QString kBroadcastOneRoute = QStringLiteral("brell_spring/rest/broadcast/:id");
const QString kBroadcastCommentsRoute = QStringLiteral("brell_spring/rest/broadcastComment");
const QString kBroadcastCommentRoute = QStringLiteral("brell_spring/rest/broadcastComment/:id");
const QString kBroadcastSignsRoute = QStringLiteral("brell_spring/rest/broadcastSign");
const QString kBroadcastParent = QStringLiteral("13800000002");  // parent 3001, child in class 1011
const QString kBroadcastTeacher = QStringLiteral("13800000004"); // teacher 2002 of class 1011
// Asks for receipts, unsigned by kBroadcastParent, one picture, fits the screen with its comments.
constexpr qint64 kFittingBroadcast = 7110;
// Asks for receipts, two pictures: longer than the screen. kBroadcastParent wrote comment 9303 on it.
constexpr qint64 kLongBroadcast = 7109;

sim::SimFault broadcastHeldOnce(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

sim::SimFault broadcastAnswerOnce(const QString &method, const QString &path, int status,
                                  const QByteArray &body)
{
    sim::SimFault fault = support::answerWith(method, path, status, body, "application/json");
    fault.times = 1;
    return fault;
}

class BroadcastScreensTest : public class_test::ClassScreenFixture
{
protected:
    // The detail of `id` pushed over a plain screen, its refresh calls counted; waits for its comments.
    QVClassBroadcastDetailView *openDetail(const QString &account, int userType, qint64 id,
                                           bool waitForComments = true)
    {
        signIn(account, userType);
        show(new ZRMyViewController());
        return pushDetail(id, waitForComments);
    }
    QVClassBroadcastDetailView *pushDetail(qint64 id, bool waitForComments = true)
    {
        auto *detail = new QVClassBroadcastDetailView();
        detail->setBroadcastId(id);
        detail->setNeedRefresh([this] { ++refreshes; });
        navigation->pushViewController(detail, false);
        support::pumpEvents();
        if (waitForComments) {
            EXPECT_TRUE(support::pumpUntil([detail] { return !detail->commentData().isEmpty(); }));
        }
        return detail;
    }
    static QString rightTitle(QVClassBroadcastDetailView *detail)
    {
        platform::ui::Button *button = detail->naviBar()->rightBtn();
        return button ? button->currentTitle() : QString();
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    static void answerAlert(int index)
    {
        ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
        AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static QVBroadcastCommentCell *commentRow(QVClassBroadcastDetailView *detail, int row)
    {
        detail->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                      platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVBroadcastCommentCell *>(
            detail->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    static void sendComment(QVClassBroadcastDetailView *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    static void scrollToEnd(QVClassBroadcastDetailView *detail)
    {
        platform::ui::TableView *table = detail->myTableView();
        table->setContentOffset(
            QPointF(0, qMax<qreal>(0, table->contentSize().height() - table->bounds().height())));
        support::pumpEvents();
    }

    int refreshes = 0;
};

// A parent opening, with nothing cached, an unsigned broadcast that asks for receipts and fits on the
// screen signs it once without a progress indicator; the button turns to "已签收" and the opener
// hears of it; scrolling again, or "已签收", sends nothing. The cached record is signed too, so the
// next opening shows "已签收" at once and signs nothing again.
TEST_F(BroadcastScreensTest, FittingBroadcastSignsOnceAndStaysSigned)
{
    sim().addFault(broadcastHeldOnce("POST", kBroadcastSignsRoute));
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastParent, 1, kFittingBroadcast, false);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(detail->view()).isEmpty());
    EXPECT_EQ(rightTitle(detail), QStringLiteral("请签收"));
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(rightTitle(detail) == QStringLiteral("已签收"));
    EXPECT_EQ(sim().requests("POST", kBroadcastSignsRoute).last().value("broadcastId"), "7110");
    EXPECT_EQ(refreshes, 1);
    QINDRA_PUMP_UNTIL(!detail->commentData().isEmpty());
    scrollToEnd(detail);
    detail->myTableView()->setContentOffset(QPointF(0, 0));
    scrollToEnd(detail);
    detail->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 1);

    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    sim().addFault(broadcastHeldOnce("GET", kBroadcastOneRoute));
    QVClassBroadcastDetailView *again = pushDetail(kFittingBroadcast, false);
    EXPECT_EQ(rightTitle(again), QStringLiteral("已签收"));
    EXPECT_EQ(again->titleLabel()->text(), QStringLiteral("本周食谱调整"));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_EQ(sim().releaseHeld(), 1);
    QINDRA_PUMP_UNTIL(!again->commentData().isEmpty());
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 1);
    EXPECT_EQ(refreshes, 1);
}

// The broadcast's pictures, once they arrive, each take a view as high as the picture shown across the
// view's 355 points (a wide one 200, a tall one 710), 10 apart, and the header ends 10 below the last.
// Views of a fixed 320 points left white bands 60 points high above and below the wide picture.
TEST_F(BroadcastScreensTest, PictureViewsTakeTheirPicturesHeight)
{
    platform::ui::ImageView::setUrlLoader([](const QUrl &url, std::function<void(const QImage &)> done) {
        QImage picture(url.path().contains(QStringLiteral("/0")) ? QSize(710, 400) : QSize(300, 600),
                       QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QMetaObject::invokeMethod(
            qApp, [done, picture] { done(picture); }, Qt::QueuedConnection);
        return std::function<void()>([] {});
    });
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastParent, 1, kLongBroadcast);
    ASSERT_EQ(detail->pictureViews().size(), 2);
    support::pumpEvents();
    const QList<platform::ui::ImageView *> views = detail->pictureViews();
    const qreal top = views.at(0)->frame().top();
    EXPECT_EQ(views.at(0)->frame(), QRectF(10, top, 355, 200));
    EXPECT_EQ(views.at(1)->frame(), QRectF(10, top + 210, 355, 710));
    EXPECT_EQ(detail->headerView()->frame().height(), top + 210 + 720);
    EXPECT_EQ(detail->myTableView()->tableHeaderView(), detail->headerView());
}

// A teacher reaching the end of a broadcast that asks for receipts sends none: the receipt is only
// for those shown the sign button. The header shows the record: title, author and time, the text at
// its measured height, one picture, the speaker.
TEST_F(BroadcastScreensTest, TeacherSeesMoreAndNeverSigns)
{
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastTeacher, 0, kFittingBroadcast);
    EXPECT_EQ(rightTitle(detail), QStringLiteral("更多"));
    EXPECT_EQ(detail->naviBar()->title(), QStringLiteral("详情"));
    EXPECT_TRUE(detail->timeLabel()->text().startsWith(QStringLiteral("陈志强 2026-03-")));
    platform::ui::Label *text = detail->contentLabel();
    EXPECT_EQ(text->frame().height(), text->sizeThatFits(QSizeF(text->frame().width(), 0)).height());
    ASSERT_EQ(detail->pictureViews().size(), 1);
    EXPECT_FALSE(detail->speakerButton()->isHidden());
    scrollToEnd(detail);
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 0);
    // Every comment row of a teacher has its delete button.
    for (int row = 0; row < detail->commentData().size(); ++row)
        EXPECT_FALSE(commentRow(detail, row)->deleteButton()->isHidden()) << row;
}

// An automatic receipt that fails is sent again the next time the end is reached, and a receipt on
// its way survives a reload of the broadcast (it runs on a client of its own).
TEST_F(BroadcastScreensTest, FailedAutomaticReceiptIsSentAgainAtTheNextEnd)
{
    sim().addFault(broadcastAnswerOnce("POST", kBroadcastSignsRoute, 500, "oops"));
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastParent, 1, kLongBroadcast);
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 0) << "signed before the end was reached";
    scrollToEnd(detail);
    QINDRA_PUMP_UNTIL(!detail->isSigning());
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 1);
    EXPECT_EQ(noticeText(), QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_EQ(rightTitle(detail), QStringLiteral("请签收"));
    EXPECT_EQ(refreshes, 0);

    detail->myTableView()->setContentOffset(QPointF(0, 0));
    support::pumpEvents();
    sim().addFault(broadcastHeldOnce("POST", kBroadcastSignsRoute));
    scrollToEnd(detail);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    detail->requestBroadcastDetailInfo();
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!detail->isSigning() && rightTitle(detail) == QStringLiteral("已签收"));
    EXPECT_EQ(requestCount("POST", kBroadcastSignsRoute), 2);
    EXPECT_EQ(refreshes, 1);
}

struct BroadcastCommentCase
{
    const char *scenario;
    int length;
    int failStatus; // 0: the server takes it
    bool posted;
    QString shown; // the alert or the notice
};

class BroadcastCommentTest : public BroadcastScreensTest,
                             public ::testing::WithParamInterface<BroadcastCommentCase>
{
};

// 255 units are posted and the list reloads with the comment last; 256 are refused with the alert;
// a post the server fails or refuses says so. A comment not taken goes back into the bar.
TEST_P(BroadcastCommentTest, PostedOrBackInTheBar)
{
    const BroadcastCommentCase &c = GetParam();
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastParent, 1, kLongBroadcast);
    const qsizetype before = detail->commentData().size();
    if (c.failStatus == 403)
        sim().addFault(broadcastAnswerOnce("POST", kBroadcastCommentsRoute, 403,
                                           "{\"success\": false, \"message\": \"评论已关闭\"}"));
    else if (c.failStatus)
        sim().addFault(broadcastAnswerOnce("POST", kBroadcastCommentsRoute, c.failStatus, "oops"));
    const QString text(c.length, QChar(u'好'));
    sendComment(detail, text);
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kBroadcastCommentsRoute), c.posted ? 1 : 0);
    if (c.posted && !c.failStatus) {
        QINDRA_PUMP_UNTIL(detail->commentData().size() == before + 1);
        EXPECT_EQ(detail->commentData().last().toMap().value("description").toString(), text);
        EXPECT_TRUE(detail->inputBarView()->textView()->text().isEmpty());
        return;
    }
    EXPECT_TRUE(alertTexts().contains(c.shown) || noticeText() == c.shown)
        << alertTexts().join(' ').toStdString() << noticeText().toStdString();
    EXPECT_EQ(detail->inputBarView()->textView()->text(), text);
    EXPECT_EQ(detail->commentData().size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, BroadcastCommentTest,
    ::testing::Values(BroadcastCommentCase{"255 posted", 255, 0, true, ""},
                      BroadcastCommentCase{"256 refused", 256, 0, false, "评论不能超过256个字"},
                      BroadcastCommentCase{"post fails", 4, 500, true, "提交失败，请检查网络连接！"},
                      BroadcastCommentCase{"post refused", 4, 403, true, "评论已关闭"}));

// The delete acts on the comment whose button was pressed, even when a reload put another comment
// on that row before the alert was answered; a comment post on its way survives the reload too.
TEST_F(BroadcastScreensTest, DeleteTakesTheCommentPressed)
{
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastParent, 1, kLongBroadcast);
    ASSERT_EQ(detail->commentData().first().toMap().value("id").toLongLong(), 9303);
    QVBroadcastCommentCell *row = commentRow(detail, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->deleteButton()->isHidden());
    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确定删除此评论？")});

    // Meanwhile an older comment arrives and takes row 0.
    simServer().data().insert(sim::kBroadcastCommentCollection, QJsonObject{{"broadcastId", kLongBroadcast},
                                                                            {"schoolId", 101},
                                                                            {"createUserId", 3001},
                                                                            {"createUserType", 1},
                                                                            {"createUserName", "张伟"},
                                                                            {"createTime", 1000.0},
                                                                            {"description", "更早的评论"}});
    detail->requestBroadcastDetailCommentInfoScrollToBottom(false);
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 3);
    ASSERT_NE(detail->commentData().first().toMap().value("id").toLongLong(), 9303);

    sim().addFault(broadcastHeldOnce("DELETE", kBroadcastCommentRoute));
    answerAlert(0);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    detail->requestBroadcastDetailInfo();
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    EXPECT_EQ(sim().requests("DELETE", kBroadcastCommentRoute).last().path,
              QStringLiteral("brell_spring/rest/broadcastComment/9303"));
    EXPECT_FALSE(simServer().data().record(sim::kBroadcastCommentCollection, 9303).has_value());
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 2);
}

struct BroadcastDeleteCase
{
    const char *scenario;
    int status;
    QByteArray body;
    QString alert;
};

class BroadcastDeleteTest : public BroadcastScreensTest,
                            public ::testing::WithParamInterface<BroadcastDeleteCase>
{
};

// A delete the server does not take (a failure, or a refusal even with a success status) shows the
// alert; the opener's refresh is not called and the screen stays. Taken, the opener hears of it and
// the screen closes.
TEST_P(BroadcastDeleteTest, RefusedDeleteKeepsTheScreen)
{
    const BroadcastDeleteCase &c = GetParam();
    QVClassBroadcastDetailView *detail = openDetail(kBroadcastTeacher, 0, kFittingBroadcast);
    sim().addFault(broadcastAnswerOnce("DELETE", kBroadcastOneRoute, c.status, c.body));
    detail->sureDelete();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{c.alert});
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(simServer().data().record("broadcasts", kFittingBroadcast).has_value());

    answerAlert(0);
    detail->sureDelete();
    QINDRA_PUMP_UNTIL(topScreen() != detail);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(simServer().data().record("broadcasts", kFittingBroadcast).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BroadcastDeleteTest,
    ::testing::Values(BroadcastDeleteCase{"server error", 500, "oops", "删除失败，请检查网络连接！"},
                      BroadcastDeleteCase{"refusal", 403, "{\"success\": false, \"message\": \"无权删除\"}",
                                          "无权删除"},
                      BroadcastDeleteCase{"refusal with success status", 200,
                                          "{\"success\": false, \"message\": \"无权删除\"}", "无权删除"}));

class BroadcastListTest : public BroadcastScreensTest
{
protected:
    static platform::ui::Label *emptyTip(QVClassBroadcastViewController *list)
    {
        for (auto *label : list->view()->findChildren<platform::ui::Label *>(Qt::FindDirectChildrenOnly))
            if (label->tag() == UIView_QVLayer::kNoneDataTipTag)
                return label;
        return nullptr;
    }
    QVClassBroadcastViewController *openList(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *list = new QVClassBroadcastViewController();
        list->setTitle(QStringLiteral("班级通知"));
        show(list);
        return list;
    }
};

// A parent's list: one request for the first hundred, no "添加", the read time of notices stored with
// the answer; a row opens its broadcast, whose refresh reloads the list.
TEST_F(BroadcastListTest, ParentsListOpensTheDetail)
{
    QVClassBroadcastViewController *list = openList(kBroadcastParent, 1);
    QINDRA_PUMP_UNTIL(list->noticeData().size() == 9);
    const sim::SimLogEntry asked = sim().requests("GET", kBroadcastListRoute).last();
    EXPECT_EQ(asked.value("classesId"), "1011");
    EXPECT_EQ(asked.value("page"), "0");
    EXPECT_EQ(asked.value("rows"), "100");
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("班级通知"));
    EXPECT_EQ(list->naviBar()->rightBtn(), nullptr);
    EXPECT_EQ(QVUserTool::getReadTimeWithContentDataType(1),
              QString::number(double(platform::Clock::nowMSecsSinceEpoch()), 'f', 0));
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(list->myTableView(), IndexPath(0, 0)), 80);
    auto *row =
        qobject_cast<QVClassNoticeCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), list->noticeData().first().toMap().value("title").toString());

    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    auto *detail = qobject_cast<QVClassBroadcastDetailView *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->broadcastId(), list->noticeData().at(1).toMap().value("id"));
    const int loads = requestCount("GET", kBroadcastListRoute);
    ASSERT_TRUE(detail->needRefresh());
    detail->needRefresh()();
    QINDRA_PUMP_UNTIL(requestCount("GET", kBroadcastListRoute) == loads + 1);
}

// A teacher's "添加" opens the composer for a class broadcast; an empty answer shows the tip, a later
// list hides it. The list never shows the class tab's cached list of the same class first.
TEST_F(BroadcastListTest, TeachersListComposesAndShowsTheEmptyTip)
{
    signIn(kBroadcastTeacher, 0);
    {
        auto *probe = new ZRMyViewController();
        show(probe);
        probe->creatCache(QVariantList{QVariantMap{{"id", 6101}, {"title", "学校公告"}, {"type", "notice"}}},
                          QStringLiteral("get_class_broadcast_1011"));
    }
    sim().addFault(broadcastHeldOnce("GET", kBroadcastListRoute));
    QVClassBroadcastViewController *list = openList(kBroadcastTeacher, 0);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(list->noticeData().isEmpty()) << "the class tab's cached list shows first";
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(list->noticeData().size() == 9);

    sim().addFault(broadcastAnswerOnce("GET", kBroadcastListRoute, 200, "[]"));
    list->requestClassBroadcastViewInfo();
    QINDRA_PUMP_UNTIL(list->noticeData().isEmpty());
    support::pumpEvents();
    ASSERT_NE(emptyTip(list), nullptr);
    EXPECT_EQ(emptyTip(list)->text(), QStringLiteral("暂无班级广播"));
    list->requestClassBroadcastViewInfo();
    QINDRA_PUMP_UNTIL(!list->noticeData().isEmpty());
    support::pumpEvents();
    EXPECT_EQ(emptyTip(list), nullptr);

    ASSERT_NE(list->naviBar()->rightBtn(), nullptr);
    EXPECT_EQ(list->naviBar()->rightBtn()->currentTitle(), QStringLiteral("添加"));
    list->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *composer = qobject_cast<QVAddNoticeViewController *>(topScreen());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->addType(), 1);
}

} // namespace
