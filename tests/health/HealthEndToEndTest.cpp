// The demo parent's health records from the "me" tab's entry to the end: the standard, then the
// records, the rated summary, both graph tabs, adding and deleting records; and what a teacher sees.
#include <QJsonObject>

#include <gtest/gtest.h>

#include "HealthScreenFixture.h"
#include "SimDemoSeed.h"
#include "core/health/QVHealthTool.h"
#include "health/LineGraphView/QVLineGraphScrollView.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "health/QVAddHealthDataViewController.h"
#include "health/QVHealthDataListViewController.h"
#include "health/QVHealthViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/LineRuns.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

namespace {

using namespace health_test;
using namespace sim::demo;
using platform::ui::Button;
using platform::ui::Label;

const QString kStandardsPath = QStringLiteral("brell_spring/rest/healthStandard");
const QString kRecordsPath = QStringLiteral("brell_spring/rest/health");

class HealthEndToEndTest : public HealthScreenFixture
{
protected:
    QVHealthViewController *openHealth()
    {
        ZRMyViewController *screen = QVScreenRegistry::createByClassName("QVHealthViewController");
        auto *health = qobject_cast<QVHealthViewController *>(screen);
        EXPECT_NE(health, nullptr) << "the registry still holds a stand-in";
        show(screen);
        return health;
    }
    QString noDataTip(platform::ui::ViewController *screen) const
    {
        auto *tip =
            qobject_cast<Label *>(screen->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
        return tip && tip->isVisible() ? tip->text() : QString();
    }
    void pressTab(QVHealthViewController *screen, int index)
    {
        auto *button = qobject_cast<Button *>(
            screen->menuView()->viewWithTag(QVHealthViewController::kMenuTagBase + index));
        ASSERT_NE(button, nullptr);
        button->sendActions(platform::ui::Control::TouchUpInside);
        support::pumpEvents();
    }
    void deleteRow(QVHealthDataListViewController *list, int row)
    {
        list->tableViewDidSelectRowAtIndexPath(list->myTableView(), {0, row});
        support::pumpEvents();
        const auto sheets = window->findChildren<ZRActionSheet *>();
        ASSERT_EQ(sheets.size(), 1);
        sheets.first()->buttonPressed(sheets.first()->rowButtons().at(0));
    }
    QString legend(QVHealthViewController *screen, int tag) const
    {
        auto *label = qobject_cast<Label *>(screen->tipView()->viewWithTag(tag));
        return label ? label->text() : QString();
    }
};

// The whole walk of the demo parent through the first child's records.
TEST_F(HealthEndToEndTest, ParentRatesGraphsAddsAndDeletes)
{
    signIn(kParentAccount, 1, kSchoolA);
    QVHealthViewController *health = openHealth();
    ASSERT_NE(health, nullptr);
    QINDRA_PUMP_UNTIL(!health->healthData().isEmpty());

    // The standard of the child's gender first, then the records.
    const QList<sim::SimLogEntry> log = requestLog();
    qsizetype standards = -1, records = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].path.endsWith("rest/healthStandard") && standards < 0)
            standards = i;
        if (log[i].path.endsWith("rest/health") && records < 0)
            records = i;
    }
    ASSERT_GE(standards, 0);
    EXPECT_GT(records, standards);
    EXPECT_EQ(health->healthStandardData().size(), 217);
    EXPECT_EQ(health->userNameLabel()->text(), "张子涵");

    // The newest record (listed after an older one it follows) lies exactly on the upper height limit.
    EXPECT_EQ(health->userHealthDescLabel()->text(), "24KG   |   136.2CM   |   身高正常,体重正常");
    ASSERT_NE(health->healthDataListView(), nullptr);
    EXPECT_EQ(health->healthDataListView()->myTableView()->numberOfRowsInSection(0), 8);
    EXPECT_TRUE(health->tipView()->isHidden());

    // The height graph: the months from the first record (2022-06) to the newest (2026-03), the age
    // labels of whole and half years, the pupil's values and the standard's limits.
    pressTab(health, 1);
    ASSERT_NE(health->heightLineGraphView(), nullptr);
    EXPECT_EQ(health->healthDataListView(), nullptr);
    QVLineGraphView *graph = health->heightLineGraphView()->graphView();
    const QVariantList x = graph->xAxisValues();
    ASSERT_EQ(x.size(), 46);
    EXPECT_EQ(x.at(11).toMap().value("12"), "4");   // 2023-05, the fourth birthday
    EXPECT_EQ(x.at(17).toMap().value("18"), "4.5"); // 2023-11
    EXPECT_EQ(x.at(12).toMap().value("13"), "");
    EXPECT_EQ(graph->yAxisSuffix(), "cm");
    ASSERT_EQ(graph->plots().size(), 3);
    EXPECT_EQ(graph->plots().at(0)->plottingValues().last().toMap().value("46").toDouble(), 136.2);
    EXPECT_EQ(graph->plots().at(0)->plottingValues().at(1).toMap().value("2").toInt(), -1); // 2022-07
    EXPECT_EQ(graph->plots().at(1)->plottingValues().last().toMap().value("46"), "136.2");
    EXPECT_FLOAT_EQ(float(graph->yAxisRange()), 136.2f); // the largest upper limit, the newest month's
    EXPECT_EQ(graph->width(), 46 * 15);
    EXPECT_FALSE(health->tipView()->isHidden());
    EXPECT_EQ(legend(health, 100), "学生身高");
    EXPECT_EQ(legend(health, 300), "标准身高下限");

    pressTab(health, 2);
    ASSERT_NE(health->weightLineGraphView(), nullptr);
    EXPECT_EQ(health->heightLineGraphView(), nullptr);
    EXPECT_EQ(health->weightLineGraphView()->graphView()->yAxisSuffix(), "kg");
    EXPECT_EQ(legend(health, 300), "标准体重下限");
    pressTab(health, 0);
    ASSERT_NE(health->healthDataListView(), nullptr);

    // Adding: 350 becomes 300 as it is typed, a future date is refused, then a record of yesterday.
    health->addDataButtonPressed();
    support::pumpEvents();
    auto *add = qobject_cast<QVAddHealthDataViewController *>(topScreen());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->timeTextField()->text(), "2026-03-15");
    add->heightTextField()->setText("350");
    add->heightTextField()->sendActions(platform::ui::Control::EditingChanged);
    EXPECT_EQ(add->heightTextField()->text(), "300");
    add->weightTextField()->setText("23.5");
    add->datePickerButtonPressed(platform::Clock::now().addDays(2));
    add->saveButtonPressed();
    support::pumpEvents();
    EXPECT_TRUE(alertTexts().contains("不能选择今后的日期")) << alertTexts().join("|").toStdString();
    EXPECT_EQ(requestCount("POST", kRecordsPath), 0);
    for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);

    add->heightTextField()->setText("121");
    add->datePickerButtonPressed(platform::Clock::now().addDays(-1));
    add->saveButtonPressed();
    QINDRA_PUMP_UNTIL(health->userHealthDescLabel()->text() == "23.5KG   |   121CM   |   身高正常,体重正常");
    EXPECT_EQ(requestCount("POST", kRecordsPath), 1);
    EXPECT_EQ(topScreen(), health);
    ASSERT_NE(health->healthDataListView(), nullptr);
    EXPECT_EQ(health->healthData().size(), 9);

    // Deleting the new record: the summary goes back to the newest one left.
    QVHealthDataListViewController *list = health->healthDataListView();
    int row = -1;
    for (int i = 0; i < health->healthData().size(); ++i)
        if (health->healthData().at(i).toMap().value("date") == "2026-03-14")
            row = i;
    ASSERT_GE(row, 0);
    deleteRow(list, row);
    QINDRA_PUMP_UNTIL(health->healthData().size() == 8);
    EXPECT_EQ(health->userHealthDescLabel()->text(), "24KG   |   136.2CM   |   身高正常,体重正常");
}

// Deleting the last record clears the summary and the tab content and shows "暂无数据"; the deleted
// record is no longer rated (the screen used to keep both once the empty answer came).
TEST_F(HealthEndToEndTest, DeletingTheLastRecordClearsTheScreen)
{
    replaceRecords(
        "health", "studentId", double(kStudentA1),
        {QJsonObject{
            {"studentId", double(kStudentA1)}, {"date", "2025-09-09"}, {"height", 150}, {"weight", 20}}});
    signIn(kParentAccount, 1, kSchoolA);
    QVHealthViewController *health = openHealth();
    QINDRA_PUMP_UNTIL(health->healthDataListView() != nullptr);
    EXPECT_EQ(health->userHealthDescLabel()->text(), "20KG   |   150CM   |   身高偏高,体重正常");
    deleteRow(health->healthDataListView(), 0);
    QINDRA_PUMP_UNTIL(health->healthData().isEmpty());
    support::pumpEvents();
    EXPECT_EQ(health->userHealthDescLabel()->text(), "");
    EXPECT_EQ(health->healthDataListView(), nullptr);
    EXPECT_EQ(noDataTip(health), "暂无数据");
}

// A screen built at one width and then given a narrower phone's (the app builds some screens before
// its window takes the phone's size) keeps its three segments and the graph legend's three items each
// in a third of their row: built at 375 and shown at 320, the third segment ("体重图") and the
// legend's last item lay past the right edge.
TEST_F(HealthEndToEndTest, SegmentsAndLegendFollowANarrowerScreen)
{
    signIn(kParentAccount, 1, kSchoolA);
    QVHealthViewController *health = openHealth();
    QINDRA_PUMP_UNTIL(health->healthDataListView() != nullptr);
    window->setScreenSize(QSizeF(320, 568));
    support::pumpEvents();
    ASSERT_EQ(health->view()->width(), 320);
    const QRectF menu = health->menuView()->frame();
    EXPECT_EQ(menu.left(), 15);
    EXPECT_EQ(menu.right(), 305);
    for (int index = 0; index < 3; ++index) {
        auto *button = qobject_cast<Button *>(
            health->menuView()->viewWithTag(QVHealthViewController::kMenuTagBase + index));
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->frame().left(), menu.width() * index / 3, 0.01) << index;
        EXPECT_NEAR(button->frame().right(), menu.width() * (index + 1) / 3, 0.01) << index;
    }
    EXPECT_EQ(health->dataContentView()->width(), 320);

    pressTab(health, 2);
    QINDRA_PUMP_UNTIL(health->weightLineGraphView() != nullptr);
    ASSERT_FALSE(health->tipView()->isHidden());
    EXPECT_EQ(health->tipView()->width(), 320);
    for (int tag : {QVHealthViewController::kTipRecordsTag, 200, 300}) {
        auto *label = qobject_cast<Label *>(health->tipView()->viewWithTag(tag));
        ASSERT_NE(label, nullptr) << tag;
        EXPECT_FALSE(label->text().isEmpty()) << tag;
        EXPECT_LE(label->frame().right(), 320.0 * tag / 300) << tag;
    }
    EXPECT_NEAR(health->animationBlockView()->center().x(), menu.width() * 5 / 6, 0.01);
    EXPECT_LE(health->weightLineGraphView()->frame().right(), 320);
}

// At 320 points every divider of the records table is one line one pixel wide, in the header and in
// the rows, and a row shares its top with the line above it. Labels drawing their own borders at
// fractional widths drew the first divider two pixels wide and the others one.
TEST_F(HealthEndToEndTest, RecordsTableDrawsOneLinePerDivider)
{
    auto *list = new QVHealthDataListViewController;
    show(list, QSizeF(320, 568));
    list->setHealthData({QVariantMap{{"date", "2025-09-01"}, {"height", "121"}, {"weight", "23.5"}},
                         QVariantMap{{"date", "2026-03-14"}, {"height", "126.4"}, {"weight", "25"}}});
    support::pumpEvents();
    const QImage table = list->myTableView()->grab().toImage();
    const int row = int(QVHealthDataListViewController::kRowHeight);
    for (const int y : {2, row + 2, 2 * row + 2}) {
        const QList<QPair<int, int>> runs = support::lineRuns(table, y, qRgb(255, 255, 255));
        ASSERT_EQ(runs.size(), 4) << "at y " << y;
        for (const auto &[start, width] : runs)
            EXPECT_EQ(width, 1) << "a divider at x " << start << ", y " << y;
    }
    // Between two rows, and under the header, one line (looked at left of the rows' text).
    const int x = 17;
    int across = 0;
    for (int y = 0; y < 2 * row + 4; ++y)
        if (table.pixel(x, y) != qRgb(255, 255, 255) && table.pixel(x, y + 1) == qRgb(255, 255, 255))
            ++across;
    int thick = 0;
    for (int y = 0; y + 1 < 2 * row + 4; ++y)
        if (table.pixel(x, y) != qRgb(255, 255, 255) && table.pixel(x, y + 1) != qRgb(255, 255, 255))
            ++thick;
    EXPECT_EQ(across, 3);
    EXPECT_EQ(thick, 0);
}

// A teacher gets only "暂无数据": no add button, no header, no requests.
TEST_F(HealthEndToEndTest, TeacherSeesNoData)
{
    signIn(kTeacherAccount, 0, kSchoolA);
    QVHealthViewController *health = openHealth();
    support::pumpEvents();
    EXPECT_EQ(noDataTip(health), "暂无数据");
    EXPECT_EQ(health->userHealthDescLabel(), nullptr);
    EXPECT_EQ(requestCount("GET", kStandardsPath) + requestCount("GET", kRecordsPath), 0);
}

// The standard is cached per gender: the second child (a boy) whose standard request fails is never
// rated against the first child's (a girl's) cached rows. One cache for all genders gave him words.
TEST_F(HealthEndToEndTest, StandardsCacheIsPerGender)
{
    signIn(kParentAccount, 1, kSchoolA);
    QVHealthViewController *girl = openHealth();
    QINDRA_PUMP_UNTIL(!girl->userHealthDescLabel()->text().isEmpty());
    window.reset();

    // The boy's records come from the server; his standard does not arrive.
    sim().addFault(support::answerWith("GET", kStandardsPath, 200, R"({"success": false})"));
    setClassIndex(1);
    QVHealthViewController *boy = openHealth();
    support::pumpUntil([&] { return requestCount("GET", kStandardsPath) == 2; });
    support::pumpEvents();
    EXPECT_TRUE(boy->healthStandardData().isEmpty());
    // A standards answer that is no list leaves the records unasked, so nothing is rated.
    EXPECT_EQ(boy->userHealthDescLabel()->text(), "");
}

} // namespace
