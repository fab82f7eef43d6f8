#pragma once

#include <QByteArray>
#include <QImage>
#include <QtPlugin>

namespace platform::ui {

// SVG drawings as the SVG plugin offers them (on Qt SVG). The plugin is loaded (SvgRasterizerLoader)
// by the first SVG picture that is not found among the drawings kept from earlier runs or made with the
// build, so that a start which reads every picture back never maps Qt SVG.
class SvgRasterizer
{
public:
    virtual ~SvgRasterizer() = default;

    // The picture of `svg` at its own size in points, drawn at `scale` pixels a point (the image's device
    // pixel ratio), on a transparent ground; null when `svg` is not a drawing or has no size. May be
    // called from any thread.
    virtual QImage draw(const QByteArray &svg, qreal scale) = 0;
};

} // namespace platform::ui

#define QINDRA_SVG_RASTERIZER_IID "org.qindra.SvgRasterizer/1"
Q_DECLARE_INTERFACE(platform::ui::SvgRasterizer, QINDRA_SVG_RASTERIZER_IID)
