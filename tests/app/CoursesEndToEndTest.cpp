/*
 * Drives the courses pages of the running app against a simulated server and checks both what is
 * shown and which requests went out. The helpers press buttons or call table delegate methods
 * directly, then pump events and read the resulting page off the top of the root navigation stack.
 * That stack is shared by every step, so a pushed page has to be popped before the next step can
 * start from the courses page. The same steps run for a teacher and for a parent, whose paths part
 * at the request made and at the page behind the scores row.
 */
#include <QMetaProperty>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "account/QVPlaceholderViewController.h"
#include "class/QVClassMenuView.h"
#include "class/QVCoursePopView.h"
#include "class/QVMyCalssCourseCell.h"
#include "class/QVMyClassCourseViewController.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVExamsListViewController.h"
#include "homework/QVScoreBookCell.h"
#include "homework/QVScoreBookViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/DataSourceRow.h"
#include "support/Pump.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRTabViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::Label;

const QString kTeacherCoursesPath = QStringLiteral("brell_spring/rest/classesTeacher/teacher");
// The teacher path extends this one, so the expected counts of 1 and 0 hold only when requests are
// matched by their whole path, not by a prefix.
const QString kClassCoursesPath = QStringLiteral("brell_spring/rest/classesTeacher");
const QString kScorePath = QStringLiteral("brell_spring/rest/courseScore");

using support::defaults;

// The whole app in a window against the simulated server, signed in silently at launch, on the class
// tab; the courses page opens from the class menu's entry of tag 1.
class CoursesEndToEndTest : public test::AppDelegateFixture
{
protected:
    // Returns once the class tab can be used: sign-in settled, messaging logged in, tab 2 selected
    // and its menu built. It sets `tab`, so it has to run before openCourses.
    void launchAs(const QString &account, int userType)
    {
        // A fatal assertion inside a helper ends only that helper; the wrapper makes the failure
        // end this function too, before anything is launched.
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(2);
        tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        ASSERT_NE(tab, nullptr);
        // openCourses presses this entry without a null check, so the menu must hold it before the
        // launch counts as done.
        QINDRA_PUMP_UNTIL(tab->menuItemWithTag(1) != nullptr);
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    void popPushed()
    {
        rootNavigation()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    // Waits until the shelf holds exactly `books` buttons. It uses EXPECT because gtest's ASSERT
    // macros need a void function, so a failure still returns and callers must check for null.
    QVMyClassCourseViewController *openCourses(int books)
    {
        tab->menuItemWithTag(1)->button()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *page = qobject_cast<QVMyClassCourseViewController *>(pushedTop());
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(support::pumpUntil([&] { return page->bookButtons().size() == books; }));
        }
        return page;
    }
    // Nothing is pumped between the tap and the search, so the page has to add the pop-up while it
    // handles the tap. `book` must be a valid index, which the earlier wait for the shelf ensures.
    QVCoursePopView *openPopUp(QVMyClassCourseViewController *page, int book)
    {
        page->bookButtons().at(book)->sendActions(Control::TouchUpInside);
        const auto popUps = page->view()->findChildren<QVCoursePopView *>();
        return popUps.isEmpty() ? nullptr : popUps.last();
    }
    // A button's own title label is among its children and is passed over; the next label found is
    // the course name. Empty text means that the picture alone stands for the course.
    static QString bookLabel(const Button *book)
    {
        for (const Label *label : book->findChildren<Label *>())
            if (label != book->titleLabel())
                return label->text();
        return QString();
    }
    // Takes the cell from the book's data source and reads its five columns from left to right.
    // The row must exist, so tests wait for scoreData first.
    static QStringList scoreRow(QVScoreBookViewController *book, int row)
    {
        auto cell = support::dataSourceRow<QVScoreBookCell>(book, book->myTableView(), IndexPath(0, row));
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << cell->labelWithIndex(column)->text();
        return texts;
    }
    static QString firstHeader(QVScoreBookViewController *book)
    {
        const QList<QWidget *> labels = book->topHeadView()->subviews();
        auto *label = labels.isEmpty() ? nullptr : qobject_cast<Label *>(labels.first());
        return label ? label->text() : QString();
    }
    // The page pushed for course row button `tag`, popped again; none when nothing was pushed.
    QString openFromRow(QVMyClassCourseViewController *page, int tag, QVariantMap *properties = nullptr)
    {
        // A cell built here, outside the page's table, but filled with the page's first course and
        // with the page as its delegate, so a press travels from cell to page to navigation stack.
        QVMyCalssCourseCell row(375);
        row.setDelegate(page);
        row.setViewWithInfo(page->myClassData().at(0).toMap(), 0);
        // The row has buttons 0 to 3 only; other tags reach the page's answer directly.
        if (Button *button = row.menuButtons().value(tag, nullptr))
            button->sendActions(Control::TouchUpInside);
        else
            page->classCourseCellIndex(0, tag);
        support::pumpEvents();
        platform::ui::ViewController *top = pushedTop();
        // With nothing pushed, the courses page is still on top; returning here keeps popPushed
        // from taking that page away.
        if (top == page)
            return QString();
        QString name = QString::fromLatin1(top->metaObject()->className());
        if (auto *standIn = qobject_cast<QVPlaceholderViewController *>(top))
            name = standIn->pageClassName();
        if (properties) {
            // A stand-in keeps what it was given as dynamic properties, a real screen as its own.
            for (const QByteArray &property : top->dynamicPropertyNames())
                properties->insert(QString::fromLatin1(property), top->property(property.constData()));
            // Meta-object indexes count from the base class up, so starting at QObject's count
            // skips objectName yet still reads what the screen's other base classes declare.
            const QMetaObject *meta = top->metaObject();
            for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
                properties->insert(QString::fromLatin1(meta->property(i).name()),
                                   meta->property(i).read(top));
        }
        // The name and properties are copied out by now, so nothing reads `top` after it leaves
        // the stack.
        popPushed();
        return name;
    }

    QVMyClassViewController *tab = nullptr;
};

// 13800000001 (a teacher): her own courses as books, 数学 drawn, 音乐 plain with its name; the second
// visit shows the cache at once. 数学 opens the pop-up over the blurred page (a background tap closes
// it); its scores row opens the exam list, an exam its score book with the exam sent. The course
// row's buttons open the resources, the course's homework, the wrong questions and the exam list;
// tag 7 nothing.
TEST_F(CoursesEndToEndTest, TeacherReachesExamScoresFromTheShelf)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    QVMyClassCourseViewController *page = openCourses(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("课程"));
    EXPECT_EQ(requestCount("GET", kTeacherCoursesPath), 1);
    EXPECT_EQ(requestCount("GET", kClassCoursesPath), 0);
    EXPECT_EQ(page->bookButtons().at(0)->image(Control::StateNormal),
              platform::ui::Image::named(QStringLiteral("course_shuxue")));
    EXPECT_EQ(bookLabel(page->bookButtons().at(0)), QString());
    EXPECT_EQ(page->bookButtons().at(1)->image(Control::StateNormal),
              platform::ui::Image::named(QStringLiteral("course_qita")));
    EXPECT_EQ(bookLabel(page->bookButtons().at(1)), QStringLiteral("音乐"));
    popPushed();

    // Holding back the answer to the second visit's request means that the books shown meanwhile
    // can come only from the cache.
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = kTeacherCoursesPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    tab->menuItemWithTag(1)->button()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    page = qobject_cast<QVMyClassCourseViewController *>(pushedTop());
    ASSERT_NE(page, nullptr);
    // Waiting for the held request first proves that the two books are counted while its answer is
    // still outstanding.
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    EXPECT_EQ(page->bookButtons().size(), 2);
    // Removed before the release, so later requests on this path are not held as well.
    simServer().removeFault(held);
    sim().releaseHeld();
    // The first visit's request plus this one make 2: showing the cache does not replace asking
    // the server.
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kTeacherCoursesPath) == 2; }));

    // Taken before the pop-up opens, as the page's picture would otherwise include it. The
    // pop-up's background must equal this picture once processed, and differ from it unprocessed.
    const QImage plain = UIView_QVLayer::convertViewToImage(page->view());
    QVCoursePopView *popUp = openPopUp(page, 0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->bgImage(), QVCoursePopView::dealBgImage(plain));
    EXPECT_NE(popUp->bgImage(), plain);
    popUp->backgroundTap()->sendTap(QPointF(20, 600));
    support::pumpEvents();
    EXPECT_TRUE(page->view()->findChildren<QVCoursePopView *>().isEmpty());

    popUp = openPopUp(page, 0);
    ASSERT_NE(popUp, nullptr);
    popUp->tableViewDidSelectRowAtIndexPath(popUp->contentTableView(), IndexPath(0, 2));
    support::pumpEvents();
    auto *exams = qobject_cast<QVExamsListViewController *>(pushedTop());
    ASSERT_NE(exams, nullptr);
    EXPECT_EQ(exams->naviBar()->title(), QStringLiteral("考试列表"));
    ASSERT_TRUE(support::pumpUntil([&] { return exams->examData().size() == 2; }));
    exams->tableViewDidSelectRowAtIndexPath(exams->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    auto *book = qobject_cast<QVScoreBookViewController *>(pushedTop());
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(support::pumpUntil([&] { return book->scoreData().size() == 6; }));
    EXPECT_EQ(firstHeader(book), QStringLiteral("姓名"));
    // Row 1 was selected, so the request must carry the second exam's id; last() picks the newest
    // score request.
    EXPECT_EQ(sim().requests("GET", kScorePath).last().value("examId"), QString::number(kMathMidterm));
    EXPECT_EQ(scoreRow(book, 0).at(2), QString());
    popPushed();
    popPushed();
    // openFromRow takes any other page on top for a newly pushed one, so both pops must have led
    // back here.
    ASSERT_EQ(pushedTop(), page);

    QVariantMap resources;
    EXPECT_EQ(openFromRow(page, 0, &resources), QStringLiteral("QVResourceListViewController"));
    EXPECT_EQ(resources.value("resourceType"), 2);
    EXPECT_EQ(resources.value("courseInfo").toMap().value("courseName"), QStringLiteral("数学"));
    QVariantMap homework;
    EXPECT_EQ(openFromRow(page, 1, &homework), QStringLiteral("QVHomeworkViewController"));
    EXPECT_EQ(homework.value("courseData").toMap().value("courseId"), kMathCourse);
    QVariantMap wrong;
    EXPECT_EQ(openFromRow(page, 2, &wrong), QStringLiteral("QVWrongQuestionViewController"));
    EXPECT_EQ(wrong.value("courseId"), kMathCourse);
    EXPECT_EQ(openFromRow(page, 3), QStringLiteral("QVExamsListViewController"));
    EXPECT_EQ(openFromRow(page, 7), QString());
}

// 13800000002 (a parent): the class's courses; 数学's scores row opens the child's score book at once
// (the child sent, the unmarked exam's score empty), as does the course row's scores button. Asking
// the class's scores without the child is refused.
TEST_F(CoursesEndToEndTest, ParentReachesTheChildsScoreBook)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    QVMyClassCourseViewController *page = openCourses(5);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(requestCount("GET", kClassCoursesPath), 1);
    EXPECT_EQ(requestCount("GET", kTeacherCoursesPath), 0);

    // 数学 is book 1 on the class's shelf but book 0 on the teacher's, hence the check of the course
    // name below.
    QVCoursePopView *popUp = openPopUp(page, 1);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->info().value("courseName"), QStringLiteral("数学"));
    popUp->tableViewDidSelectRowAtIndexPath(popUp->contentTableView(), IndexPath(0, 2));
    support::pumpEvents();
    auto *book = qobject_cast<QVScoreBookViewController *>(pushedTop());
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(support::pumpUntil([&] { return book->scoreData().size() == 2; }));
    EXPECT_EQ(firstHeader(book), QStringLiteral("科目"));
    EXPECT_EQ(sim().requests("GET", kScorePath).last().value("studentId"), QString::number(kStudentA1));
    EXPECT_EQ(scoreRow(book, 0), (QStringList{"数学", "第一单元测验", "95.0", "75.1", "100.0"}));
    // A missing score stays empty text while the other figures of the exam are still shown, here
    // 82.9 and 97.0.
    EXPECT_EQ(scoreRow(book, 1), (QStringList{"数学", "期中考试", "", "82.9", "97.0"}));
    popPushed();
    EXPECT_EQ(openFromRow(page, 3), QStringLiteral("QVScoreBookViewController"));

    // Asks the server directly, leaving out the studentId that the score book sent above. The path
    // is given without the leading brell_spring that recorded requests carry.
    HSHttpClient client;
    // Stays unset if the server answers normally, so the comparison at the end then fails instead
    // of matching some default text.
    std::optional<QString> refusal;
    bool answered = false;
    client.httpResqustSessionWithUrlString(
        QStringLiteral("rest/courseScore"), QStringLiteral("GET"),
        {{"classesId", kClassA1}, {"courseId", kMathCourse}, {"page", 0}, {"rows", 100}},
        [&](const QVariant &) { answered = true; },
        [&](const platform::HttpError &error) {
            refusal = QVChangeAnswer::refusalMessage(error, QString());
            answered = true;
        });
    // Both callbacks set the flag, so the wait ends on success as well as on refusal, and the last
    // check tells which it was.
    ASSERT_TRUE(support::pumpUntil([&] { return answered; }));
    EXPECT_EQ(refusal, QStringLiteral("只有本班老师可以查看全班成绩"));
}

} // namespace
