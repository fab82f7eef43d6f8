#pragma once

#include <QColor>

#include "platform/ui/View.h"

class QTimer;

namespace platform::ui {

// The spinning wheel of twelve spokes. It turns only while animating and actually visible, so a spinner
// left running on a hidden screen costs nothing; with hidesWhenStopped (the default) it hides when
// stopped and shows when started.
class ActivityIndicatorView : public View
{
    Q_OBJECT

public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget *parent = nullptr);
    explicit ActivityIndicatorView(const QRectF &frame, QWidget *parent = nullptr);
    ~ActivityIndicatorView() override;

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const;
    void setColor(const QColor &color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // Whether the wheel's timer runs now (animating and visible).
    bool isSpinning() const;

    static QSizeF sizeForStyle(Style style);
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTimer();

    Style m_style = Style::White;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    int m_step = 0;
    QTimer *m_timer = nullptr;
};

} // namespace platform::ui
