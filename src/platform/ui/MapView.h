#pragma once

#include <functional>

#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>

#include "platform/layout/CoordinateRegion.h"
#include "platform/services/LocationCoordinate.h"
#include "platform/ui/MapPointAnnotation.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Label;
class MapViewDelegate;

// A map of a region with pins and, when asked, the user's position. No map data exists on this
// machine: the map draws a plain grid of degrees, each pin with its coordinates and the user's position
// as a dot, on a grid where a degree of latitude and of longitude take the same number of points. The
// grid's lines lie on whole device pixels; its degrees are labels along the top and the left edge,
// each wholly inside the map (one that would not fit is left out). The region it shows always fits the view's
// proportions (CoordinateRegion::fittedTo). While it shows the user's location it tracks it through
// LocationService::instance() and tells its delegate of each position or failure. The wheel zooms when
// zooming is on.
class MapView : public View
{
    Q_OBJECT

public:
    enum class MapType { Standard, Satellite, Hybrid };
    // The picture of a pin (Image::named): its bottom centre stands on the point.
    static constexpr const char *kPinImageName = "map_pin";

    explicit MapView(QWidget *parent = nullptr);
    explicit MapView(const QRectF &frame, QWidget *parent = nullptr);
    ~MapView() override;

    MapViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate *delegate) { m_delegate = delegate; }
    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }

    layout::CoordinateRegion region() const { return m_region; }
    // Shows `region` fitted to the view (at once; a grid has nothing to animate).
    void setRegion(const layout::CoordinateRegion &region, bool animated = false);
    layout::CoordinateRegion regionThatFits(const layout::CoordinateRegion &region) const;
    LocationCoordinate centerCoordinate() const { return m_region.center(); }
    // The point of a coordinate in the view's own coordinates.
    QPointF pointForCoordinate(const LocationCoordinate &coordinate) const;

    bool showsUserLocation() const { return m_trackingId != 0; }
    void setShowsUserLocation(bool shows);
    // The last position reported while showing the user's location.
    std::optional<LocationCoordinate> userLocation() const { return m_userLocation; }

    void layoutSubviews() override;

    void addAnnotation(const std::shared_ptr<MapPointAnnotation> &annotation);
    void removeAnnotation(const std::shared_ptr<MapPointAnnotation> &annotation);
    QList<std::shared_ptr<MapPointAnnotation>> annotations() const { return m_annotations; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setUp();
    struct GridLine
    {
        qreal at = 0; // x of a meridian, y of a parallel, snapped to a device pixel
        QString degrees;
    };
    QList<GridLine> meridians() const;
    QList<GridLine> parallels() const;
    // The grid's lines at whole steps from `low` to `high` degrees, each at the pixel `placeOf` gives.
    QList<GridLine> gridLines(double low, double high, const std::function<qreal(double)> &placeOf) const;
    qreal snappedToPixel(qreal at) const;
    void placeGridLabels();
    void drawGrid(QPainter &painter) const;
    void drawPin(QPainter &painter, const MapPointAnnotation &annotation) const;

    MapViewDelegate *m_delegate = nullptr;
    MapType m_mapType = MapType::Standard;
    bool m_zoomEnabled = true;
    layout::CoordinateRegion m_region;
    QSizeF m_fittedSize; // the size m_region was fitted to
    int m_trackingId = 0;
    std::optional<LocationCoordinate> m_userLocation;
    QList<std::shared_ptr<MapPointAnnotation>> m_annotations;
    QList<QPointer<Label>> m_gridLabels;
};

} // namespace platform::ui
