/*
 * Plays a clip against the steady clock by copying the frames that have fallen due into m_played.
 * start() sets a repeating task that runs drain() until the clip ends or the set failure point is
 * reached; then the output stops itself and tells the finished handler. stop() drops the handler,
 * so a stopped clip tells nothing.
 */
#include "platform/media/RecordingAudioOutput.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"

namespace platform::media {

RecordingAudioOutput::~RecordingAudioOutput()
{
    Scheduler::instance().cancelAll(this);
}

bool RecordingAudioOutput::start(const PcmAudio &audio, FinishedHandler finished, QString *error)
{
    if (audio.sampleRate <= 0 || audio.channels <= 0) {
        if (error)
            *error = QStringLiteral("bad output format");
        return false;
    }
    stop();
    m_clip = audio;
    m_played = PcmAudio{audio.sampleRate, audio.channels, {}};
    m_finished = std::move(finished);
    m_startedAt = Clock::steadyMSecs();
    m_running = true;
    Scheduler::instance().every(this, kStepMSecs, [this] { drain(); });
    return true;
}

void RecordingAudioOutput::stop()
{
    m_running = false;
    m_finished = nullptr;
    Scheduler::instance().cancelAll(this);
}

void RecordingAudioOutput::drain()
{
    // Counted from elapsed time, not from ticks, so a late tick catches up: at 8000 Hz, 40 ms
    // after the start 320 frames are due.
    qint64 due = qMin(m_clip.frameCount(), (Clock::steadyMSecs() - m_startedAt) * m_clip.sampleRate / 1000);
    // A limit equal to the clip's length still counts as a failure; one beyond it is never
    // reached.
    const bool breaks = m_failAfter >= 0 && due >= m_failAfter;
    if (breaks)
        due = m_failAfter;
    const qint64 from = m_played.frameCount();
    if (due > from)
        m_played.samples.append(m_clip.samples.mid(from * m_clip.channels, (due - from) * m_clip.channels));
    if (!breaks && due < m_clip.frameCount())
        return;
    // Taken out first, because stop() clears m_finished; called last, so that the handler may
    // start another clip.
    FinishedHandler finished = std::move(m_finished);
    stop();
    if (finished)
        finished(!breaks);
}

} // namespace platform::media
