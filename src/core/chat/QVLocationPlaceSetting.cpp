/*
 * Reads the three location settings afresh on each call and builds a place only if all of them
 * pass.
 */
#include "core/chat/QVLocationPlaceSetting.h"

#include "core/QVConfigrationTool.h"

std::optional<platform::LocationService::Place> QVLocationPlaceSetting::configuredPlace()
{
    bool latitudeOk = false;
    bool longitudeOk = false;
    const double latitude = QVConfigrationTool::value(kLatitudeSetting).trimmed().toDouble(&latitudeOk);
    const double longitude = QVConfigrationTool::value(kLongitudeSetting).trimmed().toDouble(&longitudeOk);
    const QString name = QVConfigrationTool::value(kNameSetting).trimmed();
    const platform::LocationCoordinate coordinate{latitude, longitude};
    if (!latitudeOk || !longitudeOk || !coordinate.isValid() || name.isEmpty())
        return std::nullopt;
    return platform::LocationService::Place{coordinate, name};
}
