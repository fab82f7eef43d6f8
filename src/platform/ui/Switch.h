#pragma once

#include <QColor>

#include "platform/ui/Control.h"

class QVariantAnimation;

namespace platform::ui {

// An on/off switch of the phone's fixed size (51 by 31 points, placed at its frame's origin). A tap flips
// it and sends ValueChanged; setting it by code sends nothing.
class Switch : public Control
{
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);
    explicit Switch(const QRectF &frame, QWidget *parent = nullptr);
    ~Switch() override;

    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<Switch>(owner, std::forward<F>(action), events);
    }

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    QColor onTintColor() const;
    void setOnTintColor(const QColor &color);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    QColor thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(const QColor &color);

    static QSizeF fixedSize() { return QSizeF(51, 31); }
    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;

protected:
    void endTracking(const QPointF &point, bool inside) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_onTintColor;
    QColor m_tintColor;
    QColor m_thumbTintColor = Qt::white;
    bool m_on = false;
    qreal m_position = 0; // 0 off .. 1 on, what is drawn
    QVariantAnimation *m_animation = nullptr;
};

} // namespace platform::ui
