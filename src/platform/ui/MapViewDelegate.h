#pragma once

#include "platform/services/LocationService.h"

namespace platform::ui {

class MapView;

// Told what a map learns of the user's position while it shows it. Both are optional.
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView *mapView, const LocationCoordinate &location)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(location)
    }
    virtual void mapViewDidFailToLocateUserWithError(MapView *mapView, const LocationService::Failure &error)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(error)
    }
};

} // namespace platform::ui
