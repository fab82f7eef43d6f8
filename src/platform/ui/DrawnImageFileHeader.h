#pragma once

#include <type_traits>

#include <QtGlobal>

namespace platform::ui {

// What a file of DrawnImageCache begins with: this header, then the key in UTF-8, zeros up to the next
// multiple of 16 bytes, then the pixel rows as QImage holds them. It is written and read by the same
// machine, so the numbers are in its own byte order; a file from elsewhere fails the magic or the
// checksum and is drawn again.
struct DrawnImageFileHeader
{
    char magic[8];
    quint32 version;
    quint32 keyBytes;
    qint32 width;
    qint32 height;
    quint32 format;
    quint32 bytesPerLine;
    double devicePixelRatio;
    quint64 checksum;
};
static_assert(std::is_trivially_copyable_v<DrawnImageFileHeader>);

} // namespace platform::ui
