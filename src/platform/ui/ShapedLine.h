#pragma once

#include <memory>

#include <QString>

class QFont;
class QPainter;
class QRectF;

namespace platform::ui {

// One line of a label's text, shaped once and kept for as long as labels ask for it again. A label
// measures a line when the row lays out, again when it is painted to see whether it must be cut, and
// then draws it: three shapings of the same text, each the costliest part of a row. The kept line
// answers all three from one shaping: its advance is the one QFontMetricsF gives, and it draws to the
// pixel where QPainter::drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine) draws.
//
// A text this cannot keep (one with control characters, which drawText turns into spaces but
// QFontMetricsF measures as they are, or a line separator, which would break it in two) is measured
// and drawn as before, by Qt.
namespace ShapedLine {

// The width of `text` set in `font`, exactly as QFontMetricsF(font).horizontalAdvance(text).
qreal advance(const QString &text, const QFont &font);

// Draws `text` in the painter's font and pen within `rect`, centred vertically and aligned
// horizontally by `alignment`, exactly as drawText with Qt::TextSingleLine would.
void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text);

// A line shaped for one holder alone, outside the kept lines: a label keeps the lines it shows, so that
// the rows of a long list, each with a line of its own, neither look their lines up in nor churn a cache
// shared by every label. Null where the text cannot be kept (see above): then it is measured and drawn by
// Qt, as the functions above do.
struct Line;
using Held = std::shared_ptr<const Line>;
Held shape(const QString &text, const QFont &font);
// As advance() and draw() above, from a line `held` shaped for `text` in `font` (the painter's font).
qreal advance(const Held &held, const QString &text, const QFont &font);
void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
          const Held &held);

// How many times a line has been shaped since the start; tests read it to see that a line is shaped
// only once.
quint64 shapedCount();

} // namespace ShapedLine

} // namespace platform::ui
