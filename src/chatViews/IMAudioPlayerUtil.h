#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "chatViews/IMDeviceError.h"

namespace platform::media {
class AudioPlayer;
}

// The one voice player of the chat. Lives as long as the process and stops its player when it goes.
class IMAudioPlayerUtil
{
public:
    // Runs once per play: no error at the clip's end, 1010 for a missing file, 1035 when the clip
    // cannot be played, 1037 when playing fails half way. A stop runs nothing.
    using Completion = std::function<void(const IMDeviceErrorOpt &error)>;

    static IMAudioPlayerUtil &instance();
    ~IMAudioPlayerUtil();

    static bool isPlaying();
    // The file being played; empty while nothing plays.
    static QString playingFilePath();
    static void asyncPlayingWithPath(const QString &path, Completion completion);
    // Stops without running the completion.
    static void stopCurrentPlaying();

private:
    IMAudioPlayerUtil() = default;
    void finish(const IMDeviceErrorOpt &error);

    std::unique_ptr<platform::media::AudioPlayer> m_player;
    QString m_path;
    Completion m_playFinish;
};
