#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include "platform/media/PcmAudio.h"

namespace platform::media {

// One AAC-LC encoding from open() to finish(), as AacEncoder describes it.
class AacEncoderSession
{
public:
    virtual ~AacEncoderSession() = default;
    virtual bool open(int sampleRate, int channels, QString *error) = 0;
    virtual QByteArray encode(const qint16 *samples, qsizetype count) = 0;
    virtual QByteArray finish() = 0;
};

// AAC as the codec plugin offers it (on libavcodec). The plugin is loaded (AacCodecLoader) when a clip
// is first encoded or decoded, so that a start which does neither never maps libavcodec and the many
// codec libraries it pulls in.
class AacCodec
{
public:
    virtual ~AacCodec() = default;
    virtual std::unique_ptr<AacEncoderSession> createEncoder() = 0;
    virtual std::optional<PcmAudio> decode(const QByteArray &stream, QString *error) = 0;
};

// The 7-byte ADTS header of an AAC-LC packet of `payloadSize` bytes; an empty array for a sample rate
// ADTS cannot name. Inline, as the plugin and the program both write it.
inline QByteArray aacAdtsHeader(int sampleRate, int channels, int payloadSize)
{
    static constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
    constexpr int kHeaderSize = 7;
    int index = -1;
    for (int i = 0; i < int(std::size(kRates)); ++i)
        if (kRates[i] == sampleRate)
            index = i;
    if (index < 0)
        return {};
    const int length = payloadSize + kHeaderSize;
    const int profile = 1; // AAC-LC: audio object type 2, written less one
    QByteArray header(kHeaderSize, '\0');
    header[0] = char(0xff);
    header[1] = char(0xf1); // MPEG-4, layer 0, no CRC
    header[2] = char((profile << 6) | (index << 2) | ((channels >> 2) & 1));
    header[3] = char(((channels & 3) << 6) | ((length >> 11) & 3));
    header[4] = char((length >> 3) & 0xff);
    header[5] = char(((length & 7) << 5) | 0x1f);
    header[6] = char(0xfc);
    return header;
}

} // namespace platform::media

#define QINDRA_AAC_CODEC_IID "org.qindra.AacCodec/1"
Q_DECLARE_INTERFACE(platform::media::AacCodec, QINDRA_AAC_CODEC_IID)
