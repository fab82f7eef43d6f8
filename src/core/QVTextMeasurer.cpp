#include "core/QVTextMeasurer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace {
QVTextMeasurer &installed()
{
    static QVTextMeasurer measurer;
    return measurer;
}

// Lines that `length` characters take when `perLine` fit on one (an empty paragraph is one line).
int linesOfRun(qsizetype length, qsizetype perLine)
{
    return length == 0 ? 1 : int((length + perLine - 1) / perLine);
}
} // namespace

QVTextMeasurer QVTextMeasurer::fixed(qreal advance, qreal lineHeight)
{
    QVTextMeasurer measurer;
    measurer.m_advance = std::max<qreal>(advance, 0.01);
    measurer.m_lineHeight = std::max<qreal>(lineHeight, 0);
    return measurer;
}

int QVTextMeasurer::fixedLineCount(const QString &text, qreal width, Wrap wrap, qsizetype *widest) const
{
    const qsizetype perLine = std::max<qsizetype>(1, qsizetype(std::floor(width / m_advance + 1e-9)));
    int lines = 0;
    qsizetype longest = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (wrap == Wrap::Characters || paragraph.isEmpty()) {
            lines += linesOfRun(paragraph.size(), perLine);
            longest = std::max(longest, std::min(paragraph.size(), perLine));
            continue;
        }
        // Greedy filling: a word goes on the current line when it fits after a space, else it
        // starts a new one; a word longer than a line fills whole lines and leaves its rest.
        int paragraphLines = 1;
        qsizetype used = 0;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const qsizetype needed = used == 0 ? word.size() : used + 1 + word.size();
            if (needed <= perLine) {
                used = needed;
                longest = std::max(longest, used);
                continue;
            }
            if (used > 0)
                ++paragraphLines;
            qsizetype rest = word.size();
            while (rest > perLine) {
                ++paragraphLines;
                rest -= perLine;
                longest = perLine;
            }
            used = rest;
            longest = std::max(longest, used);
        }
        lines += paragraphLines;
    }
    if (widest)
        *widest = longest;
    return lines;
}

qreal QVTextMeasurer::heightOfText(const QString &text, const QFont &font, qreal width, Wrap wrap) const
{
    if (text.isEmpty() || width <= 0)
        return 0;
    if (isFixed())
        return std::ceil(fixedLineCount(text, width, wrap) * m_lineHeight);
    // Laid out line by line as a label lays out its text: each paragraph wraps on its own, and every
    // line is one line spacing high. Both kinds of wrap follow the Unicode line-breaking rules, as the
    // labels do (CJK text breaks between its characters, punctuation stays with its text).
    const QFontMetricsF metrics(font);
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
    return std::ceil(lines * metrics.lineSpacing());
}

QSizeF QVTextMeasurer::sizeOfText(const QString &text, const QFont &font, qreal width, Wrap wrap) const
{
    if (text.isEmpty() || width <= 0)
        return QSizeF();
    if (isFixed()) {
        qsizetype widest = 0;
        const int lines = fixedLineCount(text, width, wrap, &widest);
        return QSizeF(std::ceil(widest * m_advance), std::ceil(lines * m_lineHeight));
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal widestLine = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widestLine = std::max(widestLine, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return QSizeF(std::ceil(std::min(widestLine, width)), heightOfText(text, font, width, wrap));
}

QVTextMeasurer QVTextMeasurer::current()
{
    return installed();
}

void QVTextMeasurer::setCurrent(const QVTextMeasurer &measurer)
{
    installed() = measurer;
}

void QVTextMeasurer::resetCurrent()
{
    installed() = QVTextMeasurer();
}
