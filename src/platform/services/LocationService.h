#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "platform/services/LocationCoordinate.h"

namespace platform {

// Where the device is and what the place is called: the positions of the user while someone tracks
// them, and reverse geocoding of a coordinate to named places. Callers go through `instance()`; tests
// replace it with `setInstance()`. Every answer comes on the main thread after the call returned.
class LocationService
{
public:
    // Codes of a failure, as a phone's location framework numbers them.
    enum ErrorCode {
        LocationUnknown = 0, // no position could be found (yet)
        Denied = 1,          // the user refused the app the location
        GeocodeFailed = 2,   // the coordinate has no known place
    };
    struct Failure
    {
        int code = LocationUnknown;
        QString recoverySuggestion; // what the user can do about it, for an alert
    };
    struct Place
    {
        LocationCoordinate coordinate;
        QString name;
    };

    using UpdateHandler = std::function<void(const LocationCoordinate &)>;
    using FailureHandler = std::function<void(const Failure &)>;
    // The places found (most likely first), or the failure; never both.
    using GeocodeAnswer = std::function<void(const QList<Place> &places, const std::optional<Failure> &)>;

    static LocationService &instance();
    // Installs `service` for the whole process; null goes back to the configured one (no place).
    static void setInstance(std::unique_ptr<LocationService> service);

    virtual ~LocationService() = default;

    // Whether the system's location services are switched on at all.
    virtual bool locationServicesEnabled() const = 0;
    // Starts reporting the user's position to the handlers (each new position, or a failure) until
    // stopUpdatingLocation with the answered id, which no handler hears of afterwards.
    virtual int startUpdatingLocation(UpdateHandler update, FailureHandler failure) = 0;
    virtual void stopUpdatingLocation(int trackingId) = 0;
    virtual void reverseGeocode(const LocationCoordinate &coordinate, GeocodeAnswer answer) = 0;
};

} // namespace platform
