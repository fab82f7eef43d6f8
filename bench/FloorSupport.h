#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include <QAbstractItemView>
#include <QFrame>
#include <QPainter>
#include <QString>
#include <QTime>
#include <QWidget>

#include "BenchSupport.h"
#include "platform/ui/Label.h"

// What the benches of a screen beside its fair floor share: the Qt list set up as the screen's table
// draws (edge to edge), the machine's load beside the figures, the goal lines, and the pictures of both
// sides for an eye to compare (`--png DIR`).
namespace bench {

// A Qt list drawn edge to edge as the app's tables are: no frame, and no scroll bars taking width from
// the rows.
inline void drawEdgeToEdge(QAbstractItemView &list)
{
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The phone's status strip over the top 20 points, as the app's window draws it: signal dots, the time
// and the battery with its percentage.
class FloorStatusStrip : public QWidget
{
public:
    explicit FloorStatusStrip(QWidget *parent) : QWidget(parent) { setGeometry(0, 0, parent->width(), 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();
        const qreal h = height();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int i = 0; i < 5; ++i)
            painter.drawEllipse(QRectF(6 + i * 6.5, h / 2 - 2.75, 5.5, 5.5));
        painter.setFont(platform::ui::Label::systemFont(12, true));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter,
                         QTime::currentTime().toString(QStringLiteral("H:mm")));
        const QRectF body(w - 31, h / 2 - 5.5, 23, 11);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(body.adjusted(2, 2, -2, -2), 1.2, 1.2);
        painter.drawRoundedRect(QRectF(body.right() + 0.5, h / 2 - 2, 1.5, 4), 0.7, 0.7);
        painter.setPen(Qt::black);
        painter.setFont(platform::ui::Label::systemFont(12));
        painter.drawText(QRectF(0, 0, body.left() - 3, h), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("100%"));
    }
};

// The first line of /proc/loadavg: a shared machine's figures are read beside it.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

inline void printLoadAverage()
{
    std::printf("load average: %s\n", loadAverage().c_str());
}

// "<what> / fair floor: <ratio> (goal <goal>)".
inline void printGoal(const char *what, double app, double floor, double goal)
{
    std::printf("%s / fair floor: %.2f (goal %g)\n", what, floor > 0 ? app / floor : 0.0, goal);
}

// The rounds given as `--rounds N` (at least 1), else `rounds`.
inline int roundsFrom(int argc, char **argv, int rounds)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rounds")
            return qMax(1, QByteArray(argv[i + 1]).toInt());
    return rounds;
}

// The folder given as `--png DIR`, empty without it.
inline QString pngFolder(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--png")
            return QString::fromLocal8Bit(argv[i + 1]);
    return QString();
}

// Saves what `window` shows as DIR/NAME.png when a folder was given.
inline void savePicture(QWidget &window, const QString &folder, const QString &name)
{
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace bench
