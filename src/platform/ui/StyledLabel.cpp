/*
 * Draws a label's text with colours and sizes applied to character ranges, and leaves the drawing
 * to Label when no ranges apply. Ranges are stored as positions in the whole text; at paint time
 * each displayed line is found in that text and given the parts of the ranges that fall on it. The
 * resulting layouts are kept between paints and rebuilt when the lines, the font or the ranges
 * change.
 */
#include "platform/ui/StyledLabel.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

namespace platform::ui {

namespace {
quint64 &linesLaidOutCount()
{
    static quint64 count = 0;
    return count;
}
} // namespace

StyledLabel::StyledLabel(QWidget *parent) : Label(parent) {}

StyledLabel::StyledLabel(const QRectF &frame, QWidget *parent) : Label(frame, parent) {}

void StyledLabel::setStyledRanges(const QList<StyledRange> &ranges)
{
    const QString current = text();
    m_styledRanges.clear();
    m_rangesText = current;
    for (const StyledRange &range : ranges) {
        // Ranges are cut to the text: in 10 characters, start 8 with length 5 keeps 2 characters,
        // and start -2 with length 5 keeps the first 3. What ends up empty is dropped.
        const int start = qBound(0, range.start, int(current.size()));
        const int end = qBound(start, range.start + range.length, int(current.size()));
        if (end > start)
            m_styledRanges.append(StyledRange{start, end - start, range.color, range.pixelSize});
    }
    // The kept layouts are compared by lines and font only, so new ranges on the same text must
    // discard them here.
    m_kept = false;
    update();
}

void StyledLabel::setStyledText(const QString &text, const QList<StyledRange> &ranges)
{
    // The text goes first, because setStyledRanges() clamps to the current text and remembers it.
    setText(text);
    setStyledRanges(ranges);
}

quint64 StyledLabel::linesLaidOut()
{
    return linesLaidOutCount();
}

QList<QTextLayout::FormatRange> StyledLabel::formatsForLine(int offset, int length, const QFont &font) const
{
    QList<QTextLayout::FormatRange> formats;
    for (const StyledRange &range : m_styledRanges) {
        // Intersects the range with the line and makes it relative to the line. For a line at
        // offset 10 with length 8, a range from 6 to 14 becomes start 0, length 4.
        const int start = qMax(range.start, offset);
        const int end = qMin(range.start + range.length, offset + length);
        if (end <= start)
            continue;
        QTextLayout::FormatRange format;
        format.start = start - offset;
        format.length = end - start;
        if (range.color.isValid())
            format.format.setForeground(range.color);
        if (range.pixelSize > 0) {
            QFont sized = font;
            // A pixel size must be above zero, so 0.3, which rounds to 0, becomes 1.
            sized.setPixelSize(qMax(1, int(std::lround(range.pixelSize))));
            format.format.setFont(sized);
        }
        formats.append(format);
    }
    return formats;
}

void StyledLabel::paintEvent(QPaintEvent *event)
{
    // Ranges set for another text no longer apply.
    if (m_styledRanges.isEmpty() || m_rangesText != text()) {
        Label::paintEvent(event);
        return;
    }
    View::paintEvent(event);
    const QStringList lines = displayedLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = displayedFont();
    painter.setFont(font);
    painter.setPen(textColor());
    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    // Centres the block of lines: two lines of 20 in a height of 60 start at 10.
    qreal y = (height() - lines.size() * lineHeight) / 2;
    for (const KeptLine &line : keptLines(lines, font)) {
        if (!line.layout) {
            const QRectF lineRect(0, y, width(), lineHeight);
            painter.drawText(lineRect, int(textAlignment() | Qt::AlignVCenter) | Qt::TextSingleLine,
                             line.text);
        } else {
            const QTextLine textLine = line.layout->lineAt(0);
            // The layout's line is far wider than the label, so alignment is worked out here from
            // the width of the text itself.
            const qreal lineWidth = textLine.naturalTextWidth();
            qreal x = 0;
            if (textAlignment() & Qt::AlignHCenter)
                x = (width() - lineWidth) / 2;
            else if (textAlignment() & Qt::AlignRight)
                x = width() - lineWidth;
            line.layout->draw(&painter, QPointF(x, y + (lineHeight - textLine.height()) / 2));
        }
        y += lineHeight;
    }
}

const QList<StyledLabel::KeptLine> &StyledLabel::keptLines(const QStringList &lines, const QFont &font) const
{
    if (m_kept && m_keptFor == lines && m_keptFont == font)
        return m_keptLines;
    m_keptLines.clear();
    int searchFrom = 0;
    const QString full = text();
    for (const QString &line : lines) {
        // A line shown as it stands in the text carries the ranges on it; a line cut short with an
        // ellipsis is drawn plainly.
        const qsizetype offset = line.isEmpty() ? -1 : full.indexOf(line, searchFrom);
        if (offset < 0) {
            m_keptLines.append(KeptLine{line, nullptr});
            continue;
        }
        // Searching on from the end of this match lets equal lines find their own places: in "ab
        // ab" shown as two lines, the first is found at 0 and the second at 3.
        searchFrom = int(offset + line.size());
        auto layout = std::make_shared<QTextLayout>(line, font);
        layout->setFormats(formatsForLine(int(offset), int(line.size()), font));
        layout->beginLayout();
        QTextLine textLine = layout->createLine();
        // The text is already broken into lines, so this width is large enough to keep the layout
        // from breaking it again.
        textLine.setLineWidth(1e6);
        layout->endLayout();
        ++linesLaidOutCount();
        m_keptLines.append(KeptLine{line, std::move(layout)});
    }
    m_keptFor = lines;
    m_keptFont = font;
    m_kept = true;
    return m_keptLines;
}

} // namespace platform::ui
