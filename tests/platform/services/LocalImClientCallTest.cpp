#include <gtest/gtest.h>

#include "platform/services/LocalImClient.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ImCallListener;
using platform::ImCallSession;
using platform::ImError;
using platform::ImErrorOpt;
using platform::LocalImClient;

namespace {

const QString kLocalImClientCallPassword = QStringLiteral("shared-secret");

// Writes down "status:reason" for every state it hears, and the last session.
class CallRecorder : public ImCallListener
{
public:
    QStringList heard;
    ImCallSession last;

    void callSessionStatusChanged(const ImCallSession &session, int reason, const ImErrorOpt &) override
    {
        heard << QString("%1:%2").arg(session.status).arg(reason);
        last = session;
    }
};

// The caller "1001" and the callee "1002" on two clients of one service.
class LocalImCallTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        caller = std::make_unique<LocalImClient>();
        callee = std::make_unique<LocalImClient>(caller->service());
        caller->addAccount("1001", kLocalImClientCallPassword);
        caller->addAccount("1002", kLocalImClientCallPassword);
        for (auto [client, name] : {std::pair{caller.get(), "1001"}, std::pair{callee.get(), "1002"}}) {
            ASSERT_FALSE(client->registerWithAppKey("qindra#school01", "qindra_dev", {}));
            bool done = false;
            client->asyncLogin(name, kLocalImClientCallPassword,
                               [&](const QVariantMap &, const ImErrorOpt &) { done = true; });
            ASSERT_TRUE(support::pumpUntil([&] { return done; }));
        }
        caller->addCallListener(&callerHears);
        callee->addCallListener(&calleeHears);
    }
    void TearDown() override
    {
        callee.reset();
        caller.reset();
        support::AppHomeFixture::TearDown();
    }

    std::unique_ptr<LocalImClient> caller;
    std::unique_ptr<LocalImClient> callee;
    CallRecorder callerHears;
    CallRecorder calleeHears;
};

enum class Ending { Hangup, CalleeHangup, Reject, Timeout, None };

struct CallCase
{
    const char *name;
    bool calleeBusy;
    bool answer;
    Ending ending;
    QStringList callerHears;
    QStringList calleeHears;
};

void PrintTo(const CallCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocalImCallStateTest : public LocalImCallTest, public ::testing::WithParamInterface<CallCase>
{
};

// Each side hears the states of one call as it sees them: the caller ringing (1), the callee an
// incoming call waiting (5), both connected (6) once answered and ended (0) with the reason given by
// whoever ended it; a busy callee ends the call with Busy before it rings, and an unanswered call ends
// with NoResponse exactly when its time-out is up.
TEST_P(LocalImCallStateTest, BothSidesHearTheStates)
{
    const CallCase &c = GetParam();
    if (c.calleeBusy)
        callee->simulateIncomingCall("1003", ImCallSession::Voice);
    const LocalImClient::CallStart start = caller->makeVoiceCall("1002", 50);
    ASSERT_FALSE(start.error);
    EXPECT_EQ(start.session.sessionChatter, "1002");
    EXPECT_TRUE(callerHears.heard.isEmpty()) << "states come after the call returned";
    support::pumpEvents();

    const QString id = start.session.sessionId;
    if (c.answer) {
        ASSERT_FALSE(callee->answerCall(id));
        support::pumpEvents();
        EXPECT_EQ(callerHears.last.connectionType, ImCallSession::Direct);
    }
    switch (c.ending) {
    case Ending::Hangup:
        ASSERT_FALSE(caller->endCall(id, ImCallSession::Hangup));
        break;
    case Ending::CalleeHangup:
        ASSERT_FALSE(callee->endCall(id, ImCallSession::Hangup));
        break;
    case Ending::Reject:
        ASSERT_FALSE(callee->endCall(id, ImCallSession::Reject));
        break;
    case Ending::Timeout:
        advance(50 * 1000 - 1);
        support::pumpEvents();
        EXPECT_FALSE(callerHears.heard.contains("0:1")) << "ended before its time-out";
        advance(1);
        break;
    case Ending::None:
        break;
    }
    support::pumpEvents();
    EXPECT_EQ(callerHears.heard, c.callerHears);
    EXPECT_EQ(calleeHears.heard, c.calleeHears);
    if (c.callerHears.last().startsWith("0:")) {
        EXPECT_TRUE(caller->endCall(id, ImCallSession::Hangup)) << "an ended call is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LocalImCallStateTest,
    ::testing::Values(
        CallCase{
            "AnsweredThenHangUp", false, true, Ending::Hangup, {"1:0", "6:0", "0:3"}, {"5:0", "6:0", "0:3"}},
        CallCase{
            "CalleeHangsUp", false, true, Ending::CalleeHangup, {"1:0", "6:0", "0:3"}, {"5:0", "6:0", "0:3"}},
        CallCase{"Rejected", false, false, Ending::Reject, {"1:0", "0:4"}, {"5:0", "0:4"}},
        CallCase{"CancelledWhileRinging", false, false, Ending::Hangup, {"1:0", "0:3"}, {"5:0", "0:3"}},
        CallCase{"Busy", true, false, Ending::None, {"0:5"}, {"5:0"}},
        CallCase{"NoAnswer", false, false, Ending::Timeout, {"1:0", "0:1"}, {"5:0", "0:1"}},
        CallCase{
            "AnsweredCallOutlivesTheTimeOut", false, true, Ending::Timeout, {"1:0", "6:0"}, {"5:0", "6:0"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A call cannot start without a signed-in user, to oneself, or while one runs; the error is
// CallInitFailed and no state follows.
TEST_F(LocalImCallTest, CallsThatCannotStart)
{
    EXPECT_EQ(caller->makeVoiceCall("1001", 50).error.value_or(ImError{}).code, ImError::CallInitFailed);
    EXPECT_EQ(caller->makeVoiceCall("", 50).error.value_or(ImError{}).code, ImError::CallInitFailed);
    ASSERT_FALSE(caller->makeVideoCall("1002", 50).error);
    EXPECT_EQ(caller->makeVoiceCall("1003", 50).error.value_or(ImError{}).code, ImError::CallInitFailed);
    LocalImClient signedOut;
    EXPECT_EQ(signedOut.makeVoiceCall("1002", 50).error.value_or(ImError{}).code, ImError::CallInitFailed);
    EXPECT_TRUE(callee->answerCall("no-such-call"));
}

// Video: the engine asks for 352 × 288 bi-planar 4:2:0 frames; the figures each side reads describe
// what the other side sent in the last second, and a frame shorter than its size is counted lost.
TEST_F(LocalImCallTest, VideoFramesMakeTheStatistics)
{
    const platform::ImVideoFormat format = caller->videoCaptureFormat();
    EXPECT_EQ(format.width, 352);
    EXPECT_EQ(format.height, 288);
    EXPECT_EQ(format.pixelFormat, platform::ImVideoFormat::BiPlanar420VideoRange);

    const QString id = caller->makeVideoCall("1002", 50).session.sessionId;
    support::pumpEvents();
    const QByteArray frame(format.frameBytes(), '\x10');
    caller->processVideoFrame(id, frame, 352, 288);
    EXPECT_EQ(callee->videoStatistics(id).frameRate, 0) << "frames before the answer are skipped";
    ASSERT_FALSE(callee->answerCall(id));
    support::pumpEvents();

    for (int i = 0; i < 3; ++i) {
        caller->processVideoFrame(id, frame, 352, 288);
        advance(100);
    }
    caller->processVideoFrame(id, frame.left(1000), 352, 288);
    const platform::ImVideoStatistics seen = callee->videoStatistics(id);
    EXPECT_EQ(seen.videoWidth, 352);
    EXPECT_EQ(seen.videoHeight, 288);
    EXPECT_EQ(seen.frameRate, 3);
    EXPECT_EQ(seen.lostCount, 1);
    EXPECT_EQ(seen.remoteBitrate, 3 * format.frameBytes() * 8 / 1000);
    EXPECT_EQ(seen.localBitrate, 0);
    EXPECT_EQ(caller->videoStatistics(id).localBitrate, seen.remoteBitrate);

    advance(1000);
    EXPECT_EQ(callee->videoStatistics(id).frameRate, 0) << "only the last second counts";

    EXPECT_FALSE(caller->markCallSilence(id, true));
    EXPECT_TRUE(caller->isCallSilenced(id));
    EXPECT_FALSE(caller->markCallSilence(id, false));
    EXPECT_FALSE(caller->isCallSilenced(id));
}

// A call from someone on no local client is heard as waiting; the test plays the far side's end.
TEST_F(LocalImCallTest, SimulatedFarSide)
{
    const ImCallSession incoming = callee->simulateIncomingCall("1005", ImCallSession::Video);
    EXPECT_EQ(incoming.status, ImCallSession::IncomingWaiting);
    support::pumpEvents();
    ASSERT_FALSE(callee->answerCall(incoming.sessionId));
    support::pumpEvents();
    callee->simulateCallEnded(incoming.sessionId, ImCallSession::Hangup);
    support::pumpEvents();
    EXPECT_EQ(calleeHears.heard, (QStringList{"5:0", "6:0", "0:3"}));
    EXPECT_EQ(calleeHears.last.sessionChatter, "1005");
    EXPECT_EQ(calleeHears.last.type, ImCallSession::Video);
}

} // namespace
