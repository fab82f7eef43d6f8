#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QVariantMap>

#include "chatViews/IMDeviceError.h"

namespace platform::media {
class AudioRecorder;
}

// The one recorder of the chat: a WAV file, 8,000 Hz, 16-bit mono, with the level meter on. Lives as
// long as the process; a recording still running when it goes is stopped and its file removed.
class IMAudioRecorderUtil
{
public:
    using StartCompletion = std::function<void(const IMDeviceErrorOpt &error)>;
    // The finished WAV file's path, or empty when the file could not be finished. Main thread.
    using StopCompletion = std::function<void(const QString &recordPath)>;

    static constexpr int kSampleRate = 8000;
    static constexpr int kBitDepth = 16;
    static constexpr int kChannels = 1;

    static IMAudioRecorderUtil &instance();
    ~IMAudioRecorderUtil();

    static bool isRecording();
    // Records into `path` with its extension turned into "wav"; the completion hears 1035 when the
    // recorder cannot start there.
    static void asyncStartRecordingWithPreparePath(const QString &path, StartCompletion completion);
    static void asyncStopRecordingWithCompletion(StopCompletion completion);
    // Stops the microphone at once and deletes the recording's file; no completion runs.
    static void cancelCurrentRecording();
    static platform::media::AudioRecorder *recorder();
    // The settings every recording is made with.
    static QVariantMap recordSetting();

private:
    IMAudioRecorderUtil() = default;

    std::unique_ptr<platform::media::AudioRecorder> m_recorder;
    StopCompletion m_recordFinish;
};
