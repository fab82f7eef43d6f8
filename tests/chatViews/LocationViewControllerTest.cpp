// The location view with the location service and the privacy state replaced by doubles: the show
// mode, the permission request by system version, the send mode's road from locating to sending, and
// the failures.
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "ChatSideFixture.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "chatViews/LocationViewController.h"
#include "chatViews/LocationViewDelegate.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/layout/CoordinateRegion.h"
#include "platform/services/LocationService.h"
#include "platform/services/ManualLocationService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ProgressHUD.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"
#include "widgets/QVScreenRegistry.h"

static void locationViewInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::AuthorizationStatus;
using platform::LocationCoordinate;
using platform::LocationService;
using platform::ManualLocationService;
using platform::layout::CoordinateRegion;
using platform::ui::AlertView;
using platform::ui::ProgressHUD;

// A phone's privacy state with a given system version and location setting; counts the requests for
// the location while in use.
class LocationAskingPrivacy : public platform::PrivacyAuthorization
{
public:
    LocationAskingPrivacy(QString version, AuthorizationStatus status, int *requests)
        : m_version(std::move(version)), m_status(status), m_requests(requests)
    {
    }
    QString systemVersion() const override { return m_version; }
    AuthorizationStatus photoLibraryStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus cameraStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus microphoneStatus() const override { return AuthorizationStatus::Authorized; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(true); }
    QUrl applicationSettingsUrl() const override { return {}; }
    AuthorizationStatus locationStatus() const override { return m_status; }
    void requestLocationWhenInUseAuthorization(LocationPermissionAnswer answer) override
    {
        ++*m_requests;
        if (answer)
            answer(m_status);
    }

private:
    QString m_version;
    AuthorizationStatus m_status;
    int *m_requests;
};

struct LocationSentPlace
{
    double latitude;
    double longitude;
    QString address;
};

class LocationPlaceRecorder : public LocationViewDelegate
{
public:
    bool answers = true;
    QList<LocationSentPlace> sent;
    bool respondsToSendLocation() const override { return answers; }
    void sendLocationLatitude(double latitude, double longitude, const QString &address) override
    {
        sent.append({latitude, longitude, address});
    }
};

const LocationService::Place kSchoolPlace{{30.274085, 120.15507}, QStringLiteral("青川市实验小学")};

class LocationViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        locationViewInitResources();
        QVAppWiring::install();
        auto service = std::make_unique<ManualLocationService>();
        location = service.get();
        LocationService::setInstance(std::move(service));
        usePrivacy(QStringLiteral("9.3"), AuthorizationStatus::NotDetermined);
        screens = std::make_unique<chatside::ScreenWindow>();
    }
    void TearDown() override
    {
        screens.reset();
        LocationService::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    void usePrivacy(const QString &version, AuthorizationStatus status)
    {
        platform::PrivacyAuthorization::setInstance(
            std::make_unique<LocationAskingPrivacy>(version, status, &permissionRequests));
    }
    LocationViewController *pushSendMode()
    {
        auto *screen = new LocationViewController;
        screen->setDelegate(&recorder);
        screens->push(screen);
        return screen;
    }
    QString hudText(LocationViewController *screen) const
    {
        const QList<ProgressHUD *> huds = ProgressHUD::hudsOn(screen->view());
        for (ProgressHUD *hud : huds)
            if (!hud->isHiding() && hud->isVisible())
                return hud->text();
        return QString();
    }

    ManualLocationService *location = nullptr;
    int permissionRequests = 0;
    LocationPlaceRecorder recorder;
    std::unique_ptr<chatside::ScreenWindow> screens;
};

// The show mode puts the one pin on the message's point in a 0.01-degree region fitted to the map, with
// no send button, no tracking and no permission request; opened by class name with "latitude" and
// "longitude" (as the location bubble opens it) it is the same screen.
TEST_F(LocationViewTest, ShowModeCentresOnePinWithoutAsking)
{
    QVScreenRegistryFiller::registerPageScreens();
    ZRMyViewController *opened = QVScreenRegistry::createByClassName(
        QStringLiteral("LocationViewController"),
        {{QStringLiteral("latitude"), 10.5}, {QStringLiteral("longitude"), 20.25}});
    auto *screen = qobject_cast<LocationViewController *>(opened);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isSendLocation());
    screens->push(screen);

    platform::ui::MapView *map = screen->mapView();
    ASSERT_NE(map, nullptr);
    const LocationCoordinate point{10.5, 20.25};
    EXPECT_EQ(map->centerCoordinate(), point);
    const CoordinateRegion expected =
        CoordinateRegion(point, 0.01, 0.01).fittedTo(QSizeF(map->width(), map->height()));
    EXPECT_EQ(map->region(), expected);
    EXPECT_NEAR(std::min(map->region().latitudeDelta(), map->region().longitudeDelta()), 0.01, 1e-12);
    ASSERT_EQ(map->annotations().size(), 1);
    EXPECT_EQ(map->annotations().first()->coordinate(), point);
    EXPECT_TRUE(map->annotations().first()->title().isEmpty());
    EXPECT_EQ(screen->sendButton(), nullptr);
    EXPECT_FALSE(map->showsUserLocation());
    EXPECT_EQ(location->startCount(), 0);
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_EQ(screen->naviBar()->title(), QStringLiteral("位置"));
    EXPECT_TRUE(hudText(screen).isEmpty());

    // The back button leaves.
    screens->tap(screen->naviBar()->leftBtn());
    QINDRA_PUMP_UNTIL(!screens->isShowing(screen));
}

struct LocationVersionCase
{
    const char *name;
    QString version;
    int requests;
};

class LocationPermissionTest : public LocationViewTest,
                               public ::testing::WithParamInterface<LocationVersionCase>
{
};

// The send mode asks for the location while in use from system 8.0 on, reading the version as a
// number as far as it is one: "10.3.1" is a later system, not one without a number. An undecided
// answer is asked once more, never in a loop.
TEST_P(LocationPermissionTest, AsksFromVersionEight)
{
    usePrivacy(GetParam().version, AuthorizationStatus::NotDetermined);
    LocationViewController *screen = pushSendMode();
    EXPECT_TRUE(screen->hasLocationManager());
    EXPECT_EQ(permissionRequests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Versions, LocationPermissionTest,
                         ::testing::Values(LocationVersionCase{"seven", QStringLiteral("7.1"), 0},
                                           LocationVersionCase{"eight", QStringLiteral("8.0"), 2},
                                           LocationVersionCase{"three_parts", QStringLiteral("10.3.1"), 2},
                                           LocationVersionCase{"whole_number", QStringLiteral("12"), 2},
                                           LocationVersionCase{"no_number", QStringLiteral("beta"), 0}),
                         [](const ::testing::TestParamInfo<LocationVersionCase> &info) {
                             return std::string(info.param.name);
                         });

// Location services switched off: no location manager, no request, and the hint stays up.
TEST_F(LocationViewTest, ServicesOffMakeNoManager)
{
    location->setLocationServicesEnabled(false);
    LocationViewController *screen = pushSendMode();
    EXPECT_FALSE(screen->hasLocationManager());
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_EQ(hudText(screen), QStringLiteral("正在定位..."));
}

// The send mode's road: locating with the hint up and the send button off; a position is named by
// geocoding first (a failed or empty geocoding changes nothing); the first named one places the pin,
// hides the hint and turns the button on; a later one moves the pin and replaces the name; a send
// hands the last place to the delegate once, even when tapped twice before the screen is gone.
TEST_F(LocationViewTest, SendModeSendsTheLastNamedPlaceOnce)
{
    LocationViewController *screen = pushSendMode();
    QPointer<LocationViewController> guard(screen);
    platform::ui::Button *send = screen->sendButton();
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->currentTitle(), QStringLiteral("发送"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(hudText(screen), QStringLiteral("正在定位..."));
    EXPECT_TRUE(screen->mapView()->showsUserLocation());

    location->deliverUpdate({31.0, 121.0});
    ASSERT_EQ(location->pendingGeocodes(), 1);
    EXPECT_FALSE(send->isEnabled()) << "on before the place has a name";
    location->answerNextGeocode({}, LocationService::Failure{LocationService::GeocodeFailed, {}});
    location->deliverUpdate({31.0, 121.0});
    location->answerNextGeocode({});
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(screen->mapView()->annotations().isEmpty());

    location->deliverUpdate(kSchoolPlace.coordinate);
    location->answerNextGeocode({kSchoolPlace});
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(hudText(screen).isEmpty());
    EXPECT_EQ(screen->addressString(), kSchoolPlace.name);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), kSchoolPlace.coordinate);
    ASSERT_EQ(screen->mapView()->annotations().size(), 1);

    const LocationService::Place moved{{30.28, 120.16}, QStringLiteral("青川市东湖小学")};
    location->deliverUpdate(moved.coordinate);
    location->answerNextGeocode({moved, kSchoolPlace});
    ASSERT_EQ(screen->mapView()->annotations().size(), 1);
    EXPECT_EQ(screen->mapView()->annotations().first()->coordinate(), moved.coordinate);
    EXPECT_EQ(screen->addressString(), moved.name);
    EXPECT_TRUE(recorder.sent.isEmpty());

    screen->sendLocation();
    screen->sendLocation();
    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_DOUBLE_EQ(recorder.sent.first().latitude, moved.coordinate.latitude);
    EXPECT_DOUBLE_EQ(recorder.sent.first().longitude, moved.coordinate.longitude);
    EXPECT_EQ(recorder.sent.first().address, moved.name);
    QINDRA_PUMP_UNTIL(!guard || !screens->isShowing(guard));
}

// A delegate that does not take places is not called, and the screen still closes.
TEST_F(LocationViewTest, DelegateWithoutTheOperationIsNotCalled)
{
    recorder.answers = false;
    LocationViewController *screen = pushSendMode();
    location->deliverUpdate(kSchoolPlace.coordinate);
    location->answerNextGeocode({kSchoolPlace});
    screens->tap(screen->sendButton());
    EXPECT_TRUE(recorder.sent.isEmpty());
    QINDRA_PUMP_UNTIL(!screens->isShowing(screen));
}

struct LocationFailureCase
{
    const char *name;
    int code;
    bool alert;
};

class LocationFailureTest : public LocationViewTest, public ::testing::WithParamInterface<LocationFailureCase>
{
};

// A failure to locate hides the hint; code 0 (no position yet) shows the suggestion in an alert with
// one "ok" button, a refusal (code 1) and other codes show nothing; nothing is sent either way.
TEST_P(LocationFailureTest, HidesTheHintAndAlertsOnlyForCodeZero)
{
    LocationViewController *screen = pushSendMode();
    location->deliverFailure({GetParam().code, QStringLiteral("请稍后再试")});
    support::pumpEvents();
    EXPECT_TRUE(hudText(screen).isEmpty());
    const QList<AlertView *> alerts = AlertView::visibleAlerts() + AlertView::queuedAlerts();
    if (GetParam().alert) {
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.first()->title().isEmpty());
        EXPECT_EQ(alerts.first()->message(), QStringLiteral("请稍后再试"));
        ASSERT_EQ(alerts.first()->numberOfButtons(), 1);
        EXPECT_EQ(alerts.first()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    } else {
        EXPECT_TRUE(alerts.isEmpty());
    }
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_TRUE(recorder.sent.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LocationFailureTest,
    ::testing::Values(LocationFailureCase{"unknown", LocationService::LocationUnknown, true},
                      LocationFailureCase{"denied", LocationService::Denied, false},
                      LocationFailureCase{"geocode", LocationService::GeocodeFailed, false}),
    [](const ::testing::TestParamInfo<LocationFailureCase> &info) { return std::string(info.param.name); });

// A geocoding answer that arrives after the screen left touches nothing.
TEST_F(LocationViewTest, LateGeocodingAfterTheScreenIsGone)
{
    LocationViewController *screen = pushSendMode();
    location->deliverUpdate(kSchoolPlace.coordinate);
    screens->navigation->popViewControllerAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    support::pumpEvents();
    EXPECT_EQ(location->trackingCount(), 0) << "the gone map still tracks";
    location->answerNextGeocode({kSchoolPlace});
    Q_UNUSED(screen)
}

} // namespace
