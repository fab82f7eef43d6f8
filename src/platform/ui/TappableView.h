#pragma once

#include <QColor>
#include <QFont>

#include "platform/ui/View.h"

namespace platform::ui {

class Label;

namespace internal {

// A plain pressable row with a centred title: the buttons of alerts, action sheets and the default
// navigation bar. Kept private to the toolkit so that a fuller button class can take its place later.
class TappableView : public View
{
    Q_OBJECT

public:
    explicit TappableView(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    void setTitleFont(const QFont &font);
    QFont titleFont() const;
    void setTitleColor(const QColor &color);
    QColor titleColor() const;
    // The background while the finger (mouse) is down on the row.
    void setHighlightColor(const QColor &color) { m_highlightColor = color; }
    bool isHighlighted() const { return m_highlighted; }
    Label *titleLabel() const { return m_label; }

Q_SIGNALS:
    // A press that ended inside the row.
    void tapped();

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHighlighted(bool highlighted);

    Label *m_label;
    QColor m_highlightColor;
    bool m_highlighted = false;
};

} // namespace internal
} // namespace platform::ui
