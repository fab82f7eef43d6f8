#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QStringList>

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/PreparedLabelText.h"
#include "platform/ui/ShapedLine.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Static text: font, colour, alignment, a number of lines (0: as many as fit), line breaking with an
// ellipsis at the end, and a minimum scale for one-line text that should shrink rather than be cut (text
// too long even at that scale stands at that scale and is cut there).
class Label : public View
{
    Q_OBJECT

public:
    enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    // Horizontal part only; text is centred vertically in the label, as on a phone.
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    qreal minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(qreal factor);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // Room inside the label's edges that the text keeps clear of; the background still fills it.
    EdgeInsets textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets &insets);
    // Where the text is laid out and drawn: the bounds less the text insets.
    QRectF textRect() const { return m_textInsets.inset(QRectF(0, 0, width(), height())); }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    // The lines as drawn now (after wrapping and truncation); tests and fitting code read these.
    QStringList displayedLines() const;
    // The font actually used to draw (smaller than font() when scaled down to fit).
    QFont displayedFont() const;

    // A font of the given point size in the app's CJK-capable family.
    static QFont systemFont(qreal pointSize, bool bold = false);
    // The pixel size a one-line `text` set in `font` shrinks to so as to fit `width`, no smaller than
    // `minimumScaleFactor` allows (0: half) nor than 10 px; the smallest allowed size where it is too
    // wide at every allowed size (its line is then cut as well).
    static int shrunkPixelSize(const QString &text, const QFont &font, qreal width, qreal minimumScaleFactor);

    // The text as drawn ahead (LabelTextDrawings::prepare), taken instead of laying out and drawing it
    // here whenever the label's settings are the ones it was drawn for and it lands on whole pixels.
    // The first layout waits for it. Any later setting of the text or of how it is set drops it.
    void setPreparedText(const PreparedLabelText &prepared);
    // Whether the text as laid out now is drawn from a prepared drawing.
    bool drawsPreparedText() const;
    // What the label's text looks like, for a drawing made at `scale`.
    LabelTextStyle textStyle(qreal scale) const;

    bool drawsInsideBounds() const override;

Q_SIGNALS:
    // The text or anything that changes its size changed; a button re-lays out its title on it.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawPicture(QPainter &painter) override;
    // A plain label takes no touches of its own (they reach the view under it) unless a recognizer
    // watches it; a kind of label made elsewhere may handle them, so it stays a widget.
    bool canBeDrawnBySuperview() const override
    {
        return metaObject() == &Label::staticMetaObject && !hasGestureRecognizers() && !hasWidgetChildren();
    }

private:
    // What the label laid out for its text area: the font it draws in and the lines as drawn.
    struct LaidOut
    {
        QSizeF area;
        QFont font;
        QStringList lines;
        qreal lineSpacing = 0; // of the font; 0 until asked for
        QImage drawing;        // the text as drawn ahead, if it was
    };
    // A line the label shaped for itself.
    struct HeldLine
    {
        QString text;
        QFont font;
        ShapedLine::Held line;
    };

    void drawText(QPainter &painter) const;
    // The layout a prepared drawing gives the text area, if its settings are this label's.
    std::optional<LaidOut> preparedLayout(const QSizeF &area) const;
    void forgetPreparedText();
    static qreal lineSpacingOf(const LaidOut &laid);
    QStringList layoutLines(const QFont &font, qreal width, int maxLines) const;
    QFont fittedFont() const;
    const LaidOut &laidOut() const;
    // The line shaped in `font`, kept by this label; null where it keeps no more lines.
    ShapedLine::Held heldLine(const QString &line, const QFont &font) const;
    bool holdsLine(const QString &line, const QFont &font) const;
    qreal lineAdvance(const QString &line, const QFont &font) const;
    // The line as shown in `width`: cut short with an ellipsis where it is too wide, else whole.
    QString fittedLine(const QString &line, const QFont &font, qreal width, Qt::TextElideMode elide) const;
    // Drops what was measured and laid out: the text or a setting that changes its lines changed.
    void forgetLayout();

    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    qreal m_minimumScaleFactor = 0;
    bool m_adjustsFontSize = false;
    EdgeInsets m_textInsets;

    // Kept until the text or a setting that changes its lines changes. A label measures its text when
    // its row is laid out and lays it out again whenever it is painted; a cell taken again for another
    // row measures and shapes its new lines once. The lines are held by the label rather than by a cache
    // that every label shares, so a list of ten thousand rows, each with a line of its own, neither looks
    // its lines up by text there nor churns it.
    mutable std::optional<std::pair<qreal, QSizeF>> m_fitted; // the width asked, and the answer
    mutable std::optional<LaidOut> m_laidOut;
    mutable std::vector<HeldLine> m_heldLines;
    std::optional<PreparedLabelText> m_prepared;
};

} // namespace platform::ui
