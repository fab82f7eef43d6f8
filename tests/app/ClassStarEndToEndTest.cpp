// The class stars in the whole app against the simulated server: opened from the class menu, adding a
// star, commenting and deleting; and the school's teacher showcase embedded in the school tab.
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVAddClassStarViewController.h"
#include "class/QVClassMenuView.h"
#include "class/QVClassStarCell.h"
#include "class/QVClassStarDetailViewController.h"
#include "class/QVClassStarViewController.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "feed/QVBroadcastCommentCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TextField.h"
#include "region/QVNewsDetailViewController.h"
#include "routes/SimStarRoutes.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolTeacherViewController.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;

// Listing (GET) and adding (POST) both use this path, so the tests count requests by method and
// path together.
const QString kStarsPath = QStringLiteral("brell_spring/rest/star");
const QString kStarCommentsPath = QStringLiteral("brell_spring/rest/starComment");

// Lists the messages of visible alerts first, then those still queued. Comparing the result with a
// one-element list therefore also proves that no second alert is waiting behind the first.
QStringList shownAlertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

// Clicks the given button of the first visible alert and pumps so that its handler runs. In these
// tests index 0 closes a form warning and also confirms a deletion.
void answerShownAlert(int index)
{
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
    support::pumpEvents();
}

// The whole app in a window, signed in silently at launch.
class ClassStarEndToEndTest : public test::AppDelegateFixture
{
protected:
    // Returns void because the fatal checks inside leave the function with a bare return. It ends
    // when both the HTTP login and the messaging login are done.
    void launchAs(const QString &account, int userType)
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    // The class menu's stars entry (tag 3), then the loaded list.
    QVClassStarViewController *openStars()
    {
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        // Menu entries appear only after the tab has loaded them, so the entry is waited for; null
        // is returned if the tab is another screen or the entry does not come.
        if (!tab || !support::pumpUntil([tab] { return tab->menuItemWithTag(3) != nullptr; }))
            return nullptr;
        tab->menuItemWithTag(3)->button()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *list = qobject_cast<QVClassStarViewController *>(pushedTop());
        // The outcome of this wait is not checked: a list that does not reach three stars is still
        // returned, and the test's own checks then meet it.
        if (list)
            support::pumpUntil([list] { return list->starData().size() == 3; });
        return list;
    }
    // Opens a star by row and side. Two cards share a row, so the star's index is row * 2, plus 1
    // for the right card: row 1 left is index 2, row 1 right is index 3. Null means no such cell,
    // or another screen on top.
    QVClassStarDetailViewController *openCard(QVClassStarViewController *list, int row, bool right)
    {
        auto *cell =
            qobject_cast<QVClassStarCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
        if (!cell)
            return nullptr;
        list->starViewPressed(right ? cell->secondStarView() : cell->firstStarView());
        support::pumpEvents();
        auto *detail = qobject_cast<QVClassStarDetailViewController *>(pushedTop());
        // Waits for the first comments, so it suits stars that have some; for one without, the
        // wait runs out and the detail is returned all the same.
        if (detail)
            support::pumpUntil([detail] { return !detail->commentData().isEmpty(); });
        return detail;
    }
    // Finds a comment by id, since its row shifts as comments are added or removed, then scrolls
    // it into view before asking for the cell. Null means the id is not among the loaded comments.
    static QVBroadcastCommentCell *commentRowWithId(QVClassStarDetailViewController *detail, qint64 id)
    {
        for (int row = 0; row < detail->commentData().size(); ++row)
            if (detail->commentData().at(row).toMap().value("id").toLongLong() == id) {
                detail->myTableView()->scrollToRowAtIndexPath(
                    IndexPath(0, row), platform::ui::TableView::ScrollPosition::Top, false);
                support::pumpEvents();
                return qobject_cast<QVBroadcastCommentCell *>(
                    detail->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
            }
        return nullptr;
    }
    // Sets the text and then reports a newline inserted at its end, which the bar takes as the
    // signal to send.
    static void sendComment(QVClassStarDetailViewController *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
};

// 13800000001 opens the stars from the class menu: three stars, the second row's right card hidden.
// The form asks for the picture before the name, posts three fields and one picture, and the list
// reloads as it closes, the new card showing the served picture. A card opens the detail with the
// large picture's address; a sent comment reloads and shows the last comment; a parent's comment,
// then the star, are deleted, and the list reloads as the detail closes.
TEST_F(ClassStarEndToEndTest, TeacherAddsCommentsAndDeletes)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    QVClassStarViewController *list = openStars();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->naviBar()->title(), QStringLiteral("班级之星"));
    // Three stars at two to a row make 2 rows, the second half filled; hence the hidden right card
    // below.
    ASSERT_EQ(list->myTableView()->numberOfRowsInSection(0), 2);
    auto *secondRow =
        qobject_cast<QVClassStarCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(secondRow, nullptr);
    EXPECT_TRUE(secondRow->secondStarView()->isHidden());

    // Adding a star.
    ASSERT_NE(list->addButton(), nullptr);
    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *form = qobject_cast<QVAddClassStarViewController *>(pushedTop());
    ASSERT_NE(form, nullptr);
    // Pressed with the form still empty: just the picture is asked for, so that check comes first
    // and stops the others.
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(shownAlertTexts(), QStringList{QStringLiteral("请选择图片")});
    answerShownAlert(0);
    // The 120 by 90 size matters later, when the picture shown in the list is recognised by it.
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(250, 180, 60));
    // The painter is a temporary, so painting ends with this statement, before the image is copied
    // into the form's list.
    QPainter(&picture).drawEllipse(QRect(20, 20, 80, 50));
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{picture}));
    // With the picture set, the same press now gets as far as the missing name.
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(shownAlertTexts(), QStringList{QStringLiteral("请输入姓名")});
    answerShownAlert(0);
    form->nameTextField()->setText(QStringLiteral("王小明"));
    form->contentTextView()->setText(QStringLiteral("三好学生"));
    // Taken just before the press that really posts, so the reload after closing can be counted as
    // exactly one more request.
    const int listLoads = requestCount("GET", kStarsPath);
    form->postButton()->sendActions(Control::TouchUpInside);
    // The form closes itself after the post succeeds; only then is the last logged POST certain to
    // be this one.
    QINDRA_PUMP_UNTIL(pushedTop() == list);
    const sim::SimLogEntry post = sim().requests("POST", kStarsPath).last();
    EXPECT_EQ(post.value("name"), QStringLiteral("王小明"));
    EXPECT_EQ(post.value("description"), QStringLiteral("三好学生"));
    EXPECT_EQ(post.value("classesId"), QString::number(kClassA1));
    int pictureParts = 0;
    for (const sim::SimPart &part : post.parts)
        pictureParts += part.name == QLatin1String("picture") ? 1 : 0;
    EXPECT_EQ(pictureParts, 1);
    // Both conditions are needed: the request count rises when the list asks, the star count when
    // the answer has been taken in. 3 stars plus the new one make 4.
    QINDRA_PUMP_UNTIL(requestCount("GET", kStarsPath) == listLoads + 1 && list->starData().size() == 4);
    // New stars come first, so the added one is at index 0 and the seeded ones have each moved one
    // place on.
    const qint64 newId = list->starData().first().toMap().value("id").toLongLong();
    EXPECT_EQ(list->starData().first().toMap().value("name").toString(), QStringLiteral("王小明"));
    auto *firstRow =
        qobject_cast<QVClassStarCell *>(list->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(firstRow, nullptr);
    // The id given by the server is part of the picture's address, which ties the card to the new
    // record.
    EXPECT_TRUE(QVClassStarCell::pictureUrlOf(firstRow->firstStarView())
                    .contains(QStringLiteral("/file/101/star/%1.jpg?time=").arg(newId)));
    platform::ui::ImageView *served = QVClassStarCell::pictureOf(firstRow->firstStarView());
    // The picture arrives after the card; once its size equals the uploaded 120 by 90, the card
    // shows the served image.
    QINDRA_PUMP_UNTIL(served->image().size() == picture.size());

    // The detail of the first seeded star (the second row's left card now).
    QVClassStarDetailViewController *detail = openCard(list, 1, true);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->dataId(), kStarA1First);
    EXPECT_TRUE(detail->starImageView()->preUrl().contains(QStringLiteral("/star/9101@l.jpg?time=")));
    const qsizetype comments = detail->commentData().size();
    sendComment(detail, QStringLiteral("全班向你学习！"));
    QINDRA_PUMP_UNTIL(detail->commentData().size() == comments + 1);
    // The old count is the index of the new last row: with 3 comments before, the rows now run
    // from 0 to 3.
    const IndexPath last(0, int(comments));
    QINDRA_PUMP_UNTIL(detail->myTableView()->indexPathsForVisibleRows().contains(last));
    // A short list could show its last row without moving; an offset above 0 proves that the table
    // really scrolled down.
    EXPECT_GT(detail->myTableView()->contentOffset().y(), 0);

    QVBroadcastCommentCell *parentsComment = commentRowWithId(detail, kStarCommentByParent);
    ASSERT_NE(parentsComment, nullptr);
    parentsComment->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerShownAlert(0);
    // One comment was added and one deleted, so the count is back at its starting value.
    QINDRA_PUMP_UNTIL(detail->commentData().size() == comments);
    // Looks into the server's own records, so a row merely dropped from the screen would not be
    // enough.
    EXPECT_FALSE(simServer().data().record(sim::kStarCommentCollection, kStarCommentByParent).has_value());

    // Counted afresh before the deletion; the closing detail must cause one reload, which leaves 4
    // - 1 = 3 stars.
    const int loadsBeforeDelete = requestCount("GET", kStarsPath);
    detail->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    answerShownAlert(0);
    QINDRA_PUMP_UNTIL(pushedTop() == list);
    QINDRA_PUMP_UNTIL(requestCount("GET", kStarsPath) == loadsBeforeDelete + 1 &&
                      list->starData().size() == 3);
    EXPECT_FALSE(simServer().data().record(sim::kStarCollection, kStarA1First).has_value());
}

// 13800000002: no "添加", no star delete, a delete button on own comments only; a forged delete of
// another's comment is refused and the reason shows.
TEST_F(ClassStarEndToEndTest, ParentDeletesOnlyOwnComments)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    QVClassStarViewController *list = openStars();
    ASSERT_NE(list, nullptr);
    // For a parent the add button does not exist at all, while the detail's delete button exists
    // and is hidden; the two need different checks.
    EXPECT_EQ(list->addButton(), nullptr);
    // Row 1, left side, is index 2, the last of the three seeded stars; nothing has been added in
    // this test.
    QVClassStarDetailViewController *detail = openCard(list, 1, false);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->deleteButton()->isHidden());
    // The three comments have different authors, so the button is tested on one own comment and on
    // two by others; the id is printed on a mismatch.
    for (const qint64 id : {kStarCommentByTeacher, kStarCommentByParent, kStarCommentByOtherParent}) {
        QVBroadcastCommentCell *row = commentRowWithId(detail, id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->deleteButton()->isHidden(), id != kStarCommentByParent) << id;
    }
    // Calls the step behind the confirmation directly, because this row's button is hidden and
    // could not start it. The request thus reaches the server, whose refusal is what is tested.
    detail->sureDeleteComment(commentRowWithId(detail, kStarCommentByOtherParent)->info());
    QINDRA_PUMP_UNTIL(!detail->isChanging());
    support::pumpEvents();
    ASSERT_NE(platform::ui::StatusBarNotice::current(), nullptr);
    EXPECT_EQ(platform::ui::StatusBarNotice::current()->text(), QStringLiteral("只能删除自己的评论"));
    // The refused comment must still be in the server's records, not just on the screen.
    EXPECT_TRUE(
        simServer().data().record(sim::kStarCommentCollection, kStarCommentByOtherParent).has_value());
}

// The teacher showcase embedded in the school tab: two cards to a row; a card opens the news item.
TEST_F(ClassStarEndToEndTest, ShowcaseInTheSchoolTab)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    m_delegate->setTabSelectAtIndex(1);
    auto *school =
        qobject_cast<QVMySchoolViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(school, nullptr);
    // Built and embedded by hand: the showcase is told its school screen, made a child controller,
    // given a frame, and its view is added. The child relation comes before the view, as usual for
    // nested controllers.
    auto *showcase = new QVSchoolTeacherViewController(school);
    showcase->setSchoolParentViewController(school);
    school->addChildViewController(showcase);
    // The height is 667 - 64 - 49 = 554, so the view runs from 64 to 618.
    showcase->view()->setFrame(QRectF(0, 64, 375, 667 - 64 - 49));
    school->view()->addSubview(showcase->view());
    QINDRA_PUMP_UNTIL(showcase->teacherData().size() == kShowcaseCountA);
    auto *row =
        qobject_cast<QVClassStarCell *>(showcase->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    // A visible second card in row 0 shows that the showcase fills its rows in pairs.
    EXPECT_FALSE(row->secondStarView()->isHidden());
    showcase->starViewPressed(row->firstStarView());
    support::pumpEvents();
    auto *news = qobject_cast<QVNewsDetailViewController *>(pushedTop());
    ASSERT_NE(news, nullptr);
    // The first card of row 0 stands for index 0 of the data, so the opened news item must carry
    // that entry's id.
    EXPECT_EQ(news->dataId(), showcase->teacherData().at(0).toMap().value("id").toLongLong());
}

} // namespace
