// The safety check-in screens against the simulated server: the teacher's list grouped by pupil with
// one section open at a time, read to the last page; the parent's weeks for terms starting on a Monday
// or a Wednesday, across a year end, without weekends, and each sibling with their own times.
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "HealthScreenFixture.h"
#include "SimDemoSeed.h"
#include "health/QVParentSecurityCell.h"
#include "health/QVSecurityParentViewController.h"
#include "health/QVSecurityTeacherCell.h"
#include "health/QVSecurityViewController.h"
#include "health/QVTeacherSectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/DataSourceRow.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using namespace health_test;
using namespace sim::demo;
using platform::ui::Label;

const QString kClassPath = QStringLiteral("brell_spring/rest/security/classes");
const QString kPupilPath = QStringLiteral("brell_spring/rest/security");

// A check-in at `hour`:`minute` local time (the test's zone) of `date`, leaving at 16:40.
QJsonObject checkIn(qint64 student, qint64 classId, const QString &date, int hour, int minute,
                    bool late = false, bool early = false)
{
    const QDate day = QDate::fromString(date, "yyyy-MM-dd");
    return {{"studentId", double(student)},
            {"studentName", QStringLiteral("学生%1").arg(student)},
            {"classesId", double(classId)},
            {"date", date},
            {"reachTime", double(QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch())},
            {"reachOver", late},
            {"leaveTime", double(QDateTime(day, QTime(16, 40)).toMSecsSinceEpoch())},
            {"leaveOver", early}};
}

class SecurityScreensTest : public HealthScreenFixture
{
protected:
    QVSecurityViewController *openTeacherView()
    {
        auto *screen = new QVSecurityViewController;
        show(screen);
        return screen;
    }
    QVSecurityParentViewController *openParentView()
    {
        auto *screen = new QVSecurityParentViewController;
        show(screen);
        return screen;
    }
    std::unique_ptr<QVParentSecurityCell> week(QVSecurityParentViewController *screen, int number)
    {
        return support::dataSourceRow<QVParentSecurityCell>(screen, screen->myTableView(), {number - 1, 0});
    }
};

// Pupils 7, 9, 7 make two sections with their counts; one section opens at a time and a second tap
// closes it.
TEST_F(SecurityScreensTest, TeacherGroupsPupilsOneSectionOpen)
{
    replaceRecords("security", "classesId", double(kClassA1),
                   {checkIn(7, kClassA1, "2025-09-01", 8, 5, true), checkIn(9, kClassA1, "2025-09-01", 7, 40),
                    checkIn(7, kClassA1, "2025-09-02", 8, 10, true, true)});
    signIn(kTeacherAccount, 0, kSchoolA);
    QVSecurityViewController *screen = openTeacherView();
    QINDRA_PUMP_UNTIL(screen->securityData().size() == 2);
    EXPECT_EQ(screen->securityData().at(0).size(), 2);
    EXPECT_EQ(screen->securityData().at(1).size(), 1);
    auto *first = static_cast<QVTeacherSectionView *>(
        screen->tableViewViewForHeaderInSection(screen->myTableView(), 0));
    EXPECT_EQ(first->nameLabel()->text(), "学生7");
    EXPECT_EQ(first->descriptionText(), "迟到 2 次  早退 1 次");
    auto *second = static_cast<QVTeacherSectionView *>(
        screen->tableViewViewForHeaderInSection(screen->myTableView(), 1));
    EXPECT_EQ(second->descriptionText(), "");
    delete first;
    delete second;

    EXPECT_EQ(screen->myTableView()->numberOfRowsInSection(0), 0);
    screen->teacherSectionViewPressedWithSection(0);
    EXPECT_EQ(screen->myTableView()->numberOfRowsInSection(0), 2);
    screen->teacherSectionViewPressedWithSection(1);
    EXPECT_EQ(screen->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->myTableView()->numberOfRowsInSection(1), 1);
    screen->teacherSectionViewPressedWithSection(1);
    EXPECT_EQ(screen->openIndex(), QVSecurityViewController::kNoneOpen);
}

// The class's whole term is read page by page (100 a page until a short one): every record of the
// seed's class lands in a group. Reading one page dropped all but 100.
TEST_F(SecurityScreensTest, TeacherReadsEveryPage)
{
    const qsizetype total = simServer().data().recordsWhere("security", "classesId", double(kClassA1)).size();
    ASSERT_GT(total, 200);
    signIn(kTeacherAccount, 0, kSchoolA);
    QVSecurityViewController *screen = openTeacherView();
    QINDRA_PUMP_UNTIL(!screen->securityData().isEmpty());
    qsizetype grouped = 0;
    for (const QVariantList &group : screen->securityData())
        grouped += group.size();
    EXPECT_EQ(grouped, total);
    EXPECT_EQ(screen->securityData().size(), 30);
    EXPECT_EQ(requestCount("GET", kClassPath), int(total / 100 + 1));
}

// A reused row is filled afresh: after a late record, an unmarked one shows no text, the plain image
// and the plain colour; an early one the early image and colour; both marks the late ones.
TEST_F(SecurityScreensTest, ReusedTeacherRowResetsItsMark)
{
    QVSecurityTeacherCell cell("QVSecurityTeacherCell", 375);
    struct Step
    {
        bool late;
        bool early;
        QString text;
        QString image;
        QColor colour;
    };
    const QList<Step> steps{
        {true, false, "迟到", "class_reachOver_tip", QVSecurityTeacherCell::lateColor()},
        {false, false, "", "class_security_tip", QVSecurityTeacherCell::plainColor()},
        {false, true, "早退", "class_leaveOver_tip", QVSecurityTeacherCell::earlyColor()},
        {true, true, "迟到/早退", "class_reachOver_tip", QVSecurityTeacherCell::lateColor()},
        {false, false, "", "class_security_tip", QVSecurityTeacherCell::plainColor()}};
    for (const Step &step : steps) {
        cell.setViewWithInfo(checkIn(7, kClassA1, "2025-09-03", 7, 50, step.late, step.early).toVariantMap());
        EXPECT_EQ(cell.descLabel()->text(), step.text);
        EXPECT_EQ(cell.tipImageName(), step.image);
        EXPECT_EQ(cell.descLabel()->textColor(), step.colour);
        EXPECT_EQ(cell.timeLabel()->text(), "2025-09-03");
    }
}

struct TermCase
{
    const char *scenario;
    QString termBegin;
    QString date; // a Monday's check-in, late, at 07:58 local
    int week;
    int weekday;
};

class SecurityParentWeekTest : public SecurityScreensTest, public ::testing::WithParamInterface<TermCase>
{
};

// The parent's check-in lands in its school week under its weekday, the late arrival in white on the
// late colour in the upper row; a Saturday record of the same week shows nowhere.
TEST_P(SecurityParentWeekTest, PlacesByWeekAndWeekday)
{
    const TermCase &c = GetParam();
    const QDate day = QDate::fromString(c.date, "yyyy-MM-dd");
    const QDate saturday = day.addDays(6 - day.dayOfWeek());
    replaceRecords("security", "studentId", double(kStudentA1),
                   {checkIn(kStudentA1, kClassA1, c.date, 7, 58, true),
                    checkIn(kStudentA1, kClassA1, saturday.toString("yyyy-MM-dd"), 9, 1)});
    signIn(kParentAccount, 1, kSchoolA);
    setTermBegin(c.termBegin);
    QVSecurityParentViewController *screen = openParentView();
    QINDRA_PUMP_UNTIL(requestCount("GET", kPupilPath) == 1 &&
                      !screen->allDataArray().at(c.week - 1).isEmpty());
    EXPECT_EQ(screen->myTableView()->numberOfSections(), 22);
    const std::unique_ptr<QVParentSecurityCell> cell = week(screen, c.week);
    Label *reach = cell->reachLabel(c.weekday);
    EXPECT_EQ(reach->text(), "07:58");
    EXPECT_EQ(reach->textColor(), QColor(Qt::white));
    EXPECT_EQ(reach->backgroundColor(), QVSecurityParentViewController::lateColor());
    EXPECT_EQ(cell->leaveLabel(c.weekday)->text(), "16:40");
    int shown = 0;
    for (int w = 1; w <= 22; ++w)
        for (int d = 1; d <= 5; ++d)
            shown += week(screen, w)->reachLabel(d)->text().isEmpty() ? 0 : 1;
    EXPECT_EQ(shown, 1) << "the Saturday record shows somewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Terms, SecurityParentWeekTest,
    ::testing::Values(TermCase{"mondayStartSecondWeek", "2025-09-01", "2025-09-08", 2, 1},
                      TermCase{"wednesdayStartMondayBefore", "2025-12-17", "2025-12-15", 1, 1},
                      TermCase{"wednesdayStartAcrossYearEnd", "2025-12-17", "2026-01-05", 4, 1},
                      TermCase{"mondayStartLastWeek", "2025-09-01", "2026-01-26", 22, 1}),
    [](const auto &info) { return std::string(info.param.scenario); });

// Two siblings in one class: the second child's screen never shows the first child's cached times,
// even when its own request fails. A cache keyed by the class showed the sibling's weeks.
TEST_F(SecurityScreensTest, SiblingsKeepTheirOwnTimes)
{
    signIn(kSiblingsParentAccount, 1, kSchoolB, 0);
    QVSecurityParentViewController *first = openParentView();
    QINDRA_PUMP_UNTIL(!first->allDataArray().at(0).isEmpty());
    window.reset();
    support::pumpEvents();

    sim().addFault(support::answerWith("GET", kPupilPath, 500, "{}"));
    setClassIndex(1);
    QVSecurityParentViewController *second = openParentView();
    support::pumpUntil([&] { return requestCount("GET", kPupilPath) >= 3; });
    support::pumpEvents();
    for (const auto &week : second->allDataArray())
        EXPECT_TRUE(week.isEmpty());
}

// Without a readable term start nothing is placed and "暂无数据" shows.
TEST_F(SecurityScreensTest, ParentWithoutTermShowsNoData)
{
    signIn(kParentAccount, 1, kSchoolA);
    setTermBegin(QVariant());
    QVSecurityParentViewController *screen = openParentView();
    support::pumpEvents();
    EXPECT_EQ(screen->myTableView()->numberOfSections(), 0);
    auto *tip = qobject_cast<Label *>(screen->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "暂无数据");
    EXPECT_EQ(requestCount("GET", kPupilPath), 0);
}

} // namespace
