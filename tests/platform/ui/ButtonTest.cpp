#include <memory>

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/InkBox.h"
#include "support/Pump.h"

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::EdgeInsets;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::View;

namespace {

QImage solid(const QColor &color, QSize size = QSize(10, 10))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A shown window, so that QTest's mouse and touch events travel the real delivery path.
class ButtonTouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<View>(QRectF(0, 0, 320, 200));
        button = new Button(QRectF(100, 50, 80, 40));
        window->addSubview(button);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        button->addTarget(
            nullptr,
            [this](Button *sender) {
                EXPECT_EQ(sender, button);
                events << "down";
            },
            Control::TouchDown);
        button->addTarget(
            nullptr, [this] { events << "inside"; }, Control::TouchUpInside);
        button->addTarget(
            nullptr, [this] { events << "outside"; }, Control::TouchUpOutside);
        button->addTarget(
            nullptr, [this] { events << "cancel"; }, Control::TouchCancel);
    }

    std::unique_ptr<View> window;
    Button *button = nullptr;
    QStringList events;
};

} // namespace

struct FallbackCase
{
    const char *name;
    QList<int> statesSet; // each state gets the title "s<state>"
    Control::State state; // the state shown
    QString expected;     // the title shown
};

class ButtonFallbackTest : public ::testing::TestWithParam<FallbackCase>
{
};

// A state without its own value shows the nearest simpler one, never a stray other state's value; a
// wrong order here shows a pressed selected tab with its unselected look.
TEST_P(ButtonFallbackTest, TitleColourAndImageFollowTheSameFallback)
{
    const FallbackCase &c = GetParam();
    Button button(QRectF(0, 0, 100, 40));
    QHash<int, QColor> colours;
    for (int state : c.statesSet) {
        const QColor colour = QColor::fromHsv(state * 40, 200, 200);
        colours.insert(state, colour);
        button.setTitle(QStringLiteral("s%1").arg(state), Control::State(state));
        button.setTitleColor(colour, Control::State(state));
        button.setImage(solid(colour), Control::State(state));
        button.setAdjustsImageWhenHighlighted(false);
        button.setAdjustsImageWhenDisabled(false);
    }
    button.setSelected(c.state & Control::StateSelected);
    button.setHighlighted(c.state & Control::StateHighlighted);
    button.setEnabled(!(c.state & Control::StateDisabled));
    ASSERT_EQ(button.state(), c.state);
    EXPECT_EQ(button.currentTitle(), c.expected) << c.name;
    EXPECT_EQ(button.titleLabel()->text(), c.expected) << c.name;
    const int shownState = c.expected.mid(1).toInt();
    EXPECT_EQ(button.currentTitleColor(), colours.value(shownState)) << c.name;
    EXPECT_EQ(button.currentImage().pixelColor(0, 0).rgba(), colours.value(shownState).rgba()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonFallbackTest,
    ::testing::Values(
        FallbackCase{"only normal, pressed", {0}, Control::StateHighlighted, QStringLiteral("s0")},
        FallbackCase{"only normal, disabled", {0}, Control::StateDisabled, QStringLiteral("s0")},
        FallbackCase{"own highlighted", {0, 1}, Control::StateHighlighted, QStringLiteral("s1")},
        FallbackCase{"selected and pressed falls to selected",
                     {0, 1, 4},
                     Control::StateSelected | Control::StateHighlighted,
                     QStringLiteral("s4")},
        FallbackCase{"selected and pressed has its own",
                     {0, 1, 4, 5},
                     Control::StateSelected | Control::StateHighlighted,
                     QStringLiteral("s5")},
        FallbackCase{"disabled wins over selected",
                     {0, 2, 4},
                     Control::StateDisabled | Control::StateSelected,
                     QStringLiteral("s2")},
        FallbackCase{"selected only, normal state", {0, 4}, Control::StateNormal, QStringLiteral("s0")}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// A pressed custom button without a pressed image darkens its image (the only sign of the touch); an
// image of its own for the pressed state is shown as given.
TEST(ButtonTest, FallbackImageDarkensWhilePressedButOwnImageStaysAsGiven)
{
    Button button(QRectF(0, 0, 40, 40));
    button.setImage(solid(QColor(200, 200, 200)));
    button.setBackgroundImage(solid(QColor(100, 150, 200)));
    button.setHighlighted(true);
    EXPECT_LT(button.currentImage().pixelColor(5, 5).lightness(), 200 * 0.9);
    EXPECT_LT(button.currentBackgroundImage().pixelColor(5, 5).lightness(),
              QColor(100, 150, 200).lightness());
    button.setImage(solid(Qt::red), Control::StateHighlighted);
    EXPECT_EQ(button.currentImage().pixelColor(5, 5), QColor(Qt::red));
    button.setHighlighted(false);
    button.setEnabled(false);
    EXPECT_LT(button.currentImage().pixelColor(5, 5).alpha(), 255);
}

// Press and release inside is a tap; a release after dragging out is not, and the button shows it is
// no longer pressed as soon as the finger leaves.
TEST_F(ButtonTouchTest, TouchUpInsideOnlyWhenReleasedInside)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (QStringList{"down", "inside"}));

    events.clear();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseMove(button, QPoint(120, 20));
    EXPECT_FALSE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_EQ(events, (QStringList{"down", "outside"}));

    // Dragging out and back in still counts.
    events.clear();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(button, QPoint(-30, 10));
    QTest::mouseMove(button, QPoint(20, 10));
    EXPECT_TRUE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(events, (QStringList{"down", "inside"}));
}

// A disabled button takes no taps; a finger on a touch screen taps like the mouse.
TEST_F(ButtonTouchTest, DisabledIgnoresTapsAndTouchScreenTaps)
{
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(events.isEmpty());

    button->setEnabled(true);
    // The test's touch screen is ours to delete: it is registered, not owned, by the window system.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    const QPoint at = button->mapTo(window.get(), QPoint(40, 20));
    QTest::touchEvent(window.get(), screen.get()).press(0, at, window.get());
    QTest::touchEvent(window.get(), screen.get()).release(0, at, window.get());
    support::pumpEvents();
    EXPECT_EQ(events, (QStringList{"down", "inside"}));
}

// Actions of an owner that is gone never run; removing by owner leaves the others; an action may
// remove itself while the actions run.
TEST(ButtonTest, TargetsFollowTheirOwners)
{
    Button button(QRectF(0, 0, 40, 40));
    QStringList calls;
    auto screen = std::make_unique<QObject>();
    QObject other;
    button.addTarget(
        screen.get(), [&] { calls << "screen"; }, Control::TouchUpInside);
    button.addTarget(
        &other, [&] { calls << "other"; }, Control::TouchUpInside | Control::TouchDown);
    Control::ActionId once = 0;
    once = button.addTarget(
        nullptr,
        [&] {
            calls << "once";
            button.removeAction(once);
        },
        Control::TouchUpInside);
    button.sendActions(Control::TouchUpInside);
    EXPECT_EQ(calls, (QStringList{"screen", "other", "once"}));

    calls.clear();
    screen.reset();
    button.sendActions(Control::TouchUpInside);
    EXPECT_EQ(calls, (QStringList{"other"}));

    calls.clear();
    button.removeTarget(&other, Control::TouchUpInside);
    button.sendActions(Control::TouchUpInside | Control::TouchDown);
    EXPECT_EQ(calls, (QStringList{"other"})); // still there for TouchDown
    button.removeTarget(nullptr, Control::AllEvents);
    EXPECT_EQ(button.actionCount(), 0);
}

struct LayoutCase
{
    const char *name;
    QSizeF imageSize;
    QString title;
    EdgeInsets imageInsets;
    EdgeInsets titleInsets;
    QRectF expectedImage;
    QRectF expectedTitleOrEmpty; // checked only when not empty
};

class ButtonLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// The insets move image and title as bar buttons rely on: centred, by half the difference of opposite
// insets. Wrong arithmetic here shifts every bar icon off its slot.
TEST_P(ButtonLayoutTest, PlacesImageAndTitleByInsets)
{
    const LayoutCase &c = GetParam();
    Button button(QRectF(0, 0, 50, 40));
    button.setImage(solid(Qt::black, c.imageSize.toSize()));
    button.setTitle(c.title);
    button.setImageEdgeInsets(c.imageInsets);
    button.setTitleEdgeInsets(c.titleInsets);
    EXPECT_EQ(button.imageView()->frame(), c.expectedImage) << c.name;
    if (!c.expectedTitleOrEmpty.isEmpty()) {
        EXPECT_EQ(button.titleLabel()->frame().x(), c.expectedTitleOrEmpty.x()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Insets, ButtonLayoutTest,
    ::testing::Values(
        // A 22 x 22 icon in a 50 x 40 bar button with the halved margins 4.5 / 7 stays centred.
        LayoutCase{"bar icon", QSizeF(22, 22), QString(), EdgeInsets{4.5, 7, 4.5, 7}, EdgeInsets{},
                   QRectF(14, 9, 22, 22), QRectF()},
        // An image larger than its room is shrunk with its proportions kept.
        LayoutCase{"shrunk", QSizeF(100, 40), QString(), EdgeInsets{}, EdgeInsets{}, QRectF(0, 10, 50, 20),
                   QRectF()},
        // A left inset alone moves a centred image by half of it.
        LayoutCase{"left inset", QSizeF(10, 10), QString(), EdgeInsets{0, 10, 0, 0}, EdgeInsets{},
                   QRectF(25, 15, 10, 10), QRectF()}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

struct FillCase
{
    const char *name;
    QSizeF imageSize;
    QString title;
    Control::ContentHorizontalAlignment horizontal;
    QRectF expectedImage;
};

class ButtonFillTest : public ::testing::TestWithParam<FillCase>
{
};

// A picture tile (a feed thumbnail) fills its button both ways and lets the image view's content mode
// cover the square; a wide photo that kept its own proportions showed as a thin strip inside the tile.
// Only an image alone spreads: beside a title it keeps its size.
TEST_P(ButtonFillTest, ImageAloneSpreadsOverAFillingButton)
{
    const FillCase &c = GetParam();
    Button button(QRectF(0, 0, 50, 50));
    button.setImage(solid(Qt::black, c.imageSize.toSize()));
    button.setTitle(c.title);
    button.setContentHorizontalAlignment(c.horizontal);
    button.setContentVerticalAlignment(Control::ContentVerticalAlignment::Fill);
    EXPECT_EQ(button.imageView()->frame(), c.expectedImage) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fill, ButtonFillTest,
    ::testing::Values(FillCase{"wide photo", QSizeF(160, 90), QString(),
                               Control::ContentHorizontalAlignment::Fill, QRectF(0, 0, 50, 50)},
                      FillCase{"small tall photo", QSizeF(10, 30), QString(),
                               Control::ContentHorizontalAlignment::Fill, QRectF(0, 0, 50, 50)},
                      FillCase{"left aligned", QSizeF(10, 30), QString(),
                               Control::ContentHorizontalAlignment::Left, QRectF(0, 0, 10, 50)},
                      FillCase{"beside a title", QSizeF(10, 10), QStringLiteral("赞"),
                               Control::ContentHorizontalAlignment::Fill, QRectF(0, 0, 10, 50)}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Moving the image right of its title with the classic pair of insets puts it after the title's end,
// which the class switcher and filter menus rely on.
TEST(ButtonTest, ImageMovesRightOfTitle)
{
    Button button(QRectF(0, 0, 200, 40));
    button.titleLabel()->setFont(Label::systemFont(14));
    button.setTitle(QStringLiteral("三年级二班"));
    button.setImage(solid(Qt::black, QSize(20, 20)));
    const qreal iw = button.imageView()->frame().width();
    const qreal tw = button.titleLabel()->frame().width();
    ASSERT_GT(tw, 40);
    EXPECT_LT(button.imageView()->frame().x(), button.titleLabel()->frame().x());
    button.setTitleEdgeInsets(EdgeInsets{0, -(iw + 5), 0, iw});
    button.setImageEdgeInsets(EdgeInsets{0, tw + 5, 0, -tw});
    EXPECT_GT(button.imageView()->frame().left(), button.titleLabel()->frame().right());
    // Still centred as a pair.
    const qreal left = button.titleLabel()->frame().left();
    const qreal right = button.imageView()->frame().right();
    EXPECT_NEAR((left + right) / 2, 100, 3);
}

// A title wider than the button shrinks to its minimum scale before it is cut.
TEST(ButtonTest, TitleShrinksBeforeItIsCut)
{
    Button button(QRectF(0, 0, 60, 40));
    button.titleLabel()->setFont(Label::systemFont(14));
    button.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button.titleLabel()->setMinimumScaleFactor(0.7);
    button.setTitle(QStringLiteral("三年级二班"));
    EXPECT_EQ(button.titleLabel()->frame().width(), 60);
    EXPECT_LT(button.titleLabel()->displayedFont().pixelSize(), 14);
    EXPECT_EQ(button.titleLabel()->displayedLines(), QStringList{QStringLiteral("三年级二班")});
}

struct TitleSideCase
{
    const char *name;
    Control::ContentHorizontalAlignment alignment;
    bool fromRight; // the edge the titles share: their right one instead of their left
};

void PrintTo(const TitleSideCase &c, std::ostream *os)
{
    *os << c.name;
}

class ButtonTitleSideTest : public ::testing::TestWithParam<TitleSideCase>
{
};

// A list of titles as buttons aligned to one side, one title too long and cut with "…": the cut title
// starts (or ends) where the whole ones do. Its text is narrower than the frame it was measured for, and
// centred in that frame it stood a few points in from its siblings.
TEST_P(ButtonTitleSideTest, ACutTitleKeepsToTheAlignedSide)
{
    const TitleSideCase &c = GetParam();
    auto inkEdge = [&c](const QString &title) {
        Button button(QRectF(0, 0, 150, 40));
        button.setBackgroundColor(Qt::white);
        button.titleLabel()->setFont(Label::systemFont(14));
        button.titleLabel()->setLineBreakMode(Label::LineBreakMode::TruncateTail);
        button.setTitleColor(Qt::black);
        button.setContentHorizontalAlignment(c.alignment);
        button.setTitle(title);
        const QRect ink = support::inkBox(button.grab().toImage(), QRect(0, 0, 150, 40), Qt::white);
        return std::make_pair(c.fromRight ? ink.right() : ink.left(), button.titleLabel()->displayedLines());
    };
    const auto [whole, wholeLines] = inkEdge(QStringLiteral("青川市中考资讯"));
    const auto [cut, cutLines] = inkEdge(QStringLiteral("青川市高考与招生录取信息（3）"));
    ASSERT_EQ(wholeLines, QStringList{QStringLiteral("青川市中考资讯")});
    ASSERT_EQ(cutLines.size(), 1);
    ASSERT_TRUE(cutLines.first().endsWith(QStringLiteral("…"))) << cutLines.first().toStdString();
    EXPECT_NEAR(cut, whole, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ButtonTitleSideTest,
    ::testing::Values(TitleSideCase{"Left", Control::ContentHorizontalAlignment::Left, false},
                      TitleSideCase{"Right", Control::ContentHorizontalAlignment::Right, true}),
    [](const auto &info) { return std::string(info.param.name); });
