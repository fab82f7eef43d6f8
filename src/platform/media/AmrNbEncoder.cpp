#include "platform/media/AmrNbEncoder.h"

#include <algorithm>

#include "platform/media/AmrNbLibrary.h"

namespace platform::media {

namespace {
// The largest frame of any mode, header byte included.
constexpr int kMaxFrameBytes = 32;
} // namespace

// Without the library the encoder has no state and gives no frame.
AmrNbEncoder::AmrNbEncoder(bool discontinuousTransmission)
{
    const AmrNbLibrary::Functions *library = AmrNbLibrary::functions();
    m_state = library ? library->Encoder_Interface_init(discontinuousTransmission ? 1 : 0) : nullptr;
}

AmrNbEncoder::~AmrNbEncoder()
{
    if (m_state)
        AmrNbLibrary::functions()->Encoder_Interface_exit(m_state);
}

QByteArray AmrNbEncoder::encode(const qint16 *samples, int mode)
{
    if (!m_state || mode < 0 || mode > kMode122)
        return {};
    // The library filters the speech in place despite its const parameter, so it gets a copy.
    short speech[kFrameSamples];
    std::copy(samples, samples + kFrameSamples, speech);
    unsigned char frame[kMaxFrameBytes + 1];
    const int length = AmrNbLibrary::functions()->Encoder_Interface_Encode(m_state, static_cast<Mode>(mode),
                                                                           speech, frame, 0);
    if (length <= 0 || length > kMaxFrameBytes)
        return {};
    return QByteArray(reinterpret_cast<const char *>(frame), length);
}

} // namespace platform::media
