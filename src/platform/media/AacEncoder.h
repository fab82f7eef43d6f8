#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform::media {

class AacEncoderSession;

// AAC-LC encoder (libavcodec, in the codec plugin) that turns interleaved 16-bit samples into an ADTS
// stream: every packet gets its 7-byte ADTS header, so the bytes can be written to a file as they
// come. The encoder starts with one frame of priming, which the decoder of this layer drops again.
class AacEncoder
{
public:
    static constexpr int kFrameSamples = 1024;

    AacEncoder();
    ~AacEncoder();
    AacEncoder(const AacEncoder &) = delete;
    AacEncoder &operator=(const AacEncoder &) = delete;

    // One or two channels; false with a reason when the library refuses or the plugin is missing.
    bool open(int sampleRate, int channels, QString *error = nullptr);
    bool isOpen() const { return m_session != nullptr; }
    // Takes any number of interleaved samples; returns the ADTS bytes ready so far.
    QByteArray encode(const qint16 *samples, qsizetype count);
    // Encodes what is buffered (a last short frame padded with silence) and drains the encoder.
    QByteArray finish();

    // The 7-byte ADTS header of an AAC-LC packet of `payloadSize` bytes.
    static QByteArray adtsHeader(int sampleRate, int channels, int payloadSize);

private:
    std::unique_ptr<AacEncoderSession> m_session;
};

} // namespace platform::media
