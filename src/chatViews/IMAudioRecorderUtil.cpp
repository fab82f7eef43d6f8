/*
 * Records to one WAV file at a time through a single shared recorder. A start creates the
 * recorder, a stop waits for the file to be finished before it lets the recorder go, and a cancel
 * drops both the recorder and the waiting completion. The recorder pointer doubles as the busy
 * state that callers ask for.
 */
#include "chatViews/IMAudioRecorderUtil.h"

#include <QFileInfo>

#include "platform/media/AudioRecorder.h"

using platform::media::AudioRecorder;

namespace {
QString recorderUtilWavPath(const QString &path)
{
    // Only the last extension is replaced: "/x/a.b.amr" becomes "/x/a.b.wav", and a name without
    // one gains ".wav".
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".wav");
}
} // namespace

IMAudioRecorderUtil &IMAudioRecorderUtil::instance()
{
    static IMAudioRecorderUtil util;
    return util;
}

IMAudioRecorderUtil::~IMAudioRecorderUtil() = default;

bool IMAudioRecorderUtil::isRecording()
{
    // Stays true after a stop has been asked for, until the recorder reports that its file is
    // finished.
    return instance().m_recorder != nullptr;
}

AudioRecorder *IMAudioRecorderUtil::recorder()
{
    return instance().m_recorder.get();
}

QVariantMap IMAudioRecorderUtil::recordSetting()
{
    return {{QStringLiteral("AVSampleRateKey"), double(kSampleRate)},
            {QStringLiteral("AVFormatIDKey"), QStringLiteral("lpcm")},
            {QStringLiteral("AVLinearPCMBitDepthKey"), kBitDepth},
            {QStringLiteral("AVNumberOfChannelsKey"), kChannels}};
}

void IMAudioRecorderUtil::asyncStartRecordingWithPreparePath(const QString &path, StartCompletion completion)
{
    IMAudioRecorderUtil &self = instance();
    self.m_recordFinish = nullptr;
    self.m_recorder = std::make_unique<AudioRecorder>(
        recorderUtilWavPath(path),
        AudioRecorder::Settings{AudioRecorder::Format::Wav, kSampleRate, kChannels});
    self.m_recorder->setMeteringEnabled(true);
    if (!self.m_recorder->record()) {
        // Let go before the completion runs, so that isRecording() is already false when the
        // caller hears of the failure.
        self.m_recorder.reset();
        if (completion)
            completion(IMDeviceError::make(IMDeviceError::InitFail, "error.initRecorderFail"));
        return;
    }
    if (completion)
        completion(std::nullopt);
}

void IMAudioRecorderUtil::asyncStopRecordingWithCompletion(StopCompletion completion)
{
    IMAudioRecorderUtil &self = instance();
    if (!self.m_recorder) {
        if (completion)
            completion(QString());
        return;
    }
    // Stored before stop() is called, so the callback finds it even if it runs at once.
    self.m_recordFinish = std::move(completion);
    // The recorder is kept until its file is finished; a new start meanwhile replaces it and drops
    // this completion.
    AudioRecorder *stopping = self.m_recorder.get();
    stopping->stop([stopping](bool successfully, const QString &path) {
        IMAudioRecorderUtil &util = instance();
        if (util.m_recorder.get() != stopping)
            return;
        // The completion is taken out and the recorder released before the call, so the completion
        // can start a new recording straight away.
        StopCompletion finish = std::move(util.m_recordFinish);
        util.m_recordFinish = nullptr;
        util.m_recorder.reset();
        if (finish)
            finish(successfully ? path : QString());
    });
}

void IMAudioRecorderUtil::cancelCurrentRecording()
{
    IMAudioRecorderUtil &self = instance();
    self.m_recordFinish = nullptr;
    if (!self.m_recorder)
        return;
    // Stops the input and removes the file it was writing.
    self.m_recorder->cancel();
    self.m_recorder.reset();
}
