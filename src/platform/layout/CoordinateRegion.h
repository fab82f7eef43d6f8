#pragma once

#include <QSizeF>

#include "platform/services/LocationCoordinate.h"

namespace platform::layout {

// The part of the earth a map shows: its centre and its extent in degrees of latitude (north to south)
// and of longitude (west to east). Maps here are plain grids on which a degree of latitude and a degree
// of longitude take the same number of points.
class CoordinateRegion
{
public:
    // The smallest extent a map shows on either axis, in degrees (about 10 m).
    static constexpr double kMinimumSpan = 0.0001;

    CoordinateRegion() = default;
    CoordinateRegion(const LocationCoordinate &center, double latitudeDelta, double longitudeDelta)
        : m_center(center), m_latitudeDelta(latitudeDelta), m_longitudeDelta(longitudeDelta)
    {
    }

    LocationCoordinate center() const { return m_center; }
    double latitudeDelta() const { return m_latitudeDelta; }
    double longitudeDelta() const { return m_longitudeDelta; }

    // The region a view of `size` points shows when asked for this one: the same centre (longitude
    // wrapped into -180..180, latitude moved so the region stays within the poles), the extent grown on
    // one axis to the view's proportions so that it covers at least the extent asked for, never more
    // than the whole earth (180 by 360 degrees) and never less than kMinimumSpan. An extent that is
    // not a positive number counts as none; a view without area keeps the extent as asked (clamped).
    CoordinateRegion fittedTo(const QSizeF &size) const;

    bool operator==(const CoordinateRegion &) const = default;

private:
    LocationCoordinate m_center;
    double m_latitudeDelta = 0;
    double m_longitudeDelta = 0;
};

} // namespace platform::layout
