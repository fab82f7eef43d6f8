#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

namespace platform::ui {

// How a View draws what its layer adds to its picture: its alpha, and a shadow cast by its opaque
// pixels (the colour at the shadow's opacity, moved by the offset and softened over the radius),
// drawn beside and below the view within its superview. One effect per view, because a widget takes
// only one.
class ViewLayerEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit ViewLayerEffect(QObject *parent = nullptr);
    ~ViewLayerEffect() override;

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // A shadow shows while its opacity is above 0.
    void setShadow(const QColor &color, const QPointF &offset, qreal opacity, qreal radius);
    bool hasShadow() const { return m_shadowOpacity > 0; }
    // How many times the shadow was blurred: once per change of what it is cast from (the view's shape
    // and size, the colour and opacity, the radius, and the offset, which moves the padding), none for
    // a paint of a view that stayed as it was.
    int shadowBlurs() const { return m_shadowBlurs; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    const QImage &shadowFor(const QPixmap &source);

    qreal m_opacity = 1.0;
    QColor m_shadowColor = Qt::black;
    QPointF m_shadowOffset;
    qreal m_shadowOpacity = 0;
    qreal m_shadowRadius = 0;
    // The last shadow, and the unblurred shape in its colour it was made from: a paint whose shape is
    // the same draws it again instead of blurring anew.
    QImage m_shadowShape;
    QImage m_shadow;
    qreal m_shadowRadiusMade = 0;
    int m_shadowBlurs = 0;
};

} // namespace platform::ui
