#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextLayout>

#include "platform/ui/Label.h"

namespace platform::ui {

// A label whose text may carry styled ranges: parts drawn in a colour and size of their own, the rest
// in the label's font and text colour. Everything else (lines, truncation, alignment) is the label's.
class StyledLabel : public Label
{
    Q_OBJECT

public:
    // A part of the text drawn in its own colour (when valid) and, when `pixelSize` is above 0, size.
    struct StyledRange
    {
        int start = 0;
        int length = 0;
        QColor color;
        qreal pixelSize = 0;
    };

    explicit StyledLabel(QWidget *parent = nullptr);
    explicit StyledLabel(const QRectF &frame, QWidget *parent = nullptr);

    // Ranges of the current text, cut to it; a range wholly outside the text is left out. A new text
    // drops them, as they belong to the text they were set for.
    QList<StyledRange> styledRanges() const
    {
        return m_rangesText == text() ? m_styledRanges : QList<StyledRange>();
    }
    void setStyledRanges(const QList<StyledRange> &ranges);
    // The text and its ranges at once.
    void setStyledText(const QString &text, const QList<StyledRange> &ranges);

    // How many lines styled labels have laid out since the start; tests read it to see that a label
    // lays its lines out once and not at every paint.
    static quint64 linesLaidOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The ranges that fall on a line of `length` characters that starts at `offset` of the text.
    QList<QTextLayout::FormatRange> formatsForLine(int offset, int length, const QFont &font) const;

    // A line of the text laid out with the ranges on it, or (with no layout) one drawn plainly: a line cut
    // short with an ellipsis.
    struct KeptLine
    {
        QString text;
        std::shared_ptr<QTextLayout> layout;
    };
    // The lines laid out with their ranges, kept while the lines, their font and the ranges stay: a list
    // paints its rows again at every frame, and laying out each styled line anew was the costliest part
    // of drawing a row's comments.
    const QList<KeptLine> &keptLines(const QStringList &lines, const QFont &font) const;

    QList<StyledRange> m_styledRanges;
    QString m_rangesText;
    mutable QList<KeptLine> m_keptLines;
    mutable QStringList m_keptFor;
    mutable QFont m_keptFont;
    mutable bool m_kept = false;
};

} // namespace platform::ui
