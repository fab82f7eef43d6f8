#include <gtest/gtest.h>

#include "HomeworkScreenFixture.h"
#include "SimDemoSeed.h"
#include "homework/QVExamsListViewController.h"
#include "homework/QVScoreBookCell.h"
#include "homework/QVScoreBookViewController.h"
#include "platform/ui/Label.h"
#include "support/DataSourceRow.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using namespace sim::demo;
using platform::ui::IndexPath;
using platform::ui::Label;

const QString kExamPath = QStringLiteral("brell_spring/rest/exam");
const QString kScorePath = QStringLiteral("brell_spring/rest/courseScore");

class ScoreScreensTest : public homework_test::HomeworkScreenFixture
{
protected:
    // The empty-list line of a screen, empty when none shows.
    static QString noneDataText(platform::ui::ViewController *screen)
    {
        auto *line =
            qobject_cast<Label *>(screen->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
        return line ? line->text() : QString();
    }
    static QStringList rowTexts(QVScoreBookViewController *book, int row)
    {
        auto cell = support::dataSourceRow<QVScoreBookCell>(book, book->myTableView(), IndexPath(0, row));
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << cell->labelWithIndex(column)->text();
        return texts;
    }
    static QStringList headerTexts(QVScoreBookViewController *book)
    {
        QStringList texts;
        for (QWidget *child : book->topHeadView()->subviews())
            if (auto *label = qobject_cast<Label *>(child))
                texts << label->text();
        return texts;
    }
    QVScoreBookViewController *openScoreBook(const QVariant &examId)
    {
        auto *book = new QVScoreBookViewController();
        book->setCourseId(kMathCourse);
        if (examId.isValid())
            book->setExamId(examId);
        return push(book);
    }
};

// A teacher's exams of 数学, each row the exam's name; an exam opens its score book with the course
// and the exam. A course without exams shows "暂无考试".
TEST_F(ScoreScreensTest, ExamListOpensTheExamsScoreBook)
{
    signIn(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *exams = new QVExamsListViewController();
    exams->setCourseId(kMathCourse);
    push(exams);
    ASSERT_TRUE(support::pumpUntil([&] { return exams->examData().size() == 2; }));
    const sim::SimLogEntry request = sim().requests("GET", kExamPath).last();
    EXPECT_EQ(request.value("classesId"), "1011");
    EXPECT_EQ(request.value("courseId"), "502");
    EXPECT_EQ(request.value("rows"), "100");
    auto cell = support::dataSourceRow(exams, exams->myTableView(), IndexPath(0, 1));
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("期中考试"));
    EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    EXPECT_EQ(noneDataText(exams), QString());
    EXPECT_EQ(exams->naviBar()->title(), QStringLiteral("考试列表"));

    exams->tableViewDidSelectRowAtIndexPath(exams->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    auto *book = qobject_cast<QVScoreBookViewController *>(topScreen());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->courseId(), kMathCourse);
    EXPECT_EQ(book->examId(), kMathUnitExam);

    auto *music = new QVExamsListViewController();
    music->setCourseId(kMusicCourse);
    push(music);
    ASSERT_TRUE(support::pumpUntil([&] { return noneDataText(music) == QStringLiteral("暂无考试"); }));
    EXPECT_TRUE(music->examData().isEmpty());
}

// The teacher's score book of one exam: the "姓名" header, one row per pupil with the exam sent, a real
// 0 shown as 0.0 and odd rows striped. Another exam of the same course never shows this exam's cached
// scores while its own answer is on the way.
TEST_F(ScoreScreensTest, TeacherScoreBookIsPerExam)
{
    signIn(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    QVScoreBookViewController *unit = openScoreBook(kMathUnitExam);
    ASSERT_TRUE(support::pumpUntil([&] { return unit->scoreData().size() == 6; }));
    EXPECT_EQ(sim().requests("GET", kScorePath).last().value("examId"), QString::number(kMathUnitExam));
    EXPECT_FALSE(sim().requests("GET", kScorePath).last().has("studentId"));
    EXPECT_EQ(headerTexts(unit), (QStringList{"姓名", "考试类型", "个人得分", "班级平均分", "班级最高分"}));
    EXPECT_EQ(rowTexts(unit, 0), (QStringList{"张子涵", "第一单元测验", "95.0", "75.1", "100.0"}));
    EXPECT_EQ(rowTexts(unit, 4).at(2), QStringLiteral("0.0"));
    auto odd = support::dataSourceRow<QVScoreBookCell>(unit, unit->myTableView(), IndexPath(0, 1));
    EXPECT_EQ(odd->labelWithIndex(3)->backgroundColor(), QColor(244, 254, 255));
    auto even = support::dataSourceRow<QVScoreBookCell>(unit, unit->myTableView(), IndexPath(0, 2));
    EXPECT_EQ(even->labelWithIndex(3)->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(unit->naviBar()->title(), QStringLiteral("成绩册"));

    sim::SimFault hold;
    hold.method = "GET";
    hold.path = kScorePath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVScoreBookViewController *midterm = openScoreBook(kMathMidterm);
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    EXPECT_TRUE(midterm->scoreData().isEmpty());
    simServer().removeFault(held);
    sim().releaseHeld();
    ASSERT_TRUE(support::pumpUntil([&] { return midterm->scoreData().size() == 6; }));
    EXPECT_EQ(rowTexts(midterm, 0), (QStringList{"张子涵", "期中考试", "", "82.9", "97.0"}));
}

// A parent's score book: the "科目" header, the current child's exams with the child sent and no exam;
// the unmarked exam's own score is an empty cell. A course without scores shows "暂无考试成绩".
TEST_F(ScoreScreensTest, ParentScoreBookOfTheChild)
{
    signIn(kParentAccount, QVUserTool::kUserTypeParent);
    QVScoreBookViewController *book = openScoreBook(QVariant());
    ASSERT_TRUE(support::pumpUntil([&] { return book->scoreData().size() == 2; }));
    const sim::SimLogEntry request = sim().requests("GET", kScorePath).last();
    EXPECT_EQ(request.value("studentId"), QString::number(kStudentA1));
    EXPECT_FALSE(request.has("examId"));
    EXPECT_EQ(headerTexts(book).first(), QStringLiteral("科目"));
    EXPECT_EQ(rowTexts(book, 0), (QStringList{"数学", "第一单元测验", "95.0", "75.1", "100.0"}));
    EXPECT_EQ(rowTexts(book, 1), (QStringList{"数学", "期中考试", "", "82.9", "97.0"}));
    EXPECT_EQ(noneDataText(book), QString());

    auto *music = new QVScoreBookViewController();
    music->setCourseId(kMusicCourse);
    push(music);
    ASSERT_TRUE(support::pumpUntil([&] { return noneDataText(music) == QStringLiteral("暂无考试成绩"); }));
}

} // namespace
