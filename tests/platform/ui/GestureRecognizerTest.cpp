#include <memory>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "Finger.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using namespace platform::ui;
using State = GestureRecognizer::State;

namespace {

// A shown window with a view holding a child view, and the manual clock.
class GestureTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        window = std::make_unique<View>(QRectF(0, 0, 320, 400));
        area = new View(QRectF(20, 20, 280, 300));
        child = new View(QRectF(10, 10, 100, 100));
        area->addSubview(child);
        window->addSubview(area);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        AppHomeFixture::TearDown();
    }

    std::unique_ptr<View> window;
    View *area = nullptr;
    View *child = nullptr;
};

} // namespace

// Real clicks recognise a tap on the view, also when they land on a subview; the action gets the point
// in the view's own coordinates.
TEST_F(GestureTest, TapFromMouseClicksAnywhereInTheView)
{
    auto *tap = new TapGestureRecognizer;
    addGestureRecognizer(area, tap);
    QList<QPointF> taps;
    tap->addTarget(nullptr, [&](TapGestureRecognizer *sender) { taps << sender->locationInView(); });
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, (QList<QPointF>{QPointF(200, 200), QPointF(15, 15)}));
    EXPECT_EQ(tap->state(), State::Ended);
    EXPECT_EQ(tap->locationInView(window.get()), QPointF(35, 35));
}

// A finger on a touch screen taps like the mouse.
TEST_F(GestureTest, TapFromTouchScreen)
{
    auto *tap = new TapGestureRecognizer;
    addGestureRecognizer(area, tap);
    int taps = 0;
    tap->addTarget(nullptr, [&] { ++taps; });
    // The test's touch screen is ours to delete: it is registered, not owned, by the window system.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    const QPoint at = area->mapTo(window.get(), QPoint(200, 200));
    QTest::touchEvent(window.get(), screen.get()).press(0, at, window.get());
    QTest::touchEvent(window.get(), screen.get()).release(0, at, window.get());
    support::pumpEvents();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->locationInView(), QPointF(200, 200));
}

// A press that wanders more than a finger's slop is no tap; a double tap needs both taps.
TEST_F(GestureTest, TapFailsOnMovementAndCountsTaps)
{
    auto *tap = new TapGestureRecognizer;
    addGestureRecognizer(area, tap);
    int taps = 0;
    tap->addTarget(nullptr, [&] { ++taps; });
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(area, QPoint(50, 80));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50, 80));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(tap->state(), State::Failed);

    // Two clicks far apart in time are two single taps; a double click is a double tap.
    tap->setNumberOfTapsRequired(2);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(taps, 0);
    // Through the window, as the system delivers it: press, release, press (a double click), release.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, area->mapTo(window.get(), QPoint(62, 61)));
    EXPECT_EQ(taps, 1);
    tap->sendTap(QPointF(10, 10));
    EXPECT_EQ(taps, 2);
}

// A tap on a button or a field belongs to it: the view's tap recogniser behind stays silent, so a
// screen's "tap to close the keyboard" neither swallows its buttons nor keeps its fields from editing.
// A tap beside them still reaches the view.
TEST_F(GestureTest, ControlsAndFieldsKeepTheirTapsFromTheViewBehind)
{
    auto *tap = new TapGestureRecognizer;
    addGestureRecognizer(area, tap);
    int viewTaps = 0;
    tap->addTarget(nullptr, [&] { ++viewTaps; });
    auto *button = new Button(QRectF(150, 150, 80, 40));
    area->addSubview(button);
    auto *field = new TextField(QRectF(10, 220, 200, 36));
    area->addSubview(field);
    int buttonTaps = 0;
    button->addTarget(
        nullptr, [&] { ++buttonTaps; }, Control::TouchUpInside);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(buttonTaps, 1);
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(viewTaps, 0);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(250, 280));
    EXPECT_EQ(viewTaps, 1);
}

// A long press on a text view (the chat input's paste menu) is seen although the press lands on the
// editor inside it.
TEST_F(GestureTest, LongPressOnATextView)
{
    auto *text = new TextView(QRectF(10, 120, 200, 60));
    area->addSubview(text);
    auto *press = new LongPressGestureRecognizer;
    addGestureRecognizer(text, press);
    QTest::mousePress(text->textEdit()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    advance(500);
    EXPECT_EQ(press->state(), State::Began);
    QTest::mouseRelease(text->textEdit()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(press->state(), State::Ended);
}

// A held press begins after the minimum duration on the app's clock, moves change it and the release
// ends it; lifting early or wandering off fails it.
TEST_F(GestureTest, LongPressFollowsTheManualClock)
{
    auto *press = new LongPressGestureRecognizer;
    addGestureRecognizer(child, press);
    QList<State> states;
    press->addTarget(nullptr, [&](LongPressGestureRecognizer *sender) { states << sender->state(); });
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(50, 50));
    advance(499);
    EXPECT_EQ(press->state(), State::Possible);
    advance(1);
    EXPECT_EQ(states, QList<State>{State::Began});
    QTest::mouseMove(child, QPoint(60, 50));
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(states, (QList<State>{State::Began, State::Changed, State::Ended}));

    states.clear();
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(50, 50));
    advance(300);
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(50, 50));
    advance(1000);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(press->state(), State::Failed);

    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(child, QPoint(50, 75));
    advance(1000);
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(50, 75));
    EXPECT_TRUE(states.isEmpty());
}

// A stroke in an allowed direction is a swipe; the opposite direction is not.
TEST_F(GestureTest, SwipeByDirection)
{
    auto *swipe = new SwipeGestureRecognizer;
    swipe->setDirection(SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Up);
    addGestureRecognizer(area, swipe);
    int swipes = 0;
    swipe->addTarget(nullptr, [&] { ++swipes; });
    auto stroke = [&](QPoint from, QPoint to) {
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, (from + to) / 2);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    };
    stroke(QPoint(200, 100), QPoint(100, 110));
    EXPECT_EQ(swipes, 1);
    stroke(QPoint(100, 100), QPoint(200, 100));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(swipe->state(), State::Failed);
    stroke(QPoint(100, 250), QPoint(105, 120));
    EXPECT_EQ(swipes, 2);
}

// A drag reports its translation from where it started; once it begins, the button it started on loses
// the touch, so dropping back on the button does not press it.
TEST_F(GestureTest, PanTracksTranslationAndTakesTheTouchFromAControl)
{
    auto *pan = new PanGestureRecognizer;
    addGestureRecognizer(area, pan);
    QList<QPointF> translations;
    pan->addTarget(nullptr, [&](PanGestureRecognizer *sender) { translations << sender->translation(); });
    auto *button = new Button(QRectF(100, 100, 120, 60));
    area->addSubview(button);
    int buttonTaps = 0;
    button->addTarget(
        nullptr, [&] { ++buttonTaps; }, Control::TouchUpInside);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(button, QPoint(15, 10)); // within the pan's threshold
    EXPECT_TRUE(translations.isEmpty());
    QTest::mouseMove(button, QPoint(40, 30));
    EXPECT_EQ(pan->state(), State::Began);
    EXPECT_FALSE(button->isTracking());
    QTest::mouseMove(button, QPoint(50, 30));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(translations, (QList<QPointF>{QPointF(30, 20), QPointF(40, 20), QPointF(40, 20)}));
    EXPECT_EQ(pan->state(), State::Ended);
    EXPECT_EQ(buttonTaps, 0);

    // Velocity from the moves' times: 100 points in 50 ms.
    pan->sendPan(QPointF(0, 0), QPointF(100, 0), 5);
    EXPECT_NEAR(pan->velocity().x(), 2000, 1);
}

// A recogniser told not to begin fails instead and runs no action; a disabled one sees nothing.
TEST_F(GestureTest, ShouldBeginAndEnabled)
{
    auto *tap = new TapGestureRecognizer;
    addGestureRecognizer(area, tap);
    int taps = 0;
    tap->addTarget(nullptr, [&] { ++taps; });
    tap->setShouldBegin([](GestureRecognizer *sender) { return sender->locationInView().y() > 100; });
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_EQ(tap->state(), State::Failed);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(taps, 1);
    tap->setEnabled(false);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(gestureRecognizersOf(area), QList<GestureRecognizer *>{tap});
}

namespace {

// A gesture on a part of a row (a 34-point head at the row's left) and what the row does when the
// finger lifts.
struct RowPartGestureCase
{
    const char *name;
    bool longPress; // a long press on the head, else a tap
    qint64 holdMSecs;
    bool gestureFires;
    bool rowSelected;
};

void PrintTo(const RowPartGestureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Three rows, each with a head carrying a recogniser of the case's kind; records the rows selected and
// the gestures run.
class RowPartRows : public TableViewDataSource, public TableViewDelegate
{
public:
    explicit RowPartRows(bool longPress) : m_longPress(longPress) {}

    int tableViewNumberOfRowsInSection(TableView *, int) override { return 3; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        auto *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("part"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("part"));
            auto *head = new View(QRectF(10, 5, 34, 34));
            head->setObjectName(QStringLiteral("head"));
            cell->contentView()->addSubview(head);
            GestureRecognizer *recognizer = nullptr;
            if (m_longPress) {
                auto *press = new LongPressGestureRecognizer;
                press->addTarget(nullptr, [this](LongPressGestureRecognizer *sender) {
                    if (sender->state() == State::Began)
                        ++gestures;
                });
                recognizer = press;
            } else {
                auto *tap = new TapGestureRecognizer;
                tap->addTarget(nullptr, [this] { ++gestures; });
                recognizer = tap;
            }
            addGestureRecognizer(head, recognizer);
        }
        cell->setTag(indexPath.row());
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &path) override { selected << path; }

    int gestures = 0;
    QList<IndexPath> selected;

private:
    bool m_longPress;
};

class RowPartGestureTest : public GestureTest, public ::testing::WithParamInterface<RowPartGestureCase>
{
};

} // namespace

// A recognised gesture on a row's head takes the touch from the table: the row is let go at once and
// not selected when the finger lifts; a long press lifted too early is an ordinary tap on the row.
// Would catch the table acting on its pending press after the gesture (the row selected as well).
TEST_P(RowPartGestureTest, RecognisedGestureOnARowPartDoesNotSelectTheRow)
{
    const RowPartGestureCase &c = GetParam();
    RowPartRows rows(c.longPress);
    auto *table = new TableView(QRectF(0, 0, 320, 400), TableView::Style::Plain);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    table->reloadData();
    support::pumpEvents();
    TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(cell, nullptr);
    auto *head = cell->findChild<View *>(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);

    testing_ui::Finger finger(window.get());
    finger.press(head->mapTo(window.get(), QPointF(17, 17)));
    advance(c.holdMSecs);
    support::pumpEvents();
    if (c.longPress && c.gestureFires) {
        EXPECT_FALSE(cell->isHighlighted()) << "the row stays pressed under the long press";
    }
    finger.release();
    support::pumpEvents();

    EXPECT_EQ(rows.gestures, c.gestureFires ? 1 : 0);
    EXPECT_EQ(rows.selected, c.rowSelected ? QList<IndexPath>{IndexPath(0, 1)} : QList<IndexPath>());
    EXPECT_EQ(table->indexPathForSelectedRow().isValid(), c.rowSelected);
    EXPECT_FALSE(cell->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(Gestures, RowPartGestureTest,
                         ::testing::Values(RowPartGestureCase{"LongPressHeld", true, 600, true, false},
                                           RowPartGestureCase{"LongPressLiftedEarly", true, 100, false, true},
                                           RowPartGestureCase{"Tap", false, 16, true, false}),
                         [](const ::testing::TestParamInfo<RowPartGestureCase> &info) {
                             return std::string(info.param.name);
                         });
