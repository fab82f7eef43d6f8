#pragma once

#include <cmath>
#include <cstdio>

#include <QAbstractItemView>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <QTime>
#include <QWidget>

#include "BenchSupport.h"
#include "GoalLine.h"
#include "LoadAverage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

// What the benches of a screen beside its fair floor share (screens written as a Qt engineer would write
// them: plain widgets, a model with a delegate, QPainter): the Qt list set up as the screen's table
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

// The phone's status strip drawn by `painter` over a strip `w` points wide and `h` high.
inline void paintStatusStrip(QPainter &painter, qreal w, qreal h)
{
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
        paintStatusStrip(painter, width(), height());
    }
};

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

// With QINDRA_BENCH_SHOTS naming a folder, a picture of `widget` as it is now saved there as `name`.png:
// the app's screen and its floor side by side show that the floor draws what the app draws.
inline void saveShot(QWidget &widget, const char *name)
{
    const QString folder = qEnvironmentVariable("QINDRA_BENCH_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The height of `text` wrapped within `width` at word boundaries or anywhere (CJK text breaks between its
// characters by the Unicode rules), one line spacing a line, in whole points up: how a Qt engineer sizes
// a wrapped text with QTextLayout.
inline qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            ++lines;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return std::ceil(lines * QFontMetricsF(font).lineSpacing());
}

// Draws `text` wrapped as wrappedTextHeight measures it, from the top left of `rect`.
inline void drawWrappedText(QPainter &painter, const QRectF &rect, const QString &text)
{
    painter.drawText(rect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere), text);
}

// The picture of the app's image `name` (the same resource bytes, decoded once) at `size` points for a
// screen of `ratio` device pixels a point: what a Qt engineer keeps for an icon drawn in every row.
inline QPixmap iconPixmap(const QString &name, QSizeF size, qreal ratio = 1)
{
    const QImage source = platform::ui::Image::named(name);
    QPixmap pixmap = QPixmap::fromImage(
        source.scaled((size * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The app's navigation bar, painted: the bar's grey, the hairline under it, the back arrow, the title in
// the tint and, when given, the right button's picture with its title. Fonts are the app's faces.
class FloorBar : public QWidget
{
public:
    FloorBar(const QString &title, const QString &rightTitle, qreal width, QWidget *parent)
        : QWidget(parent), m_title(title), m_rightTitle(rightTitle),
          m_back(iconPixmap(QStringLiteral("app_back_h"), QSizeF(25, 20), 2)),
          m_rightPicture(iconPixmap(QStringLiteral("NaviBtn_Normal"), QSizeF(50, 40), 2))
    {
        setGeometry(0, 0, int(width), 64);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(248, 248, 248));
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(204, 204, 204));
        paintStatus(painter);
        painter.drawPixmap(QPointF(2, 32), m_back);
        const QColor tint(32, 194, 219);
        painter.setPen(tint);
        painter.setFont(platform::ui::Label::systemFont(19));
        painter.drawText(QRectF((width() - 190) / 2.0, 22, 190, 40), Qt::AlignCenter, m_title);
        if (m_rightTitle.isEmpty())
            return;
        const QRectF right(width() - 42, 22, 50, 40);
        painter.drawPixmap(right.topLeft(), m_rightPicture);
        painter.setFont(platform::ui::Label::systemFont(14));
        painter.drawText(right, Qt::AlignCenter, m_rightTitle);
    }

private:
    // The phone's status strip over the bar: five dots, the time, the battery full.
    void paintStatus(QPainter &painter) const { paintStatusStrip(painter, width(), 20); }

    QString m_title;
    QString m_rightTitle;
    QPixmap m_back;
    QPixmap m_rightPicture;
};

} // namespace bench
