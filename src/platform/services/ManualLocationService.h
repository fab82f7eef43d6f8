/*
 * Stands in for a real location service by recording what callers ask and letting a test trigger
 * the outcomes. Trackers sit in a map under their id, while geocoding requests go into a list that
 * is never shortened, with m_answered as the index of the oldest one still open. Handlers run
 * directly inside the deliver and answer calls, with no event loop between.
 */
#pragma once

#include <map>
#include <optional>
#include <utility>

#include <QList>

#include "platform/services/LocationService.h"

namespace platform {

// A location service for tests: nothing happens until the test says so. It reports positions and
// failures to everyone tracking when told, and keeps each reverse geocoding asked of it until the test
// answers it.
class ManualLocationService : public LocationService
{
public:
    struct GeocodeRequest
    {
        LocationCoordinate coordinate;
        GeocodeAnswer answer;
    };

    // Changes only what the query returns; trackers stay registered and deliveries still reach
    // them.
    void setLocationServicesEnabled(bool enabled) { m_enabled = enabled; }
    bool locationServicesEnabled() const override { return m_enabled; }

    int startUpdatingLocation(UpdateHandler update, FailureHandler failure) override
    {
        // Ids count up from 1 and are not reused, so stopping the same id twice cannot remove a
        // newer tracker.
        const int id = m_nextId++;
        m_tracking.emplace(id, std::make_pair(std::move(update), std::move(failure)));
        ++m_starts;
        return id;
    }
    void stopUpdatingLocation(int trackingId) override { m_tracking.erase(trackingId); }
    void reverseGeocode(const LocationCoordinate &coordinate, GeocodeAnswer answer) override
    {
        m_geocodes.append({coordinate, std::move(answer)});
    }

    int trackingCount() const { return int(m_tracking.size()); }
    int startCount() const { return m_starts; }
    void deliverUpdate(const LocationCoordinate &coordinate)
    {
        // Walks a copy because a handler may start or stop tracking, which changes the map during
        // the loop.
        for (const auto &handlers : trackingCopy())
            if (handlers.first)
                handlers.first(coordinate);
    }
    void deliverFailure(const Failure &failure)
    {
        for (const auto &handlers : trackingCopy())
            if (handlers.second)
                handlers.second(failure);
    }

    // Lists the coordinates in the order asked, answered ones included.
    QList<LocationCoordinate> geocodedCoordinates() const
    {
        QList<LocationCoordinate> coordinates;
        for (const GeocodeRequest &request : m_geocodes)
            coordinates << request.coordinate;
        return coordinates;
    }
    // With three requests and one answered this gives 3 - 1 = 2.
    int pendingGeocodes() const { return int(m_geocodes.size()) - m_answered; }
    // Answers the oldest request not answered yet.
    void answerNextGeocode(const QList<Place> &places, const std::optional<Failure> &failure = std::nullopt)
    {
        if (m_answered >= m_geocodes.size())
            return;
        // Copies the answer out and advances the index before calling it: the callback may ask for
        // another geocode, which can reallocate the list, or answer the next request itself.
        GeocodeAnswer answer = m_geocodes[m_answered++].answer;
        if (answer)
            answer(places, failure);
    }

private:
    QList<std::pair<UpdateHandler, FailureHandler>> trackingCopy() const
    {
        QList<std::pair<UpdateHandler, FailureHandler>> copy;
        for (const auto &[id, handlers] : m_tracking)
            copy << handlers;
        return copy;
    }

    bool m_enabled = true;
    std::map<int, std::pair<UpdateHandler, FailureHandler>> m_tracking;
    int m_nextId = 1;
    int m_starts = 0;
    QList<GeocodeRequest> m_geocodes;
    int m_answered = 0;
};

} // namespace platform
