#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform::media {

// One AMR-NB decoder state (opencore-amr): one storage-format frame in, 160 samples of 8,000 Hz out.
class AmrNbDecoder
{
public:
    static constexpr int kFrameSamples = 160;

    AmrNbDecoder();
    ~AmrNbDecoder();
    AmrNbDecoder(const AmrNbDecoder &) = delete;
    AmrNbDecoder &operator=(const AmrNbDecoder &) = delete;

    // Decodes one whole frame (its size as its header byte gives it) into `samples`; false, with
    // nothing written, when the frame is not one the decoder takes.
    bool decode(const QByteArray &frame, qint16 *samples);

private:
    void *m_state = nullptr;
};

} // namespace platform::media
