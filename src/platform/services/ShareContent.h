#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// What the user shares: any of a text, a title, an address and a picture. The social targets also
// take a default content (shown when the text is empty), a description under the title, the picture
// as JPEG bytes and the kind of medium the address stands for.
struct ShareContent
{
    enum class MediaKind { Default, NewsLink, App };

    QString text;
    QString title;
    QString url;
    QImage image;
    // Defaults of their own, so the first four fields can still be given alone.
    QString defaultContent = {};
    QString description = {};
    QByteArray jpeg = {};
    MediaKind mediaKind = MediaKind::Default;

    // `picture` as JPEG at the given quality (0 to 100); empty for a null picture.
    static QByteArray jpegOf(const QImage &picture, int quality = 100)
    {
        QByteArray bytes;
        if (picture.isNull())
            return bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", quality);
        return bytes;
    }

    bool isEmpty() const { return text.isEmpty() && title.isEmpty() && url.isEmpty() && image.isNull(); }
};

} // namespace platform
