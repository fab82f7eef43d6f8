#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "core/QVsystemAuthTool.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UrlOpener.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"

namespace {

using platform::AuthorizationStatus;

using scenario_cases::PrintTo;

// How the fake system answers a record-permission request.
enum class Answer {
    GrantedBefore, // decided earlier: answered before the request returns
    RefusedBefore,
    AskUser, // kept until the test answers for the user
};

// The system's privacy state as a test sets it, counting the record-permission requests.
class FakePrivacy : public platform::PrivacyAuthorization
{
public:
    QString systemVersion() const override { return version; }
    AuthorizationStatus photoLibraryStatus() const override { return photo; }
    AuthorizationStatus cameraStatus() const override { return camera; }
    AuthorizationStatus microphoneStatus() const override { return AuthorizationStatus::NotDetermined; }
    bool canRequestRecordPermission() const override { return canRequest; }
    void requestRecordPermission(RecordPermissionAnswer answerBlock) override
    {
        ++requests;
        if (answer == Answer::AskUser)
            pending = std::move(answerBlock);
        else
            answerBlock(answer == Answer::GrantedBefore);
    }
    QUrl applicationSettingsUrl() const override { return settingsUrl; }

    QString version = QStringLiteral("8.1");
    AuthorizationStatus photo = AuthorizationStatus::Authorized;
    AuthorizationStatus camera = AuthorizationStatus::Authorized;
    bool canRequest = true;
    Answer answer = Answer::GrantedBefore;
    QUrl settingsUrl;
    RecordPermissionAnswer pending;
    int requests = 0;
};

using Alert = support::RecordingAppInterface::Alert;

class QVsystemAuthToolTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        auto privacy = std::make_unique<FakePrivacy>();
        m_privacy = privacy.get();
        platform::PrivacyAuthorization::setInstance(std::move(privacy));
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url.toString();
            return m_opens;
        });
    }
    void TearDown() override
    {
        platform::UrlOpener::setHandler({});
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    FakePrivacy *m_privacy = nullptr; // owned by PrivacyAuthorization
    // The settings alerts the tool asks the user interface for.
    support::RecordingAppInterface m_appInterface;
    std::vector<Alert> &m_alerts = m_appInterface.alerts;
    QStringList m_opened;
    bool m_opens = true;
};

const QString kPhotoMessage =
    QStringLiteral("请在手机的“设置－隐私－照片”选项中，允许Qindra访问你的手机相册。");
const QString kCameraMessage =
    QStringLiteral("请在手机的“设置－隐私－相机”选项中，允许Qindra访问你的手机相机。");
const QString kMicrophoneMessage =
    QStringLiteral("请在手机的“设置－隐私－麦克风”选项中，允许Qindra访问你的手机麦克风。");

// ----- Photo library and camera

enum class Kind { Photo, Camera };

struct StatusCase
{
    const char *scenario;
    Kind kind;
    QString version;
    AuthorizationStatus status;
    bool refused;
};

class QVsystemAuthToolStatusTest : public QVsystemAuthToolTest,
                                   public ::testing::WithParamInterface<StatusCase>
{
};

// Only a refusal on system version 7 or later answers true, with the kind's alert; every other status,
// and every status on an older system, passes silently. Would catch "restricted" or "not
// determined" taken for a refusal, a version read as text or by its last part, and the wrong text.
TEST_P(QVsystemAuthToolStatusTest, OnlyARefusalStopsTheAction)
{
    const StatusCase &c = GetParam();
    m_privacy->version = c.version;
    (c.kind == Kind::Photo ? m_privacy->photo : m_privacy->camera) = c.status;

    const bool refused = c.kind == Kind::Photo ? QVsystemAuthTool::systemPhotoLibraryNotAuth()
                                               : QVsystemAuthTool::systemCameraNotAuth();

    EXPECT_EQ(refused, c.refused);
    ASSERT_EQ(m_alerts.size(), c.refused ? 1u : 0u);
    if (c.refused) {
        EXPECT_EQ(m_alerts.front().message, c.kind == Kind::Photo ? kPhotoMessage : kCameraMessage);
        EXPECT_EQ(m_alerts.front().buttons, QStringList({QStringLiteral("好的"), QStringLiteral("设置")}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, QVsystemAuthToolStatusTest,
    ::testing::Values(
        StatusCase{"photo denied", Kind::Photo, "7.0", AuthorizationStatus::Denied, true},
        StatusCase{"photo restricted", Kind::Photo, "8.1", AuthorizationStatus::Restricted, false},
        StatusCase{"photo never asked", Kind::Photo, "8.1", AuthorizationStatus::NotDetermined, false},
        StatusCase{"photo allowed", Kind::Photo, "8.1", AuthorizationStatus::Authorized, false},
        StatusCase{"photo denied on 6.1", Kind::Photo, "6.1", AuthorizationStatus::Denied, false},
        StatusCase{"camera denied on 8.0", Kind::Camera, "8.0", AuthorizationStatus::Denied, true},
        StatusCase{"camera denied on 7.0.1", Kind::Camera, "7.0.1", AuthorizationStatus::Denied, true},
        StatusCase{"camera denied on 12", Kind::Camera, "12", AuthorizationStatus::Denied, true},
        StatusCase{"camera restricted", Kind::Camera, "9.3", AuthorizationStatus::Restricted, false},
        StatusCase{"camera denied, no version", Kind::Camera, "unknown", AuthorizationStatus::Denied,
                   false}));

// The alert's "设置" opens the settings, "好的" only closes it.
TEST_F(QVsystemAuthToolTest, AlertButtonsCloseOrOpenTheSettings)
{
    m_privacy->photo = AuthorizationStatus::Denied;
    ASSERT_TRUE(QVsystemAuthTool::systemPhotoLibraryNotAuth());
    ASSERT_EQ(m_alerts.size(), 1u);
    m_alerts.front().answer(0);
    EXPECT_TRUE(m_opened.isEmpty());
    m_alerts.front().answer(1);
    EXPECT_EQ(m_opened, QStringList({QStringLiteral("prefs:root=Privacy")}));
}

// ----- Microphone

struct MicrophoneCase
{
    const char *scenario;
    QString version;
    bool canRequest;
    Answer answer;
    std::optional<bool> userGrants; // the user's later answer when asked
    bool refused;                   // what the check returns
    int alertsAtOnce;
    int alertsInTheEnd;
    int requests;
};

class QVsystemAuthToolMicrophoneTest : public QVsystemAuthToolTest,
                                       public ::testing::WithParamInterface<MicrophoneCase>
{
};

// The check answers true only for a refusal known before it returns; a user asked for the first
// time gets false at once and the alert only if they refuse. Would catch a check that waits for or
// ignores the later answer, an alert for a grant, and a request on a system without one.
TEST_P(QVsystemAuthToolMicrophoneTest, RefusalKnownBeforeReturnOnly)
{
    const MicrophoneCase &c = GetParam();
    m_privacy->version = c.version;
    m_privacy->canRequest = c.canRequest;
    m_privacy->answer = c.answer;

    EXPECT_EQ(QVsystemAuthTool::systemMicrophoneNotAuth(), c.refused);
    EXPECT_EQ(int(m_alerts.size()), c.alertsAtOnce);
    EXPECT_EQ(m_privacy->requests, c.requests);

    if (c.userGrants) {
        ASSERT_TRUE(m_privacy->pending);
        m_privacy->pending(*c.userGrants);
    }
    EXPECT_EQ(int(m_alerts.size()), c.alertsInTheEnd);
    for (const Alert &alert : m_alerts)
        EXPECT_EQ(alert.message, kMicrophoneMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QVsystemAuthToolMicrophoneTest,
    ::testing::Values(
        MicrophoneCase{"refused earlier", "8.1", true, Answer::RefusedBefore, std::nullopt, true, 1, 1, 1},
        MicrophoneCase{"allowed earlier", "8.1", true, Answer::GrantedBefore, std::nullopt, false, 0, 0, 1},
        MicrophoneCase{"asked, user refuses", "8.1", true, Answer::AskUser, false, false, 0, 1, 1},
        MicrophoneCase{"asked, user allows", "8.1", true, Answer::AskUser, true, false, 0, 0, 1},
        MicrophoneCase{"no request offered", "8.1", false, Answer::RefusedBefore, std::nullopt, false, 0, 0,
                       0},
        MicrophoneCase{"system 6", "6.1", true, Answer::RefusedBefore, std::nullopt, false, 0, 0, 0}));

// A refusal that arrives on another thread raises the alert on the main thread.
TEST_F(QVsystemAuthToolTest, LateRefusalFromAnotherThreadAlertsOnTheMainThread)
{
    m_privacy->answer = Answer::AskUser;
    EXPECT_FALSE(QVsystemAuthTool::systemMicrophoneNotAuth());
    std::thread([answer = m_privacy->pending] { answer(false); }).join();
    QINDRA_PUMP_UNTIL(!m_alerts.empty());
    EXPECT_TRUE(m_alerts.front().onMainThread);
    EXPECT_EQ(m_alerts.front().message, kMicrophoneMessage);
}

// ----- Opening the settings

struct SettingsCase
{
    const char *scenario;
    QString version;
    QUrl appPage;
    bool opens;
    QStringList opened;
};

class QVsystemAuthToolSettingsTest : public QVsystemAuthToolTest,
                                     public ::testing::WithParamInterface<SettingsCase>
{
};

// Above version 8 the app's own settings page opens where there is one, otherwise (and on 8.0
// itself) the privacy settings. Would catch "8.0" taken as above 8 and an empty page address
// opened instead of the privacy settings.
TEST_P(QVsystemAuthToolSettingsTest, OpensTheRightPage)
{
    const SettingsCase &c = GetParam();
    m_privacy->version = c.version;
    m_privacy->settingsUrl = c.appPage;
    m_opens = c.opens;
    QVsystemAuthTool::jumpSettingView();
    EXPECT_EQ(m_opened, c.opened);
}

const QUrl kAppPage(QStringLiteral("app-settings:qindra"));

INSTANTIATE_TEST_SUITE_P(
    Versions, QVsystemAuthToolSettingsTest,
    ::testing::Values(
        SettingsCase{"8.0", "8.0", kAppPage, true, {"prefs:root=Privacy"}},
        SettingsCase{"8.1", "8.1", kAppPage, true, {"app-settings:qindra"}},
        SettingsCase{"8.1 without a page", "8.1", QUrl(), true, {"prefs:root=Privacy"}},
        SettingsCase{
            "nothing opens", "9.0", kAppPage, false, {"app-settings:qindra", "prefs:root=Privacy"}}));

} // namespace
