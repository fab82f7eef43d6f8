#pragma once

#include <memory>

#include <QByteArray>

namespace platform::media {
class AudioPlayer;
}
namespace platform::ui {
class ViewController;
}

// A notice's voice clip played on the screen that shows the notice: a new player, kept in `player`
// (replacing one that played before). A clip that cannot be played here (no audio output, a clip that
// does not decode, an output that breaks down) is told on `screen` as "播放失败", not left to silence.
void playVoiceClip(platform::ui::ViewController *screen,
                   std::unique_ptr<platform::media::AudioPlayer> &player, const QByteArray &clip);
