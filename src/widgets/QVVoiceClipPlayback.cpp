/*
 * Plays one clip and reports both kinds of failure, a start that is refused and a playback that
 * ends badly, through the same tip.
 */
#include "widgets/QVVoiceClipPlayback.h"

#include <QPointer>

#include "core/QVLocalizedStrings.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/ViewController.h"
#include "widgets/UIViewController_ZRPOP.h"

void playVoiceClip(platform::ui::ViewController *screen,
                   std::unique_ptr<platform::media::AudioPlayer> &player, const QByteArray &clip)
{
    const auto tellFailed = [screen] {
        UIViewController_ZRPOP::popTipWithText(screen,
                                               QVLocalizedStrings::text(QLatin1String("error.palyFail")));
    };
    player = std::make_unique<platform::media::AudioPlayer>();
    // Set before playData() so that the handler is already in place when playback starts.
    player->setFinishedHandler([tellFailed](bool successfully) {
        if (!successfully)
            tellFailed();
    });
    if (!player->playData(clip)) {
        // After a refused start the caller's pointer is null, so it does not keep a player that
        // never played.
        player.reset();
        tellFailed();
    }
}
