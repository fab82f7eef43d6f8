#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// How tall a text is in a font when it wraps within a width, without a widget: screens size their
// text labels and rows with it before anything is drawn.
//
// The default measurer uses the font's metrics (Qt Gui). Those depend on the fonts installed, so
// tests that compare heights install a fixed measurer instead: every character, a CJK one included,
// is `advance` points wide and every line `lineHeight` points high, whatever the font.
//
// Wrapping: Characters breaks a line at any character; Words breaks at spaces and breaks a word
// only when it is longer than a line. A line break in the text always starts a new line. An empty
// text, or a width of 0 or less, measures 0.
class QVTextMeasurer
{
public:
    enum class Wrap { Characters, Words };

    // The measurer of the font's metrics.
    QVTextMeasurer() = default;
    static QVTextMeasurer fixed(qreal advance, qreal lineHeight);

    // The height in points, rounded up to whole points.
    qreal heightOfText(const QString &text, const QFont &font, qreal width, Wrap wrap) const;
    // The widest line's width and the height, each rounded up to whole points: the box a text takes
    // when it wraps within `width` (a short text is narrower than `width`).
    QSizeF sizeOfText(const QString &text, const QFont &font, qreal width, Wrap wrap) const;
    bool isFixed() const { return m_advance > 0; }

    // The measurer the app's screens use: the font metrics' unless a test installed another.
    static QVTextMeasurer current();
    static void setCurrent(const QVTextMeasurer &measurer);
    // Back to the font metrics' measurer.
    static void resetCurrent();

private:
    // The lines, and the characters of the longest one in `widest`.
    int fixedLineCount(const QString &text, qreal width, Wrap wrap, qsizetype *widest = nullptr) const;

    qreal m_advance = 0;
    qreal m_lineHeight = 0;
};
