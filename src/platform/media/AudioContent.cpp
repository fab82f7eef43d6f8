/*
 * Sorts audio bytes by their leading bytes and hands them to the matching decoder. decode() asks
 * kindOf() first, then passes the bytes to the AMR, WAV or AAC reader, and treats a clip that
 * decodes to no samples as a failure. No state is kept between calls.
 */
#include "platform/media/AudioContent.h"

#include "platform/media/AacDecoder.h"
#include "platform/media/AmrFile.h"
#include "platform/media/WavFile.h"

namespace platform::media {

namespace {
constexpr qsizetype kId3HeaderSize = 10;

// An ADTS header: twelve set sync bits, layer 0, a valid sampling index and a frame length that
// covers at least the header.
bool isAdtsAt(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 7 > bytes.size())
        return false;
    const auto byte = [&](qsizetype i) { return quint8(bytes.at(at + i)); };
    // The mask 0xf6 keeps the low four sync bits and the two layer bits, and ignores the version
    // and checksum bits: 0xf1 and 0xf9 pass, while 0xfb, an MP3 frame, gives 0xf2 and fails.
    if (byte(0) != 0xff || (byte(1) & 0xf6) != 0xf0)
        return false;
    if (((byte(2) >> 2) & 0x0f) > 12)
        return false;
    // The 13-bit length is split over three bytes as 2, 8 and 3 bits: 0x00, 0x20, 0x1f in bytes 3
    // to 5 give 256.
    const int length = ((byte(3) & 3) << 11) | (byte(4) << 3) | (byte(5) >> 5);
    return length >= 7;
}

// The size of a leading ID3v2 tag (its size is four 7-bit bytes), 0 when there is none.
qsizetype id3Size(const QByteArray &bytes)
{
    if (bytes.size() < kId3HeaderSize || !bytes.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i) {
        const quint8 b = quint8(bytes.at(i));
        if (b & 0x80)
            return 0;
        // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the audio starts at 267 with the tag's
        // header.
        size = (size << 7) | b;
    }
    return kId3HeaderSize + size;
}

bool contentFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

AudioContent::Kind AudioContent::kindOf(const QByteArray &bytes)
{
    if (AmrFile::hasMagic(bytes))
        return Kind::AmrNb;
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE")
        return Kind::Wav;
    // A tag that claims more bytes than there are fails the bounds check in isAdtsAt() and ends as
    // Unknown.
    if (isAdtsAt(bytes, id3Size(bytes)))
        return Kind::Aac;
    return Kind::Unknown;
}

QString AudioContent::kindName(Kind kind)
{
    switch (kind) {
    case Kind::AmrNb:
        return QStringLiteral("AMR-NB");
    case Kind::Aac:
        return QStringLiteral("AAC");
    case Kind::Wav:
        return QStringLiteral("WAV");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

std::optional<PcmAudio> AudioContent::decode(const QByteArray &bytes, QString *error)
{
    std::optional<PcmAudio> audio;
    switch (kindOf(bytes)) {
    case Kind::AmrNb:
        audio = AmrFile::decode(bytes, error);
        break;
    case Kind::Wav:
        audio = WavFile::read(bytes, error);
        break;
    case Kind::Aac:
        audio = AacDecoder::decode(bytes.mid(id3Size(bytes)), error);
        break;
    case Kind::Unknown:
        contentFail(error, QStringLiteral("not an audio clip of a known kind"));
        return std::nullopt;
    }
    if (audio && audio->isEmpty()) {
        contentFail(error, QStringLiteral("the clip holds no sound"));
        return std::nullopt;
    }
    return audio;
}

} // namespace platform::media
