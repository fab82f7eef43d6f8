/*
 * Generates recording input from a function of frame number, rate and channel, paced by the
 * platform clock. start() notes the time and schedules a repeating step; each step, and stop()
 * once more, computes how many frames are due and hands the new ones to the handler. Tone, silence
 * and WAV file differ only in the signal function they pass in.
 */
#include "platform/media/FedAudioInput.h"

#include <cmath>
#include <numbers>

#include <QFile>
#include <QVector>

#include "platform/foundation/Clock.h"
#include "platform/media/WavFile.h"

namespace platform::media {

namespace {
// WAV files fed as input are bounded: ten minutes of 48 kHz stereo.
constexpr qint64 kMaxFileBytes = 10 * 60 * 48000 * 4 + 4096;
} // namespace

FedAudioInput::FedAudioInput(Signal signal) : m_signal(std::move(signal)) {}

FedAudioInput::~FedAudioInput()
{
    Scheduler::instance().cancelAll(this);
}

std::unique_ptr<FedAudioInput> FedAudioInput::tone(double frequency, double amplitude)
{
    // The amplitude is clamped so that the rounded sine fits in 16 bits.
    const double peak = qBound(0.0, amplitude, 1.0) * 32767.0;
    return std::make_unique<FedAudioInput>([frequency, peak](qint64 frame, int sampleRate, int) {
        const double phase = 2.0 * std::numbers::pi * frequency * double(frame) / double(sampleRate);
        return qint16(std::lround(peak * std::sin(phase)));
    });
}

std::unique_ptr<FedAudioInput> FedAudioInput::silence()
{
    return std::make_unique<FedAudioInput>([](qint64, int, int) { return qint16(0); });
}

std::unique_ptr<FedAudioInput> FedAudioInput::wavFile(const QString &path)
{
    QFile file(path);
    QString error;
    std::optional<PcmAudio> audio;
    if (!file.open(QIODevice::ReadOnly))
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    else if (file.size() > kMaxFileBytes)
        error = QStringLiteral("%1 is too large to feed").arg(path);
    else
        audio = WavFile::read(file.readAll(), &error);
    if (!audio) {
        // The failure is kept in a silent input and reported by start(), so the caller gets an
        // object either way.
        auto input = silence();
        input->m_loadError = error;
        return input;
    }
    auto shared = std::make_shared<PcmAudio>(std::move(*audio));
    return std::make_unique<FedAudioInput>([shared](qint64 frame, int sampleRate, int channel) {
        // Maps the output frame to the file's rate, rounding down: with a 16000 Hz file fed at
        // 8000 Hz, frame 3 reads source frame 6.
        const qint64 source = frame * shared->sampleRate / sampleRate;
        if (source >= shared->frameCount())
            return qint16(0);
        // A mono file feeds its one channel to every output channel; a stereo file recorded in
        // mono gives only its first.
        return shared->samples.at(source * shared->channels + qMin(channel, shared->channels - 1));
    });
}

bool FedAudioInput::start(int sampleRate, int channels, SamplesHandler handler, QString *error)
{
    if (!m_loadError.isEmpty() || sampleRate <= 0 || channels <= 0) {
        if (error)
            *error = m_loadError.isEmpty() ? QStringLiteral("bad input format") : m_loadError;
        return false;
    }
    // A run still going delivers its remaining samples to the old handler before the new one takes
    // over.
    stop();
    m_handler = std::move(handler);
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_startedAt = Clock::steadyMSecs();
    m_delivered = 0;
    m_running = true;
    Scheduler::instance().every(this, kStepMSecs, [this] { deliverUntilNow(); });
    return true;
}

void FedAudioInput::stop()
{
    if (!m_running)
        return;
    deliverUntilNow();
    m_running = false;
    Scheduler::instance().cancelAll(this);
    m_handler = nullptr;
}

void FedAudioInput::deliverUntilNow()
{
    // Counted from the start rather than per step, so rounding does not add up: at 11025 Hz, 20 ms
    // makes 220 frames due and 40 ms makes 441, so the second step delivers 221.
    const qint64 due = (Clock::steadyMSecs() - m_startedAt) * m_sampleRate / 1000;
    if (due <= m_delivered || !m_handler)
        return;
    QVector<qint16> samples;
    samples.resize((due - m_delivered) * m_channels);
    qsizetype at = 0;
    for (qint64 frame = m_delivered; frame < due; ++frame)
        for (int channel = 0; channel < m_channels; ++channel)
            samples[at++] = m_signal(frame, m_sampleRate, channel);
    // Moved on before the handler runs, so a nested call does not deliver these frames again.
    m_delivered = due;
    m_handler(samples.constData(), samples.size());
}

} // namespace platform::media
