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
        if (hasShadow()) {
            QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
            shadow.setDevicePixelRatio(source.devicePixelRatio());
            shadow.fill(Qt::transparent);
            QPainter shape(&shadow);
            shape.drawPixmap(0, 0, source);
            shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor color = m_shadowColor;
            color.setAlphaF(float(color.alphaF() * m_shadowOpacity));
            shape.fillRect(QRectF(QPointF(0, 0), QSizeF(source.size()) / source.devicePixelRatio()), color);
            shape.end();
            if (m_shadowRadius > 0)
                shadow = ImageEffects::applyBlur(shadow, m_shadowRadius, Qt::transparent, 1.0);
            compose.drawImage(m_shadowOffset, shadow);
        }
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
