// The chat's side screens in a window against the in-process server, signed in as the teacher
// 13800000001 at school 101: the location view in both modes on the configured location service, and
// a choice list of class 1011's teachers and pupils fetched from the server, searched and chosen from.
#include <memory>
#include <optional>

#include <QPointer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "ChatSideFixture.h"
#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "chatViews/LocationViewController.h"
#include "chatViews/LocationViewDelegate.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ConfiguredLocationService.h"
#include "platform/services/LocationService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ProgressHUD.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

// Drives the location screen through the fixture's phone window, with both the position and the
// permission answer scripted. A test calls useLocation first, so the configured service and
// privacy state are in place before the screen exists, then pushes the screen and pumps events to
// let queued answers arrive. Results are read from the map, the hint, the alerts, the shared
// request counter and a recording delegate. The parameterised suite reuses the same fixture for
// locating attempts that must end without a delivery.
static void chatSideEndToEndInitResources()
{
    // The macro declares a function of its own, so it has to expand outside any namespace; that is
    // why this helper stands before the anonymous one.
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::AuthorizationStatus;
using platform::ConfiguredLocationService;
using platform::LocationCoordinate;
using platform::LocationService;

// The privacy state of a phone on system 9 whose location setting is given; counts the requests.
class EndToEndLocationPrivacy : public platform::PrivacyAuthorization
{
public:
    EndToEndLocationPrivacy(AuthorizationStatus status, int *requests)
        : m_status(status), m_requests(requests)
    {
    }
    QString systemVersion() const override { return QStringLiteral("9.0"); }
    AuthorizationStatus photoLibraryStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus cameraStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus microphoneStatus() const override { return AuthorizationStatus::Authorized; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(true); }
    QUrl applicationSettingsUrl() const override { return {}; }
    AuthorizationStatus locationStatus() const override { return m_status; }
    // Answers synchronously with the unchanged status, so a NotDetermined setting is still
    // undetermined after the request. The count goes up even when no answer callback is given.
    void requestLocationWhenInUseAuthorization(LocationPermissionAnswer answer) override
    {
        ++*m_requests;
        if (answer)
            answer(m_status);
    }

private:
    AuthorizationStatus m_status;
    // Not owned: points at the fixture's permissionRequests, so TearDown resets the privacy
    // instance while the fixture still exists.
    int *m_requests;
};

struct EndToEndPlaces : LocationViewDelegate
{
    // One entry for each delivery, in the order latitude, longitude, address, so the size tells
    // how often the screen sent.
    QList<QVariantList> sent;
    void sendLocationLatitude(double latitude, double longitude, const QString &address) override
    {
        sent << QVariantList{latitude, longitude, address};
    }
};

const LocationService::Place kBureauPlace{{30.274085, 120.15507}, QStringLiteral("青川市教育局")};

class ChatSideEndToEndTest : public support::SimServerFixture
{
protected:
    // A failed sign-in returns before the window is made, leaving screens null; TearDown still
    // runs then, and resetting a null pointer does no harm.
    void SetUp() override
    {
        SimServerFixture::SetUp();
        chatSideEndToEndInitResources();
        QVAppWiring::install();
        ASSERT_NO_FATAL_FAILURE(actAs(kTeacherAccount, QVUserTool::kUserTypeTeacher, kSchoolA));
        screens = std::make_unique<chatside::ScreenWindow>();
    }
    // The window goes first, so the screens are torn down while the location and privacy instances
    // they were tested with are still set.
    void TearDown() override
    {
        screens.reset();
        LocationService::setInstance(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        SimServerFixture::TearDown();
    }

    // An empty place stands for a phone that finds no position. Call it before creating the
    // screen, since it replaces both instances.
    void useLocation(std::optional<LocationService::Place> place, AuthorizationStatus status)
    {
        LocationService::setInstance(std::make_unique<ConfiguredLocationService>(place));
        platform::PrivacyAuthorization::setInstance(
            std::make_unique<EndToEndLocationPrivacy>(status, &permissionRequests));
    }
    // Skips hints that are already fading out, so an empty result means that none is showing any
    // longer, even if a HUD object still exists.
    static QString shownHint(platform::ui::ViewController *screen)
    {
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(screen->view()))
            if (!hud->isHiding() && hud->isVisible())
                return hud->text();
        return QString();
    }
    // Queued alerts count too, so a second alert waiting behind a visible one cannot go unnoticed.
    static int shownAlerts()
    {
        return int(platform::ui::AlertView::visibleAlerts().size() +
                   platform::ui::AlertView::queuedAlerts().size());
    }

    int permissionRequests = 0;
    std::unique_ptr<chatside::ScreenWindow> screens;
};

// The show mode centres the map on the message's point in a 0.01-degree region with one pin.
TEST_F(ChatSideEndToEndTest, ShowModeCentresTheMessagesPoint)
{
    // The configured place differs from the message's point (latitude 30.27 against 31.23), so a
    // map centred on the phone's own position would fail below.
    useLocation(kBureauPlace, AuthorizationStatus::Authorized);
    auto *screen = new LocationViewController(LocationCoordinate{31.2304, 121.4737});
    screens->push(screen);
    platform::ui::MapView *map = screen->mapView();
    EXPECT_EQ(map->centerCoordinate(), (LocationCoordinate{31.2304, 121.4737}));
    // Only the smaller span is compared, which leaves the other free to be larger in a view that
    // is not square.
    EXPECT_NEAR(std::min(map->region().latitudeDelta(), map->region().longitudeDelta()), 0.01, 1e-12);
    ASSERT_EQ(map->annotations().size(), 1);
    EXPECT_EQ(map->annotations().first()->coordinate(), (LocationCoordinate{31.2304, 121.4737}));
    EXPECT_EQ(permissionRequests, 0);
}

// The send mode on the configured place: asks the permission, shows the locating hint, turns the send
// button on after the first geocoding and hands latitude, longitude and the place's name over once.
TEST_F(ChatSideEndToEndTest, SendModeHandsTheConfiguredPlaceOver)
{
    useLocation(kBureauPlace, AuthorizationStatus::NotDetermined);
    EndToEndPlaces places;
    auto *screen = new LocationViewController;
    // Becomes null once the screen is deleted, so the checks after sending never touch a dead
    // pointer.
    QPointer<LocationViewController> guard(screen);
    screen->setDelegate(&places);
    // No events are pumped here: the queued position answer could otherwise clear the hint and
    // enable the button before the next checks.
    screens->pushWithoutEvents(screen);
    EXPECT_GE(permissionRequests, 1);
    EXPECT_EQ(shownHint(screen), QStringLiteral("正在定位..."));
    platform::ui::Button *send = screen->sendButton();
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    QINDRA_PUMP_UNTIL(send->isEnabled());
    EXPECT_TRUE(shownHint(screen).isEmpty());
    EXPECT_EQ(screen->mapView()->centerCoordinate(), kBureauPlace.coordinate);

    // Tapped, and once more before the screen is gone.
    screens->tapWithoutEvents(send);
    ASSERT_TRUE(guard);
    // Calls the handler directly, past the button, so the single entry expected below depends on
    // the screen itself ignoring a repeat.
    guard->sendLocation();
    support::pumpEvents();
    ASSERT_EQ(places.sent.size(), 1);
    EXPECT_EQ(places.sent.first(), (QVariantList{kBureauPlace.coordinate.latitude,
                                                 kBureauPlace.coordinate.longitude, kBureauPlace.name}));
    // The null check comes first; the screen counts as closed whether it is already deleted or
    // merely no longer on top.
    QINDRA_PUMP_UNTIL(!guard || !screens->isShowing(guard));
    EXPECT_EQ(shownAlerts(), 0);
}

struct EndToEndFailureCase
{
    const char *name;
    bool placeSet;
    AuthorizationStatus status;
    // Expected number of alerts, visible and queued together.
    int alerts;
};

class ChatSideLocationFailureTest : public ChatSideEndToEndTest,
                                    public ::testing::WithParamInterface<EndToEndFailureCase>
{
};

// No place (code 0) shows the alert; a refused location (code 1) shows nothing; neither sends.
TEST_P(ChatSideLocationFailureTest, FailsWithoutSending)
{
    // Each case breaks one condition only: "no_place" is authorized but has no position, while
    // "refused" has a position but is denied.
    useLocation(GetParam().placeSet ? std::optional(kBureauPlace) : std::nullopt, GetParam().status);
    EndToEndPlaces places;
    auto *screen = new LocationViewController;
    screen->setDelegate(&places);
    screens->push(screen);
    QINDRA_PUMP_UNTIL(shownHint(screen).isEmpty());
    // One more round of events after the hint has gone lets a late alert appear before the count.
    support::pumpEvents();
    EXPECT_EQ(shownAlerts(), GetParam().alerts);
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    // The button is disabled, so this tap must neither reach the delegate nor close the screen.
    screens->tap(screen->sendButton());
    EXPECT_TRUE(places.sent.isEmpty());
    EXPECT_TRUE(screens->isShowing(screen));
}

// The case name becomes part of the test's name, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, ChatSideLocationFailureTest,
    ::testing::Values(EndToEndFailureCase{"no_place", false, AuthorizationStatus::Authorized, 1},
                      EndToEndFailureCase{"refused", true, AuthorizationStatus::Denied, 0}),
    [](const ::testing::TestParamInfo<EndToEndFailureCase> &info) { return std::string(info.param.name); });

} // namespace
