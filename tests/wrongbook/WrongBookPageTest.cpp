// The wrong-question book in a window against the simulated server: what each filter sends, the
// segments, adding, the typical switch and deleting, for a teacher and for a parent.
#include <algorithm>

#include <gtest/gtest.h>

#include "WrongBookScreenFixture.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "messages/QVContactCell.h"
#include "platform/ui/Label.h"
#include "routes/SimWrongRoutes.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/ZRTextView.h"
#include "wrongbook/QVAddWrongViewController.h"
#include "wrongbook/QVSegmentedControl.h"
#include "wrongbook/QVSelectMemberViewController.h"
#include "wrongbook/QVWrongTableViewCell.h"

namespace {

using namespace wrongbook_test;
using namespace sim::demo;
using platform::ui::Control;
using platform::ui::IndexPath;

const QString kOmittedText = QStringLiteral("9223372036854775807");

class WrongBookPageTest : public WrongBookScreenFixture
{
protected:
    QVWrongTableViewCell *rowAt(QVWrongQuestionViewController *book, int row)
    {
        platform::ui::TableView *table = book->wrongContentView()->myTableView();
        table->layoutIfNeeded();
        return qobject_cast<QVWrongTableViewCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    int wrongCount() { return int(simServer().data().records(sim::kWrongCollection).size()); }
};

// A teacher: the first request is unfiltered and cached under four omitted ids; each filter sends only
// itself; "我的" sends only the teacher's own id, whatever was picked under "来自"; "全班" again sends no
// author and shows "来自" again.
TEST_F(WrongBookPageTest, TeacherFiltersTheList)
{
    signIn(kTeacherAccount, 0);
    QVWrongQuestionViewController *book = openBook();
    ASSERT_TRUE(listAnsweredWith({}));
    const QString cacheName = QVWrongBookTool::listCacheName({}, kClassA1, kMathCourse);
    EXPECT_EQ(cacheName.count(kOmittedText), 4);
    EXPECT_TRUE(book->wrongContentView()->cacheWithLocalCacheFileName(cacheName).isValid());
    EXPECT_EQ(book->typeMenuView()->buttonCount(), 3);

    chooseFilter(book, 0, QStringLiteral("典型错题"));
    ASSERT_TRUE(listAnsweredWith({{"typical", "1"}}));
    EXPECT_EQ(book->typeMenuView()->buttonAtIndex(0)->currentTitle(), "典型错题");
    chooseFilter(book, 1, QStringLiteral("作业错题"));
    ASSERT_TRUE(listAnsweredWith({{"typical", "1"}, {"examId", "0"}}));
    ASSERT_TRUE(support::pumpUntil([&] { return book->examData().size() == 2; }));
    chooseFilter(book, 1, QStringLiteral("期中考试"));
    ASSERT_TRUE(listAnsweredWith({{"typical", "1"}, {"examId", QString::number(kMathMidterm)}}));
    EXPECT_EQ(book->typeMenuView()->buttonAtIndex(1)->currentTitle(), "期中考试");
    // The request is seen before its answer reaches the rows: wait for the midterm's rows.
    EXPECT_TRUE(support::pumpUntil([&] {
        const QVariantList rows = book->wrongContentView()->sourceData();
        return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const QVariant &row) {
            return row.toMap().value("examName").toString() == QStringLiteral("期中考试");
        });
    }));
    chooseFilter(book, 0, QStringLiteral("全部"));
    ASSERT_TRUE(listAnsweredWith({{"examId", QString::number(kMathMidterm)}}));
    EXPECT_EQ(book->typeMenuView()->buttonAtIndex(0)->currentTitle(), "典型筛选");

    // "来自" opens the picker; a pupil, then a teacher, each filters alone.
    book->typeMenuView()->buttonAtIndex(2)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *picker = qobject_cast<QVSelectMemberViewController *>(topScreen());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(support::pumpUntil([&] { return picker->sectionTitles().contains("Z"); }));
    // A Latin-named pupil falls under "其他", the last section and the last index title. Rows are
    // contact rows with photo and name only: a teacher "name - course", a pupil the name alone.
    ASSERT_EQ(picker->sectionTitles().last(), QStringLiteral("其他"));
    EXPECT_EQ(picker->searchIndexes().last(), QStringLiteral("其他"));
    const int others = int(picker->sectionTitles().size()) - 1;
    const QVariantList otherPupils = picker->allContacts().at(others).toMap().value("data").toList();
    int lucy = -1;
    for (int row = 0; row < otherPupils.size(); ++row)
        if (otherPupils.at(row).toMap().value("name").toString() == QStringLiteral("Lucy"))
            lucy = row;
    ASSERT_GE(lucy, 0);
    for (const IndexPath &path : {IndexPath(0, 0), IndexPath(others, lucy)}) {
        picker->myTableView()->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle,
                                                      false);
        auto *row = qobject_cast<QVContactCell *>(picker->myTableView()->cellForRowAtIndexPath(path));
        ASSERT_NE(row, nullptr);
        const QVariantMap member =
            picker->allContacts().at(path.section()).toMap().value("data").toList().at(path.row()).toMap();
        EXPECT_EQ(row->userNameLabel()->text(),
                  path.section() == 0
                      ? member.value("name").toString() + " - " + member.value("courseName").toString()
                      : QStringLiteral("Lucy"));
        EXPECT_TRUE(row->phoneButton()->isHidden());
        EXPECT_TRUE(row->sendMessageButton()->isHidden());
        EXPECT_TRUE(row->userWeiboButton()->isHidden());
        EXPECT_FALSE(row->photoUrl().isEmpty());
    }
    const int pupils = int(picker->sectionTitles().indexOf("S"));
    ASSERT_GE(pupils, 0);
    const QVariantList sPupils = picker->allContacts().at(pupils).toMap().value("data").toList();
    int sunHaoran = -1;
    for (int row = 0; row < sPupils.size(); ++row)
        if (sPupils.at(row).toMap().value("id").toLongLong() == 4004)
            sunHaoran = row;
    ASSERT_GE(sunHaoran, 0);
    picker->tableViewDidSelectRowAtIndexPath(picker->myTableView(), IndexPath(pupils, sunHaoran));
    support::pumpEvents();
    ASSERT_EQ(topScreen(), book);
    ASSERT_TRUE(listAnsweredWith({{"examId", QString::number(kMathMidterm)}, {"studentId", "4004"}}));
    EXPECT_EQ(book->typeMenuView()->buttonAtIndex(2)->currentTitle(), "孙浩然");

    book->segmentedControl()->segmentAtIndex(1)->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(listAnsweredWith({{"teacherId", QString::number(kTeacherAtSchoolA)}}));
    EXPECT_EQ(book->typeMenuView()->buttonCount(), 2);
    EXPECT_DOUBLE_EQ(book->typeMenuView()->buttonAtIndex(1)->frame().width(), 375.0 / 2);
    const int requests = requestCount("GET", kWrongListPath);
    book->segmentedControl()->segmentAtIndex(1)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kWrongListPath), requests);
    book->segmentedControl()->segmentAtIndex(0)->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(listAnsweredWith({}));
    EXPECT_EQ(book->typeMenuView()->buttonAtIndex(2)->currentTitle(), "来自");
}

// The typical switch is a teacher's: the row's top button shows for a teacher, asks, and sends the
// opposite flag through the multipart PUT; the list reloads with the new flag.
TEST_F(WrongBookPageTest, TeacherSwitchesTypical)
{
    signIn(kTeacherAccount, 0);
    QVWrongQuestionViewController *book = openBook();
    QVWrongTableViewCell *row = rowAt(book, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->topButton()->isHidden());
    const QVariantMap record = row->cellInfo();
    const bool typical = record.value("typical").toInt() == 1;
    row->topButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(),
              typical ? "确定将此条错题设为非典型错题？" : "确定将此条错题设为典型错题？");
    const int lists = requestCount("GET", kWrongListPath);
    pressAlertButton(QStringLiteral("确定"));
    const QString path = kWrongListPath + "/" + record.value("id").toString();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("PUT", path) == 1; }));
    const sim::SimLogEntry put = sim().requests("PUT", path).first();
    EXPECT_EQ(put.value("typical"), typical ? "0" : "1");
    EXPECT_EQ(put.status, 200);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kWrongListPath) > lists; }));
    EXPECT_EQ(simServer()
                  .data()
                  .record(sim::kWrongCollection, record.value("id").toLongLong())
                  ->value("typical")
                  .toInt(),
              typical ? 0 : 1);
}

// The swipe-delete alert answers "取消" as its cancel button: closing it that way deletes nothing;
// "删除" deletes the row it was opened for and the list reloads.
TEST_F(WrongBookPageTest, SwipeDeleteCancelsSafely)
{
    signIn(kTeacherAccount, 0);
    QVWrongQuestionViewController *book = openBook();
    QVWrongContentViewController *list = book->wrongContentView();
    ASSERT_TRUE(list->tableViewCanEditRowAtIndexPath(list->myTableView(), IndexPath(0, 0)));
    const qint64 id = list->sourceData().at(0).toMap().value("id").toLongLong();
    const int before = wrongCount();
    list->tableViewCommitEditingStyle(list->myTableView(), platform::ui::TableViewCell::EditingStyle::Delete,
                                      IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_EQ(alerts().size(), 1);
    platform::ui::AlertView *alert = alerts().first();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "确定删除此条错题？");
    ASSERT_GE(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
    alert->clickButtonAtIndex(alert->cancelButtonIndex());
    support::pumpEvents();
    EXPECT_EQ(requestCount("DELETE", kWrongListPath + "/:id"), 0);
    EXPECT_EQ(wrongCount(), before);

    list->tableViewCommitEditingStyle(list->myTableView(), platform::ui::TableViewCell::EditingStyle::Delete,
                                      IndexPath(0, 0));
    support::pumpEvents();
    pressAlertButton(QStringLiteral("删除"));
    ASSERT_TRUE(support::pumpUntil([&] { return wrongCount() == before - 1; }));
    EXPECT_FALSE(simServer().data().record(sim::kWrongCollection, id).has_value());
    ASSERT_TRUE(support::pumpUntil([&] {
        return !list->sourceData().isEmpty() &&
               list->sourceData().at(0).toMap().value("id").toLongLong() != id;
    }));
}

// A teacher adds a question with both pictures: the server gets the fields, one "typeControl" part and
// both picture groups; the list reloads with the new question first.
TEST_F(WrongBookPageTest, TeacherAddsAQuestionWithTwoPictures)
{
    signIn(kTeacherAccount, 0);
    QVWrongQuestionViewController *book = openBook();
    ASSERT_TRUE(support::pumpUntil([&] { return book->hasExamData(); }));
    book->addWrongButtonPressed();
    support::pumpEvents();
    auto *add = qobject_cast<QVAddWrongViewController *>(topScreen());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->examInfos().size(), 3);
    EXPECT_FALSE(add->typicalControlView()->isHidden());
    add->contentTextView()->setText(QStringLiteral("新错题：两位数加法"));
    add->answerTextView()->setText(QStringLiteral("先算个位，再算十位。"));
    add->imagesScrollView()->images()->append(wrongPhoto(60, 40));
    add->answerScrollView()->images()->append(wrongPhoto(40, 60));
    add->typicalButtonPressed();
    add->subMenuSelectedClickWithView(add->examMenuView(), 1, {});
    const int before = wrongCount();
    add->sureButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return wrongCount() == before + 1; }));
    const sim::SimLogEntry post = sim().requests("POST", kWrongListPath).last();
    EXPECT_EQ(post.value("question"), "新错题：两位数加法");
    EXPECT_EQ(post.value("typical"), "1");
    EXPECT_EQ(post.value("examId"), QString::number(kMathUnitExam));
    EXPECT_FALSE(post.has("studentId"));
    QStringList fileParts;
    for (const sim::SimPart &part : post.parts)
        if (part.isFile())
            fileParts << part.name;
    fileParts.sort();
    EXPECT_EQ(fileParts, (QStringList{"answer_image", "question_image", "typeControl"}));
    ASSERT_TRUE(support::pumpUntil([&] {
        return topScreen() == book && !book->wrongContentView()->sourceData().isEmpty() &&
               book->wrongContentView()->sourceData().at(0).toMap().value("question").toString() ==
                   "新错题：两位数加法";
    }));
    const QVariantMap added = book->wrongContentView()->sourceData().at(0).toMap();
    EXPECT_EQ(added.value("questionPic").toInt(), 1);
    EXPECT_EQ(added.value("answerPic").toInt(), 1);
}

// A parent: "我的" sends the child's "studentId"; no typical switch and no swipe-delete; a post carries
// the child and "typical" 0 and hides the typical row; a forged typical PUT is refused by the server.
TEST_F(WrongBookPageTest, ParentSeesOwnChildAndNoTeacherTools)
{
    signIn(kParentAccount, 1);
    QVWrongQuestionViewController *book = openBook();
    QVWrongContentViewController *list = book->wrongContentView();
    EXPECT_FALSE(list->tableViewCanEditRowAtIndexPath(list->myTableView(), IndexPath(0, 0)));
    QVWrongTableViewCell *row = rowAt(book, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->topButton()->isHidden());
    row->topButtonPressed();
    support::pumpEvents();
    EXPECT_TRUE(alerts().isEmpty());

    book->segmentedControl()->segmentAtIndex(1)->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(listAnsweredWith({{"studentId", QString::number(kStudentA1)}}));

    book->addWrongButtonPressed();
    support::pumpEvents();
    auto *add = qobject_cast<QVAddWrongViewController *>(topScreen());
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->typicalControlView()->isHidden());
    add->typicalButton()->setSelected(true);
    add->contentTextView()->setText(QStringLiteral("孩子的错题"));
    const int before = wrongCount();
    add->sureButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return wrongCount() == before + 1; }));
    const sim::SimLogEntry post = sim().requests("POST", kWrongListPath).last();
    EXPECT_EQ(post.value("studentId"), QString::number(kStudentA1));
    EXPECT_EQ(post.value("typical"), "0");
    EXPECT_FALSE(post.has("examId"));

    // The row offers no switch, but a forged request is the server's to refuse.
    list->putWrongTypicalStateWithData(list->sourceData().at(0).toMap());
    support::pumpEvents();
    EXPECT_EQ(requestCount("PUT", kWrongListPath + "/:id"), 0);
}

} // namespace
