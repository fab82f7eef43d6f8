#pragma once

#include <QString>

// The hold-to-talk rules of the class chat, without a widget: the level meter's 14 pictures, the
// countdown of the last ten seconds and the shortest clip that is sent.
class QVClassChatRecordRule
{
public:
    // The meter reads the recorder this often while the button is held.
    static constexpr qint64 kMeterIntervalMSecs = 50;
    static constexpr qint64 kCountdownIntervalMSecs = 1000;
    // The countdown starts once more than this was recorded, and the clip goes out at kLongestSeconds.
    static constexpr double kCountdownStartSeconds = 49.0;
    static constexpr int kLongestSeconds = 60;
    // A clip of this length or shorter is not sent.
    static constexpr double kShortestSeconds = 2.0;
    // The overlay stays this long after a clip that was too short or released outside.
    static constexpr qint64 kOverlayLingerMSecs = 800;

    // 10^(0.05 × peak power in dB): 1 at full scale, 0 in silence.
    static double levelOfPeakPower(double decibels);
    // "record_animate_01.png" … "record_animate_14.png" by level, in steps of 0.07 from 0.06; a level
    // of 0 or less, or above 0.90, shows the last one.
    static QString levelImageName(double level);
    static bool startsCountdown(double recordedSeconds, bool countdownStarted)
    {
        return recordedSeconds > kCountdownStartSeconds && !countdownStarted;
    }
    // The seconds left as the prompt shows them: 60 less the whole seconds recorded.
    static QString countdownText(double recordedSeconds);
    // Whether the recording must end now: at 60 whole seconds or later, so a late tick cannot run past.
    static bool countdownEnds(double recordedSeconds) { return int(recordedSeconds) >= kLongestSeconds; }
    static bool isLongEnough(double recordedSeconds) { return recordedSeconds > kShortestSeconds; }
    // The length that is sent: whole seconds, the fraction cut off.
    static int voiceLength(double recordedSeconds) { return int(recordedSeconds); }
};
