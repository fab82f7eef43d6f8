#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "ClassScreenFixture.h"
#include "class/QVCanSelectedCourseCell.h"
#include "class/QVChooseCourseViewController.h"
#include "class/QVCourseStudentsViewController.h"
#include "class/QVElectiveHeadView.h"
#include "class/QVSelectedCourseCell.h"
#include "class/QVSyllabusViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "support/DataSourceRow.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRActionSheet.h"

namespace {

using class_test::ClassScreenFixture;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ProgressHUD;
using scenario_cases::PrintTo;

const QString kCurriculumPath = QStringLiteral("brell_spring/rest/curriculum");
const QString kChosenPath = QStringLiteral("brell_spring/rest/elective/student/choosed");
const QString kParentElectivesPath = QStringLiteral("brell_spring/rest/elective");
const QString kChoicePath = QStringLiteral("brell_spring/rest/elective/student");

class ElectiveScreensTest : public ClassScreenFixture
{
protected:
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ClassScreenFixture::TearDown();
    }
    QVSyllabusViewController *openSyllabus(const QSizeF &size = QSizeF(375, 667))
    {
        auto *page = new QVSyllabusViewController();
        page->setTitle(QStringLiteral("课程表"));
        show(page, size);
        return page;
    }
    QVChooseCourseViewController *openChoice(std::function<void()> saved = {})
    {
        auto *root = new ZRMyViewController();
        show(root);
        auto *choice = new QVChooseCourseViewController();
        choice->setDidSaveChange(std::move(saved));
        navigation->pushViewController(choice, false);
        support::pumpEvents();
        return choice;
    }
    std::unique_ptr<QVCanSelectedCourseCell> row(QVChooseCourseViewController *choice, int index)
    {
        return support::dataSourceRow<QVCanSelectedCourseCell>(choice, choice->myTableView(),
                                                               IndexPath(0, index));
    }
    // Holds the next answers on `path` until released.
    int hold(const QString &method, const QString &path)
    {
        sim::SimFault fault;
        fault.method = method;
        fault.path = path;
        fault.hold = true;
        return sim().addFault(fault);
    }
    static QStringList tipTexts()
    {
        QStringList texts;
        for (ProgressHUD *hud : ProgressHUD::hudsOn(platform::ui::Window::keyWindow()))
            if (hud->mode() == ProgressHUD::Mode::Text)
                texts << hud->text();
        return texts;
    }
    static QString alertMessage()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.last()->message();
    }
    static QImage picture()
    {
        QImage image(QSize(40, 30), QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        return image;
    }
};

// A teacher's page shows the first record's picture, versioned by its update time, with "添加" at the
// right; the picture opens in the browser without the version. The second segment shows the table and
// asks with pupil 0 (a teacher has none); the first brings the picture back and asks again.
TEST_F(ElectiveScreensTest, TeacherPictureBrowserAndSegments)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVSyllabusViewController *page = openSyllabus();
    QINDRA_PUMP_UNTIL(page->syllabusData().size() == 2);
    ASSERT_NE(page->courseAddButton(), nullptr);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(page->myTableView()->isHidden());
    EXPECT_EQ(page->syllabusImageView()->imageUrl(),
              QUrl(sim().schoolRoot() + QStringLiteral("file/101/curriculum/7101.jpg?time=1757293200000")));
    page->imageButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(page->photos(),
              (QList<QUrl>{QUrl(sim().schoolRoot() + QStringLiteral("file/101/curriculum/7101.jpg"))}));
    ASSERT_NE(page->presentedViewController(), nullptr);
    page->dismissViewControllerAnimated(false);
    support::pumpEvents();

    page->segmentedControl()->setSelectedSegmentIndex(1);
    page->segmentedControlPressed(page->segmentedControl());
    QINDRA_PUMP_UNTIL(requestCount("GET", kChosenPath) == 1);
    EXPECT_EQ(sim().requests("GET", kChosenPath).last().value("studentId"), QStringLiteral("0"));
    EXPECT_FALSE(page->myTableView()->isHidden());
    EXPECT_TRUE(page->syllabusImageView()->isHidden());
    page->refreshCurrentDataWithSelectIndex(0);
    QINDRA_PUMP_UNTIL(requestCount("GET", kCurriculumPath) == 2);
    EXPECT_TRUE(page->myTableView()->isHidden());
    page->refreshCurrentDataWithSelectIndex(7);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kCurriculumPath) + requestCount("GET", kChosenPath), 3);
}

struct ChosenListCase
{
    const char *scenario;
    const char *account;
    int userType;
    int identity;
    int rows;
    bool tipShown;
};

class SyllabusChosenListTest : public ElectiveScreensTest,
                               public ::testing::WithParamInterface<ChosenListCase>
{
};

// The chosen electives say "暂无数据" when there are none (a teacher's, asked for pupil 0), below the
// column heads and on the table, so it leaves with the table for the picture; a list with rows shows
// none. The teacher's segment used to show the column heads over a blank page.
TEST_P(SyllabusChosenListTest, AnEmptyListSaysSo)
{
    const ChosenListCase &c = GetParam();
    signIn(QString::fromLatin1(c.account), c.userType, c.identity);
    QVSyllabusViewController *page = openSyllabus();
    page->refreshCurrentDataWithSelectIndex(1);
    const auto tipOf = [page] {
        return qobject_cast<platform::ui::Label *>(
            page->myTableView()->viewWithTag(UIView_QVLayer::kNoneDataTipTag));
    };
    // The answer is in once the list has its rows, or once the tip shows; give it the time it takes.
    if (c.tipShown)
        QINDRA_PUMP_UNTIL(tipOf() != nullptr);
    else
        QINDRA_PUMP_UNTIL(page->selectedCourseData().size() == c.rows);
    support::pumpEvents();
    EXPECT_EQ(page->selectedCourseData().size(), c.rows);
    platform::ui::Label *tip = tipOf();
    ASSERT_EQ(tip != nullptr, c.tipShown);
    if (!tip)
        return;
    EXPECT_EQ(tip->text(), QStringLiteral("暂无数据"));
    EXPECT_GE(tip->frame().top(),
              page->tableViewHeightForHeaderInSection(page->myTableView(), 0).value_or(0));
    EXPECT_TRUE(tip->isVisibleTo(page->view()));
    page->refreshCurrentDataWithSelectIndex(0);
    EXPECT_FALSE(tip->isVisibleTo(page->view()));
}

INSTANTIATE_TEST_SUITE_P(Accounts, SyllabusChosenListTest,
                         ::testing::Values(ChosenListCase{"teacher", "13800000001", 0, 0, 0, true},
                                           ChosenListCase{"parent with an elective", "13800000002", 1, 1, 1,
                                                          false}));

// A parent gets no "添加"; the class without a time of update shows its picture versioned by its
// creation time; the chosen electives arrive in four columns, a null score as empty text. A cached list
// of chosen electives waits for the table's next reload.
TEST_F(ElectiveScreensTest, ParentSeesChosenElectivesInFourColumns)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 1); // 张子轩, class 1012
    QVSyllabusViewController *page = openSyllabus();
    QINDRA_PUMP_UNTIL(!page->syllabusData().isEmpty());
    EXPECT_EQ(page->courseAddButton(), nullptr);
    EXPECT_TRUE(page->syllabusImageView()->imageUrl().toString().endsWith("7103.jpg?time=1756688400000"));
    page->refreshCurrentDataWithSelectIndex(1);
    QINDRA_PUMP_UNTIL(page->selectedCourseData().size() == 1);
    EXPECT_EQ(sim().requests("GET", kChosenPath).last().value("studentId"), QStringLiteral("4002"));
    auto cell = support::dataSourceRow<QVSelectedCourseCell>(page, page->myTableView(), IndexPath(0, 0));
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts << cell->labelWithIndex(column)->text();
    EXPECT_EQ(texts, (QStringList{"围棋入门", "陈志强", "周四 15:30-16:30", "良"}));
    auto *head =
        qobject_cast<QVElectiveHeadView *>(page->tableViewViewForHeaderInSection(page->myTableView(), 0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->columnCount(), 4);
    EXPECT_EQ(head->upperLabel(3)->text(), QStringLiteral(" 成绩"));
    EXPECT_EQ(head->lowerLabel(2)->backgroundColor(), QColor(253, 153, 11));
    delete head;

    // The second visit's cached list is kept, not yet drawn, while its answer is held.
    const int held = hold("GET", kChosenPath);
    QVSyllabusViewController *again = openSyllabus();
    EXPECT_EQ(again->myTableView()->numberOfRowsInSection(0), 0);
    again->refreshCurrentDataWithSelectIndex(1);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_EQ(again->selectedCourseData().size(), 1);
    EXPECT_EQ(again->myTableView()->numberOfRowsInSection(0), 0);
    simServer().removeFault(held);
    sim().releaseHeld();
}

// A tap on the picture when the answer held no record opens nothing.
TEST_F(ElectiveScreensTest, TapWithoutARecordOpensNothing)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    sim().addFault(support::answerWith("GET", kCurriculumPath, 200, "[]"));
    QVSyllabusViewController *page = openSyllabus();
    QINDRA_PUMP_UNTIL(requestCount("GET", kCurriculumPath) == 1);
    support::pumpEvents();
    page->imageButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_TRUE(page->photos().isEmpty());
}

// An upload in flight survives a segment switch and a reload of the page (they run on the page's own
// client, the upload on another), "添加" offers nothing while it runs, and the accepted upload shows
// "上传成功" and reloads the timetable only 0.1 s later.
TEST_F(ElectiveScreensTest, UploadInFlightOutlivesTheSegmentsLoads)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVSyllabusViewController *page = openSyllabus();
    QINDRA_PUMP_UNTIL(page->syllabusData().size() == 2);
    const int held = hold("POST", kCurriculumPath);
    page->startUploadCourseImageWithImage(picture());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(page->isUploading());
    page->courseAddButtonPressed();
    support::pumpEvents();
    EXPECT_TRUE(window->findChildren<ZRActionSheet *>().isEmpty());
    page->refreshCurrentDataWithSelectIndex(1);
    page->refreshCurrentDataWithSelectIndex(0);
    QINDRA_PUMP_UNTIL(requestCount("GET", kCurriculumPath) == 2);
    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(tipTexts().contains(QStringLiteral("上传成功")));
    EXPECT_FALSE(page->isUploading());
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kCurriculumPath), 2);
    advance(100);
    QINDRA_PUMP_UNTIL(page->syllabusData().size() == 3);
    EXPECT_EQ(sim().requests("POST", kCurriculumPath).size(), 1);
}

struct UploadAnswerCase
{
    const char *scenario;
    int status;
    QByteArray body;
    QString alert;
};

class SyllabusUploadAnswerTest : public ElectiveScreensTest,
                                 public ::testing::WithParamInterface<UploadAnswerCase>
{
};

// Only an accepted upload counts: a refusal in a success answer, a refusal status and a failure
// without a body show their text in an alert, with no "上传成功" and no reload.
TEST_P(SyllabusUploadAnswerTest, OnlyAnAcceptedUploadCounts)
{
    const UploadAnswerCase &c = GetParam();
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVSyllabusViewController *page = openSyllabus();
    QINDRA_PUMP_UNTIL(page->syllabusData().size() == 2);
    sim().addFault(support::answerWith("POST", kCurriculumPath, c.status, c.body));
    page->startUploadCourseImageWithImage(picture());
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_FALSE(tipTexts().contains(QStringLiteral("上传成功")));
    advance(200);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", kCurriculumPath), 1);
    EXPECT_FALSE(page->isUploading());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SyllabusUploadAnswerTest,
    ::testing::Values(UploadAnswerCase{"refusal in a success answer", 200,
                                       R"({"success": false, "message": "图片太大"})", "图片太大"},
                      UploadAnswerCase{"refusal status", 403,
                                       R"({"success": false, "message": "只有本班老师可以上传课程表"})",
                                       "只有本班老师可以上传课程表"},
                      UploadAnswerCase{"server error", 500, "oops", "发布失败，请检查网络连接！"}),
    [](const auto &info) { return std::to_string(info.index); });

// The parent's five columns: a course with places ticks and unticks, its shown count unchanged; the
// full one says "该课程人数已满" either way; a reused row's buttons call once a tap. The submission
// sends the pupil and the ticks in tick order; the saved set calls the opener and closes the screen.
TEST_F(ElectiveScreensTest, ParentTicksWithinPlacesAndSubmitsInTickOrder)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    int saved = 0;
    QVChooseCourseViewController *choice = openChoice([&saved] { ++saved; });
    QINDRA_PUMP_UNTIL(choice->canSelectedCourseData().size() == 4);
    EXPECT_EQ(choice->naviBar()->title(), QStringLiteral("选课"));
    EXPECT_NE(choice->refreshButton(), nullptr);
    EXPECT_FALSE(choice->postCourseButton()->isHidden());
    EXPECT_EQ(choice->headView()->columnCount(), 5);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8202}));
    EXPECT_EQ(choice->myTableView()->frame().height(), 667 - 168);

    auto football = row(choice, 3); // 足球, nobody yet
    EXPECT_EQ(football->numberButton()->title(Control::StateNormal), QStringLiteral("0"));
    EXPECT_FALSE(football->courseSelectedButton()->isHidden());
    football->courseSelectedButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8202, 8205}));
    auto science = row(choice, 2); // 科学小实验, full
    science->courseSelectedButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertMessage(), QStringLiteral("该课程人数已满"));
    AlertView::visibleAlerts().last()->dismissWithClickedButtonIndex(0, false);
    auto go = row(choice, 1);
    go->courseSelectedButton()->sendActions(Control::TouchUpInside);
    go->courseSelectedButton()->sendActions(Control::TouchUpInside);
    go->courseSelectedButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8202, 8205, 8203}));
    EXPECT_TRUE(row(choice, 1)->courseSelectedButton()->isSelected());
    EXPECT_EQ(row(choice, 1)->numberButton()->title(Control::StateNormal), QStringLiteral("2"));
    row(choice, 0)->courseSelectedButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8205, 8203}));

    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(saved == 1);
    const sim::SimLogEntry sent = sim().requests("POST", kChoicePath).last();
    EXPECT_EQ(sent.values("studentId"), (QStringList{"4001"}));
    EXPECT_EQ(sent.values("electiveId"), (QStringList{"8205", "8203"}));
    QINDRA_PUMP_UNTIL(topScreen() != choice);
}

// A refused submission keeps the screen and its ticks without telling the opener, whether the refusal
// comes in a success answer or with a refusal status (a course that filled up meanwhile); the refresh
// drops the unsaved ticks. A submission on its way survives a refresh (which runs on the screen's own
// client) and a second press sends nothing more.
TEST_F(ElectiveScreensTest, RefusedSubmissionKeepsScreenAndTicks)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    int saved = 0;
    QVChooseCourseViewController *choice = openChoice([&saved] { ++saved; });
    QINDRA_PUMP_UNTIL(choice->canSelectedCourseData().size() == 4);
    row(choice, 3)->courseSelectedButton()->sendActions(Control::TouchUpInside);
    const int closed = sim().addFault(
        support::answerWith("POST", kChoicePath, 200, R"({"success": false, "message": "选课已结束"})"));
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("选课已结束"));
    simServer().removeFault(closed);
    // Football fills up before the parent submits again.
    QList<qint64> taken;
    for (qint64 pupil = 5000; pupil < 5025; ++pupil)
        taken << simServer()
                     .data()
                     .insert("electiveChoices", QJsonObject{{"electiveId", 8205}, {"studentId", pupil}})
                     .value("id")
                     .toInteger();
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("足球人数已满"));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(topScreen(), choice);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8202, 8205}));
    choice->rightRefreshButtonPressed();
    QINDRA_PUMP_UNTIL(choice->didSelectedCourseData() == (QVariantList{8202}));

    for (const qint64 id : taken)
        simServer().data().remove("electiveChoices", id);
    row(choice, 3)->courseSelectedButton()->sendActions(Control::TouchUpInside);
    const int held = hold("POST", kChoicePath);
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(choice->isPosting());
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    const int asked = requestCount("GET", kParentElectivesPath);
    choice->rightRefreshButtonPressed();
    QINDRA_PUMP_UNTIL(requestCount("GET", kParentElectivesPath) == asked + 1);
    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(saved == 1);
    EXPECT_EQ(sim().requests("POST", kChoicePath).size(), 3);
    EXPECT_EQ(sim().requests("POST", kChoicePath).last().values("electiveId"), (QStringList{"8202", "8205"}));
    QINDRA_PUMP_UNTIL(topScreen() != choice);
}

// A teacher reads her own electives in three columns: no introduction, no choice, no refresh and no
// submit; the number opens the course's pupils.
TEST_F(ElectiveScreensTest, TeacherReadsHerElectivesAndOpensThePupils)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVChooseCourseViewController *choice = openChoice();
    QINDRA_PUMP_UNTIL(choice->canSelectedCourseData().size() == 2);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/elective/teacher").last().value("teacherId"),
              QStringLiteral("2001"));
    EXPECT_EQ(choice->refreshButton(), nullptr);
    EXPECT_TRUE(choice->postCourseButton()->isHidden());
    EXPECT_EQ(choice->myTableView()->frame().height(), 667 - 109);
    EXPECT_EQ(choice->headView()->columnCount(), 3);
    EXPECT_EQ(choice->headView()->upperLabel(2)->text(), QStringLiteral(" 当前人数"));
    auto choir = row(choice, 0);
    EXPECT_TRUE(choir->courseSelectedButton()->isHidden());
    EXPECT_TRUE(choir->courseDetailButton()->isHidden());
    EXPECT_EQ(choir->numberButton()->frame().x(), 250);
    EXPECT_EQ(choir->numberButton()->title(Control::StateNormal), QStringLiteral("3"));
    choir->numberButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *pupils = qobject_cast<QVCourseStudentsViewController *>(topScreen());
    ASSERT_NE(pupils, nullptr);
    EXPECT_EQ(pupils->electiveId(), QVariant(8202));
    QINDRA_PUMP_UNTIL(pupils->tiles().size() == 3);
    EXPECT_EQ(pupils->naviBar()->title(), QStringLiteral("学生数"));
}

// The teacher's list is as high as given, a few points short of the screen's foot, and has no submit
// band under it: those points showed as a grey strip across the bottom of an otherwise white page.
TEST_F(ElectiveScreensTest, TeachersPageEndsInItsListsColour)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    QVChooseCourseViewController *choice = openChoice();
    QINDRA_PUMP_UNTIL(choice->canSelectedCourseData().size() == 2);
    platform::ui::TableView *list = choice->myTableView();
    ASSERT_LT(list->frame().bottom(), choice->view()->height());
    const QImage drawn = choice->view()->grab().toImage();
    const int x = int(choice->view()->width() / 2);
    const QColor listColour = drawn.pixelColor(x, int(list->frame().bottom()) - 20);
    for (int y = int(list->frame().bottom()); y < drawn.height(); ++y)
        EXPECT_EQ(drawn.pixelColor(x, y), listColour) << "at y " << y;
}

// The pupils as tiles on a narrow screen (58 by 79.37), the second visit drawing the cached list at
// once and rebuilding it from scratch when the answer comes.
TEST_F(ElectiveScreensTest, PupilTilesCachedFirstThenRebuilt)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    show(new ZRMyViewController(), QSizeF(320, 568));
    const auto openPupils = [this] {
        auto *pupils = new QVCourseStudentsViewController();
        pupils->setElectiveId(8202);
        navigation->pushViewController(pupils, false);
        support::pumpEvents();
        return pupils;
    };
    QVCourseStudentsViewController *pupils = openPupils();
    QINDRA_PUMP_UNTIL(pupils->tiles().size() == 3);
    EXPECT_EQ(pupils->tiles().at(2)->frame(), QRectF(5 + 2 * 63, 5, 58, 58.0 * 26 / 19));
    EXPECT_EQ(pupils->myScrollView()->contentSize(), QSizeF(320, 568 - 64 + 1));
    QStringList names;
    for (const platform::ui::Label *label : pupils->tiles().first()->findChildren<platform::ui::Label *>())
        if (label != pupils->tiles().first()->titleLabel())
            names << label->text();
    EXPECT_EQ(names, (QStringList{"张子涵"}));

    const int held = hold("GET", kChoicePath);
    QVCourseStudentsViewController *again = openPupils();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    ASSERT_EQ(again->tiles().size(), 3);
    EXPECT_TRUE(ProgressHUD::hudsOn(again->view()).isEmpty());
    const QPointer<Button> cachedTile = again->tiles().first();
    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(cachedTile.isNull());
    EXPECT_EQ(again->myScrollView()->subviews().size(), 3);
}

} // namespace
