#pragma once

#include <QString>

#include "platform/services/LocationCoordinate.h"

namespace platform::ui {

// A pin on a map: a point and an optional title. Shared between its owner and the maps showing it.
class MapPointAnnotation
{
public:
    LocationCoordinate coordinate() const { return m_coordinate; }
    void setCoordinate(const LocationCoordinate &coordinate) { m_coordinate = coordinate; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

private:
    LocationCoordinate m_coordinate;
    QString m_title;
};

} // namespace platform::ui
