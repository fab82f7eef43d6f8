#pragma once

#include <QObject>

#include "platform/media/AacCodec.h"

namespace platform::media {

// The codec plugin's object: AAC through libavcodec.
class LibavAacCodec : public QObject, public AacCodec
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_AAC_CODEC_IID)
    Q_INTERFACES(platform::media::AacCodec)

public:
    std::unique_ptr<AacEncoderSession> createEncoder() override;
    std::optional<PcmAudio> decode(const QByteArray &stream, QString *error) override;
};

} // namespace platform::media
