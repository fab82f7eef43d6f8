#include "platform/ui/LaidOutText.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace platform::ui {

LaidOutText::LaidOutText(const QString &text, const QFont &font, qreal width, Wrap wrap, qreal lineSpacing,
                         const QList<QTextLayout::FormatRange> &formats)
    : m_text(text), m_font(font)
{
    // A line break in the text is a new line, as in a label.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(laidOut, font);
    // Both kinds of wrap break by the Unicode line-breaking rules: CJK text between its characters but
    // never with "，" or "）" first on a line nor "（" last, and a word too long for a line anywhere.
    Q_UNUSED(wrap);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_lineStep = QFontMetricsF(font).lineSpacing() + std::max<qreal>(lineSpacing, 0);
    m_layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += m_lineStep;
    }
    m_layout->endLayout();
}

LaidOutText::~LaidOutText() = default;

int LaidOutText::lineCount() const
{
    return m_text.isEmpty() ? 0 : m_layout->lineCount();
}

QSizeF LaidOutText::size() const
{
    if (m_text.isEmpty())
        return QSizeF();
    qreal widest = 0;
    for (int i = 0; i < m_layout->lineCount(); ++i)
        widest = std::max(widest, m_layout->lineAt(i).naturalTextWidth());
    const QTextLine last = m_layout->lineAt(m_layout->lineCount() - 1);
    return QSizeF(std::ceil(widest), std::ceil(last.y() + last.height()));
}

qsizetype LaidOutText::characterIndexAtPoint(const QPointF &point) const
{
    for (int i = 0; i < lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const qreal top = std::floor(line.y());
        const qreal bottom = std::ceil(line.y() + line.height());
        if (point.y() < top)
            return kNoIndex; // in the gap above this line
        if (point.y() >= bottom)
            continue;
        const qreal left = line.x();
        if (point.x() < left || point.x() > left + line.naturalTextWidth())
            return kNoIndex;
        // The character whose box holds the point: the cursor before it.
        int cursor = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        cursor = std::clamp(cursor, line.textStart(), line.textStart() + std::max(line.textLength(), 1) - 1);
        // Step back over the second half of a surrogate pair (an emoji counts from its first unit).
        if (cursor > 0 && m_text.at(cursor).isLowSurrogate())
            --cursor;
        return cursor;
    }
    return kNoIndex;
}

void LaidOutText::draw(QPainter &painter, const QPointF &origin) const
{
    m_layout->draw(&painter, origin);
}

} // namespace platform::ui
