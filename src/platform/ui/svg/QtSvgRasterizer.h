#pragma once

#include <QObject>

#include "platform/ui/SvgRasterizer.h"

namespace platform::ui {

// The SVG plugin's object: drawings with Qt SVG's renderer.
class QtSvgRasterizer : public QObject, public SvgRasterizer
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_SVG_RASTERIZER_IID)
    Q_INTERFACES(platform::ui::SvgRasterizer)

public:
    QImage draw(const QByteArray &svg, qreal scale) override;
};

} // namespace platform::ui
