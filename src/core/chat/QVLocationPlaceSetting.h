#pragma once

#include <optional>

#include "platform/services/LocationService.h"

// Where this machine says the user is: the place of the location settings of the configuration
// (latitude and longitude in degrees as decimal texts, and the place's name), which the configured
// location service reports as the user's position. No place when either number is missing, not a
// number or out of range, or when the name is empty.
class QVLocationPlaceSetting
{
public:
    static constexpr const char *kLatitudeSetting = "locationLatitude";
    static constexpr const char *kLongitudeSetting = "locationLongitude";
    static constexpr const char *kNameSetting = "locationName";

    QVLocationPlaceSetting() = delete;

    static std::optional<platform::LocationService::Place> configuredPlace();
};
