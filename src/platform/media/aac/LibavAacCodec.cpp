/*
 * Plain forwarding: each encoder request gets a new session owned by the caller, and decoding goes
 * straight to the static decoder, sharing no state.
 */
#include "platform/media/aac/LibavAacCodec.h"

#include "platform/media/aac/LibavAacDecoder.h"
#include "platform/media/aac/LibavAacEncoder.h"

namespace platform::media {

std::unique_ptr<AacEncoderSession> LibavAacCodec::createEncoder()
{
    return std::make_unique<LibavAacEncoder>();
}

std::optional<PcmAudio> LibavAacCodec::decode(const QByteArray &stream, QString *error)
{
    return LibavAacDecoder::decode(stream, error);
}

} // namespace platform::media
