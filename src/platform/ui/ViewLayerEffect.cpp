#include "platform/ui/ViewLayerEffect.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ui/ImageEffects.h"

namespace platform::ui {

ViewLayerEffect::ViewLayerEffect(QObject *parent) : QGraphicsEffect(parent) {}

ViewLayerEffect::~ViewLayerEffect() = default;

void ViewLayerEffect::setOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void ViewLayerEffect::setShadow(const QColor &color, const QPointF &offset, qreal opacity, qreal radius)
{
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowOpacity = qBound<qreal>(0, opacity, 1);
    m_shadowRadius = qMax<qreal>(0, radius);
    updateBoundingRect();
    update();
}

QRectF ViewLayerEffect::boundingRectFor(const QRectF &rect) const
{
    if (!hasShadow())
        return rect;
    const qreal r = m_shadowRadius;
    return rect.united(rect.translated(m_shadowOffset).adjusted(-r, -r, r, r));
}

const QImage &ViewLayerEffect::shadowFor(const QPixmap &source)
{
    // The source's own pixels in the shadow's colour: its shape, padded to the shadow's reach.
    QImage shape(source.size(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(source.devicePixelRatio());
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.drawPixmap(0, 0, source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor color = m_shadowColor;
    color.setAlphaF(float(color.alphaF() * m_shadowOpacity));
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(source.size()) / source.devicePixelRatio()), color);
    painter.end();
    // Blurring is most of a shadow's cost and a view repaints far more often than its shape changes
    // (its text, a pressed state, a view moving over it): the blur is kept while the shape stays.
    if (!m_shadow.isNull() && m_shadowRadiusMade == m_shadowRadius &&
        m_shadowShape.devicePixelRatio() == shape.devicePixelRatio() && m_shadowShape == shape)
        return m_shadow;
    m_shadowRadiusMade = m_shadowRadius;
    if (m_shadowRadius > 0) {
        ++m_shadowBlurs;
        m_shadow = ImageEffects::applyBlur(shape, m_shadowRadius, Qt::transparent, 1.0);
    } else {
        m_shadow = shape;
    }
    m_shadowShape = std::move(shape);
    return m_shadow;
}

void ViewLayerEffect::draw(QPainter *painter)
{
    if (!hasShadow() && m_opacity >= 1.0) {
        drawSource(painter);
        return;
    }
    if (m_opacity <= 0)
        return;
    QPoint origin;
    const QPixmap source =
        sourcePixmap(Qt::DeviceCoordinates, &origin, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    // The shadow and the view make one picture first, so that the alpha fades them as one layer (the
    // view never shows its own shadow through itself). The source is padded to the shadow's reach.
    QImage layer(source.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(source.devicePixelRatio());
    layer.fill(Qt::transparent);
    {
        QPainter compose(&layer);
        if (hasShadow())
            compose.drawImage(m_shadowOffset, shadowFor(source));
        compose.drawPixmap(0, 0, source);
    }
    const QTransform restore = painter->worldTransform();
    const qreal opacity = painter->opacity();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity * m_opacity);
    painter->drawImage(origin, layer);
    painter->setOpacity(opacity);
    painter->setWorldTransform(restore);
}

} // namespace platform::ui
