/*
 * Reports one fixed place as the device's position and names it in reverse geocoding. Starting a
 * tracking or changing the place only queues a report by tracking id; report() then looks the id
 * up again, checks the privacy status and the place, and calls at most one handler. Handlers
 * therefore do not run inside the calls that ask for them.
 */
#include "platform/services/ConfiguredLocationService.h"

#include <cmath>

#include <QMetaObject>

#include "platform/foundation/PrivacyAuthorization.h"

namespace platform {

ConfiguredLocationService::ConfiguredLocationService(std::optional<Place> place)
    : m_place(std::move(place)), m_context(std::make_unique<QObject>())
{
    if (m_place && !m_place->coordinate.isValid())
        m_place.reset();
}

ConfiguredLocationService::~ConfiguredLocationService() = default;

void ConfiguredLocationService::setPlace(std::optional<Place> place)
{
    // An invalid coordinate counts as no place, as in the constructor.
    m_place = place && place->coordinate.isValid() ? place : std::nullopt;
    for (const auto &[id, tracking] : m_tracking) {
        const int trackingId = id;
        // The id is queued rather than the place: after two quick changes both reports give the
        // newer place.
        QMetaObject::invokeMethod(
            m_context.get(), [this, trackingId] { report(trackingId); }, Qt::QueuedConnection);
    }
}

int ConfiguredLocationService::startUpdatingLocation(UpdateHandler update, FailureHandler failure)
{
    // Ids are not reused, so a report still queued for a stopped tracking cannot reach a later
    // one.
    const int id = m_nextId++;
    m_tracking.emplace(id, Tracking{std::move(update), std::move(failure)});
    QMetaObject::invokeMethod(
        m_context.get(), [this, id] { report(id); }, Qt::QueuedConnection);
    return id;
}

void ConfiguredLocationService::stopUpdatingLocation(int trackingId)
{
    m_tracking.erase(trackingId);
}

void ConfiguredLocationService::report(int trackingId)
{
    const auto found = m_tracking.find(trackingId);
    if (found == m_tracking.end())
        return;
    // Copied: a handler may stop the tracking it is called for.
    const Tracking tracking = found->second;
    const AuthorizationStatus status = PrivacyAuthorization::instance().locationStatus();
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        if (tracking.failure)
            tracking.failure({Denied, QStringLiteral("请在系统设置中允许本应用使用位置。")});
        return;
    }
    if (!m_place) {
        if (tracking.failure)
            tracking.failure(
                {LocationUnknown,
                 QStringLiteral("这台设备无法定位：请在设置中填写所在位置的纬度、经度和地名。")});
        return;
    }
    if (tracking.update)
        tracking.update(m_place->coordinate);
}

void ConfiguredLocationService::reverseGeocode(const LocationCoordinate &coordinate, GeocodeAnswer answer)
{
    // Copied now, so the answer fits the place at the time of the call even if setPlace() runs
    // before it is delivered.
    const std::optional<Place> place = m_place;
    QMetaObject::invokeMethod(
        m_context.get(),
        [place, coordinate, answer = std::move(answer)] {
            if (!answer)
                return;
            // The tolerance is inclusive and applies per axis: 0.0004 degrees off in both still
            // matches, 0.0006 in either does not.
            if (place && coordinate.isValid() &&
                std::abs(place->coordinate.latitude - coordinate.latitude) <= kGeocodeTolerance &&
                std::abs(place->coordinate.longitude - coordinate.longitude) <= kGeocodeTolerance) {
                answer({*place}, std::nullopt);
                return;
            }
            answer({}, Failure{GeocodeFailed, QStringLiteral("这个位置没有已知的地名。")});
        },
        Qt::QueuedConnection);
}

} // namespace platform
