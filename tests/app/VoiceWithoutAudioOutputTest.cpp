// The notices' voice on a machine without an audio output, the whole app in a window against the
// simulated server.
#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"
#include "widgets/QVScreenRegistry.h"

namespace {

using platform::media::AudioPlayer;
using platform::ui::Button;
using platform::ui::ViewController;

// A screen whose speaker plays a voice fetched from the server, on an output that never starts or
// one that breaks down after its first steps.
struct VoiceScreenCase
{
    const char *scenario;
    // Looked up through QVScreenRegistry, and it has to name one of the two classes the test body
    // casts to; with another name no speaker is found and the test stops there.
    const char *className;
    QVariantMap properties;
    // Compared with the simulated server's GET requests, so the id in it has to agree with the one
    // in properties, such as 7110 in both.
    const char *voicePath;
    // Picks the output double in SetUp and also decides whether the test body expects a spell of
    // playing before the failure.
    bool outputStarts;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// VoiceScreenCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const VoiceScreenCase &c, std::ostream *os)
{
    *os << c.scenario;
}

// WithParamInterface only adds GetParam(); TestWithParam would bring in a second ::testing::Test
// beside the one from AppDelegateFixture.
class VoiceWithoutAudioOutputTest : public test::AppDelegateFixture,
                                    public ::testing::WithParamInterface<VoiceScreenCase>
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        // The lambda captures nothing and reads GetParam() when an output is created, so it may
        // run only while a parameterised test is active.
        AudioPlayer::setOutputFactory([]() -> std::unique_ptr<platform::media::AudioOutput> {
            if (!GetParam().outputStarts)
                return std::make_unique<support::DeviceLessOutput>();
            auto breaking = std::make_unique<platform::media::RecordingAudioOutput>();
            breaking->failAfterFrames(800);
            return breaking;
        });
    }
    void TearDown() override
    {
        // The base goes first, so the factory is still in place while the app is torn down; it is
        // emptied afterwards because it is set statically and would otherwise outlast this test.
        AppDelegateFixture::TearDown();
        AudioPlayer::setOutputFactory({});
    }
    // Gives one entry per HUD on the window, even for a HUD with an empty text, so an empty list
    // means that no HUD is showing.
    QStringList tips() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(m_delegate->window()))
            texts << hud->text();
        return texts;
    }
};

// The speaker fetches the voice, which cannot be played here: the screen says "播放失败" instead of
// staying silent, and a second press fetches again and says so again. Would catch a failed start, or an
// output's breakdown, left unreported.
TEST_P(VoiceWithoutAudioOutputTest, SpeakerSaysThePlayFailed)
{
    ASSERT_NO_FATAL_FAILURE(rememberSignIn("13800000002", QVUserTool::kUserTypeParent, 101));
    launch();
    // The request is awaited before the running flag, since the flag could still be false before
    // the login has begun.
    QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/parents") == 1);
    QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
    auto *navigation =
        qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    ASSERT_NE(navigation, nullptr);
    ViewController *screen =
        QVScreenRegistry::createByClassName(QString::fromLatin1(GetParam().className), GetParam().properties);
    ASSERT_NE(screen, nullptr);
    navigation->pushViewController(screen, false);
    Button *speaker = nullptr;
    if (auto *broadcast = qobject_cast<QVClassBroadcastDetailView *>(screen))
        speaker = broadcast->speakerButton();
    else if (auto *notice = qobject_cast<QVSchoolNoticeDetailViewController *>(screen))
        speaker = notice->speakerButton();
    ASSERT_NE(speaker, nullptr);
    QINDRA_PUMP_UNTIL(!speaker->isHidden());
    // Nothing may be showing before the first press, so that a tip seen later comes from the
    // press.
    ASSERT_TRUE(tips().isEmpty()) << tips().join(u' ').toStdString();

    // Asks the screen anew on each call, because a press may create or replace the player; callers
    // have to allow for null.
    const auto player = [screen]() -> const platform::media::AudioPlayer * {
        if (auto *broadcast = qobject_cast<QVClassBroadcastDetailView *>(screen))
            return broadcast->player();
        if (auto *notice = qobject_cast<QVSchoolNoticeDetailViewController *>(screen))
            return notice->player();
        return nullptr;
    };
    const QString voicePath = QString::fromLatin1(GetParam().voicePath);
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        speaker->sendActions(platform::ui::Control::TouchUpInside);
        // The count is a running total: 1 after the first press, 2 after the second. A second
        // press that reused the first download would leave it at 1 and the wait would fail.
        QINDRA_PUMP_UNTIL(requestCount("GET", voicePath) == press);
        // An output that starts must first be seen playing with no tip, which shows that the later
        // tip comes from the breakdown and not from the start.
        if (GetParam().outputStarts) {
            QINDRA_PUMP_UNTIL(player() && player()->isPlaying());
            EXPECT_TRUE(tips().isEmpty()) << tips().join(u' ').toStdString();
            advance(200);
        }
        QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("播放失败")));
        // The tip has to be gone before the next round, or the second press's wait would be met by
        // the first press's leftover tip.
        advance(1100);
        support::pumpEvents();
        EXPECT_TRUE(tips().isEmpty()) << tips().join(u' ').toStdString();
    }
    // A screen that holds no player passes as well as one whose player has stopped.
    EXPECT_TRUE(!player() || !player()->isPlaying());
}

const char *const kBroadcastVoice = "brell_spring/file/101/broadcast/7110/voice.amr";
const char *const kNoticeVoice = "brell_spring/file/101/notice/900/voice.amr";

// Each screen runs with both outputs, four cases in all. The values are matched to the fields by
// position, so reordering VoiceScreenCase means reordering them here.
INSTANTIATE_TEST_SUITE_P(Screens, VoiceWithoutAudioOutputTest,
                         ::testing::Values(VoiceScreenCase{"classBroadcastNoOutput",
                                                           "QVClassBroadcastDetailView",
                                                           {{"broadcastId", 7110}},
                                                           kBroadcastVoice,
                                                           false},
                                           VoiceScreenCase{"classBroadcastOutputBreaks",
                                                           "QVClassBroadcastDetailView",
                                                           {{"broadcastId", 7110}},
                                                           kBroadcastVoice,
                                                           true},
                                           VoiceScreenCase{"schoolNoticeNoOutput",
                                                           "QVSchoolNoticeDetailViewController",
                                                           {{"dataId", 900}},
                                                           kNoticeVoice,
                                                           false},
                                           VoiceScreenCase{"schoolNoticeOutputBreaks",
                                                           "QVSchoolNoticeDetailViewController",
                                                           {{"dataId", 900}},
                                                           kNoticeVoice,
                                                           true}));

} // namespace
