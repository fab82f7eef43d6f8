// The teacher's growth screens on their own: the student cell, the class grid's modes and its cache,
// and the add-record screen's layout, time sheet and the label list that is missing or comes late.
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVClassGrowListViewController.h"
#include "feed/QVStudentCollectionViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DatePickerView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/ComposerDoubles.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::Control;
using scenario_cases::PrintTo;

const QString kLabelList = QStringLiteral("brell_spring/rest/value/list");
const QString kGrowPublish = QStringLiteral("brell_spring/rest/grow");

QVariantMap gridStudent(qint64 id, const QString &update = {}, const QString &create = "1756688400000")
{
    return {{"id", id},
            {"name", QStringLiteral("学生%1").arg(id)},
            {"updateTime", update},
            {"createTime", create}};
}

struct StudentCellCase
{
    const char *scenario;
    int infoType;
    QVariantMap first;  // filled first, chosen
    QVariantMap second; // then the same cell for this record
    QVariantList chosen;
    bool tickShown; // after the second fill
    QString photoTime;
};

class StudentCollectionCellTest : public class_test::ClassScreenFixture,
                                  public ::testing::WithParamInterface<StudentCellCase>
{
};

// A cell reused for another pupil loses the tick unless that pupil is chosen too; browsing never shows
// the tick; an empty "updateTime" (JSON null arrives as empty text) takes "createTime" for the photo.
TEST_P(StudentCollectionCellTest, TickAndPhotoFollowTheRecord)
{
    signIn("13800000001", 0);
    QVStudentCollectionViewCell cell;
    cell.setStudentInfoWithData(GetParam().first, GetParam().infoType, {GetParam().first});
    cell.setStudentInfoWithData(GetParam().second, GetParam().infoType, GetParam().chosen);
    EXPECT_EQ(!cell.selectedImageView()->isHidden(), GetParam().tickShown);
    EXPECT_EQ(cell.nameLabel()->text(), GetParam().second.value("name").toString());
    const QUrl photo = cell.headImageView()->imageUrl();
    EXPECT_TRUE(photo.path().endsWith(
        QStringLiteral("file/101/student/%1.jpg").arg(GetParam().second.value("id").toLongLong())))
        << photo.toString().toStdString();
    EXPECT_EQ(QUrlQuery(photo).queryItemValue("time"), GetParam().photoTime);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, StudentCollectionCellTest,
    ::testing::Values(
        StudentCellCase{"reused, not chosen",
                        3,
                        gridStudent(1),
                        gridStudent(2, "1760000000000"),
                        {gridStudent(1)},
                        false,
                        "1760000000000"},
        StudentCellCase{"reused, chosen too",
                        3,
                        gridStudent(1),
                        gridStudent(2),
                        {gridStudent(1), gridStudent(2)},
                        true,
                        "1756688400000"},
        StudentCellCase{
            "browsing", 0, gridStudent(1), gridStudent(2), {gridStudent(2)}, false, "1756688400000"}));

struct GridModeScreenCase
{
    const char *scenario;
    int infoType;
    bool block;
    QString title;
    QString rightButton;
    bool finishButton;
};

class ClassGrowGridModeTest : public class_test::ClassScreenFixture,
                              public ::testing::WithParamInterface<GridModeScreenCase>
{
};

// Each mode's bar and bottom: the choosing modes give the grid 44 points less for "选好了"; the cached
// student list shows before the server answers (held here), without the loading indicator.
TEST_P(ClassGrowGridModeTest, BarBottomAndCachedStudents)
{
    signIn("13800000001", 0);
    CustomViewController cacheWriter;
    cacheWriter.creatCache(QVariantList{gridStudent(4001), gridStudent(4004)},
                           QString::fromLatin1(QVCacheNames::kClassStudentCacheName).arg(1011));
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = "brell_spring/rest/student";
    hold.hold = true;
    sim().addFault(hold);
    auto *grid = new QVClassGrowListViewController();
    grid->setInfoType(GetParam().infoType);
    if (GetParam().block)
        grid->setSelectedBlock([](const QVariantList &, bool) {});
    grid->setTitle(QStringLiteral("成长记录"));
    show(grid);
    EXPECT_EQ(grid->naviBar()->title(), GetParam().title);
    EXPECT_EQ(grid->naviBar()->rightBtn()->title(Control::StateNormal), GetParam().rightButton);
    EXPECT_EQ(grid->finishButton() != nullptr, GetParam().finishButton);
    EXPECT_EQ(grid->collectionView()->frame(),
              QRectF(0, 64, 375, 667 - 64 - (GetParam().finishButton ? 44 : 0)));
    EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 2);
    EXPECT_EQ(grid->collectionView()->frameForItemAtIndexPath(platform::ui::IndexPath(0, 1)),
              QRectF(85, 10, 60, 80));
    EXPECT_FALSE(grid->httpClient() && grid->httpClient()->showHUD());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/student").last().value("isOn"), "1");
    simServer().clearFaults();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(grid->collectionView()->numberOfItemsInSection(0) == sim::demo::kClassA1Pupils);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClassGrowGridModeTest,
    ::testing::Values(GridModeScreenCase{"records", 0, false, "一年级(1)班的成长记录", "添加", false},
                      GridModeScreenCase{"choose", 3, true, "一年级(1)班", "全选", true},
                      GridModeScreenCase{"forward", 3, false, "一年级(1)班", "全选", true}));

class AddGrowRecordScreenTest : public class_test::ClassScreenFixture
{
protected:
    QVAddGrowTreeViewController *openAdd(int aType = 0)
    {
        auto *add = new QVAddGrowTreeViewController();
        add->setAType(aType);
        add->setStuCount(6);
        if (aType == 0)
            add->setStudentArr({QVariantMap{{"id", 4001}, {"name", QStringLiteral("张子涵")}}});
        show(add);
        return add;
    }
    static void storeLabels(const QVariantList &labels)
    {
        platform::UserDefaults::standardUserDefaults().setObject(
            labels, QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
    }
    static QVariantList labelList(int count)
    {
        QVariantList labels;
        for (int i = 1; i <= count; ++i)
            labels << QVariantMap{{"name", QStringLiteral("标签%1").arg(i)}, {"code", i}};
        return labels;
    }
};

// With no label list anywhere (none stored, the request fails) the option row and the picture strip are
// still there and the date starts now, not at 1970; the record goes out with that moment.
TEST_F(AddGrowRecordScreenTest, NoLabelListStillOffersDateAndPictures)
{
    signIn("13800000001", 0);
    sim().addFault(support::answerWith("GET", kLabelList, 500, "{}"));
    QVAddGrowTreeViewController *add = openAdd();
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_TRUE(add->markButtons().isEmpty());
    ASSERT_NE(add->dateButton(), nullptr);
    ASSERT_NE(add->feedButton(), nullptr);
    ASSERT_NE(add->imageScrollView(), nullptr);
    EXPECT_EQ(add->selectDate(), platform::Clock::now());
    EXPECT_EQ(add->dateButton()->title(Control::StateNormal), QStringLiteral("2026年03月15日 10:00"));
    EXPECT_GT(add->imageScrollView()->frame().height(), 100);
    add->contentTextView()->setText(QStringLiteral("没有标签的记录"));
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(sim().requests("POST", kGrowPublish).size() == 1);
    EXPECT_EQ(sim().requests("POST", kGrowPublish).last().value("time"),
              QString::number(platform::Clock::now().toSecsSinceEpoch() * 1000));
}

// A label answer after the teacher chose keeps the chosen label (now a button of the new list), the
// picked date, the feed choice and the pictures, on screen and in what is sent.
TEST_F(AddGrowRecordScreenTest, LateLabelAnswerKeepsTheChoices)
{
    signIn("13800000001", 0);
    storeLabels(labelList(2));
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = kLabelList;
    hold.hold = true;
    sim().addFault(hold);
    QVAddGrowTreeViewController *add = openAdd();
    ASSERT_EQ(add->markButtons().size(), 2);
    add->markButtons().at(1)->sendActions(Control::TouchUpInside);
    add->feedButton()->sendActions(Control::TouchUpInside);
    add->dateButton()->sendActions(Control::TouchUpInside);
    ASSERT_NE(add->myDatePicker(), nullptr);
    EXPECT_EQ(add->myDatePicker()->maximumDate(), platform::Clock::now());
    const QDateTime picked = platform::Clock::now().addDays(-3).addSecs(-600);
    add->myDatePicker()->setDate(picked);
    add->cancelDatePickerViewPressed();
    support::pumpEvents();
    EXPECT_EQ(add->selectDate(), picked);
    add->imageScrollView()->setImages(std::make_shared<QList<QImage>>(support::samplePictures(1)));

    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    simServer().clearFaults();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(add->markButtons().size() == 5);
    EXPECT_TRUE(add->markButtons().at(1)->isSelected());
    EXPECT_EQ(add->markSelected().size(), 1);
    EXPECT_TRUE(add->feedButton()->isSelected());
    EXPECT_EQ(add->dateButton()->title(Control::StateNormal), picked.toString("yyyy年MM月dd日 HH:mm"));
    EXPECT_EQ(add->addImages().size(), 1);
    add->contentTextView()->setText(QStringLiteral("晚到的标签"));
    add->postGrowTree();
    QINDRA_PUMP_UNTIL(sim().requests("POST", kGrowPublish).size() == 1);
    const sim::SimLogEntry sent = sim().requests("POST", kGrowPublish).last();
    EXPECT_EQ(sent.value("label"), "2");
    EXPECT_EQ(sent.value("weibo"), "1");
    EXPECT_EQ(sent.value("time"), QString::number(picked.toSecsSinceEpoch() * 1000));
}

// Labels stand five to a row with even gaps and the container takes the rows' height; the time sheet
// slides its bar and picker up over a half-black layer; a tap on the bar of a one-student record does
// nothing, where the counting title of a chosen record opens the grid.
TEST_F(AddGrowRecordScreenTest, LabelRowsSheetAndBar)
{
    signIn("13800000001", 0);
    storeLabels(labelList(7));
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = kLabelList;
    hold.hold = true;
    sim().addFault(hold);
    QVAddGrowTreeViewController *add = openAdd();
    const QList<platform::ui::Button *> labels = add->markButtons();
    ASSERT_EQ(labels.size(), 7);
    const qreal gap = (375 - 20 - 200) / 4.0;
    EXPECT_EQ(labels.at(1)->frame(), QRectF(10 + 40 + gap, 0, 40, 25));
    EXPECT_EQ(labels.at(5)->frame(), QRectF(10, 35, 40, 25));
    EXPECT_EQ(add->markMenuBgView()->frame().height(), 60);
    EXPECT_EQ(add->dateMenuBgView()->frame().top(), add->markMenuBgView()->frame().bottom() + 10);
    EXPECT_EQ(add->dateButton()->frame(), QRectF(375 - 145, 0, 135, 30));

    add->showTimePickerView();
    support::pumpEvents();
    platform::ui::View *layer = qobject_cast<platform::ui::View *>(
        add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->backgroundColor(), QColor(0, 0, 0, 128));
    EXPECT_EQ(add->myDatePicker()->frame(), QRectF(0, 667 - 256, 375, 256));
    EXPECT_EQ(add->myDatePicker()->mode(), platform::ui::DatePickerView::Mode::DateAndTime);
    add->cancelDatePickerViewPressed();
    QINDRA_PUMP_UNTIL(add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag) == nullptr);

    add->headButtonClick();
    support::pumpEvents();
    EXPECT_EQ(topScreen(), add);
    simServer().clearFaults();
    sim().releaseHeld();
}

} // namespace

namespace {

class TimeSheetTest : public AddGrowRecordScreenTest
{
};

// The time sheet's bar holds its title "选择时间" and its line, and no buttons: a tap beside the sheet
// closes it and keeps the time turned to, on the date button too. A pair of 取消/确定 on the bar, which
// the form's design does not have, would show as buttons here.
TEST_F(TimeSheetTest, BarHoldsOnlyItsTitleAndATapBesideKeepsTheTime)
{
    signIn("13800000001", 0);
    QVAddGrowTreeViewController *add = openAdd();
    const QDateTime opened = add->selectDate();
    add->showTimePickerView();
    support::pumpEvents();
    auto *bar = qobject_cast<platform::ui::View *>(
        add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetBarTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->findChildren<platform::ui::Button *>().isEmpty());
    const QList<platform::ui::Label *> titles = bar->findChildren<platform::ui::Label *>();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first()->text(), QStringLiteral("选择时间"));
    EXPECT_EQ(titles.first()->frame(), QRectF(0, 0, bar->width(), 44));

    const QDateTime turned = opened.addDays(-2).addSecs(-300);
    add->myDatePicker()->setDate(turned);
    auto *layer = qobject_cast<platform::ui::View *>(
        add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag));
    ASSERT_NE(layer, nullptr);
    const QList<platform::ui::Button *> beside =
        layer->findChildren<platform::ui::Button *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(beside.size(), 1);
    beside.first()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(add->view()->viewWithTag(QVAddGrowTreeViewController::kSheetLayerTag) == nullptr);
    EXPECT_EQ(add->selectDate(), turned);
    EXPECT_EQ(add->dateButton()->title(Control::StateNormal), turned.toString("yyyy年MM月dd日 HH:mm"));
}

} // namespace
