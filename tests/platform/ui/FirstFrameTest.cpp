#include <chrono>

#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

// A window that an opaque child covers whole gets no paint of its own (Qt paints only what shows), yet
// its frame is up once the child is painted: the call runs then. The app's window is such a window while
// the welcome pages cover it; watching only the window's own paints waited there for ever (the start's
// requests held, the start-up measurement never told). Another window's paint is not this one's frame.
TEST(FirstFrameTest, AWindowCoveredByAnOpaqueChildHasItsFirstFrameWhenTheChildPaints)
{
    QWidget other;
    other.resize(50, 50);
    QWidget window;
    window.resize(100, 100);
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 100, 100);
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    FirstFramePaintCounter windowPaints;
    FirstFramePaintCounter coverPaints;
    window.installEventFilter(&windowPaints);
    cover->installEventFilter(&coverPaints);
    int calls = 0;
    afterFirstFrame(&window, [&] { ++calls; });
    other.show();
    other.repaint();
    support::pumpEvents();
    EXPECT_EQ(calls, 0);

    window.show();
    QINDRA_PUMP_UNTIL(calls == 1);
    EXPECT_GE(coverPaints.paints, 1);
    EXPECT_EQ(windowPaints.paints, 0);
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

// The report a start-up measurement reads from outside: the steady clock (which the measuring process
// shares) in nanoseconds, and the peak memory in kB, on the first line; then the shared libraries loaded
// by then, one path a line (the measurement compares them with a bare window's); a file that cannot be
// written is told.
TEST(FirstFrameTest, ReportsTheSteadyClockThePeakMemoryAndTheLoadedLibraries)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report"));
    const auto nanoseconds = [] {
        return qint64(std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    const qint64 before = nanoseconds();
    ASSERT_TRUE(platform::ui::writeFirstFrameReport(path));
    const qint64 after = nanoseconds();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith('\n'));
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    ASSERT_FALSE(lines.isEmpty());
    const QList<QByteArray> fields = lines.takeFirst().split(' ');
    ASSERT_EQ(fields.size(), 2);
    const qint64 reported = fields[0].toLongLong();
    EXPECT_GE(reported, before);
    EXPECT_LE(reported, after);
    // A test program with Qt loaded holds several megabytes; less would be bytes or pages, not kB.
    EXPECT_GT(fields[1].toLongLong(), 4 * 1024);
    EXPECT_LT(fields[1].toLongLong(), 16 * 1024 * 1024);

    // This program links Qt Widgets and the C library; each line names a file that is there.
    bool widgets = false;
    bool libc = false;
    for (const QByteArray &line : std::as_const(lines)) {
        EXPECT_TRUE(QFileInfo(QString::fromLocal8Bit(line)).isFile()) << line.constData();
        const QByteArray name = line.mid(line.lastIndexOf('/') + 1);
        widgets = widgets || name.startsWith("libQt6Widgets.so");
        libc = libc || name.startsWith("libc.so");
    }
    EXPECT_TRUE(widgets);
    EXPECT_TRUE(libc);

    EXPECT_FALSE(platform::ui::writeFirstFrameReport(folder.filePath(QStringLiteral("missing/report"))));
}
