#include <QPointer>

#include <gtest/gtest.h>

#include "ClassScreenFixture.h"
#include "class/QVCoursePopCell.h"
#include "class/QVCoursePopView.h"
#include "class/QVCoursePopViewDelegate.h"
#include "class/QVMyCalssCourseCell.h"
#include "class/QVMyCalssCourseCellDelegate.h"
#include "class/QVMyClassCourseViewController.h"
#include "class/QVSyllabusViewController.h"
#include "homework/QVExamsListViewController.h"
#include "homework/QVHomeworkViewController.h"
#include "homework/QVScoreBookViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/DataSourceRow.h"
#include "support/InkBox.h"
#include "support/Pump.h"
#include "support/SeenInWindow.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using class_test::ClassScreenFixture;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::Label;

const QString kTeacherCoursesPath = QStringLiteral("brell_spring/rest/classesTeacher/teacher");
const QString kClassCoursesPath = QStringLiteral("brell_spring/rest/classesTeacher");

// The text written on a book (a plain cover's name label), empty for a drawn cover.
QString bookLabel(const Button *book)
{
    for (const Label *label : book->findChildren<Label *>())
        if (label != book->titleLabel())
            return label->text();
    return QString();
}

class ClassCoursesTest : public ClassScreenFixture
{
protected:
    QVMyClassCourseViewController *openCourses(const QSizeF &size = QSizeF(375, 667))
    {
        auto *page = new QVMyClassCourseViewController();
        page->setTitle(QStringLiteral("课程"));
        show(page, size);
        return page;
    }
    QVCoursePopView *popUpOn(QVMyClassCourseViewController *page) const
    {
        const auto popUps = page->view()->findChildren<QVCoursePopView *>();
        return popUps.isEmpty() ? nullptr : popUps.last();
    }
    static QStringList bookNames(const QVMyClassCourseViewController *page)
    {
        QStringList names;
        for (const QVariant &course : page->myClassData())
            names << course.toMap().value("courseName").toString();
        return names;
    }
};

class PlainCoverTest : public ClassCoursesTest, public ::testing::WithParamInterface<qreal>
{
};

// A course without a cover of its own has its name written on the plain cover, in the middle of the
// cover's white name plate at either phone width. Written from the label's left edge, the name stood
// against the plate's left side with the rest of the plate empty.
TEST_P(PlainCoverTest, NameSitsInTheMiddleOfThePlate)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVMyClassCourseViewController *page = openCourses(QSizeF(GetParam(), 667));
    ASSERT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == 2; }));
    Button *book = page->bookButtons().at(1);
    ASSERT_EQ(bookLabel(book), QStringLiteral("音乐"));
    const QImage cover = book->grab().toImage();
    // The plate: the widest run of white across the top of the name's row, above its ink.
    const Label *name = book->findChildren<Label *>().last();
    const int middle = int(name->frame().top()) + 1;
    int plateLeft = -1;
    int plateRight = -1;
    for (int x = 0, start = -1; x <= cover.width(); ++x) {
        const bool white = x < cover.width() && cover.pixelColor(x, middle).lightness() >= 250;
        if (white && start < 0)
            start = x;
        if (!white && start >= 0) {
            if (x - start > plateRight - plateLeft)
                std::tie(plateLeft, plateRight) = std::make_pair(start, x);
            start = -1;
        }
    }
    ASSERT_GT(plateRight - plateLeft, cover.width() / 2) << "no plate found";
    const QRect ink = support::inkBox(
        cover,
        QRect(plateLeft, int(name->frame().top()), plateRight - plateLeft, int(name->frame().height())),
        Qt::white, 60);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, (plateLeft + plateRight) / 2.0, 1.0)
        << "ink " << ink.left() << ".." << ink.right() << ", plate " << plateLeft << ".." << plateRight;
}

INSTANTIATE_TEST_SUITE_P(Widths, PlainCoverTest, ::testing::Values(375, 320),
                         [](const auto &info) { return std::to_string(int(info.param)); });

// The administrator's own courses of her first class: 数学 with its drawn cover, 音乐 on the plain cover
// with its name written on it; one shelf with a light shadow, the scrolling height of one shelf. The
// second visit draws the cached list at once without the indicator, and the answer's build replaces
// those books rather than adding to them.
TEST_F(ClassCoursesTest, TeacherBooksCachedFirstAndRebuiltWithoutDuplicates)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVMyClassCourseViewController *page = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == 2; }));
    EXPECT_EQ(requestCount("GET", kTeacherCoursesPath), 1);
    EXPECT_EQ(requestCount("GET", kClassCoursesPath), 0);
    EXPECT_EQ(bookNames(page), (QStringList{"数学", "音乐"}));
    EXPECT_EQ(page->bookButtons().at(0)->image(Control::StateNormal),
              platform::ui::Image::named(QStringLiteral("course_shuxue")));
    EXPECT_EQ(bookLabel(page->bookButtons().at(0)), QString());
    EXPECT_EQ(bookLabel(page->bookButtons().at(1)), QStringLiteral("音乐"));
    EXPECT_EQ(page->bookButtons().at(1)->tag(), 1);
    ASSERT_EQ(page->shelfViews().size(), 1);
    EXPECT_DOUBLE_EQ(page->shelfViews().first()->shadowOpacity(), 0.3);
    EXPECT_EQ(page->shelfViews().first()->shadowOffset(), QPointF(0, 3));
    EXPECT_EQ(page->contentScrollView()->contentSize(), QSizeF(375, 87.0 * 131 / 95 + 40 + 20));
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("课程"));

    sim::SimFault hold;
    hold.method = "GET";
    hold.path = kTeacherCoursesPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVMyClassCourseViewController *again = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    EXPECT_EQ(again->bookButtons().size(), 2);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(again->view()).isEmpty());
    const QPointer<Button> cachedBook = again->bookButtons().first();
    simServer().removeFault(held);
    sim().releaseHeld();
    // The answer's build takes the cached books away before it lays out its own.
    ASSERT_TRUE(support::pumpUntil([&] { return cachedBook.isNull(); }));
    EXPECT_EQ(again->contentScrollView()->subviews().size(), 3); // one shelf, two books
    EXPECT_EQ(again->bookButtons().size(), 2);
}

// A parent asks for the whole class's courses; an answer that is no list draws nothing and is not
// cached, and a failed request leaves the page as it was.
TEST_F(ClassCoursesTest, ParentAsksTheClassAndWrongAnswersChangeNothing)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    sim().addFault(support::answerWith("GET", kClassCoursesPath, 200, R"({"courseName": "数学"})"));
    QVMyClassCourseViewController *page = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kClassCoursesPath) == 1; }));
    support::pumpEvents();
    EXPECT_TRUE(page->myClassData().isEmpty());
    EXPECT_TRUE(page->contentScrollView()->subviews().isEmpty());
    EXPECT_FALSE(page->cacheWithLocalCacheFileName("get_class_classesTeacher_1011").isValid());

    simServer().clearFaults();
    QVMyClassCourseViewController *second = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return second->bookButtons().size() == 5; }));
    EXPECT_EQ(bookNames(second), (QStringList{"语文", "数学", "英语", "物理", "音乐"}));
    EXPECT_EQ(second->shelfViews().size(), 2);
    sim().addFault(support::answerWith("GET", kClassCoursesPath, 500, "{}"));
    second->requestClassStarViewInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kClassCoursesPath) == 3; }));
    support::pumpEvents();
    EXPECT_EQ(second->bookButtons().size(), 5);
}

// A class without courses says "暂无数据" on the page instead of standing empty with no word; once the
// class has courses their books stand there and the tip is gone.
TEST_F(ClassCoursesTest, NoCoursesSaysSo)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    sim().addFault(support::answerWith("GET", kClassCoursesPath, 200, "[]"));
    QVMyClassCourseViewController *page = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kClassCoursesPath) == 1; }));
    const auto tip = [page] {
        return qobject_cast<Label *>(page->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
    };
    QINDRA_PUMP_UNTIL(tip() != nullptr);
    EXPECT_EQ(tip()->text(), QStringLiteral("暂无数据"));
    EXPECT_TRUE(support::seenInWindow(tip()));
    EXPECT_TRUE(page->bookButtons().isEmpty());

    simServer().clearFaults();
    page->requestClassStarViewInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == 5; }));
    EXPECT_EQ(tip(), nullptr);
}

// Records that will not reach the pop-up's pages.
class RecordingPopDelegate : public QVCoursePopViewDelegate
{
public:
    explicit RecordingPopDelegate(bool answers) : m_answers(answers) {}
    bool respondsToCoursePopViewDidClicked() const override { return m_answers; }
    void coursePopViewDidClickedAtIndex(QVCoursePopView *, int index) override { indexes << index; }
    QList<int> indexes;

private:
    bool m_answers;
};

// A book opens the pop-up over the whole page with the book's record; the table stands in the middle
// with its three rows. A tap on the background closes it without a choice; a teacher's scores row
// opens the exam list of the course, and the menu closes.
TEST_F(ClassCoursesTest, BookOpensPopUpWhoseRowsOpenPages)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVMyClassCourseViewController *page = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == 2; }));

    page->bookButtons().at(0)->sendActions(Control::TouchUpInside);
    QVCoursePopView *popUp = popUpOn(page);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->info().value("courseName"), QStringLiteral("数学"));
    EXPECT_EQ(popUp->frame(), page->view()->bounds());
    EXPECT_EQ(popUp->contentTableView()->frame(), QRectF(57.5, (667 - 180) / 2.0, 260, 180));
    EXPECT_EQ(popUp->contentTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(popUp->bgImage().size(), QSize(375, 667));
    popUp->backgroundTap()->sendTap(QPointF(10, 10));
    support::pumpEvents();
    EXPECT_EQ(popUpOn(page), nullptr);
    EXPECT_EQ(topScreen(), page);

    page->bookButtons().at(0)->sendActions(Control::TouchUpInside);
    popUp = popUpOn(page);
    ASSERT_NE(popUp, nullptr);
    popUp->tableViewDidSelectRowAtIndexPath(popUp->contentTableView(), IndexPath(0, 2));
    support::pumpEvents();
    auto *exams = qobject_cast<QVExamsListViewController *>(topScreen());
    ASSERT_NE(exams, nullptr);
    EXPECT_EQ(exams->courseId(), 502);
    EXPECT_EQ(popUpOn(page), nullptr);
}

// On a 320-point screen the table stands at x 30; a delegate that declines the choice is not told,
// and the menu still closes.
TEST_F(ClassCoursesTest, NarrowPopUpAndDecliningDelegate)
{
    show(new ZRMyViewController(), QSizeF(320, 568));
    auto *popUp = new QVCoursePopView(QImage(320, 568, QImage::Format_ARGB32_Premultiplied));
    RecordingPopDelegate declining(false);
    popUp->setDelegate(&declining);
    auto *host = qobject_cast<platform::ui::View *>(topScreen()->view());
    popUp->showInView(host);
    EXPECT_EQ(popUp->contentTableView()->frame().x(), 30);
    const QPointer<QVCoursePopView> watched(popUp);
    popUp->tableViewDidSelectRowAtIndexPath(popUp->contentTableView(), IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_TRUE(declining.indexes.isEmpty());
    EXPECT_TRUE(watched.isNull());
}

// Rows after the first carry one dashed line; the first never does, even when its view served the
// second row before, and filling a row again adds no second line.
TEST(CoursePopCellTest, OnlyLaterRowsCarryTheDashedLine)
{
    const QVariantList rows = QVClassCourseTool::popRows();
    QVCoursePopCell cell;
    const auto lines = [&cell] {
        int count = 0;
        for (QWidget *child : cell.contentView()->subviews())
            count += platform::ui::View::tagOf(child) == QVCoursePopCell::kSeparatorTag ? 1 : 0;
        return count;
    };
    cell.setViewWithInfo(rows.at(1).toMap(), 1);
    cell.setViewWithInfo(rows.at(1).toMap(), 1);
    EXPECT_EQ(lines(), 1);
    auto *line = qobject_cast<platform::ui::ImageView *>(
        cell.contentView()->viewWithTag(QVCoursePopCell::kSeparatorTag));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frame(), QRectF(15, 0, 230, 2));
    EXPECT_EQ(line->image().pixelColor(2, 2), QColor(32, 194, 219));
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("错题管理"));
    cell.setViewWithInfo(rows.at(0).toMap(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(cell.descLabel()->text(), QStringLiteral("知识点、微课堂，统统在这里哈~"));
}

class RecordingCellDelegate : public QVMyCalssCourseCellDelegate
{
public:
    explicit RecordingCellDelegate(bool answers) : m_answers(answers) {}
    bool respondsToClassCourseCellIndex() const override { return m_answers; }
    void classCourseCellIndex(int index, int tag) override { calls << qMakePair(index, tag); }
    QList<QPair<int, int>> calls;

private:
    bool m_answers;
};

// The row's cover follows its own table ("代数" the mathematics cover); each button tells the row and
// its tag, and a delegate that declines hears nothing.
TEST(CourseRowCellTest, ButtonsTellRowAndTag)
{
    QVMyCalssCourseCell cell(375);
    RecordingCellDelegate delegate(true);
    cell.setDelegate(&delegate);
    cell.setViewWithInfo({{"courseName", "代数"}, {"courseId", 509}}, 4);
    EXPECT_EQ(cell.courseNameLabel()->text(), QStringLiteral("代数"));
    EXPECT_EQ(cell.courseImageView()->image(),
              platform::ui::Image::named(QStringLiteral("my_class_course_math")));
    EXPECT_DOUBLE_EQ(cell.contentDataViewv()->cornerRadius(), 3.0);
    ASSERT_EQ(cell.menuButtons().size(), 4);
    for (Button *button : cell.menuButtons())
        button->sendActions(Control::TouchUpInside);
    EXPECT_EQ(delegate.calls, (QList<QPair<int, int>>{{4, 0}, {4, 1}, {4, 2}, {4, 3}}));

    RecordingCellDelegate declining(false);
    cell.setDelegate(&declining);
    cell.menuButtons().at(2)->sendActions(Control::TouchUpInside);
    EXPECT_TRUE(declining.calls.isEmpty());
}

// The page's answer to a course row: the homework list of the course (with the whole record), the
// parent's score book, nothing for a tag outside 0 to 3; "课程表" opens the timetable.
TEST_F(ClassCoursesTest, RowAnswerAndTimetableOpenPages)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    QVMyClassCourseViewController *page = openCourses();
    ASSERT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == 5; }));
    page->classCourseCellIndex(1, 1);
    support::pumpEvents();
    auto *homework = qobject_cast<QVHomeworkViewController *>(topScreen());
    ASSERT_NE(homework, nullptr);
    EXPECT_EQ(homework->courseData().value("courseId"), 502);
    EXPECT_EQ(homework->aType(), 0);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    page->classCourseCellIndex(1, 3);
    support::pumpEvents();
    auto *scores = qobject_cast<QVScoreBookViewController *>(topScreen());
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->courseId(), 502);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    page->classCourseCellIndex(1, 7);
    page->classCourseCellIndex(9, 0);
    support::pumpEvents();
    EXPECT_EQ(topScreen(), page);

    page->labusButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *timetable = qobject_cast<QVSyllabusViewController *>(topScreen());
    ASSERT_NE(timetable, nullptr);
    EXPECT_EQ(timetable->title(), QStringLiteral("课程表"));
    EXPECT_EQ(timetable->naviBar()->title(), QStringLiteral("课程表"));
}

} // namespace
