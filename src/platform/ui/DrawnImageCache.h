#pragma once

#include <QImage>
#include <QString>

namespace platform::ui {

// Pictures that this machine draws itself (SVGs, icon-font glyphs), kept on disk between runs so that a
// later start reads their pixels instead of drawing them again. The key names everything the drawing
// depends on (its source, size, colour, scale); the file holds the key beside the pixels, raw, with a
// checksum. A file that does not read back whole, holds another key, fails its checksum or names a
// pixel ratio no screen has (outside 1/16 to 16) is a miss, and the next store rewrites it; a picture
// of such a ratio is not kept.
class DrawnImageCache
{
public:
    explicit DrawnImageCache(QString folder);

    // The image kept under `key`, or a null image.
    QImage find(const QString &key) const;
    // Keeps `image` under `key`, replacing what was there; false when it could not be written (the
    // caller has its image anyway).
    bool store(const QString &key, const QImage &image) const;

    QString folder() const { return m_folder; }
    QString fileFor(const QString &key) const;

    // The checksum a file keeps of its pixel rows.
    static quint64 pixelChecksum(const uchar *data, qsizetype size);

private:
    QString m_folder;
};

} // namespace platform::ui
