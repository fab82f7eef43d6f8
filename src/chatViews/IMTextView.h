#pragma once

#include <QColor>
#include <QString>

#include "platform/ui/TextView.h"

// A text view that shows its placeholder as grey text in the view itself while it holds no text and
// is not being edited. text() is empty while the placeholder shows.
class IMTextView : public platform::ui::TextView
{
    Q_OBJECT

public:
    explicit IMTextView(const QRectF &frame, QWidget *parent = nullptr);

    QString text() const;
    // A non-empty text shows in the content colour; an empty one is ignored.
    void setText(const QString &text) override;
    void setTextColor(const QColor &color);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color) { m_placeholderColor = color; }
    bool isShowingPlaceholder() const;

    void startEditing();
    void finishEditing();

private:
    void show(const QString &text, const QColor &color);

    QString m_placeholder;
    QColor m_placeholderColor;
    QColor m_contentColor = Qt::black;
    bool m_editing = false;
};
