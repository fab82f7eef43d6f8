/*
 * Records 16-bit PCM from the default input and hands it to a handler as it arrives. start() opens
 * the device and ties its readyRead signal to readAvailable(), which turns bytes into whole
 * samples. stop() drains what is left through the same path before it lets the source go.
 */
#include "platform/media/multimedia/QtAudioSourceInput.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace platform::media {

QtAudioSourceInput::QtAudioSourceInput() = default;

QtAudioSourceInput::~QtAudioSourceInput()
{
    stop();
}

bool QtAudioSourceInput::start(int sampleRate, int channels, SamplesHandler handler, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return refuse(QStringLiteral("no audio input device"));
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return refuse(
            QStringLiteral("the audio input does not take %1 Hz, %2 channels").arg(sampleRate).arg(channels));
    // Reached only after the device and format checks, so a start refused by those leaves a
    // running recording alone.
    stop();
    m_handler = std::move(handler);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_device = m_source->start();
    if (!m_device) {
        m_source.reset();
        return refuse(QStringLiteral("the audio input does not start"));
    }
    QObject::connect(m_device, &QIODevice::readyRead, m_source.get(), [this] { readAvailable(); });
    return true;
}

void QtAudioSourceInput::stop()
{
    if (!m_source)
        return;
    // Needs m_device and m_handler still set, so it comes before they are cleared.
    readAvailable();
    m_source->stop();
    m_source.reset();
    m_device = nullptr;
    m_handler = nullptr;
    m_carry.clear();
}

void QtAudioSourceInput::readAvailable()
{
    if (!m_device || !m_handler)
        return;
    QByteArray bytes = m_carry + m_device->readAll();
    // A sample takes two bytes: 7 bytes give 3 samples and leave one byte, which the next read
    // puts in front.
    const qsizetype count = bytes.size() / 2;
    m_carry = bytes.mid(count * 2);
    if (count > 0)
        m_handler(reinterpret_cast<const qint16 *>(bytes.constData()), count);
}

} // namespace platform::media
