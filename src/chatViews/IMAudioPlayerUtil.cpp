/*
 * Plays one file at a time through a single shared player and reports the end through a stored
 * completion. A start first stops the previous clip and drops its completion; failures and the
 * player's own end then meet in finish, which clears the state before it reports.
 */
#include "chatViews/IMAudioPlayerUtil.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/media/AudioPlayer.h"

using platform::media::AudioPlayer;

IMAudioPlayerUtil &IMAudioPlayerUtil::instance()
{
    static IMAudioPlayerUtil util;
    return util;
}

IMAudioPlayerUtil::~IMAudioPlayerUtil() = default;

bool IMAudioPlayerUtil::isPlaying()
{
    return instance().m_player != nullptr;
}

QString IMAudioPlayerUtil::playingFilePath()
{
    const IMAudioPlayerUtil &self = instance();
    return self.m_player && self.m_player->isPlaying() ? self.m_path : QString();
}

void IMAudioPlayerUtil::asyncPlayingWithPath(const QString &path, Completion completion)
{
    IMAudioPlayerUtil &self = instance();
    // Has to come before the new completion is stored, because stopping clears m_playFinish.
    stopCurrentPlaying();
    self.m_playFinish = std::move(completion);
    if (!QFileInfo::exists(path)) {
        self.finish(IMDeviceError::make(IMDeviceError::NotFound, "error.notFound"));
        return;
    }
    auto player = std::make_unique<AudioPlayer>();
    AudioPlayer *playing = player.get();
    player->setFinishedHandler([playing](bool successfully) {
        IMAudioPlayerUtil &util = instance();
        // A late report from a player that has since been replaced must not end the clip now
        // playing.
        if (util.m_player.get() != playing)
            return;
        util.finish(successfully ? IMDeviceErrorOpt()
                                 : IMDeviceError::make(IMDeviceError::PlayFail, "error.palyFail"));
    });
    self.m_player = std::move(player);
    self.m_path = path;
    if (!playing->playFile(path)) {
        self.finish(IMDeviceError::make(IMDeviceError::InitFail, "error.initPlayerFail"));
        return;
    }
}

void IMAudioPlayerUtil::stopCurrentPlaying()
{
    IMAudioPlayerUtil &self = instance();
    self.m_playFinish = nullptr;
    if (self.m_player)
        self.m_player->stop();
    self.m_player.reset();
    self.m_path.clear();
}

void IMAudioPlayerUtil::finish(const IMDeviceErrorOpt &error)
{
    // The player may be the one calling: it is let go once the call has returned.
    if (m_player) {
        std::shared_ptr<AudioPlayer> done(m_player.release());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done] {}, Qt::QueuedConnection);
    }
    m_path.clear();
    // Moved out before the call, so a completion that starts another clip does not have its new
    // completion or path wiped afterwards.
    Completion done = std::move(m_playFinish);
    m_playFinish = nullptr;
    if (done)
        done(error);
}
