#include "platform/ui/ShapedLine.h"

#include <utility>

#include <QCache>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

namespace platform::ui::ShapedLine {

// The text laid out as drawText lays out one line: a left-to-right paragraph on a line as wide as
// any text, its height that of its ascent and descent (not rounded, as QTextLine::height() is).
struct Line
{
    QTextLayout layout;
    qreal naturalWidth = 0;
    qreal height = 0;

    Line(const QString &text, const QFont &font) : layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            naturalWidth = line.naturalTextWidth();
            height = line.ascent() + line.descent();
        }
        layout.endLayout();
    }
};

namespace {

// Enough for every line of a few screens of rows; a line costs a few kilobytes of glyphs.
constexpr int kKeptLines = 512;

struct Key
{
    QString text;
    QFont font;
    bool operator==(const Key &other) const { return text == other.text && font == other.font; }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font);
}

quint64 shapings = 0;

QCache<Key, Line> *keptLines()
{
    // Made on first use and emptied as the application ends: a kept layout holds font engines, which
    // must go before the font database does.
    static QCache<Key, Line> *lines = [] {
        auto *cache = new QCache<Key, Line>(kKeptLines);
        qAddPostRoutine([] { keptLines()->clear(); });
        return cache;
    }();
    return lines;
}

bool keepable(const QString &text, const QFont &font)
{
    // Only the GUI thread keeps lines (layouts are not shared between threads), and only for fonts
    // sized in pixels: a size in points is turned into pixels by each paint device on its own. (The
    // application may be a QGuiApplication, as in the tools that draw without widgets.)
    const QCoreApplication *app = QCoreApplication::instance();
    if (text.isEmpty() || font.pixelSize() <= 0 || !app || QThread::currentThread() != app->thread())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x9c || u == 0x2028 || u == 0x2029 || u == 0xfffc)
            return false;
    }
    return true;
}

const Line *kept(const QString &text, const QFont &font)
{
    if (!keepable(text, font))
        return nullptr;
    QCache<Key, Line> *lines = keptLines();
    Key key{text, font};
    if (Line *line = lines->object(key))
        return line;
    ++shapings;
    auto *line = new Line(text, font);
    const Line *result = line;
    lines->insert(std::move(key), line);
    return result;
}

qreal advanceOf(const Line *line, const QString &text, const QFont &font)
{
    if (line && line->layout.lineCount() == 1)
        return line->layout.lineAt(0).horizontalAdvance();
    return QFontMetricsF(font).horizontalAdvance(text);
}

bool drawsItself(const QPainter &painter, Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const bool plainAlignment = horizontal == 0 || horizontal == Qt::AlignLeft ||
                                horizontal == Qt::AlignRight || horizontal == Qt::AlignHCenter;
    // drawText mirrors alignments for right-to-left painting; such painting keeps to drawText.
    return plainAlignment && painter.layoutDirection() == Qt::LeftToRight;
}

void drawShaped(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                const Line *line)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (!line || line->layout.lineCount() != 1) {
        painter.drawText(rect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, text);
        return;
    }
    if (rect.isEmpty())
        return;
    const QTextLine shaped = line->layout.lineAt(0);
    const qreal y = (rect.height() - line->height) / 2;
    qreal x = 0;
    qreal boundsX = 0;
    if (horizontal == Qt::AlignRight) {
        x = rect.width() - shaped.horizontalAdvance();
        boundsX = rect.width() - line->naturalWidth;
    } else if (horizontal == Qt::AlignHCenter) {
        x = (rect.width() - shaped.horizontalAdvance()) / 2;
        boundsX = (rect.width() - line->naturalWidth) / 2;
    }
    // Clipped to the rectangle only where the text would spill out of it.
    const QRectF bounds(rect.x() + boundsX, rect.y() + y, line->naturalWidth, line->height);
    const bool clips = !rect.contains(bounds);
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    shaped.draw(&painter, QPointF(rect.x() + x, rect.y() + y));
    if (clips)
        painter.restore();
}

} // namespace

qreal advance(const QString &text, const QFont &font)
{
    return advanceOf(kept(text, font), text, font);
}

void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text)
{
    drawShaped(painter, rect, alignment, text,
               drawsItself(painter, alignment) ? kept(text, painter.font()) : nullptr);
}

Held shape(const QString &text, const QFont &font)
{
    if (!keepable(text, font))
        return nullptr;
    ++shapings;
    return std::make_shared<const Line>(text, font);
}

qreal advance(const Held &held, const QString &text, const QFont &font)
{
    return advanceOf(held.get(), text, font);
}

void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
          const Held &held)
{
    drawShaped(painter, rect, alignment, text, drawsItself(painter, alignment) ? held.get() : nullptr);
}

quint64 shapedCount()
{
    return shapings;
}

} // namespace platform::ui::ShapedLine
