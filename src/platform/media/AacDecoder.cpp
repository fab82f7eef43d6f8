/*
 * Hands the stream to the plugin's codec, or returns nothing with the loader's error text when no
 * codec is available; callers may leave out the error string.
 */
#include "platform/media/AacDecoder.h"

#include "platform/media/AacCodec.h"
#include "platform/media/AacCodecLoader.h"

namespace platform::media {

std::optional<PcmAudio> AacDecoder::decode(const QByteArray &stream, QString *error)
{
    AacCodec *codec = AacCodecLoader::shared().codec();
    if (!codec) {
        if (error)
            *error = QStringLiteral("AAC: no codec (%1)").arg(AacCodecLoader::shared().errorString());
        return std::nullopt;
    }
    return codec->decode(stream, error);
}

} // namespace platform::media
