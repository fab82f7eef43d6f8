#include <memory>

#include <QPushButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Finger.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "support/Pump.h"

using platform::ui::ScrollView;
using platform::ui::View;

namespace {

// Records the delegate's calls in order.
class Recorder : public platform::ui::ScrollViewDelegate
{
public:
    QStringList calls;
    qreal lowestY = 0;
    void scrollViewDidScroll(ScrollView *view) override
    {
        lowestY = qMin(lowestY, view->contentOffset().y());
    }
    void scrollViewWillBeginDragging(ScrollView *) override { calls << QStringLiteral("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) override
    {
        calls << (willDecelerate ? QStringLiteral("didEndDragging(decelerate)")
                                 : QStringLiteral("didEndDragging"));
    }
    void scrollViewDidEndDecelerating(ScrollView *) override
    {
        calls << QStringLiteral("didEndDecelerating");
    }
};

class ScrollFixture : public ::testing::Test
{
protected:
    void show(const QSizeF &size, const QSizeF &contentSize)
    {
        window = std::make_unique<View>(QRectF(0, 0, 375, 667));
        scroll = new ScrollView(QRectF(QPointF(0, 0), size));
        scroll->setContentSize(contentSize);
        scroll->setDelegate(&recorder);
        window->addSubview(scroll);
        window->show();
        support::pumpEvents();
        finger = std::make_unique<testing_ui::Finger>(window.get());
    }

    Recorder recorder;
    std::unique_ptr<View> window;
    ScrollView *scroll = nullptr;
    std::unique_ptr<testing_ui::Finger> finger;
};

struct ScrollViewPagingCase
{
    const char *name;
    int startPage;
    qreal fingerDx;
    bool slow;
    int expectedPage;
};

class ScrollPagingTest : public ScrollFixture, public ::testing::WithParamInterface<ScrollViewPagingCase>
{
};

} // namespace

// A paging view comes to rest on a page: a slow drag on the nearest one, a flick on the next page in
// its direction (never more than one), the edges on the first and last page. Reaching the page is
// reported as the end of a deceleration, which carousels use to update their page dots.
TEST_P(ScrollPagingTest, SnapsToPage)
{
    const ScrollViewPagingCase &c = GetParam();
    show(QSizeF(320, 200), QSizeF(320 * 5, 200));
    scroll->setPagingEnabled(true);
    scroll->setContentOffset(QPointF(320 * c.startPage, 0));
    finger->drag(QPointF(200, 100), QPointF(200 + c.fingerDx, 100), c.slow ? 10 : 3, c.slow ? 500 : 0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(320 * c.expectedPage, 0)) << c.name;
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    ASSERT_GE(recorder.calls.size(), 2);
    EXPECT_EQ(recorder.calls.first(), QStringLiteral("willBeginDragging"));
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("didEndDecelerating")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollPagingTest,
    ::testing::Values(ScrollViewPagingCase{"short slow drag returns", 0, -100, true, 0},
                      ScrollViewPagingCase{"slow drag past half", 0, -200, true, 1},
                      ScrollViewPagingCase{"short flick turns", 0, -60, false, 1},
                      ScrollViewPagingCase{"flick back", 2, 60, false, 1},
                      ScrollViewPagingCase{"long slow drag rests on nearest", 0, -500, true, 2},
                      ScrollViewPagingCase{"long flick turns one page", 0, -500, false, 1},
                      ScrollViewPagingCase{"flick before the first page", 0, 80, false, 0},
                      ScrollViewPagingCase{"flick past the last page", 4, -80, false, 4}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// A drag that starts on a button scrolls the content and does not press the button; a tap still does.
TEST_F(ScrollFixture, DragOverButtonScrollsWithoutClicking)
{
    show(QSizeF(375, 667), QSizeF(375, 2000));
    auto *button = new QPushButton(QStringLiteral("签到"));
    button->setGeometry(20, 100, 200, 44);
    scroll->addSubview(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    finger->drag(QPointF(100, 120), QPointF(100, -180));
    EXPECT_GT(scroll->contentOffset().y(), 200);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());

    scroll->setContentOffset(QPointF(0, 0));
    finger->tap(QPointF(100, 120));
    EXPECT_EQ(clicks, 1);
}

// Subviews are placed in the content's space: scrolling moves them on screen but not their frames, and
// the scroll indicators shown while dragging are not counted among the subviews.
TEST_F(ScrollFixture, SubviewsLiveInContentCoordinates)
{
    show(QSizeF(375, 667), QSizeF(375, 3000));
    auto *row = new View(QRectF(0, 1000, 375, 44));
    scroll->addSubview(row);
    scroll->setContentOffset(QPointF(0, 900));
    EXPECT_EQ(row->frame(), QRectF(0, 1000, 375, 44));
    EXPECT_EQ(row->geometry().top(), 100);
    row->setFrame(QRectF(0, 950, 375, 44));
    EXPECT_EQ(row->geometry().top(), 50);

    finger->drag(QPointF(100, 500), QPointF(100, 300));
    EXPECT_TRUE(scroll->isShowingScrollIndicators());
    EXPECT_EQ(scroll->subviews(), (QList<QWidget *>{row}));
}

// Past an edge the content follows the finger elastically and springs back on release; with bouncing
// off it stops at the edge. The delegate hears the drag begin, end with a deceleration, and settle.
TEST_F(ScrollFixture, BouncesAtEdges)
{
    show(QSizeF(375, 667), QSizeF(375, 2000));
    finger->drag(QPointF(100, 200), QPointF(100, 500));
    EXPECT_LT(recorder.lowestY, -50);
    EXPECT_GT(recorder.lowestY, -300) << "resistance past the edge";
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    EXPECT_EQ(recorder.calls,
              (QStringList{QStringLiteral("willBeginDragging"), QStringLiteral("didEndDragging(decelerate)"),
                           QStringLiteral("didEndDecelerating")}));

    recorder.lowestY = 0;
    scroll->setBounces(false);
    finger->drag(QPointF(100, 200), QPointF(100, 500));
    EXPECT_EQ(recorder.lowestY, 0);
    EXPECT_EQ(scroll->contentOffset().y(), 0);
}

// The wheel scrolls within the content and stops at its ends; a view with scrolling off ignores it so
// an outer view can take it.
TEST_F(ScrollFixture, WheelScrollsWithinContent)
{
    show(QSizeF(375, 667), QSizeF(375, 800));
    auto wheel = [&](int notches) {
        QWheelEvent event(QPointF(100, 100), scroll->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(1));
    EXPECT_EQ(scroll->contentOffset().y(), 60);
    EXPECT_TRUE(wheel(10));
    EXPECT_EQ(scroll->contentOffset().y(), 800 - 667);
    EXPECT_FALSE(wheel(1));
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(wheel(-1));
    EXPECT_EQ(scroll->contentOffset().y(), 800 - 667);
}

// With animations on, a flick glides on after the finger lifts and comes to rest inside the content,
// reporting the end of the deceleration once; a flick past the end stops at the end.
TEST_F(ScrollFixture, FlickGlidesAndRestsInsideWhenAnimated)
{
    show(QSizeF(375, 667), QSizeF(375, 3000));
    struct AnimationsOn
    {
        AnimationsOn() { platform::ui::Animation::setEnabled(true); }
        ~AnimationsOn() { platform::ui::Animation::setEnabled(false); }
    } animationsOn;
    finger->drag(QPointF(100, 500), QPointF(100, 300), 4);
    const qreal released = scroll->contentOffset().y();
    EXPECT_TRUE(scroll->isDecelerating());
    QINDRA_PUMP_UNTIL(!scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y(), released);
    EXPECT_EQ(recorder.calls.count(QStringLiteral("didEndDecelerating")), 1);

    finger->drag(QPointF(100, 600), QPointF(100, 0), 3);
    finger->drag(QPointF(100, 600), QPointF(100, 0), 3);
    finger->drag(QPointF(100, 600), QPointF(100, 0), 3);
    QINDRA_PUMP_UNTIL(!scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset().y(), 3000 - 667);
}
