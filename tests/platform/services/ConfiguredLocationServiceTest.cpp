#include <memory>
#include <optional>

#include <QList>

#include <gtest/gtest.h>

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/services/ConfiguredLocationService.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

namespace {

using platform::AuthorizationStatus;
using platform::ConfiguredLocationService;
using platform::LocationCoordinate;
using platform::LocationService;

// The privacy state of a phone whose location setting is `status`; it asks nobody.
class LocationPrivacy : public platform::PrivacyAuthorization
{
public:
    explicit LocationPrivacy(AuthorizationStatus status) : m_status(status) {}
    QString systemVersion() const override { return QStringLiteral("9.0"); }
    AuthorizationStatus photoLibraryStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus cameraStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus microphoneStatus() const override { return AuthorizationStatus::Authorized; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(true); }
    QUrl applicationSettingsUrl() const override { return {}; }
    AuthorizationStatus locationStatus() const override { return m_status; }

private:
    AuthorizationStatus m_status;
};

const LocationService::Place kConfiguredPlace{{30.274085, 120.15507}, QStringLiteral("青川市教育局")};

struct LocationHeard
{
    QList<LocationCoordinate> updates;
    QList<LocationService::Failure> failures;
    int count() const { return int(updates.size() + failures.size()); }
};

class ConfiguredLocationServiceTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    int track(ConfiguredLocationService &service, LocationHeard &heard)
    {
        return service.startUpdatingLocation(
            [&heard](const LocationCoordinate &c) { heard.updates << c; },
            [&heard](const LocationService::Failure &f) { heard.failures << f; });
    }
};

struct LocationPositionCase
{
    const char *name;
    AuthorizationStatus status;
    bool placeSet;
    std::optional<int> failureCode; // none: the place is reported
};

class ConfiguredLocationPositionTest : public ConfiguredLocationServiceTest,
                                       public ::testing::WithParamInterface<LocationPositionCase>
{
};

// The one place is the user's position only while the location is allowed and a place is set:
// a denied or restricted location fails with code 1 (the screen then stays silent), a missing place
// with code 0 and a suggestion for the alert. Answers come after the call returns, once.
TEST_P(ConfiguredLocationPositionTest, ReportsThePlaceOrTheFailure)
{
    const LocationPositionCase &c = GetParam();
    platform::PrivacyAuthorization::setInstance(std::make_unique<LocationPrivacy>(c.status));
    ConfiguredLocationService service(c.placeSet ? std::optional(kConfiguredPlace) : std::nullopt);
    LocationHeard heard;
    track(service, heard);
    EXPECT_EQ(heard.count(), 0) << "answered before the call returned";
    QINDRA_PUMP_UNTIL(heard.count() > 0);
    support::pumpEvents();
    ASSERT_EQ(heard.count(), 1);
    if (c.failureCode) {
        ASSERT_EQ(heard.failures.size(), 1);
        EXPECT_EQ(heard.failures.first().code, *c.failureCode);
        EXPECT_FALSE(heard.failures.first().recoverySuggestion.isEmpty());
    } else {
        ASSERT_EQ(heard.updates.size(), 1);
        EXPECT_EQ(heard.updates.first(), kConfiguredPlace.coordinate);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ConfiguredLocationPositionTest,
    ::testing::Values(
        LocationPositionCase{"allowed", AuthorizationStatus::Authorized, true, std::nullopt},
        LocationPositionCase{"undecided", AuthorizationStatus::NotDetermined, true, std::nullopt},
        LocationPositionCase{"denied", AuthorizationStatus::Denied, true, LocationService::Denied},
        LocationPositionCase{"restricted", AuthorizationStatus::Restricted, true, LocationService::Denied},
        LocationPositionCase{"no_place", AuthorizationStatus::Authorized, false,
                             LocationService::LocationUnknown}),
    [](const ::testing::TestParamInfo<LocationPositionCase> &info) { return std::string(info.param.name); });

// A tracking that stopped hears nothing more, also of an answer already on its way; a new place reaches
// those still tracking.
TEST_F(ConfiguredLocationServiceTest, StoppedTrackingHearsNothingAndANewPlaceIsReported)
{
    ConfiguredLocationService service(kConfiguredPlace);
    LocationHeard stopped;
    LocationHeard kept;
    service.stopUpdatingLocation(track(service, stopped));
    track(service, kept);
    QINDRA_PUMP_UNTIL(kept.count() == 1);
    const LocationService::Place moved{{31.0, 121.0}, QStringLiteral("新的地点")};
    service.setPlace(moved);
    QINDRA_PUMP_UNTIL(kept.count() == 2);
    support::pumpEvents();
    EXPECT_EQ(stopped.count(), 0);
    ASSERT_EQ(kept.updates.size(), 2);
    EXPECT_EQ(kept.updates.last(), moved.coordinate);
}

// Reverse geocoding names the place for its own coordinate (and a few metres off) and fails for any
// other point, so the location view's send button never turns on for a place without a name.
TEST_F(ConfiguredLocationServiceTest, GeocodingKnowsOnlyTheConfiguredPlace)
{
    ConfiguredLocationService service(kConfiguredPlace);
    struct Answer
    {
        bool done = false;
        QList<LocationService::Place> places;
        std::optional<LocationService::Failure> failure;
    };
    auto geocode = [&service](const LocationCoordinate &coordinate, Answer &answer) {
        service.reverseGeocode(coordinate, [&answer](const QList<LocationService::Place> &places,
                                                     const std::optional<LocationService::Failure> &failure) {
            answer = {true, places, failure};
        });
    };
    Answer exact, near, far;
    geocode(kConfiguredPlace.coordinate, exact);
    geocode({kConfiguredPlace.coordinate.latitude + 0.0001, kConfiguredPlace.coordinate.longitude}, near);
    geocode({10.5, 20.25}, far);
    EXPECT_FALSE(exact.done);
    QINDRA_PUMP_UNTIL(exact.done && near.done && far.done);
    ASSERT_EQ(exact.places.size(), 1);
    EXPECT_EQ(exact.places.first().name, kConfiguredPlace.name);
    EXPECT_FALSE(exact.failure);
    ASSERT_EQ(near.places.size(), 1);
    EXPECT_TRUE(far.places.isEmpty());
    ASSERT_TRUE(far.failure);
    EXPECT_EQ(far.failure->code, LocationService::GeocodeFailed);
}

} // namespace
