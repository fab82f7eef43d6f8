#include "platform/media/AmrNbDecoder.h"

#include "platform/media/AmrFile.h"
#include "platform/media/AmrNbLibrary.h"

namespace platform::media {

// Without the library the decoder has no state and takes no frame.
AmrNbDecoder::AmrNbDecoder()
{
    const AmrNbLibrary::Functions *library = AmrNbLibrary::functions();
    m_state = library ? library->Decoder_Interface_init() : nullptr;
}

AmrNbDecoder::~AmrNbDecoder()
{
    if (m_state)
        AmrNbLibrary::functions()->Decoder_Interface_exit(m_state);
}

bool AmrNbDecoder::decode(const QByteArray &frame, qint16 *samples)
{
    if (!m_state || frame.isEmpty())
        return false;
    const int size = AmrFile::frameSize(quint8(frame.at(0)));
    // The library reads as many bytes as the header byte announces, so a shorter buffer is refused.
    if (size <= 0 || frame.size() < size || !AmrFile::isDecodable(quint8(frame.at(0))))
        return false;
    AmrNbLibrary::functions()->Decoder_Interface_Decode(
        m_state, reinterpret_cast<const unsigned char *>(frame.constData()), samples, 0);
    return true;
}

} // namespace platform::media
