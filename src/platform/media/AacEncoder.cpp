/*
 * Forwards encoding to a session made by the plugin's codec. The session exists only from a
 * successful open() to finish(); outside that span encode() and finish() return no bytes.
 */
#include "platform/media/AacEncoder.h"

#include "platform/media/AacCodec.h"
#include "platform/media/AacCodecLoader.h"

namespace platform::media {

AacEncoder::AacEncoder() = default;

// Defined here because destroying the session needs its complete type, which the header only
// declares.
AacEncoder::~AacEncoder() = default;

bool AacEncoder::open(int sampleRate, int channels, QString *error)
{
    // Reopening discards a running session without draining it, even if the new open fails.
    m_session.reset();
    AacCodec *codec = AacCodecLoader::shared().codec();
    if (!codec) {
        if (error)
            *error = QStringLiteral("AAC: no codec (%1)").arg(AacCodecLoader::shared().errorString());
        return false;
    }
    std::unique_ptr<AacEncoderSession> session = codec->createEncoder();
    if (!session || !session->open(sampleRate, channels, error))
        return false;
    m_session = std::move(session);
    return true;
}

QByteArray AacEncoder::encode(const qint16 *samples, qsizetype count)
{
    return m_session ? m_session->encode(samples, count) : QByteArray();
}

QByteArray AacEncoder::finish()
{
    if (!m_session)
        return {};
    const QByteArray out = m_session->finish();
    m_session.reset();
    return out;
}

QByteArray AacEncoder::adtsHeader(int sampleRate, int channels, int payloadSize)
{
    return aacAdtsHeader(sampleRate, channels, payloadSize);
}

} // namespace platform::media
