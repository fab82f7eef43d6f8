#include <memory>

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "core/feed/QVGrowMenuLayout.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVMainMenuItem.h"
#include "feed/QVSecondMenuItem.h"
#include "feed/QVSummarizeCell.h"
#include "feed/QVSummarizeView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/PopupContainerScene.h"
#include "widgets/QVDatePickerView.h"

inline void initGrowMenuTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ui::Button;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

QVariantMap growMenuTestLabel(const QString &name, int code)
{
    return {{"name", name}, {"code", code}};
}

const QVariantList kGrowMenuTestLabels{growMenuTestLabel("学习", 1), growMenuTestLabel("生活", 2),
                                       growMenuTestLabel("运动", 3), growMenuTestLabel("艺术", 4),
                                       growMenuTestLabel("品德", 5), growMenuTestLabel("劳动", 6)};

QVariantList growMenuTestEntries(int count)
{
    QVariantList entries;
    for (int i = 1; i <= count; ++i)
        entries << QVariantMap{
            {"id", i}, {"title", QStringLiteral("第%1学期成长总结").arg(i)}, {"time", 1000 * i}};
    return entries;
}

// What the growth page hears from the menu, as text, into a list that outlives it.
class GrowMenuListener : public QVMainMenuItemDelegate
{
public:
    void mainMenuItemScrollToTop() override { log << "top"; }
    void mainMenuItemFeedBackDataToMainView(QVMainMenuItem *, const QVariant &data, int type) override
    {
        QStringList parts;
        if (data.typeId() == QMetaType::QDateTime)
            parts << data.toDateTime().date().toString(Qt::ISODate);
        for (const QVariant &element : data.toList()) {
            const QVariantMap map = element.toMap();
            parts << (map.contains("code") ? map.value("name").toString() : map.value("id").toString());
        }
        log << QStringLiteral("%1:%2").arg(type).arg(parts.join(','));
    }
    QVariantList mainMenuItemSummarizeDataArray() const override { return summaries; }
    QVariantList mainMenuItemLabelDataArray() const override { return labels; }

    QStringList log;
    QVariantList summaries;
    QVariantList labels;
};

// A shown phone-sized window with the menu on its root screen, as the growth page places it.
class GrowMenuTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        initGrowMenuTestResources();
        QVAppWiring::install();
        scene = std::make_unique<test::PopupContainerScene>();
        menu = new QVMainMenuItem(QRectF());
        menu->setDelegate(&listener);
        scene->root->view()->addSubview(menu);
    }
    void TearDown() override
    {
        platform::ui::Animation::setEnabled(false);
        scene.reset();
        support::pumpEvents();
        AppHomeFixture::TearDown();
    }
    static void storeLabels(const QVariantList &labels)
    {
        platform::UserDefaults::standardUserDefaults().setObject(
            labels, QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey));
    }
    template <typename T> T *shown() const
    {
        const auto found = scene->window->findChildren<T *>();
        for (T *view : found)
            if (view->isVisible() && !view->isClosing())
                return view;
        return nullptr;
    }
    QVDatePickerView *sheet() const
    {
        const auto found = scene->window->findChildren<QVDatePickerView *>();
        return found.isEmpty() ? nullptr : found.last();
    }
    // Whether the menu stands as shown: opaque with its four buttons in their places.
    void expectMenuShown(bool shownNow)
    {
        EXPECT_EQ(menu->isShown(), shownNow);
        EXPECT_EQ(menu->alpha(), shownNow ? 1.0 : 0.0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(menu->button(20 + i)->frame(), QVGrowMenuLayout::menuButtonFrame(i, shownNow)) << i;
    }
    QPointF rowCenter(QVSummarizeView *list, int row) const
    {
        const QRectF rect = list->tableView()->rectForRowAtIndexPath(IndexPath(0, row));
        return list->tableView()->frame().topLeft() + rect.center() - list->tableView()->contentOffset();
    }

    std::unique_ptr<test::PopupContainerScene> scene;
    GrowMenuListener listener;
    QPointer<QVMainMenuItem> menu;
};

// The menu on the screen's lower left, its four buttons top to bottom with their images; a press on
// "top" reaches the page at once and leaves the menu standing.
TEST_F(GrowMenuTest, StandsAtTheLowerLeftAndTopGoesAtOnce)
{
    EXPECT_EQ(menu->frame(), QRectF(3, 417, 50, 200));
    for (int i = 0; i < 4; ++i) {
        Button *button = menu->button(20 + i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), 20 + i);
        EXPECT_FALSE(button->image(Button::StateNormal).isNull()) << QVMainMenuItem::kImageNames[i];
    }
    scene->tap(scene->centerOf(menu->button(QVMainMenuItem::TopTag)));
    EXPECT_EQ(listener.log, QStringList{"top"});
    expectMenuShown(true);
}

// Without stored growth labels the labels button does nothing: no menu opens and the menu stays (a
// menu that hid here would never come back, as nothing would close).
TEST_F(GrowMenuTest, LabelsButtonWithoutStoredLabelsDoesNothing)
{
    listener.labels = {kGrowMenuTestLabels.at(0)};
    scene->tap(scene->centerOf(menu->button(QVMainMenuItem::LabelTag)));
    EXPECT_EQ(menu->secondMenuItem(), nullptr);
    expectMenuShown(true);
    EXPECT_TRUE(listener.log.isEmpty());
}

enum class GrowPopup { Summary, Date, Labels };

struct PopupCase
{
    const char *scenario;
    GrowPopup popup;
    bool choose;
    QStringList heard;
};

class GrowMenuPopupTest : public GrowMenuTest, public ::testing::WithParamInterface<PopupCase>
{
};

// Each pop-up hides the menu while it is open; a choice brings the menu back and then reaches the page
// with its type, a close without a choice only brings the menu back. The date sheet opens on today of
// the app's clock; the label menu gets the labels the page chose before, and the summary list the
// page's summaries.
TEST_P(GrowMenuPopupTest, HidesTheMenuUntilTheChoice)
{
    const PopupCase &c = GetParam();
    storeLabels(kGrowMenuTestLabels.mid(0, 3));
    listener.summaries = growMenuTestEntries(3);
    listener.labels = {kGrowMenuTestLabels.at(1)};
    switch (c.popup) {
    case GrowPopup::Summary: {
        scene->tap(scene->centerOf(menu->button(QVMainMenuItem::SummaryTag)));
        QVSummarizeView *list = shown<QVSummarizeView>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(menu->dataArray(), listener.summaries);
        expectMenuShown(false);
        scene->tap((c.choose ? rowCenter(list, 2) : QPointF(300, 300)).toPoint());
        break;
    }
    case GrowPopup::Date: {
        scene->tap(scene->centerOf(menu->button(QVMainMenuItem::CalendarTag)));
        QVDatePickerView *picker = sheet();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->datePicker()->date().date(), platform::Clock::now().date());
        expectMenuShown(false);
        scene->tap(scene->centerOf(c.choose ? picker->sureButton() : picker->cancelButton()));
        break;
    }
    case GrowPopup::Labels: {
        scene->tap(scene->centerOf(menu->button(QVMainMenuItem::LabelTag)));
        QVSecondMenuItem *labels = menu->secondMenuItem();
        ASSERT_NE(labels, nullptr);
        EXPECT_EQ(labels->parentWidget(), menu->parentWidget());
        EXPECT_EQ(menu->dataArray(), listener.labels);
        expectMenuShown(false);
        if (c.choose)
            scene->tap(scene->centerOf(labels->labelButtons().at(2)));
        scene->tap(QPointF(300, 300));
        break;
    }
    }
    EXPECT_EQ(listener.log, c.heard);
    expectMenuShown(true);
    advance(1000);
    support::pumpEvents();
    EXPECT_EQ(shown<QVSummarizeView>(), nullptr);
    EXPECT_EQ(menu->secondMenuItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, GrowMenuPopupTest,
    ::testing::Values(PopupCase{"summaryRow", GrowPopup::Summary, true, {"1:2,3"}},
                      PopupCase{"summaryClosed", GrowPopup::Summary, false, {}},
                      PopupCase{"dateSure", GrowPopup::Date, true, {"2:2026-03-15"}},
                      PopupCase{"dateCancelled", GrowPopup::Date, false, {}},
                      PopupCase{"labelsMarked", GrowPopup::Labels, true, {"3:生活,运动"}},
                      PopupCase{"labelsUnchanged", GrowPopup::Labels, false, {"3:生活"}}));

// A delegate gone while a pop-up is open hears nothing, and the menu still comes back.
TEST_F(GrowMenuTest, ForgetsADelegateThatWentAway)
{
    auto gone = std::make_unique<GrowMenuListener>();
    gone->summaries = growMenuTestEntries(2);
    menu->setDelegate(gone.get());
    scene->tap(scene->centerOf(menu->button(QVMainMenuItem::SummaryTag)));
    QVSummarizeView *list = shown<QVSummarizeView>();
    ASSERT_NE(list, nullptr);
    gone.reset();
    EXPECT_EQ(menu->delegate(), nullptr);
    list->chooseRow(1);
    expectMenuShown(true);
}

class GrowSummaryListTest : public GrowMenuTest
{
protected:
    QVSummarizeView *open(int entries)
    {
        auto *list = new QVSummarizeView(QRectF(), growMenuTestEntries(entries));
        list->setDelegate(menu);
        list->show();
        return list;
    }
};

// The rows read "显示全部" and the titles, each shaded by its place from the bottom, in a panel at the
// bottom left that takes as many rows as fit.
TEST_F(GrowSummaryListTest, RowsTitlesAndShades)
{
    QVSummarizeView *list = open(12);
    platform::ui::TableView *table = list->tableView();
    EXPECT_EQ(table->frame(), QVGrowMenuLayout::summaryPanelFrame(13, QSizeF(375, 667), true));
    EXPECT_FALSE(table->isScrollEnabled());
    ASSERT_EQ(table->numberOfRowsInSection(0), 13);
    for (int row = 0; row < 13; ++row) {
        auto *cell = qobject_cast<QVSummarizeCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->contenLabel()->text(),
                  row == 0 ? QStringLiteral("显示全部") : QStringLiteral("第%1学期成长总结").arg(row));
        EXPECT_EQ(cell->contenLabel()->backgroundColor(), QVGrowMenuLayout::summaryRowColor(row, 13)) << row;
    }
}

struct RowTapCase
{
    const char *scenario;
    int entries;
    int row;
    QString heard;
};

class GrowSummaryRowTapTest : public GrowSummaryListTest, public ::testing::WithParamInterface<RowTapCase>
{
};

// A finger on a row chooses it (the layer's tap must leave rows to the table), and the menu hands the
// page the row's period.
TEST_P(GrowSummaryRowTapTest, RowTapReachesThePage)
{
    const RowTapCase &c = GetParam();
    menu->hideMainMenuItem();
    QVSummarizeView *list = open(c.entries);
    scene->tap(rowCenter(list, c.row).toPoint());
    EXPECT_EQ(listener.log, QStringList{c.heard});
    EXPECT_TRUE(list->isClosing());
    expectMenuShown(true);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrowSummaryRowTapTest,
                         ::testing::Values(RowTapCase{"showAllOfNone", 0, 0, "1:"},
                                           RowTapCase{"showAll", 3, 0, "1:"},
                                           RowTapCase{"oldest", 3, 3, "1:3"},
                                           RowTapCase{"newest", 3, 1, "1:1,2"},
                                           RowTapCase{"middleOfTwelve", 12, 6, "1:6,7"}));

// With the slides running: touches while the list slides in do nothing, and once a row is chosen a
// second tap while it fades neither chooses again nor closes it a second time (the page would load
// twice and the menu would be told to show twice).
TEST_F(GrowSummaryListTest, OneReportWhileItSlidesAndFades)
{
    menu->hideMainMenuItem();
    platform::ui::Animation::setEnabled(true);
    QPointer<QVSummarizeView> list = open(3);
    const QPointF row = rowCenter(list, 3);
    EXPECT_FALSE(list->takesTouches());
    scene->tap(row.toPoint());
    scene->tap(QPointF(300, 300));
    EXPECT_TRUE(listener.log.isEmpty());
    QINDRA_PUMP_UNTIL(list->takesTouches());
    scene->tap(row.toPoint());
    scene->tap(row.toPoint());
    scene->tap(QPointF(300, 300));
    EXPECT_EQ(listener.log, QStringList{"1:3"});
    QINDRA_PUMP_UNTIL(!list);
    EXPECT_EQ(listener.log, QStringList{"1:3"});
}

struct LabelColumnCase
{
    const char *scenario;
    int stored;
    QStringList marked;
    QList<bool> selected;
};

class GrowLabelMenuTest : public GrowMenuTest, public ::testing::WithParamInterface<LabelColumnCase>
{
};

// The column holds one circular button per stored label (none for six or more), starting out of view
// to the left and ending in place; labels chosen before open selected and coloured, matched by name.
TEST_P(GrowLabelMenuTest, ColumnAndMarks)
{
    const LabelColumnCase &c = GetParam();
    storeLabels(kGrowMenuTestLabels.mid(0, c.stored));
    QVariantList before;
    for (const QString &name : c.marked)
        before << growMenuTestLabel(name, 99);
    auto *labels = new QVSecondMenuItem(QRectF(), before);
    scene->root->view()->addSubview(labels);
    EXPECT_EQ(labels->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(labels->basicView()->frame(),
              QVGrowMenuLayout::labelColumnFrame(QRectF(0, 0, 375, 667), c.stored));
    const QList<Button *> buttons = labels->labelButtons();
    ASSERT_EQ(buttons.size(), c.selected.size());
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons.at(i)->frame(), QRectF(0, 50 * i, 45, 45));
        EXPECT_EQ(buttons.at(i)->tag(), 20 + i);
        EXPECT_EQ(buttons.at(i)->title(Button::StateNormal), kGrowMenuTestLabels.at(i).toMap().value("name"));
        EXPECT_EQ(buttons.at(i)->isSelected(), c.selected.at(i));
        EXPECT_EQ(buttons.at(i)->backgroundColor(),
                  c.selected.at(i) ? QVGrowMenuLayout::labelMarkColor() : QColor(Qt::white));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, GrowLabelMenuTest,
    ::testing::Values(LabelColumnCase{"threeNoneMarked", 3, {}, {false, false, false}},
                      LabelColumnCase{"threeOneMarked", 3, {"生活"}, {false, true, false}},
                      LabelColumnCase{
                          "fiveTwoMarked", 5, {"品德", "学习", "书法"}, {true, false, false, false, true}},
                      LabelColumnCase{"sixShowNothing", 6, {"学习"}, {}}));

// Marking and closing: a label tapped twice ends unmarked; taps on labels never close the menu; the tap
// beside them closes it with one report in the order of marking, a label no longer offered kept; later
// taps report nothing more, and the menu goes 0.3 s later on the app's clock.
TEST_F(GrowMenuTest, LabelMenuMarksAndReportsOnce)
{
    storeLabels(kGrowMenuTestLabels.mid(0, 5));
    listener.labels = {growMenuTestLabel("书法", 9)};
    scene->tap(scene->centerOf(menu->button(QVMainMenuItem::LabelTag)));
    QPointer<QVSecondMenuItem> labels = menu->secondMenuItem();
    ASSERT_NE(labels, nullptr);
    const QList<Button *> buttons = labels->labelButtons();
    for (int i : {3, 0, 3, 4})
        scene->tap(scene->centerOf(buttons.at(i)));
    EXPECT_TRUE(listener.log.isEmpty());
    EXPECT_FALSE(buttons.at(3)->isSelected());
    EXPECT_EQ(buttons.at(3)->backgroundColor(), QColor(Qt::white));
    scene->tap(QPointF(300, 200));
    scene->tap(QPointF(300, 200));
    scene->tap(scene->centerOf(buttons.at(1)));
    EXPECT_EQ(listener.log, QStringList{"3:书法,学习,品德"});
    EXPECT_TRUE(labels->isVisible());
    advance(299);
    support::pumpEvents();
    EXPECT_TRUE(labels);
    advance(1);
    QINDRA_PUMP_UNTIL(!labels);
    EXPECT_EQ(listener.log.size(), 1);
}

// Six stored labels show no button; closing reports the labels chosen before, unchanged.
TEST_F(GrowMenuTest, SixLabelsReportWhatTheyGot)
{
    storeLabels(kGrowMenuTestLabels);
    listener.labels = {kGrowMenuTestLabels.at(2), growMenuTestLabel("书法", 9)};
    scene->tap(scene->centerOf(menu->button(QVMainMenuItem::LabelTag)));
    ASSERT_NE(menu->secondMenuItem(), nullptr);
    EXPECT_TRUE(menu->secondMenuItem()->labelButtons().isEmpty());
    scene->tap(QPointF(30, 600));
    EXPECT_EQ(listener.log, QStringList{"3:运动,书法"});
}

// With the slides running the label buttons ignore taps until they have arrived at 0.2 s.
TEST_F(GrowMenuTest, LabelTapsWhileSlidingAreIgnored)
{
    storeLabels(kGrowMenuTestLabels.mid(0, 3));
    platform::ui::Animation::setEnabled(true);
    auto *labels = new QVSecondMenuItem(QRectF(), {});
    labels->setDelegate(menu);
    scene->root->view()->addSubview(labels);
    labels->show();
    EXPECT_FALSE(labels->takesTouches());
    labels->labelMenuButtonPressed(labels->labelButtons().at(0));
    EXPECT_FALSE(labels->labelButtons().at(0)->isSelected());
    QINDRA_PUMP_UNTIL(labels->takesTouches());
    labels->labelMenuButtonPressed(labels->labelButtons().at(0));
    EXPECT_TRUE(labels->labelButtons().at(0)->isSelected());
    EXPECT_EQ(labels->screenConditionArray(), QVariantList{kGrowMenuTestLabels.at(0)});
}

// Hiding and showing with the animations running: the buttons leave when the fade ends; a menu shown
// again before its fade ended keeps its buttons in place (the late end of the fade must not take them
// out of a menu that is up).
TEST_F(GrowMenuTest, HideAndShowWithTheAnimationsRunning)
{
    platform::ui::Animation::setEnabled(true);
    menu->hideMainMenuItem();
    EXPECT_EQ(menu->alpha(), 0);
    QINDRA_PUMP_UNTIL(menu->button(23)->frame() == QVGrowMenuLayout::menuButtonFrame(3, false));
    expectMenuShown(false);

    menu->mainMenuItemShow();
    menu->hideMainMenuItem();
    menu->mainMenuItemShow();
    // A slightly longer fade of another view, started now, ends after the menu's.
    auto *probe = new platform::ui::View(QRectF(200, 100, 10, 10));
    scene->root->view()->addSubview(probe);
    bool probeDone = false;
    platform::ui::Animation::animate(
        QVGrowMenuLayout::kHideSeconds + 0.1, [probe] { probe->setAlpha(0); },
        [&probeDone](bool) { probeDone = true; });
    QINDRA_PUMP_UNTIL(probeDone);
    expectMenuShown(true);
}

// A summary title of a dozen characters in the 140-point box: white text on the row's shade. The text
// must keep clear of the box's ends (the right one is round), not run from edge to edge, and stay
// readable (10 px at least, not cut).
TEST(GrowSummaryCellTest, LongTitleKeepsClearOfTheBoxEnds)
{
    QVSummarizeCell cell;
    cell.setFrame(QRectF(0, 0, QVGrowMenuLayout::kSummaryPanelWidth, QVGrowMenuLayout::kSummaryRowHeight));
    cell.layoutIfNeeded();
    platform::ui::Label *title = cell.contenLabel();
    title->setText(QStringLiteral("2025年秋季学期成长总结"));
    title->setBackgroundColor(QVGrowMenuLayout::summaryRowColor(1, 2));
    EXPECT_GE(title->displayedFont().pixelSize(), 10);
    EXPECT_FALSE(title->displayedLines().join(QString()).contains(QChar(0x2026)));

    QImage image(title->size(), QImage::Format_RGB32);
    image.fill(QVGrowMenuLayout::summaryRowColor(1, 2));
    title->render(&image);
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) > 235) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    ASSERT_GE(last, 0) << "no text drawn";
    EXPECT_GE(first, 6);
    EXPECT_LE(last, image.width() - 1 - 6);
}

} // namespace
