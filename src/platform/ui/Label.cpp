#include "platform/ui/Label.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace platform::ui {

Label::Label(QWidget *parent) : Label(QRectF(), parent) {}

Label::Label(const QRectF &frame, QWidget *parent) : View(frame, parent), m_font(systemFont(17)) {}

QFont Label::systemFont(qreal pointSize, bool bold)
{
    // Pixel sizes: one point of the design is one device-independent pixel here.
    QFont font(QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(qMax(1, int(std::lround(pointSize))));
    font.setBold(bold);
    return font;
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
    Q_EMIT contentChanged();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
    Q_EMIT contentChanged();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = qMax(0, lines);
    update();
    Q_EMIT contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    update();
    Q_EMIT contentChanged();
}

void Label::setMinimumScaleFactor(qreal factor)
{
    m_minimumScaleFactor = qBound<qreal>(0, factor, 1);
    update();
    Q_EMIT contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    update();
    Q_EMIT contentChanged();
}

QStringList Label::layoutLines(const QFont &font, qreal width, int maxLines) const
{
    QStringList lines;
    if (m_text.isEmpty())
        return lines;
    const QFontMetricsF metrics(font);
    const bool wraps = m_lineBreakMode == LineBreakMode::WordWrap ||
                       m_lineBreakMode == LineBreakMode::CharWrap || maxLines != 1;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!wraps) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(m_lineBreakMode == LineBreakMode::CharWrap
                               ? QTextOption::WrapAnywhere
                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax<qreal>(1, width));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        // What does not fit is cut, and the last shown line says so with an ellipsis.
        QString last = lines.at(maxLines - 1);
        for (int i = maxLines; i < lines.size(); ++i)
            last += lines.at(i);
        lines = lines.mid(0, maxLines);
        lines.last() = last;
    }
    Qt::TextElideMode elide = Qt::ElideRight;
    if (m_lineBreakMode == LineBreakMode::TruncateHead)
        elide = Qt::ElideLeft;
    else if (m_lineBreakMode == LineBreakMode::TruncateMiddle)
        elide = Qt::ElideMiddle;
    else if (m_lineBreakMode == LineBreakMode::Clip)
        elide = Qt::ElideNone;
    for (QString &line : lines) {
        line = line.trimmed().isEmpty() ? line : line;
        if (metrics.horizontalAdvance(line) > width && elide != Qt::ElideNone)
            line = metrics.elidedText(line, elide, width);
    }
    return lines;
}

QFont Label::displayedFont() const
{
    if (!(m_adjustsFontSize || m_minimumScaleFactor > 0) || m_numberOfLines != 1 || m_text.isEmpty())
        return m_font;
    const qreal width = this->width();
    QFont font = m_font;
    const int full = m_font.pixelSize() > 0 ? m_font.pixelSize() : int(m_font.pointSizeF());
    const int smallest =
        qMax(1, int(std::floor(full * (m_minimumScaleFactor > 0 ? m_minimumScaleFactor : 0.5))));
    for (int size = full; size >= smallest; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(m_text) <= width)
            return font;
    }
    font.setPixelSize(smallest);
    return font;
}

QStringList Label::displayedLines() const
{
    const QFont font = displayedFont();
    int maxLines = m_numberOfLines;
    if (maxLines == 0) {
        // As many lines as the height holds.
        const qreal lineHeight = QFontMetricsF(font).lineSpacing();
        maxLines = lineHeight > 0 ? qMax(1, int(height() / lineHeight)) : 1;
        const QStringList all = layoutLines(font, width(), 0);
        if (all.size() <= maxLines)
            return all;
    }
    return layoutLines(font, width(), maxLines);
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    const QFontMetricsF metrics(m_font);
    const qreal maxWidth = size.width() > 0 ? size.width() : 1e6;
    const QStringList lines = layoutLines(m_font, maxWidth, m_numberOfLines);
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const qreal height = lines.isEmpty() ? 0 : lines.size() * metrics.lineSpacing();
    return QSizeF(std::ceil(qMin(widest, maxWidth)), std::ceil(height));
}

void Label::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    const QStringList lines = displayedLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = displayedFont();
    painter.setFont(font);
    painter.setPen(m_textColor);
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal total = lines.size() * lineHeight;
    qreal y = (height() - total) / 2;
    for (const QString &line : lines) {
        const QRectF lineRect(0, y, width(), lineHeight);
        painter.drawText(lineRect, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

} // namespace platform::ui
