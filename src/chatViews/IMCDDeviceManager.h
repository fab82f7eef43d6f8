#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QDateTime>
#include <QString>

#include "chatViews/IMDeviceError.h"

class IMCDDeviceManagerDelegate;

namespace platform::media {
class AudioPlayer;
}

// The one object through which the chat uses the machine's devices: the proximity sensor that moves
// voice playback to the earpiece, the microphone, the new-message sound and the vibration, and the
// recording and playing of voice messages (WAV recorded, AMR sent and played).
//
// The audio session follows the activity in three kinds: 0 idle (ambient, inactive), 1 playing,
// 2 recording. A kind is taken only when the session accepts it; a refused change leaves the session
// and the manager's note of it as they were. Every completion runs on the main thread.
class IMCDDeviceManager
{
public:
    enum SessionKind { SessionIdle = 0, SessionPlaying = 1, SessionRecording = 2 };

    using StartCompletion = std::function<void(const IMDeviceErrorOpt &error)>;
    // The AMR file's path and the whole seconds recorded, or an error (then the path is empty).
    using StopCompletion =
        std::function<void(const QString &amrPath, int duration, const IMDeviceErrorOpt &error)>;
    using PlayCompletion = std::function<void(const IMDeviceErrorOpt &error)>;

    static constexpr double kRecordMinDuration = 1.0;
    // The folder of recordings under the library folder of the app's home.
    static constexpr const char *kChatBufferFolder = "appdata/chatbuffer";
    static constexpr const char *kNewMessageSoundName = "in.caf";

    static IMCDDeviceManager &sharedInstance();
    // Stops what records or plays and forgets the manager; the next use makes a new one, which looks
    // at the proximity sensor installed then.
    static void resetSharedInstance();
    ~IMCDDeviceManager();

    IMCDDeviceManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(IMCDDeviceManagerDelegate *delegate) { m_delegate = delegate; }

    // Proximity
    bool isSupportProximitySensor() const { return m_isSupportProximitySensor; }
    bool isCloseToUser() const { return m_isCloseToUser; }
    bool isProximitySensorEnabled() const;
    bool enableProximitySensor();
    bool disableProximitySensor();
    // Playing to the earpiece (phone at the ear) or the loudspeaker: the session plays and records
    // for the earpiece, and only plays for the loudspeaker.
    void routeSpeakerToEarpiece(bool earpiece);

    // Microphone
    bool imCheckMicrophoneAvailability();
    // The level of the running recording, 0 to 1 (10 to the power of a twentieth of the peak in dB);
    // 0 while nothing records.
    double imPeekRecorderVoiceMeter();

    // Reminders: the chat's own short sound (its id, 0 when it cannot play) and a vibration, which
    // this machine has not: each is counted as an event.
    quint32 playNewMessageSound();
    void playVibration();
    int vibrationCount() const { return m_vibrations; }
    // New-message sounds started since the manager was made.
    int newMessageSoundCount() const { return m_newMessageSounds; }
    int soundsPlaying() const { return int(m_sounds.size()); }
    static QString newMessageSoundPath();

    // Recording
    static double recordMinDuration() { return kRecordMinDuration; }
    static QString chatBufferPath();
    // Records into the chat folder under `fileName` (as WAV). -102 while a recording runs, 1010 for
    // an empty name, 1035 when the recorder cannot start.
    void asyncStartRecordingWithFileName(const QString &fileName, StartCompletion completion);
    // -103 when nothing records; -100 for a recording shorter than the minimum, which is dropped
    // with its file at once. Otherwise the WAV file becomes an AMR file off the main thread: the
    // completion hears its path and whole seconds once it holds at least one frame (the WAV file is
    // deleted then), else -104 and the WAV file stays.
    void asyncStopRecordingWithCompletion(StopCompletion completion);
    // Stops the microphone at once, deletes the recording's file and returns the session to idle.
    void cancelCurrentRecording();
    bool isRecording() const;
    QDateTime recorderStartDate() const { return m_recorderStartDate; }

    // Playing: `path` of an AMR file, played from the WAV file beside it (made first when missing;
    // -101 when it cannot be made). A play in progress is stopped first without its completion.
    void asyncPlayingWithPath(const QString &path, PlayCompletion completion);
    void stopPlaying();
    void stopPlayingWithChangeCategory(bool changeCategory);
    bool isPlaying() const;

    // Session
    IMDeviceErrorOpt setupAudioSessionCategory(int kind, bool isActive);
    int currentSessionKind() const { return m_currKind; }
    bool currentSessionActive() const { return m_currActive; }

    // True when the source existed and the destination exists afterwards with at least one frame.
    static bool convertAMRToWAV(const QString &amrPath, const QString &wavPath);
    static bool convertWAVToAMR(const QString &wavPath, const QString &amrPath);

private:
    IMCDDeviceManager();
    void sensorStateChanged(bool near);

    IMCDDeviceManagerDelegate *m_delegate = nullptr;
    bool m_isSupportProximitySensor = false;
    bool m_isCloseToUser = false;
    int m_sensorObserver = 0;
    int m_currKind = SessionIdle;
    bool m_currActive = false;
    QDateTime m_recorderStartDate;
    QDateTime m_recorderEndDate;
    int m_vibrations = 0;
    int m_newMessageSounds = 0;
    quint32 m_nextSoundId = 1;
    std::map<quint32, std::shared_ptr<platform::media::AudioPlayer>> m_sounds;
};
