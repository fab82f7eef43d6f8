// The course wrong-question list by exam in a window against the simulated server: the exam tabs, a
// delete that keeps to the row it was asked for, and a question added under the selected exam.
#include <QJsonObject>

#include <gtest/gtest.h>

#include "WrongBookScreenFixture.h"
#include "routes/SimWrongRoutes.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/ZRTextView.h"
#include "wrongbook/QVAddWrongViewController.h"
#include "wrongbook/QVCourseWrongCell.h"
#include "wrongbook/QVCourseWrongViewController.h"
#include "wrongbook/QVWrongQuestionCell.h"

namespace {

using namespace wrongbook_test;
using namespace sim::demo;
using platform::ui::IndexPath;

const QString kCourseWrongPath = QStringLiteral("brell_spring/rest/courseWrong");

class CourseWrongTest : public WrongBookScreenFixture
{
protected:
    QVCourseWrongViewController *openList()
    {
        auto *list = new QVCourseWrongViewController();
        list->setCourseId(kMathCourse);
        open(list);
        EXPECT_TRUE(support::pumpUntil([&] { return !list->courseWrongData().isEmpty(); }));
        return list;
    }
    QVCourseWrongCell *tab(QVCourseWrongViewController *list, int index)
    {
        return qobject_cast<QVCourseWrongCell *>(list->myScrollView()->viewWithTag(1000 + index));
    }
    static QString examIdOf(const sim::SimLogEntry &entry) { return entry.value("examId"); }
};

// Two exam tabs, the first selected and asked for; tapping the second asks for its questions, all of
// that exam; tapping it again asks again.
TEST_F(CourseWrongTest, ExamTabsSelectTheList)
{
    signIn(kTeacherAccount, 0);
    QVCourseWrongViewController *list = openList();
    ASSERT_EQ(list->examData().size(), 2);
    ASSERT_NE(tab(list, 1), nullptr);
    EXPECT_EQ(tab(list, 0)->exmaineIndexLabel()->text(), "第①次");
    EXPECT_FALSE(tab(list, 0)->exmaineTimeLabel()->text().isEmpty());
    EXPECT_TRUE(tab(list, 0)->isTabSelected());
    EXPECT_EQ(examIdOf(sim().requests("GET", kCourseWrongPath).last()), QString::number(kMathUnitExam));
    EXPECT_EQ(sim().requests("GET", kCourseWrongPath).last().value("studentId"), "0");

    tab(list, 1)->viewPressed();
    ASSERT_TRUE(support::pumpUntil([&] {
        return examIdOf(sim().requests("GET", kCourseWrongPath).last()) == QString::number(kMathMidterm) &&
               !list->courseWrongData().isEmpty();
    }));
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_FALSE(tab(list, 0)->isTabSelected());
    const int asked = requestCount("GET", kCourseWrongPath);
    tab(list, 1)->viewPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kCourseWrongPath) == asked + 1; }));
}

// The delete alert keeps the record of its row: a reload that puts a newer question in that row before
// "删除" is pressed does not change which question goes. "取消" deletes nothing.
TEST_F(CourseWrongTest, DeleteActsOnTheRowsRecord)
{
    signIn(kTeacherAccount, 0);
    QVCourseWrongViewController *list = openList();
    list->contentTableView()->layoutIfNeeded();
    auto *row =
        qobject_cast<QVWrongQuestionCell *>(list->contentTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    const qint64 chosen = list->courseWrongData().at(0).toMap().value("id").toLongLong();
    row->deletePressed();
    support::pumpEvents();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), "确认删除该错题？");
    pressAlertButton(QStringLiteral("取消"));
    EXPECT_EQ(requestCount("DELETE", kCourseWrongPath + "/:id"), 0);

    row->deletePressed();
    support::pumpEvents();
    // Meanwhile a newer question of the exam arrives and takes the first row.
    simServer().data().insert(sim::kWrongCollection, QJsonObject{{"classesId", kClassA1},
                                                                 {"courseId", kMathCourse},
                                                                 {"schoolId", kSchoolA},
                                                                 {"examId", kMathUnitExam},
                                                                 {"question", "新"},
                                                                 {"answer", "答"},
                                                                 {"questionPic", 0},
                                                                 {"answerPic", 0},
                                                                 {"typical", 0},
                                                                 {"studentId", 0},
                                                                 {"createUserId", kTeacherAtSchoolA},
                                                                 {"createUserType", 0},
                                                                 {"updateTime", 9.0e12}});
    list->requestCourseWrongDetailDataInfoLoad(true);
    ASSERT_TRUE(support::pumpUntil(
        [&] { return list->courseWrongData().at(0).toMap().value("id").toLongLong() != chosen; }));
    pressAlertButton(QStringLiteral("删除"));
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("DELETE", kCourseWrongPath + "/:id") == 1; }));
    EXPECT_EQ(sim().requests("DELETE", kCourseWrongPath + "/:id").first().path,
              kCourseWrongPath + "/" + QString::number(chosen));
    EXPECT_FALSE(simServer().data().record(sim::kWrongCollection, chosen).has_value());
}

// "添加" files the question under the selected exam: the form has that exam chosen (after the homework
// entry), the post sends its id and the exam's list shows the new question.
TEST_F(CourseWrongTest, AddsUnderTheSelectedExam)
{
    signIn(kTeacherAccount, 0);
    QVCourseWrongViewController *list = openList();
    tab(list, 1)->viewPressed();
    ASSERT_TRUE(support::pumpUntil([&] {
        return examIdOf(sim().requests("GET", kCourseWrongPath).last()) == QString::number(kMathMidterm);
    }));
    list->addWrongButtonPressed();
    support::pumpEvents();
    auto *add = qobject_cast<QVAddWrongViewController *>(topScreen());
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->examInfos().size(), 2);
    EXPECT_EQ(add->selectExamIndex(), 1);
    add->contentTextView()->setText(QStringLiteral("期中的错题"));
    add->sureButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return topScreen() == list; }));
    EXPECT_EQ(sim().requests("POST", QStringLiteral("brell_spring/rest/wrong")).last().value("examId"),
              QString::number(kMathMidterm));
    ASSERT_TRUE(support::pumpUntil([&] {
        for (const QVariant &row : list->courseWrongData())
            if (row.toMap().value("title").toString() == "期中的错题")
                return true;
        return false;
    }));
}

// Before any exam is known the form still opens, with only the homework entry to choose.
TEST_F(CourseWrongTest, AddWithoutExamsOffersHomeworkOnly)
{
    signIn(kTeacherAccount, 0);
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = "brell_spring/rest/exam";
    hold.hold = true;
    sim().addFault(hold);
    auto *list = new QVCourseWrongViewController();
    list->setCourseId(kMathCourse);
    open(list);
    list->addWrongButtonPressed();
    support::pumpEvents();
    auto *add = qobject_cast<QVAddWrongViewController *>(topScreen());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->examInfos().size(), 1);
    EXPECT_EQ(add->selectExamIndex(), 0);
    sim().releaseHeld();
}

struct ExamBandCase
{
    const char *name;
    bool teacher;
    QSizeF screen;
};

void PrintTo(const ExamBandCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddWrongExamBandTest : public WrongBookScreenFixture, public ::testing::WithParamInterface<ExamBandCase>
{
};

// The source chooser's chips stand inside their white band with a margin at each side and a small
// one below: the chips ran flush with the band's edges, and the band ran on 20 points below them.
// Checked on the drawn screen: white just beside and below every chip, the page's grey further down.
TEST_P(AddWrongExamBandTest, ChipsKeepAMarginInsideTheirBand)
{
    const ExamBandCase &c = GetParam();
    signIn(c.teacher ? kTeacherAccount : kParentAccount, c.teacher ? 0 : 1);
    auto *add = new QVAddWrongViewController();
    add->setCourseId(kMathCourse);
    add->setExamInfos({QVariantMap{{"id", 9201}, {"name", QStringLiteral("第一单元测验")}}});
    open(add, c.screen);
    const int chips = int(add->examInfos().size());
    ASSERT_GE(chips, 1);
    QWidget *root = add->view();
    const QImage shot = root->grab().toImage().scaled(root->size());
    const QRgb white = qRgb(255, 255, 255);
    for (int i = 0; i < chips; ++i) {
        QVWrongSelectButton *chip = add->examMenuView()->menuButtonAtIndex(i);
        ASSERT_NE(chip, nullptr);
        const QRect box(chip->mapTo(root, QPoint(0, 0)), chip->size());
        const int middle = box.center().y();
        EXPECT_EQ(shot.pixel(box.left() - 4, middle), white) << "left of chip " << i;
        EXPECT_EQ(shot.pixel(box.right() + 4, middle), white) << "right of chip " << i;
        EXPECT_EQ(shot.pixel(box.center().x(), box.bottom() + 4), white) << "below chip " << i;
        EXPECT_NE(shot.pixel(box.center().x(), box.bottom() + 16), white) << "band runs on under chip " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, AddWrongExamBandTest,
                         ::testing::Values(ExamBandCase{"teacherAt375", true, {375, 667}},
                                           ExamBandCase{"teacherAt320", true, {320, 568}},
                                           ExamBandCase{"parentAt375", false, {375, 667}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
