/*
 * Turns a requested map region into the one a view can show: it cleans the extents, fits them to
 * the view's proportions, then places the centre by the resulting extent.
 */
#include "platform/layout/CoordinateRegion.h"

#include <algorithm>
#include <cmath>

namespace platform::layout {

namespace {
constexpr double kRegionMaxLatitudeSpan = 180;
constexpr double kRegionMaxLongitudeSpan = 360;

double regionPositiveOrZero(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

double regionWrappedLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0;
    if (longitude >= -180 && longitude < 180)
        return longitude;
    // 190 gives 370, then 10, then -170; fmod keeps the sign, so -190 gives -10, which becomes 350
    // and then 170.
    double wrapped = std::fmod(longitude + 180, 360);
    if (wrapped < 0)
        wrapped += 360;
    return wrapped - 180;
}
} // namespace

CoordinateRegion CoordinateRegion::fittedTo(const QSizeF &size) const
{
    double latitude = regionPositiveOrZero(m_latitudeDelta);
    double longitude = regionPositiveOrZero(m_longitudeDelta);
    if (size.width() > 0 && size.height() > 0) {
        // Degrees per point: enough for both extents asked for, at least the minimum on the shorter
        // side, and at most what shows the whole earth on either side.
        double scale = std::max(latitude / size.height(), longitude / size.width());
        scale = std::max(scale, kMinimumSpan / std::min(size.width(), size.height()));
        scale =
            std::min({scale, kRegionMaxLatitudeSpan / size.height(), kRegionMaxLongitudeSpan / size.width()});
        // Asking for 10 by 10 degrees in a view 200 wide and 100 high gives a scale of 0.1, hence
        // 10 by 20.
        latitude = size.height() * scale;
        longitude = size.width() * scale;
    } else {
        latitude = std::clamp(latitude, kMinimumSpan, kRegionMaxLatitudeSpan);
        longitude = std::clamp(longitude, kMinimumSpan, kRegionMaxLongitudeSpan);
    }
    const double centerLatitude = std::isfinite(m_center.latitude) ? m_center.latitude : 0;
    // With 10 degrees of latitude the limit is 85, so a centre at 89 moves to 85 and the region
    // ends at the pole.
    const double limit = (kRegionMaxLatitudeSpan - latitude) / 2;
    LocationCoordinate center{std::clamp(centerLatitude, -limit, limit),
                              regionWrappedLongitude(m_center.longitude)};
    return CoordinateRegion(center, latitude, longitude);
}

} // namespace platform::layout
