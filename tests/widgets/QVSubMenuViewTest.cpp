#include <memory>
#include <ostream>

#include <QTest>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "support/Pump.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/SubMenuViewDelegate.h"

using platform::ui::View;

namespace {

// Items whose buttons have no title: a button is then exactly as wide as its extra width, so the
// layout can be checked to the point whatever the fonts.
QVariantList blankItems(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items << QVariantMap{{"name", QString()}, {"id", i}};
    return items;
}

QVariantList namedItems(const QStringList &names)
{
    QVariantList items;
    for (int i = 0; i < names.size(); ++i)
        items << QVariantMap{{"name", names[i]}, {"id", 100 + i}, {"code", QStringLiteral("c%1").arg(i)}};
    return items;
}

struct SubMenuViewLayoutCase
{
    const char *scenario;
    qreal menuWidth;
    int count;
    int directiontype;
    QVariantMap settings;
    QList<QRectF> frames;
    QSizeF contentSize;
    qreal height;
};

void PrintTo(const SubMenuViewLayoutCase &c, std::ostream *out)
{
    *out << c.scenario;
}

class SubMenuLayoutTest : public ::testing::TestWithParam<SubMenuViewLayoutCase>
{
};

} // namespace

// Buttons flow into rows that wrap at the strict test x + width + gap > W; closed rows always end flush
// with the right margin, the last one only when isAverage is on; a sideways row is stretched or
// narrowed to fit; the content size keeps the width before the last stretch; and the menu is as high
// as its content up to maxHeight. A wrong margin, a wrap test made with >= or a stretch that loses the
// gap shows as a frame off by some points.
TEST_P(SubMenuLayoutTest, LaysOutTheButtons)
{
    const SubMenuViewLayoutCase &c = GetParam();
    View host(QRectF(0, 0, 400, 700));
    auto *menu = new QVSubMenuView(QRectF(0, 40, c.menuWidth, 10), blankItems(c.count));
    menu->setMenuDic({{"textDefaultW", 60}});
    menu->setDirectiontype(c.directiontype);
    menu->setValuesForKeysWithDictionary(c.settings);
    menu->showInView(&host);

    ASSERT_EQ(menu->superview(), &host);
    ASSERT_NE(menu->contentScrollView(), nullptr);
    EXPECT_EQ(menu->contentScrollView()->superview(), menu);
    QList<QRectF> frames;
    for (int i = 0; i < c.count; ++i) {
        QVWrongSelectButton *button = menu->menuButtonAtIndex(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->tag(), 1000 + i);
        frames << button->frame();
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(menu->contentScrollView()->contentSize(), c.contentSize);
    EXPECT_EQ(menu->frame(), QRectF(0, 40, c.menuWidth, c.height));
    EXPECT_EQ(menu->contentScrollView()->frame(), QRectF(0, 0, c.menuWidth, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SubMenuLayoutTest,
    ::testing::Values(
        // W = 290: three 60-point buttons fit a row (225 + 70 > 290 wraps the fourth).
        SubMenuViewLayoutCase{"wrapping rows, last row stretched",
                              320,
                              7,
                              0,
                              {},
                              {{15, 15, 90, 26},
                               {115, 15, 90, 26},
                               {215, 15, 90, 26},
                               {15, 56, 90, 26},
                               {115, 56, 90, 26},
                               {215, 56, 90, 26},
                               {15, 97, 290, 26}},
                              {85, 138},
                              138},
        SubMenuViewLayoutCase{"last row kept; only the six layout keys are read",
                              320,
                              7,
                              0,
                              {{"isAverage", 0}, {"directiontype", 1}, {"currentIndex", 3}},
                              {{15, 15, 90, 26},
                               {115, 15, 90, 26},
                               {215, 15, 90, 26},
                               {15, 56, 90, 26},
                               {115, 56, 90, 26},
                               {215, 56, 90, 26},
                               {15, 97, 60, 26}},
                              {85, 138},
                              138},
        // W = 295: the fourth button's test sum is exactly 295, so it stays in the row.
        SubMenuViewLayoutCase{
            "a row filled exactly",
            325,
            4,
            0,
            {},
            {{15, 15, 66.25, 26}, {91.25, 15, 66.25, 26}, {167.5, 15, 66.25, 26}, {243.75, 15, 66.25, 26}},
            {295, 56},
            56},
        SubMenuViewLayoutCase{
            "sideways row that scrolls",
            200,
            5,
            1,
            {{"isAverage", false}},
            {{15, 15, 60, 26}, {85, 15, 60, 26}, {155, 15, 60, 26}, {225, 15, 60, 26}, {295, 15, 60, 26}},
            {365, 56},
            56},
        SubMenuViewLayoutCase{
            "sideways row narrowed to the width",
            200,
            5,
            1,
            {},
            {{15, 15, 26, 26}, {51, 15, 26, 26}, {87, 15, 26, 26}, {123, 15, 26, 26}, {159, 15, 26, 26}},
            {365, 56},
            56},
        SubMenuViewLayoutCase{"no items", 320, 0, 0, {}, {}, {15, 30}, 30},
        SubMenuViewLayoutCase{
            "own margins",
            301,
            3,
            0,
            {{"leftDistanceW", 5}, {"topDistanceH", 8}, {"menuDistanceH", 4}, {"menuDistanceW", 6}},
            // W = 291, the row ends at 203: 99 free points, 33 for each button.
            {{5, 8, 93, 26}, {104, 8, 93, 26}, {203, 8, 93, 26}},
            {203, 38},
            38},
        SubMenuViewLayoutCase{"taller than the maximum scrolls",
                              320,
                              12,
                              0,
                              {{"maxHeight", 100}, {"isAverage", 0}},
                              {{15, 15, 90, 26},
                               {115, 15, 90, 26},
                               {215, 15, 90, 26},
                               {15, 56, 90, 26},
                               {115, 56, 90, 26},
                               {215, 56, 90, 26},
                               {15, 97, 90, 26},
                               {115, 97, 90, 26},
                               {215, 97, 90, 26},
                               {15, 138, 60, 26},
                               {85, 138, 60, 26},
                               {155, 138, 60, 26}},
                              {225, 179},
                              100}),
    [](const ::testing::TestParamInfo<SubMenuViewLayoutCase> &info) {
        return "Case" + std::to_string(info.index);
    });

namespace {

// Records the picks the menu reports; may decline the operation.
class PickRecorder : public SubMenuViewDelegate
{
public:
    struct Pick
    {
        QVSubMenuView *view;
        int index;
        QVariantMap data;
    };
    QList<Pick> picks;
    bool answers = true;

    bool responds(Operation) const override { return answers; }
    void subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data) override
    {
        picks.append({view, index, data});
    }
};

// A shown host with a menu of grade names, tapped as a finger would.
class SubMenuTapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<View>(QRectF(0, 0, 320, 480));
        host->setBackgroundColor(Qt::white);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    QVSubMenuView *show(const QVariantList &items, int currentIndex = 0, int direction = 0, qreal width = 320)
    {
        auto *menu = new QVSubMenuView(QRectF(0, 64, width, 0), items);
        menu->setCurrentIndex(currentIndex);
        menu->setDirectiontype(direction);
        menu->setDelegate(&recorder);
        menu->showInView(host.get());
        support::pumpEvents();
        return menu;
    }

    QList<int> selectedIndexes(QVSubMenuView *menu) const
    {
        QList<int> selected;
        for (int i = 0; menu->menuButtonAtIndex(i); ++i)
            if (menu->menuButtonAtIndex(i)->isSelected())
                selected << i;
        return selected;
    }

    void tap(QVWrongSelectButton *button)
    {
        testing_ui::Finger finger(host.get());
        finger.tap(button->mapTo(host.get(), button->rect().center()));
        support::pumpEvents();
    }

    std::unique_ptr<View> host;
    PickRecorder recorder;
};

const QStringList kGrades{QStringLiteral("全部"),   QStringLiteral("一年级"), QStringLiteral("二年级"),
                          QStringLiteral("三年级"), QStringLiteral("四年级"), QStringLiteral("五年级")};

} // namespace

// Showing selects the current index; tapping another button selects it alone and tells the delegate its
// index and the whole item (the caller's own keys untouched); tapping the selected one again does
// nothing and tells nobody. A pick reported twice, a lost item key or two buttons lit would show here.
TEST_F(SubMenuTapTest, TapSelectsOneButtonAndTellsTheDelegate)
{
    QVSubMenuView *menu = show(namedItems(kGrades), 1);
    EXPECT_EQ(selectedIndexes(menu), QList<int>{1});
    EXPECT_EQ(menu->selectIndex(), 1);
    EXPECT_TRUE(recorder.picks.isEmpty()) << "showing is not a pick";

    tap(menu->menuButtonAtIndex(3));
    ASSERT_EQ(recorder.picks.size(), 1);
    EXPECT_EQ(recorder.picks[0].view, menu);
    EXPECT_EQ(recorder.picks[0].index, 3);
    EXPECT_EQ(recorder.picks[0].data,
              (QVariantMap{{"name", QStringLiteral("三年级")}, {"id", 103}, {"code", "c3"}}));
    EXPECT_EQ(selectedIndexes(menu), QList<int>{3});
    EXPECT_EQ(menu->selectIndex(), 3);

    tap(menu->menuButtonAtIndex(3));
    EXPECT_EQ(recorder.picks.size(), 1);
    EXPECT_EQ(selectedIndexes(menu), QList<int>{3});
}

// A current index past the last item selects nothing; a delegate that declines the operation is not
// called though the pick still selects; a delegate destroyed before the menu is forgotten, so a later
// tap cannot reach freed memory.
TEST_F(SubMenuTapTest, SelectionEdgesAndDelegateLifetime)
{
    QVSubMenuView *menu = show(namedItems(kGrades), 9);
    EXPECT_TRUE(selectedIndexes(menu).isEmpty());

    recorder.answers = false;
    tap(menu->menuButtonAtIndex(0));
    EXPECT_TRUE(recorder.picks.isEmpty());
    EXPECT_EQ(selectedIndexes(menu), QList<int>{0});

    {
        PickRecorder shortLived;
        menu->setDelegate(&shortLived);
    }
    EXPECT_EQ(menu->delegate(), nullptr);
    tap(menu->menuButtonAtIndex(2));
    EXPECT_EQ(selectedIndexes(menu), QList<int>{2});
}

// Selecting from code in a sideways menu scrolls the area so that the area-sized rectangle starting one
// gap left of the button shows (within the content), and tells nobody; a tap scrolls the same way.
TEST_F(SubMenuTapTest, SelectingScrollsTheButtonIntoView)
{
    QVariantList items = blankItems(5);
    QVSubMenuView *menu = new QVSubMenuView(QRectF(0, 64, 200, 0), items);
    menu->setDirectiontype(1);
    menu->setIsAverage(false);
    menu->setMenuDic({{"textDefaultW", 60}});
    menu->setDelegate(&recorder);
    menu->showInView(host.get());
    support::pumpEvents();
    platform::ui::ScrollView *area = menu->contentScrollView();
    ASSERT_EQ(area->contentSize().width(), 365);

    // Button 4 sits at 295: the rectangle (285, 0, 200, 56) is cut to the content's end, 365 - 200.
    menu->scrollButtonToVisibleWithIndex(4);
    EXPECT_EQ(area->contentOffset(), QPointF(165, 0));
    EXPECT_EQ(selectedIndexes(menu), QList<int>{4});
    EXPECT_TRUE(recorder.picks.isEmpty());

    // Button 2 (155 to 215) shows in part at the left edge; tapped, its rectangle starts at 145.
    tap(menu->menuButtonAtIndex(2));
    EXPECT_EQ(area->contentOffset(), QPointF(145, 0));
    ASSERT_EQ(recorder.picks.size(), 1);
    EXPECT_EQ(recorder.picks[0].data.value("id"), 2);
}

namespace {

struct SidewaysRowCase
{
    const char *scenario;
    qreal menuWidth;
    QStringList names;
    QVariantMap style;
    qreal gap = 10;  // menuDistanceW
    int current = 0; // the button the menu opens at, scrolled into view
};

void PrintTo(const SidewaysRowCase &c, std::ostream *out)
{
    *out << c.scenario;
}

class SubMenuSidewaysRowTest : public ::testing::TestWithParam<SidewaysRowCase>
{
};

const QStringList kFileTypes{QStringLiteral("全部"), QStringLiteral("文档"), QStringLiteral("图片"),
                             QStringLiteral("视频"), QStringLiteral("音频"), QStringLiteral("压缩包"),
                             QStringLiteral("文件"), QStringLiteral("其他")};
const QStringList kResourceTags{QStringLiteral("全部"), QStringLiteral("课件"), QStringLiteral("教案"),
                                QStringLiteral("习题"), QStringLiteral("试卷"), QStringLiteral("素材"),
                                QStringLiteral("微课")};
const QVariantMap kSmallTextStyle{{"textFont", 11}, {"textDefaultW", 10}, {"textHeight", 20}};
const QVariantMap kTabTextStyle{{"textFont", 14}, {"textDefaultW", 10}, {"textHeight", 21}};

} // namespace

// A sideways row without the last stretch (the resource tags, the file types): the buttons keep their
// fitted widths and stand menuDistanceW apart whatever the menu's width, and the content runs to one gap
// past the last button, so a row longer than the menu scrolls; the view it opens at starts one gap left
// of its current button. A gap of the menu's own choosing (closed up to fit, or moved to keep the edge
// off a title) would show as a gap other than the one given.
TEST_P(SubMenuSidewaysRowTest, ButtonsStandTheGivenGapApart)
{
    const SidewaysRowCase &c = GetParam();
    View host(QRectF(0, 0, 400, 200));
    auto *menu = new QVSubMenuView(QRectF(0, 0, c.menuWidth, 40), namedItems(c.names));
    menu->setMenuDic(c.style);
    menu->setDirectiontype(1);
    menu->setIsAverage(false);
    menu->setTopDistanceH(10);
    menu->setMenuDistanceW(c.gap);
    menu->setCurrentIndex(c.current);
    menu->showInView(&host);
    support::pumpEvents();

    QVWrongSelectButton probe;
    probe.setValuesForKeysWithDictionary(c.style);
    qreal x = 15;
    for (int i = 0; i < c.names.size(); ++i) {
        QVWrongSelectButton *button = menu->menuButtonAtIndex(i);
        ASSERT_NE(button, nullptr);
        probe.setTitle(c.names[i]);
        EXPECT_EQ(button->width(), probe.width()) << i;
        EXPECT_NEAR(button->x(), x, 0.01) << i;
        x += button->width() + c.gap;
    }
    EXPECT_NEAR(menu->contentScrollView()->contentSize().width(), x, 0.01);
    const qreal opened = menu->menuButtonAtIndex(c.current)->x() - c.gap;
    const qreal farthest = qMax<qreal>(0, x - c.menuWidth);
    EXPECT_NEAR(menu->contentScrollView()->contentOffset().x(), qBound<qreal>(0, opened, farthest), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SubMenuSidewaysRowTest,
    ::testing::Values(SidewaysRowCase{"file types at 375", 375, kFileTypes, kSmallTextStyle},
                      SidewaysRowCase{"file types at 320", 320, kFileTypes, kSmallTextStyle},
                      SidewaysRowCase{"tag strip at 267", 267, kResourceTags, kTabTextStyle},
                      SidewaysRowCase{"bordered tags at 250", 250, kResourceTags, {}},
                      SidewaysRowCase{
                          "bordered tags at 320 opened at the third", 320, kResourceTags, {}, 10, 2},
                      SidewaysRowCase{"a gap of 20 given", 320, kResourceTags, {}, 20}),
    [](const ::testing::TestParamInfo<SidewaysRowCase> &info) {
        return "Case" + std::to_string(info.index);
    });
