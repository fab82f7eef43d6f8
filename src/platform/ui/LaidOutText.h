#pragma once

#include <memory>

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace platform::ui {

// A text laid out by Qt's text layout within a width, line under line from the top: the lines step
// by the font's line spacing plus `lineSpacing`, so the gap between two lines belongs to neither.
// It draws the text with formatted ranges (links in colour) and answers which character lies under a
// point, so a label that draws with it hit-tests exactly what it shows.
class LaidOutText
{
public:
    enum class Wrap { Characters, Words };
    static constexpr qsizetype kNoIndex = -1;

    // `formats` colour or underline ranges of the text when it is drawn.
    LaidOutText(const QString &text, const QFont &font, qreal width, Wrap wrap, qreal lineSpacing = 0,
                const QList<QTextLayout::FormatRange> &formats = {});
    ~LaidOutText();
    LaidOutText(const LaidOutText &) = delete;
    LaidOutText &operator=(const LaidOutText &) = delete;

    QString text() const { return m_text; }
    int lineCount() const;
    // The widest line's natural width and the lines' height, rounded up to whole points.
    QSizeF size() const;

    // The index (UTF-16) of the character under `point` (relative to the text's top-left corner):
    // the point must lie within a line's height and between its start and the end of its last
    // character; right of a shorter line's end, between lines, above or below the text there is none.
    qsizetype characterIndexAtPoint(const QPointF &point) const;

    void draw(QPainter &painter, const QPointF &origin) const;

private:
    QString m_text;
    QFont m_font;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_lineStep = 0;
};

} // namespace platform::ui
