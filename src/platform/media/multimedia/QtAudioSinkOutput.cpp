/*
 * Copies a block of 16-bit PCM into memory and lets a QAudioSink pull it through a QBuffer. Each
 * start() first ends the playback before it, and the sink's state changes decide when the finished
 * handler is told and with which result. stop() drops that handler without calling it.
 */
#include "platform/media/multimedia/QtAudioSinkOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace platform::media {

QtAudioSinkOutput::QtAudioSinkOutput() = default;

QtAudioSinkOutput::~QtAudioSinkOutput()
{
    stop();
}

bool QtAudioSinkOutput::start(const PcmAudio &audio, FinishedHandler finished, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return refuse(QStringLiteral("no audio output device"));
    QAudioFormat format;
    format.setSampleRate(audio.sampleRate);
    format.setChannelCount(audio.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return refuse(QStringLiteral("the audio output does not take %1 Hz, %2 channels")
                          .arg(audio.sampleRate)
                          .arg(audio.channels));
    m_bytes = QByteArray(reinterpret_cast<const char *>(audio.samples.constData()), audio.samples.size() * 2);
    // setBuffer() has no effect on an open QBuffer, so this relies on the stop() above having
    // closed it.
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_frameBytes = audio.channels * 2;
    m_finished = std::move(finished);
    m_sink = std::make_unique<QAudioSink>(device, format);
    QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_sink.get(), [this] { onStateChanged(); });
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return refuse(QStringLiteral("the audio output does not start"));
    }
    return true;
}

void QtAudioSinkOutput::onStateChanged()
{
    if (!m_sink)
        return;
    // An underrun does not count as a failure, and an idle sink counts as done only once the whole
    // buffer has been read.
    const bool failed = m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError;
    const bool done = m_sink->state() == QAudio::IdleState && m_buffer.atEnd();
    if (!failed && !done)
        return;
    // Taken out of the member before the call, so further state changes find no handler and it
    // runs at most once per start().
    FinishedHandler finished = std::move(m_finished);
    m_finished = nullptr;
    if (finished)
        finished(!failed);
}

void QtAudioSinkOutput::stop()
{
    m_finished = nullptr;
    if (m_sink) {
        m_sink->disconnect();
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}

qint64 QtAudioSinkOutput::playedFrames() const
{
    // Counts the bytes the sink has read, in whole frames: 8820 bytes of stereo at 4 bytes a frame
    // make 2205.
    return m_sink ? m_buffer.pos() / m_frameBytes : 0;
}

} // namespace platform::media
