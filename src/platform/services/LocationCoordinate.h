#pragma once

#include <cmath>

namespace platform {

// A point on the earth in degrees: latitude from -90 (south) to 90, longitude from -180 (west) to 180.
struct LocationCoordinate
{
    double latitude = 0;
    double longitude = 0;

    bool isValid() const
    {
        return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90 &&
               std::abs(longitude) <= 180;
    }
    bool operator==(const LocationCoordinate &) const = default;
};

} // namespace platform
