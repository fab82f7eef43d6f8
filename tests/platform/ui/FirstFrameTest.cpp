#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include "platform/ui/FirstFrame.h"
#include "support/Pump.h"

using platform::ui::afterFirstFrame;

namespace {
class FirstFramePaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// The call runs once, after the widget's first paint has been delivered and never before it is
// shown; later paints do not run it again, and a widget gone before painting takes the call with it.
TEST(FirstFrameTest, RunsOnceRightAfterTheFirstPaint)
{
    QWidget widget;
    widget.resize(100, 100);
    FirstFramePaintCounter counter;
    widget.installEventFilter(&counter);
    int calls = 0;
    int paintsAtCall = 0;
    afterFirstFrame(&widget, [&] {
        ++calls;
        paintsAtCall = counter.paints;
    });
    support::pumpEvents();
    EXPECT_EQ(calls, 0);

    widget.show();
    QINDRA_PUMP_UNTIL(calls == 1);
    EXPECT_GE(paintsAtCall, 1);
    widget.repaint();
    support::pumpEvents();
    EXPECT_GT(counter.paints, paintsAtCall);
    EXPECT_EQ(calls, 1);
}

TEST(FirstFrameTest, AWidgetGoneBeforeItsFirstPaintRunsNothing)
{
    int calls = 0;
    {
        QWidget widget;
        afterFirstFrame(&widget, [&] { ++calls; });
    }
    support::pumpEvents();
    EXPECT_EQ(calls, 0);
}
