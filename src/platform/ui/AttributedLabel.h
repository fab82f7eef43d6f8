#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextLayout>

#include "platform/ui/LaidOutText.h"
#include "platform/ui/View.h"

namespace platform::ui {

// A label of many lines whose ranges may have their own colour and underline (links in a chat text).
// The text is laid out from the label's top-left corner within its width, and the label answers which
// character lies under a point of its own, from the same layout it draws.
class AttributedLabel : public View
{
    Q_OBJECT

public:
    explicit AttributedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    LaidOutText::Wrap wrap() const { return m_wrap; }
    void setWrap(LaidOutText::Wrap wrap);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);
    // Colours and underlines over ranges of the text; they replace the previous ones.
    QList<QTextLayout::FormatRange> formats() const { return m_formats; }
    void setFormats(const QList<QTextLayout::FormatRange> &formats);

    // In the label's points; LaidOutText::kNoIndex when no character is there.
    qsizetype characterIndexAtPoint(const QPointF &point) const;
    // The text as laid out in the label's current width.
    const LaidOutText &laidOutText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void invalidate();

    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    LaidOutText::Wrap m_wrap = LaidOutText::Wrap::Characters;
    qreal m_lineSpacing = 0;
    QList<QTextLayout::FormatRange> m_formats;
    mutable std::unique_ptr<LaidOutText> m_laidOut;
};

} // namespace platform::ui
