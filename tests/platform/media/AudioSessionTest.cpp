/*
 * Checks the shared audio session and the shared proximity sensor through their public calls. The
 * session part is table-driven: each row brings the session to a start state, applies one change
 * under a given microphone status, and compares the result, the error text and the whole state
 * afterwards. The sensor part first exercises the default sensor, then installs a hand-driven one
 * and compares the sequence of states an observer hears. Session, authorization and sensor are
 * process-wide instances, so the tests put them back when they end and a later test does not
 * inherit their state.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ManualProximitySensor.h"

using platform::AuthorizationStatus;
using platform::PrivacyAuthorization;
using platform::media::AudioSession;
using platform::media::ManualProximitySensor;
using platform::media::ProximitySensor;
using Category = AudioSession::Category;
using Route = AudioSession::Route;

namespace {
// Stands in for the user's privacy choices. Photo library and camera are always authorised, so the
// microphone status is the one thing that can make a session change fail for lack of permission.
class Microphone : public PrivacyAuthorization
{
public:
    explicit Microphone(AuthorizationStatus status) : m_status(status) {}
    QString systemVersion() const override { return QStringLiteral("12"); }
    AuthorizationStatus photoLibraryStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus cameraStatus() const override { return AuthorizationStatus::Authorized; }
    AuthorizationStatus microphoneStatus() const override { return m_status; }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override
    {
        // Answers before the call returns, with true for Authorized alone; any other status counts
        // as a refusal.
        answer(m_status == AuthorizationStatus::Authorized);
    }
    QUrl applicationSettingsUrl() const override { return {}; }

private:
    AuthorizationStatus m_status;
};

// What a row compares before and after. Rows fill it by position, so the order category,
// activation, route must stay as it is.
struct State
{
    Category category;
    bool active;
    Route route;
};

// Selects the setter the test calls, and with it how the row's number is read.
enum class Change { Category, Active, Route };

// One row of the table, also filled by position: a new field in the middle would shift the values
// of every row.
struct SessionCase
{
    const char *name;
    AuthorizationStatus microphone;
    State before;
    Change change;
    int value; // the category, the activation or the route, by its number
    // Drives two checks: the setter's return value, and whether the error text stays empty.
    bool succeeds;
    // For a refused change this repeats the start state. For a successful one it can differ in
    // more than the field that was asked for.
    State after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SessionCase; without it a failing row would be printed as raw bytes.
void PrintTo(const SessionCase &c, std::ostream *os)
{
    *os << c.name;
}

class AudioSessionChangeTest : public ::testing::TestWithParam<SessionCase>
{
protected:
    // Runs after a failed ASSERT too, so a row that stops halfway still leaves no active session
    // and no fake microphone to the next one.
    void TearDown() override
    {
        AudioSession::instance().reset();
        PrivacyAuthorization::setInstance(nullptr);
    }
};

constexpr auto kAllowed = AuthorizationStatus::Authorized;
constexpr auto kRefused = AuthorizationStatus::Denied;
} // namespace

// Each change is checked; one that fails says why and leaves category, activation and route exactly
// as they were, so the caller can trust the state it reads afterwards.
TEST_P(AudioSessionChangeTest, ChangesOrKeepsState)
{
    const SessionCase &c = GetParam();
    AudioSession &session = AudioSession::instance();
    session.reset();
    // The start state is built with the microphone allowed, whatever the row says, so that a
    // refusal can only come from the change under test.
    PrivacyAuthorization::setInstance(std::make_unique<Microphone>(kAllowed));
    ASSERT_TRUE(session.setCategory(c.before.category));
    // The category has to be set before the route: the earpiece is accepted under PlayAndRecord,
    // while the table expects Playback to refuse it.
    ASSERT_TRUE(session.setRoute(c.before.route));
    ASSERT_TRUE(session.setActive(c.before.active));
    // From here on the row's own status applies. ActiveToRecordRefused, for example, activates
    // Playback while allowed and then meets a denied microphone when it asks for PlayAndRecord.
    PrivacyAuthorization::setInstance(std::make_unique<Microphone>(c.microphone));
    QString error;
    // False together with an empty error is a pair no row can expect, so a new kind of change
    // without a branch below fails one of the first two checks.
    bool ok = false;
    switch (c.change) {
    case Change::Category:
        ok = session.setCategory(Category(c.value), &error);
        break;
    case Change::Active:
        ok = session.setActive(c.value != 0, &error);
        break;
    case Change::Route:
        ok = session.setRoute(Route(c.value), &error);
        break;
    }
    EXPECT_EQ(ok, c.succeeds);
    EXPECT_EQ(error.isEmpty(), c.succeeds);
    EXPECT_EQ(session.category(), c.after.category);
    EXPECT_EQ(session.isActive(), c.after.active);
    // The route is checked even when it was not the thing changed: PlaybackTakesLoudspeaker starts
    // on the earpiece, changes the category alone, and must end on the loudspeaker.
    EXPECT_EQ(session.route(), c.after.route);
}

// The rows pin down when the microphone matters: with it denied, an inactive session may still
// take PlayAndRecord, but activating it, or switching to it while active, fails. Playback
// activates regardless. Switching off a session that is already inactive succeeds. The row names
// become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSessionChangeTest,
                         ::testing::Values(SessionCase{"PlaybackActivates",
                                                       kAllowed,
                                                       {Category::Playback, false, Route::Loudspeaker},
                                                       Change::Active,
                                                       1,
                                                       true,
                                                       {Category::Playback, true, Route::Loudspeaker}},
                                           SessionCase{"RecordActivates",
                                                       kAllowed,
                                                       {Category::PlayAndRecord, false, Route::Loudspeaker},
                                                       Change::Active,
                                                       1,
                                                       true,
                                                       {Category::PlayAndRecord, true, Route::Loudspeaker}},
                                           SessionCase{"RecordRefused",
                                                       kRefused,
                                                       {Category::PlayAndRecord, false, Route::Earpiece},
                                                       Change::Active,
                                                       1,
                                                       false,
                                                       {Category::PlayAndRecord, false, Route::Earpiece}},
                                           SessionCase{"PlaybackDespiteRefusal",
                                                       kRefused,
                                                       {Category::Playback, false, Route::Loudspeaker},
                                                       Change::Active,
                                                       1,
                                                       true,
                                                       {Category::Playback, true, Route::Loudspeaker}},
                                           SessionCase{"ActiveToRecordRefused",
                                                       kRefused,
                                                       {Category::Playback, true, Route::Loudspeaker},
                                                       Change::Category,
                                                       int(Category::PlayAndRecord),
                                                       false,
                                                       {Category::Playback, true, Route::Loudspeaker}},
                                           SessionCase{"InactiveToRecord",
                                                       kRefused,
                                                       {Category::Ambient, false, Route::Loudspeaker},
                                                       Change::Category,
                                                       int(Category::PlayAndRecord),
                                                       true,
                                                       {Category::PlayAndRecord, false, Route::Loudspeaker}},
                                           SessionCase{"EarpieceWhileRecording",
                                                       kAllowed,
                                                       {Category::PlayAndRecord, true, Route::Loudspeaker},
                                                       Change::Route,
                                                       int(Route::Earpiece),
                                                       true,
                                                       {Category::PlayAndRecord, true, Route::Earpiece}},
                                           SessionCase{"EarpieceForPlaybackRefused",
                                                       kAllowed,
                                                       {Category::Playback, true, Route::Loudspeaker},
                                                       Change::Route,
                                                       int(Route::Earpiece),
                                                       false,
                                                       {Category::Playback, true, Route::Loudspeaker}},
                                           SessionCase{"PlaybackTakesLoudspeaker",
                                                       kAllowed,
                                                       {Category::PlayAndRecord, true, Route::Earpiece},
                                                       Change::Category,
                                                       int(Category::Playback),
                                                       true,
                                                       {Category::Playback, true, Route::Loudspeaker}},
                                           SessionCase{"Deactivates",
                                                       kRefused,
                                                       {Category::PlayAndRecord, false, Route::Earpiece},
                                                       Change::Active,
                                                       0,
                                                       true,
                                                       {Category::PlayAndRecord, false, Route::Earpiece}}),
                         [](const auto &info) { return std::string(info.param.name); });

// This machine has no sensor: monitoring stays off and the state far, whatever is asked.
TEST(ProximitySensorTest, DesktopIsAlwaysFar)
{
    // Passing null brings back the default sensor, so an instance installed earlier cannot answer
    // here.
    ProximitySensor::setInstance(nullptr);
    ProximitySensor &sensor = ProximitySensor::instance();
    EXPECT_FALSE(sensor.isAvailable());
    sensor.setMonitoringEnabled(true);
    EXPECT_FALSE(sensor.isMonitoringEnabled());
    EXPECT_EQ(sensor.state(), ProximitySensor::State::Far);
}

// Observers hear of changes only while monitoring is on; turning monitoring off with the phone at the
// ear reads far again and says so; a removed observer hears nothing more.
TEST(ProximitySensorTest, NotifiesWhileMonitoring)
{
    auto owned = std::make_unique<ManualProximitySensor>();
    // Keeps a plain pointer for driving the sensor after ownership moves to setInstance; it is
    // valid until the instance is replaced on the last line.
    ManualProximitySensor *sensor = owned.get();
    ProximitySensor::setInstance(std::move(owned));
    QList<ProximitySensor::State> heard;
    const int id =
        ProximitySensor::instance().addObserver([&](ProximitySensor::State s) { heard.append(s); });
    // Near is set while monitoring is off: nothing is reported and the state still reads far, but
    // the sensor remembers it.
    sensor->setNear(true);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(sensor->state(), ProximitySensor::State::Far);
    // Switching on reports the remembered Near, the first entry in the list.
    sensor->setMonitoringEnabled(true);
    sensor->setNear(false);
    sensor->setNear(true);
    // Repeats the value already set, so it must add no entry.
    sensor->setNear(true);
    sensor->setMonitoringEnabled(false);
    // Traced call by call: switching on gives Near, setNear(false) Far, setNear(true) Near, the
    // repeat nothing, and switching off Far.
    EXPECT_EQ(heard,
              (QList<ProximitySensor::State>{ProximitySensor::State::Near, ProximitySensor::State::Far,
                                             ProximitySensor::State::Near, ProximitySensor::State::Far}));
    sensor->removeObserver(id);
    // The sensor was last set near, so switching on again would add a fifth entry if the observer
    // were still registered.
    sensor->setMonitoringEnabled(true);
    EXPECT_EQ(heard.size(), 4);
    ProximitySensor::setInstance(nullptr);
}
