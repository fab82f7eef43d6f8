// The class stars list, the add form and the star's detail with its comments against the simulated
// server.
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "ClassScreenFixture.h"
#include "SimDemoSeed.h"
#include "class/QVAddClassStarViewController.h"
#include "class/QVClassStarCell.h"
#include "class/QVClassStarDetailViewController.h"
#include "class/QVClassStarViewController.h"
#include "feed/QVBroadcastCommentCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "routes/SimStarRoutes.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;
using scenario_cases::PrintTo;

const QString kStarListPath = QStringLiteral("brell_spring/rest/star");
const QString kStarDeletePath = QStringLiteral("brell_spring/rest/star/:id");
const QString kStarCommentPath = QStringLiteral("brell_spring/rest/starComment");
const QString kStarCommentDeletePath = QStringLiteral("brell_spring/rest/starComment/:id");

QImage starPhoto()
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(240, 200, 90));
    QPainter painter(&image);
    painter.drawEllipse(QRect(30, 20, 60, 50));
    return image;
}

sim::SimFault starHeldOnce(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

QList<qint64> starIdsOf(const QVariantList &records)
{
    QList<qint64> ids;
    for (const QVariant &record : records)
        ids << record.toMap().value("id").toLongLong();
    return ids;
}

class ClassStarScreensTest : public class_test::ClassScreenFixture
{
protected:
    QVClassStarViewController *openList(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *list = new QVClassStarViewController();
        list->setTitle(QStringLiteral("班级之星"));
        show(list);
        EXPECT_TRUE(support::pumpUntil([list] { return !list->starData().isEmpty(); }));
        return list;
    }
    // A plain screen with `screen` pushed over it; its refresh blocks are counted.
    template <typename Screen> Screen *push(Screen *screen)
    {
        show(new ZRMyViewController());
        navigation->pushViewController(screen, false);
        support::pumpEvents();
        return screen;
    }
    QVAddClassStarViewController *openForm()
    {
        signIn(kTeacherAccount, 0);
        auto *form = new QVAddClassStarViewController();
        form->setDidSuccessPost([this] { ++refreshes; });
        return push(form);
    }
    QVClassStarDetailViewController *openDetail(const QString &account, int userType,
                                                qint64 id = kStarA1First)
    {
        signIn(account, userType);
        auto *detail = new QVClassStarDetailViewController();
        detail->setDataId(id);
        detail->setNeedRefresh([this] { ++refreshes; });
        push(detail);
        EXPECT_TRUE(support::pumpUntil([detail] { return !detail->commentData().isEmpty(); }));
        return detail;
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
    static void dismissAlerts()
    {
        while (!AlertView::visibleAlerts().isEmpty()) {
            AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }
    static QVClassStarCell *starRow(QVClassStarViewController *list, int row)
    {
        return qobject_cast<QVClassStarCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    static QVBroadcastCommentCell *commentRow(QVClassStarDetailViewController *detail, int row)
    {
        detail->myTableView()->scrollToRowAtIndexPath(IndexPath(0, row),
                                                      platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVBroadcastCommentCell *>(
            detail->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Types the text into the comment bar and presses Send (the return key).
    static void sendComment(QVClassStarDetailViewController *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    bool commentStored(qint64 id)
    {
        return simServer().data().record(sim::kStarCommentCollection, id).has_value();
    }

    int refreshes = 0;
};

// A teacher's stars of the current class: one request for the whole list, three cards on two rows with
// the second row's right card hidden, each card tagged with its record's index and showing the star's
// picture; "添加" in the bar; the list kept in the class's cache.
TEST_F(ClassStarScreensTest, TeachersListShowsTwoCardsToARow)
{
    QVClassStarViewController *list = openList(kTeacherAccount, 0);
    const sim::SimLogEntry asked = sim().requests("GET", kStarListPath).last();
    EXPECT_EQ(asked.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(asked.value("page"), "0");
    EXPECT_EQ(asked.value("rows"), "1000");
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("班级之星"));
    ASSERT_NE(list->addButton(), nullptr);
    ASSERT_EQ(list->myTableView()->numberOfRowsInSection(0), 2);

    QVClassStarCell *first = starRow(list, 0);
    QVClassStarCell *second = starRow(list, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->secondStarView()->isHidden());
    EXPECT_EQ(first->firstStarView()->tag(), 0);
    EXPECT_EQ(first->secondStarView()->tag(), 1);
    EXPECT_EQ(second->firstStarView()->tag(), 2);
    EXPECT_TRUE(second->secondStarView()->isHidden());
    EXPECT_TRUE(QVClassStarCell::pictureUrlOf(second->firstStarView())
                    .endsWith(QStringLiteral("/file/101/star/%1.jpg?time=%2")
                                  .arg(kStarA1First)
                                  .arg(list->starData().at(2).toMap().value("updateTime").toString())));
    // The star without an update time is versioned by its creation time.
    const QVariantMap undated = list->starData().at(1).toMap();
    ASSERT_EQ(undated.value("id").toLongLong(), kStarA1Second);
    EXPECT_TRUE(QVClassStarCell::pictureUrlOf(first->secondStarView())
                    .endsWith(QStringLiteral("?time=") + undated.value("createTime").toString()));
    EXPECT_TRUE(list->cacheWithLocalCacheFileName(QStringLiteral("get_class_star_1011")).isValid());
}

// A parent gets no "添加"; an answer that is no list leaves the cards and the cache as they were.
TEST_F(ClassStarScreensTest, ParentsListAndAWrongKindAnswer)
{
    QVClassStarViewController *list = openList(kParentAccount, 1);
    EXPECT_EQ(list->addButton(), nullptr);
    const QList<qint64> shown = starIdsOf(list->starData());
    sim().addFault(support::answerWith("GET", kStarListPath, 200, "{\"id\": 1}", "application/json"));
    const int loads = requestCount("GET", kStarListPath);
    list->requestClassStarViewInfo();
    QINDRA_PUMP_UNTIL(requestCount("GET", kStarListPath) == loads + 1);
    support::pumpEvents();
    EXPECT_EQ(starIdsOf(list->starData()), shown);
    EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(starIdsOf(list->cacheWithLocalCacheFileName(QStringLiteral("get_class_star_1011")).toList()),
              shown);
}

// A card opens the detail of the record at its tag, which reloads the list when it reports a delete.
TEST_F(ClassStarScreensTest, CardOpensTheDetailOfItsRecord)
{
    QVClassStarViewController *list = openList(kParentAccount, 1);
    list->starViewPressed(starRow(list, 1)->firstStarView());
    support::pumpEvents();
    auto *detail = qobject_cast<QVClassStarDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataId(), kStarA1First);
    const int loads = requestCount("GET", kStarListPath);
    ASSERT_TRUE(detail->needRefresh());
    detail->needRefresh()();
    QINDRA_PUMP_UNTIL(requestCount("GET", kStarListPath) == loads + 1);
}

struct StarFormCase
{
    const char *scenario;
    bool picture;
    QString name;
    QString alert;
};

class ClassStarFormCheckTest : public ClassStarScreensTest, public ::testing::WithParamInterface<StarFormCase>
{
};

// The picture is asked for before the name; a name of spaces passes the check. Nothing is sent.
TEST_P(ClassStarFormCheckTest, PictureFirstThenName)
{
    const StarFormCase &c = GetParam();
    QVAddClassStarViewController *form = openForm();
    if (c.picture)
        form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{starPhoto()}));
    form->nameTextField()->setText(c.name);
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{c.alert});
    EXPECT_EQ(requestCount("POST", kStarListPath), 0);
}

INSTANTIATE_TEST_SUITE_P(Checks, ClassStarFormCheckTest,
                         ::testing::Values(StarFormCase{"nothing", false, "", "请选择图片"},
                                           StarFormCase{"a name without picture", false, "张子涵",
                                                        "请选择图片"},
                                           StarFormCase{"a picture without name", true, "", "请输入姓名"}));

// A post sends the name, the empty description and the class as fields and one JPEG "picture" part;
// "发布" pressed again while it runs sends nothing more. Taken, it runs the block and closes the form.
TEST_F(ClassStarScreensTest, PostSendsOneStarAndCloses)
{
    QVAddClassStarViewController *form = openForm();
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{starPhoto()}));
    form->nameTextField()->setText(QStringLiteral("  "));
    sim().addFault(starHeldOnce("POST", kStarListPath));
    const qsizetype stars = simServer().data().records(sim::kStarCollection).size();
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(topScreen() != form);
    EXPECT_EQ(requestCount("POST", kStarListPath), 1);
    EXPECT_EQ(simServer().data().records(sim::kStarCollection).size(), stars + 1);
    const sim::SimLogEntry post = sim().requests("POST", kStarListPath).last();
    EXPECT_EQ(post.value("name"), QStringLiteral("  "));
    EXPECT_EQ(post.value("description"), QString());
    EXPECT_EQ(post.value("classesId"), QString::number(kClassA1));
    int pictures = 0;
    for (const sim::SimPart &part : post.parts)
        if (part.name == QLatin1String("picture") && !QImage::fromData(part.data, "JPEG").isNull())
            ++pictures;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(refreshes, 1);
}

struct StarPostFailureCase
{
    const char *scenario;
    int status;
    QByteArray body;
    QString alert;
};

class ClassStarPostFailureTest : public ClassStarScreensTest,
                                 public ::testing::WithParamInterface<StarPostFailureCase>
{
};

// A post the server does not take (a failure, or a refusal even with a success status) says why, keeps
// the form with what was typed, and runs no block; the form can send again.
TEST_P(ClassStarPostFailureTest, FormStays)
{
    const StarPostFailureCase &c = GetParam();
    QVAddClassStarViewController *form = openForm();
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{starPhoto()}));
    form->nameTextField()->setText(QStringLiteral("张子涵"));
    sim::SimFault fault = support::answerWith("POST", kStarListPath, c.status, c.body, "application/json");
    fault.times = 1;
    sim().addFault(fault);
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!form->isPosting());
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{c.alert});
    EXPECT_EQ(topScreen(), form);
    EXPECT_EQ(form->nameTextField()->text(), QStringLiteral("张子涵"));
    EXPECT_EQ(refreshes, 0);

    dismissAlerts();
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(topScreen() != form);
    EXPECT_EQ(refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClassStarPostFailureTest,
    ::testing::Values(StarPostFailureCase{"server error", 500, "oops", "发布失败，请稍后重试！"},
                      StarPostFailureCase{"refusal with success status", 200,
                                          "{\"success\": false, \"message\": \"本班明星已满\"}",
                                          "本班明星已满"}));

// The header shows the star; its picture carries tag 1000 so the browser starts on its only photo,
// whose large address has "@l.jpg" before the query. A teacher sees the star's delete button and one
// on every comment; a parent neither the star's nor any but on their own comment.
TEST_F(ClassStarScreensTest, WhoSeesWhichDeleteButton)
{
    QVClassStarDetailViewController *teacher = openDetail(kTeacherAccount, 0);
    EXPECT_EQ(teacher->naviBar()->title(), QStringLiteral("详细信息"));
    EXPECT_EQ(teacher->titleLabel()->text(), QStringLiteral("张子涵"));
    EXPECT_TRUE(teacher->nameTimeLabel()->text().startsWith(QStringLiteral("王丽 20")));
    EXPECT_EQ(teacher->classNameLabel()->title(Control::StateNormal), QStringLiteral("一年级(1)班"));
    EXPECT_EQ(teacher->starImageView()->tag(), QVPreviewImageView::kFirstPhotoTag);
    const QString picture = teacher->starImageView()->imageUrl().toString();
    EXPECT_TRUE(picture.contains(QStringLiteral("/file/101/star/9101.jpg?time=")));
    EXPECT_EQ(teacher->starImageView()->preUrl(), QString(picture).replace(".jpg?", "@l.jpg?"));
    EXPECT_FALSE(teacher->deleteButton()->isHidden());
    ASSERT_EQ(teacher->commentData().size(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(commentRow(teacher, row)->deleteButton()->isHidden()) << row;

    QVClassStarDetailViewController *parent = openDetail(kParentAccount, 1);
    EXPECT_TRUE(parent->deleteButton()->isHidden());
    QList<bool> shown;
    for (int row = 0; row < 4; ++row)
        shown << !commentRow(parent, row)->deleteButton()->isHidden();
    EXPECT_EQ(shown, (QList<bool>{false, true, false, false}));
}

struct StarCommentCase
{
    const char *scenario;
    int length;
    bool sent;
};

class ClassStarCommentLengthTest : public ClassStarScreensTest,
                                   public ::testing::WithParamInterface<StarCommentCase>
{
};

// 255 units are sent and the list reloads with the new comment last; 256 are refused with the alert
// and stay in the bar.
TEST_P(ClassStarCommentLengthTest, LengthRule)
{
    const StarCommentCase &c = GetParam();
    QVClassStarDetailViewController *detail = openDetail(kParentAccount, 1);
    const QString text(c.length, QChar(u'赞'));
    sendComment(detail, text);
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    if (c.sent) {
        QINDRA_PUMP_UNTIL(detail->commentData().size() == 5);
        EXPECT_EQ(detail->commentData().last().toMap().value("description").toString(), text);
        const sim::SimLogEntry post = sim().requests("POST", kStarCommentPath).last();
        EXPECT_EQ(post.value("starId"), QString::number(kStarA1First));
        EXPECT_TRUE(detail->inputBarView()->textView()->text().isEmpty());
    } else {
        EXPECT_EQ(requestCount("POST", kStarCommentPath), 0);
        EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("评论不能超过256个字")});
        EXPECT_EQ(detail->inputBarView()->textView()->text(), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ClassStarCommentLengthTest,
                         ::testing::Values(StarCommentCase{"255 sent", 255, true},
                                           StarCommentCase{"256 refused", 256, false}));

// A comment whose send fails says so and goes back into the bar; one in flight survives a reload of
// the comments, and a second send meanwhile keeps its text.
TEST_F(ClassStarScreensTest, FailedCommentGoesBackIntoTheBar)
{
    QVClassStarDetailViewController *detail = openDetail(kParentAccount, 1);
    sim::SimFault broken = support::answerWith("POST", kStarCommentPath, 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    sendComment(detail, QStringLiteral("真棒"));
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(noticeText(), QStringLiteral("提交失败，请检查网络连接！"));
    EXPECT_EQ(detail->inputBarView()->textView()->text(), QStringLiteral("真棒"));

    sim().addFault(starHeldOnce("POST", kStarCommentPath));
    sendComment(detail, QStringLiteral("加油"));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    sendComment(detail, QStringLiteral("第二条"));
    detail->requestStarDetailCommentInfoScrollToBottom(false);
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 5);
    EXPECT_EQ(requestCount("POST", kStarCommentPath), 2);
    EXPECT_EQ(detail->inputBarView()->textView()->text(), QStringLiteral("第二条"));
}

// The delete acts on the comment the row showed when it was asked for, even when a reload moved
// another comment to that row before the alert was answered.
TEST_F(ClassStarScreensTest, CommentDeleteActsOnTheAskedComment)
{
    QVClassStarDetailViewController *detail = openDetail(kTeacherAccount, 0);
    QVBroadcastCommentCell *row = commentRow(detail, 1);
    ASSERT_EQ(row->info().value("id").toLongLong(), kStarCommentByParent);
    row->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确定删除此评论？")});

    simServer().data().remove(sim::kStarCommentCollection, kStarCommentByTeacher);
    detail->requestStarDetailCommentInfoScrollToBottom(false);
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 3);
    answerAlert(0);
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 2);
    EXPECT_EQ(sim().requests("DELETE", kStarCommentDeletePath).last().path,
              QStringLiteral("brell_spring/rest/starComment/%1").arg(kStarCommentByParent));
    EXPECT_FALSE(commentStored(kStarCommentByParent));
    EXPECT_TRUE(commentStored(kStarCommentByOtherParent));
}

// A delete in flight is not cancelled by a reload, and a second one asked meanwhile does nothing.
TEST_F(ClassStarScreensTest, ReloadDoesNotCancelACommentDelete)
{
    QVClassStarDetailViewController *detail = openDetail(kTeacherAccount, 0);
    sim().addFault(starHeldOnce("DELETE", kStarCommentDeletePath));
    detail->sureDeleteComment(detail->commentData().at(0).toMap());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    detail->sureDeleteComment(detail->commentData().at(1).toMap());
    detail->requestStarDetailCommentInfoScrollToBottom(false);
    support::pumpEvents();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 3);
    EXPECT_EQ(requestCount("DELETE", kStarCommentDeletePath), 1);
    EXPECT_FALSE(commentStored(kStarCommentByTeacher));
    EXPECT_TRUE(commentStored(kStarCommentByParent));
}

// A parent's forged delete of another's comment, or of the star, is refused: the reason shows, the
// comment and the star stay, nothing reloads and the screen stays.
TEST_F(ClassStarScreensTest, ForgedDeletesAreRefused)
{
    QVClassStarDetailViewController *detail = openDetail(kParentAccount, 1);
    const int loads = requestCount("GET", kStarCommentPath);
    detail->sureDeleteComment(detail->commentData().at(2).toMap());
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(noticeText(), QStringLiteral("只能删除自己的评论"));
    EXPECT_TRUE(commentStored(kStarCommentByOtherParent));
    EXPECT_EQ(requestCount("GET", kStarCommentPath), loads);

    detail->sureDelete();
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("只有本班老师可以删除明星")});
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(simServer().data().record(sim::kStarCollection, kStarA1First).has_value());
}

// The teacher's star delete asks first; taken, it tells the opener and closes the detail. A failed one
// says so and stays.
TEST_F(ClassStarScreensTest, TeacherDeletesTheStar)
{
    QVClassStarDetailViewController *detail = openDetail(kTeacherAccount, 0);
    sim::SimFault broken = support::answerWith("DELETE", kStarDeletePath, 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    detail->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList{QStringLiteral("确定删除吗？")});
    answerAlert(0);
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("删除失败，请检查网络连接！")});
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(refreshes, 0);
    dismissAlerts();

    QPointer<QVClassStarDetailViewController> watched(detail);
    detail->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerAlert(0);
    QINDRA_PUMP_UNTIL(topScreen() != watched.data());
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(simServer().data().record(sim::kStarCollection, kStarA1First).has_value());
}

} // namespace
