#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QObject>

#include "platform/services/LocationService.h"

namespace platform {

// The location of a machine that has no positioning: the user is always at one place given as a
// setting (latitude, longitude and name), and reverse geocoding knows that place alone. Positions are
// refused (code Denied) while the privacy state denies or restricts the location, and fail with code
// LocationUnknown while no place is set. Answers come from the event loop, on the main thread; none
// comes after the service is gone.
class ConfiguredLocationService : public LocationService
{
public:
    // How near a coordinate must lie to the place (in degrees on both axes) for geocoding to name it.
    static constexpr double kGeocodeTolerance = 0.0005;

    explicit ConfiguredLocationService(std::optional<Place> place = std::nullopt);
    ~ConfiguredLocationService() override;

    std::optional<Place> place() const { return m_place; }
    // A new place is reported at once to everyone tracking; none makes them fail.
    void setPlace(std::optional<Place> place);

    bool locationServicesEnabled() const override { return true; }
    int startUpdatingLocation(UpdateHandler update, FailureHandler failure) override;
    void stopUpdatingLocation(int trackingId) override;
    void reverseGeocode(const LocationCoordinate &coordinate, GeocodeAnswer answer) override;

private:
    struct Tracking
    {
        UpdateHandler update;
        FailureHandler failure;
    };

    void report(int trackingId);

    std::optional<Place> m_place;
    std::map<int, Tracking> m_tracking;
    int m_nextId = 1;
    // The receiver of the queued answers: they go with it.
    std::unique_ptr<QObject> m_context;
};

} // namespace platform
