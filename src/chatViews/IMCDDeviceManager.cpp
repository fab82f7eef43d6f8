/*
 * Gives the chat one front for recording, playing, short sounds and the proximity sensor. A
 * recording is written as WAV by the recorder utility; stopping it encodes the file to AMR on a
 * pool thread and answers on the main thread. Playing goes the other way: the AMR is decoded to a
 * WAV beside it, which the player utility plays. Both use one audio session, which
 * setupAudioSessionCategory switches between their kinds and idle. A start is refused while a
 * recording exists, whereas a new clip replaces the one playing.
 */
#include "chatViews/IMCDDeviceManager.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include "chatViews/IMAudioPlayerUtil.h"
#include "chatViews/IMAudioRecorderUtil.h"
#include "chatViews/IMCDDeviceManagerDelegate.h"
#include "chatViews/VoiceConvert/IMVoiceConverter.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/HomeFile.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/SafeSave.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/ProximitySensor.h"
#include "platform/media/WavFile.h"

using platform::media::AudioPlayer;
using platform::media::AudioSession;
using platform::media::ProximitySensor;

namespace {
// Holds the manager in a resettable pointer rather than a plain static object, so
// resetSharedInstance can destroy it and the next sharedInstance() call makes a fresh one.
std::unique_ptr<IMCDDeviceManager> &deviceManagerSlot()
{
    static std::unique_ptr<IMCDDeviceManager> manager;
    return manager;
}

// Swaps the last extension and keeps the folder: "/x/a.b.amr" with "wav" gives "/x/a.b.wav".
// Recording and playing both rely on this to pair an AMR file with its WAV.
QString deviceManagerSibling(const QString &path, const char *extension)
{
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
           QLatin1String(extension);
}

AudioSession::Category deviceManagerCategory(int kind)
{
    switch (kind) {
    case IMCDDeviceManager::SessionPlaying:
        return AudioSession::Category::Playback;
    case IMCDDeviceManager::SessionRecording:
        return AudioSession::Category::PlayAndRecord;
    default:
        return AudioSession::Category::Ambient;
    }
}

// Runs `step` on the main thread: at once when already there, else queued to it.
void deviceManagerOnMain(std::function<void()> step)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        step();
    else
        QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
}

// The chat's new-message sound: two short rising tones, 16-bit mono WAV data.
QByteArray deviceManagerChime()
{
    constexpr int kRate = 8000;
    // A tenth of a second, 800 frames, so the two tones last 0.2 seconds together.
    constexpr int kToneFrames = kRate / 10;
    platform::media::PcmAudio audio;
    audio.sampleRate = kRate;
    audio.channels = 1;
    for (int tone = 0; tone < 2; ++tone) {
        const double frequency = tone == 0 ? 880.0 : 1320.0;
        for (int i = 0; i < kToneFrames; ++i) {
            // Falls in a straight line from 1 towards 0 within a tone, so that it ends quietly
            // instead of with a click: at frame 400 of 800 the amplitude is 4000 of the initial
            // 8000.
            const double fade = 1.0 - double(i) / kToneFrames;
            audio.samples.append(
                qint16(8000.0 * fade * std::sin(2.0 * M_PI * frequency * double(i) / double(kRate))));
        }
    }
    return platform::media::WavFile::write(audio);
}
} // namespace

IMCDDeviceManager &IMCDDeviceManager::sharedInstance()
{
    std::unique_ptr<IMCDDeviceManager> &slot = deviceManagerSlot();
    if (!slot)
        slot.reset(new IMCDDeviceManager);
    return *slot;
}

void IMCDDeviceManager::resetSharedInstance()
{
    // Cancelling and stopping drop the stored completions, which would otherwise call
    // sharedInstance() and bring a manager back after the reset.
    IMAudioRecorderUtil::cancelCurrentRecording();
    IMAudioPlayerUtil::stopCurrentPlaying();
    deviceManagerSlot().reset();
}

IMCDDeviceManager::IMCDDeviceManager()
{
    // Support is found by switching monitoring on and reading it back; it is off again afterwards.
    ProximitySensor &sensor = ProximitySensor::instance();
    sensor.setMonitoringEnabled(true);
    m_isSupportProximitySensor = sensor.isAvailable() && sensor.isMonitoringEnabled();
    if (m_isSupportProximitySensor) {
        sensor.setMonitoringEnabled(false);
        m_sensorObserver = sensor.addObserver([this](ProximitySensor::State state) {
            sensorStateChanged(state == ProximitySensor::State::Near);
        });
    }
}

IMCDDeviceManager::~IMCDDeviceManager()
{
    // The observer captures this manager, so it has to be removed before the manager is gone. It
    // is registered only where the sensor is supported.
    if (m_sensorObserver)
        ProximitySensor::instance().removeObserver(m_sensorObserver);
    for (auto &sound : m_sounds)
        sound.second->stop();
}

// ----- proximity

bool IMCDDeviceManager::isProximitySensorEnabled() const
{
    return m_isSupportProximitySensor && ProximitySensor::instance().isMonitoringEnabled();
}

bool IMCDDeviceManager::enableProximitySensor()
{
    if (!m_isSupportProximitySensor)
        return false;
    ProximitySensor::instance().setMonitoringEnabled(true);
    return true;
}

bool IMCDDeviceManager::disableProximitySensor()
{
    if (!m_isSupportProximitySensor)
        return false;
    ProximitySensor::instance().setMonitoringEnabled(false);
    // With monitoring off, no "far" report would come to clear a "near" state, so it is cleared
    // here; the delegate is not told.
    m_isCloseToUser = false;
    return true;
}

void IMCDDeviceManager::sensorStateChanged(bool near)
{
    // Stored before the delegate is called, so a delegate that asks the manager sees the same
    // state it was handed.
    m_isCloseToUser = near;
    if (m_delegate)
        m_delegate->proximitySensorChanged(m_isCloseToUser);
}

void IMCDDeviceManager::routeSpeakerToEarpiece(bool earpiece)
{
    AudioSession &session = AudioSession::instance();
    if (earpiece) {
        // The earpiece is chosen only once the session has accepted the category that both plays
        // and records. This method works on the session directly and leaves m_currKind as it was.
        if (session.setCategory(AudioSession::Category::PlayAndRecord))
            session.setRoute(AudioSession::Route::Earpiece);
    } else {
        session.setCategory(AudioSession::Category::Playback);
    }
}

// ----- microphone and reminders

bool IMCDDeviceManager::imCheckMicrophoneAvailability()
{
    platform::PrivacyAuthorization &privacy = platform::PrivacyAuthorization::instance();
    // Where permission cannot be asked for, the microphone counts as available.
    if (!privacy.canRequestRecordPermission())
        return true;
    bool granted = false;
    privacy.requestRecordPermission([&granted](bool answer) { granted = answer; });
    return granted;
}

double IMCDDeviceManager::imPeekRecorderVoiceMeter()
{
    platform::media::AudioRecorder *recorder = IMAudioRecorderUtil::recorder();
    if (!recorder || !recorder->isRecording())
        return 0;
    recorder->updateMeters();
    // Turns decibels into a linear level: 0 dB gives 1, -20 dB gives 0.1 and -40 dB gives 0.01.
    // Without a running recording the answer above is 0.
    return std::pow(10.0, 0.05 * recorder->peakPower(0));
}

QString IMCDDeviceManager::newMessageSoundPath()
{
    return chatBufferPath() + QLatin1Char('/') + QLatin1String(kNewMessageSoundName);
}

quint32 IMCDDeviceManager::playNewMessageSound()
{
    const QString path = newMessageSoundPath();
    // The chime is generated when its file is missing; later calls play the stored file.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        // Whole or not at all: a chime cut short by a full disk would be played from then on.
        if (!platform::SafeSave::write(path, deviceManagerChime()))
            return 0;
    }
    auto sound = std::make_shared<AudioPlayer>();
    if (!sound->playFile(path))
        return 0;
    // An id is taken only after the sound has started, so failed attempts use none up; they return
    // 0.
    const quint32 id = m_nextSoundId++;
    ++m_newMessageSounds;
    // Each sound is disposed of when it ends; the player is let go after its call returns.
    sound->setFinishedHandler([this, id](bool) {
        // The handler looks its player up by id instead of holding the shared pointer, since a
        // player owned by its own handler would never be freed.
        auto found = m_sounds.find(id);
        if (found == m_sounds.end())
            return;
        std::shared_ptr<AudioPlayer> done = found->second;
        m_sounds.erase(found);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done] {}, Qt::QueuedConnection);
    });
    m_sounds.emplace(id, std::move(sound));
    return id;
}

void IMCDDeviceManager::playVibration()
{
    ++m_vibrations;
}

// ----- recording

QString IMCDDeviceManager::chatBufferPath()
{
    return platform::AppHome::libraryPath() + QLatin1Char('/') + QLatin1String(kChatBufferFolder);
}

bool IMCDDeviceManager::isRecording() const
{
    return IMAudioRecorderUtil::isRecording();
}

void IMCDDeviceManager::asyncStartRecordingWithFileName(const QString &fileName, StartCompletion completion)
{
    // Also true while an earlier stop is still finishing its file, so a start in that interval is
    // refused too and cannot replace the recorder.
    if (IMAudioRecorderUtil::isRecording()) {
        if (completion)
            completion(IMDeviceError::make(IMDeviceError::RecordStopping, "error.recordStoping"));
        return;
    }
    if (fileName.isEmpty()) {
        if (completion)
            completion(IMDeviceError::make(IMDeviceError::NotFound, "error.notFound"));
        return;
    }
    setupAudioSessionCategory(SessionRecording, true);
    // The stop measures the recording's length from this moment, which is just before the recorder
    // starts.
    m_recorderStartDate = platform::Clock::now();
    const QString folder = chatBufferPath();
    QDir().mkpath(folder);
    IMAudioRecorderUtil::asyncStartRecordingWithPreparePath(
        folder + QLatin1Char('/') + fileName, [this, completion](const IMDeviceErrorOpt &error) {
            // The recorder utility runs this completion before its start call returns, so
            // capturing the manager here is sound. A failed start gives the session back.
            if (error)
                setupAudioSessionCategory(SessionIdle, false);
            if (completion)
                completion(error);
        });
}

void IMCDDeviceManager::asyncStopRecordingWithCompletion(StopCompletion completion)
{
    if (!IMAudioRecorderUtil::isRecording()) {
        if (completion)
            completion(QString(), 0,
                       IMDeviceError::make(IMDeviceError::RecordNotBegin, "error.recordNotBegin"));
        return;
    }
    // Taken before the recorder is stopped, so the time spent finishing and encoding the file does
    // not count towards the length.
    m_recorderEndDate = platform::Clock::now();
    const double duration = double(m_recorderStartDate.msecsTo(m_recorderEndDate)) / 1000.0;
    if (duration < kRecordMinDuration) {
        // Too short to keep: the microphone stops now and the file goes with it.
        IMAudioRecorderUtil::cancelCurrentRecording();
        setupAudioSessionCategory(SessionIdle, false);
        if (completion)
            completion(QString(), 0,
                       IMDeviceError::make(IMDeviceError::RecordTooShort, "error.recordTooShort"));
        return;
    }
    // The fraction is dropped: 2,750 ms is compared with the minimum as 2.75 but reported as 2
    // seconds.
    const int seconds = int(duration);
    IMAudioRecorderUtil::asyncStopRecordingWithCompletion([completion, seconds](const QString &wavPath) {
        if (wavPath.isEmpty()) {
            // Reached through sharedInstance() rather than a captured pointer, because the answer
            // can come after this call has returned.
            IMCDDeviceManager::sharedInstance().setupAudioSessionCategory(SessionIdle, false);
            if (completion)
                completion(QString(), 0,
                           IMDeviceError::make(IMDeviceError::InitFail, "error.initRecorderFail"));
            return;
        }
        // Encoding a long recording takes a while: it runs off the main thread, the answer comes back.
        QThreadPool::globalInstance()->start([completion, seconds, wavPath] {
            const QString amrPath = deviceManagerSibling(wavPath, "amr");
            const bool converted = convertWAVToAMR(wavPath, amrPath);
            // On success the AMR replaces the WAV. On failure the WAV stays and any partly written
            // AMR is removed, so that it cannot be taken for a finished clip.
            if (converted)
                QFile::remove(wavPath);
            else
                QFile::remove(amrPath);
            deviceManagerOnMain([completion, seconds, amrPath, converted] {
                // The session goes idle before the completion runs, so a completion that starts
                // playing or recording keeps the category it sets.
                IMCDDeviceManager::sharedInstance().setupAudioSessionCategory(SessionIdle, false);
                if (!completion)
                    return;
                if (converted)
                    completion(amrPath, seconds, std::nullopt);
                else
                    completion(QString(), 0,
                               IMDeviceError::make(IMDeviceError::ConvertToAmrFail, "error.convertFail"));
            });
        });
    });
}

void IMCDDeviceManager::cancelCurrentRecording()
{
    IMAudioRecorderUtil::cancelCurrentRecording();
    // Runs even when there was no recording to cancel, so the call leaves idle as the requested
    // kind either way.
    setupAudioSessionCategory(SessionIdle, false);
}

// ----- playing

bool IMCDDeviceManager::isPlaying() const
{
    return IMAudioPlayerUtil::isPlaying();
}

void IMCDDeviceManager::asyncPlayingWithPath(const QString &path, PlayCompletion completion)
{
    // Stopping drops the earlier clip's completion, and with it the switch to idle, so the session
    // can carry over to the new clip without being set up again.
    if (IMAudioPlayerUtil::isPlaying())
        IMAudioPlayerUtil::stopCurrentPlaying();
    else
        setupAudioSessionCategory(SessionPlaying, true);
    // The clip is decoded next to its file, which must lie inside the app home: a path kept by an
    // older version may have been named by a peer.
    const QString wavPath =
        platform::HomeFile::insideHome(deviceManagerSibling(path, "wav")).value_or(QString());
    // An existing WAV is reused, so a clip is decoded once and later plays skip the conversion. A
    // path that already ends in ".wav" maps to itself and plays directly. An empty path means the
    // target was not accepted as inside the home.
    if (wavPath.isEmpty() || (!QFileInfo::exists(wavPath) && !convertAMRToWAV(path, wavPath))) {
        if (completion)
            completion(IMDeviceError::make(IMDeviceError::ConvertToWavFail, "error.initRecorderFail"));
        return;
    }
    IMAudioPlayerUtil::asyncPlayingWithPath(wavPath, [completion](const IMDeviceErrorOpt &error) {
        deviceManagerOnMain([completion, error] {
            // Idle comes first, so that a completion which starts the next clip is not followed by
            // a switch that would undo its session.
            IMCDDeviceManager::sharedInstance().setupAudioSessionCategory(SessionIdle, false);
            if (completion)
                completion(error);
        });
    });
}

void IMCDDeviceManager::stopPlaying()
{
    stopPlayingWithChangeCategory(true);
}

void IMCDDeviceManager::stopPlayingWithChangeCategory(bool changeCategory)
{
    IMAudioPlayerUtil::stopCurrentPlaying();
    // Passing false keeps the session in its present category, for a caller that goes on using it
    // or sets it itself.
    if (changeCategory)
        setupAudioSessionCategory(SessionIdle, false);
}

// ----- session

IMDeviceErrorOpt IMCDDeviceManager::setupAudioSessionCategory(int kind, bool isActive)
{
    // Any unknown kind is treated as idle, which maps to the ambient category.
    if (kind != SessionPlaying && kind != SessionRecording)
        kind = SessionIdle;
    AudioSession &session = AudioSession::instance();
    // Kept so that the category can be put back if activation is refused further down.
    const AudioSession::Category before = session.category();
    const AudioSession::Category category = deviceManagerCategory(kind);
    // Deactivating first lets a recording kind be left while the microphone is refused.
    if (!isActive && session.isActive() && !session.setActive(false))
        return IMDeviceError::make(IMDeviceError::InitFail, "error.initPlayerFail");
    // The session is asked to change only when the category differs, so repeating a call with the
    // same kind does not set it again.
    if (category != before && !session.setCategory(category))
        return IMDeviceError::make(IMDeviceError::InitFail, "error.initPlayerFail");
    if (isActive && !session.isActive() && !session.setActive(true)) {
        // A refused activation must not leave the session in the new category while m_currKind
        // still names the old kind.
        session.setCategory(before);
        return IMDeviceError::make(IMDeviceError::InitFail, "error.initPlayerFail");
    }
    // Reached only when the steps that were needed have succeeded, so a refused change leaves the
    // recorded kind and flag untouched.
    m_currKind = kind;
    m_currActive = isActive;
    return std::nullopt;
}

// ----- conversions

bool IMCDDeviceManager::convertAMRToWAV(const QString &amrPath, const QString &wavPath)
{
    if (!QFileInfo::exists(amrPath))
        return false;
    // Success takes both a zero result from the converter and a file on disk, because the caller
    // goes on to play that file.
    return IMVoiceConverter::amrToWav(amrPath, wavPath) == 0 && QFileInfo::exists(wavPath);
}

bool IMCDDeviceManager::convertWAVToAMR(const QString &wavPath, const QString &amrPath)
{
    // Called from a pool thread when a recording stops, so it works from its two paths alone and
    // touches no manager state.
    if (!QFileInfo::exists(wavPath))
        return false;
    return IMVoiceConverter::wavToAmr(wavPath, amrPath) == 0 && QFileInfo::exists(amrPath);
}
