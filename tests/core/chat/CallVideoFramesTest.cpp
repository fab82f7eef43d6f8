#include <cstdint>
#include <vector>

#include <QByteArray>

#include <gtest/gtest.h>

#include "core/chat/CallVideoFrames.h"

namespace {

QByteArray rotated(const QByteArray &source, int width, int height)
{
    QByteArray out(planarFrameBytes(width, height), '\0');
    YUV420spRotate90(reinterpret_cast<std::uint8_t *>(out.data()),
                     reinterpret_cast<const std::uint8_t *>(source.constData()), width, height);
    return out;
}

// A planar frame turns a quarter clockwise: each output row is a source column read from the bottom
// up, in the luma plane and in each chroma plane on its own. The 4 × 2 case is the plane a b c d /
// e f g h, which must read e a / f b / g c / h d. Would catch a turn the other way, rows and columns
// swapped (the non-square cases), the chroma planes mixed up or read with the luma width.
TEST(CallVideoFramesTest, RotationTurnsEachPlaneAQuarterClockwise)
{
    // Each plane row after row; the turned planes likewise.
    const struct
    {
        int width;
        int height;
        const char *luma, *blue, *red;
        const char *turnedLuma, *turnedBlue, *turnedRed;
    } cases[] = {
        {4, 2, "abcdefgh", "12", "56", "eafbgchd", "12", "56"},
        {2, 4, "abcdefgh", "12", "56", "gecahfdb", "21", "65"},
        {4, 4, "abcdefghijklmnop", "1234", "5678", "mieanjfbokgcplhd", "3142", "7586"},
        {2, 2, "abcd", "1", "5", "cadb", "1", "5"},
    };
    for (const auto &c : cases) {
        const QByteArray source = QByteArray(c.luma) + c.blue + c.red;
        ASSERT_EQ(source.size(), planarFrameBytes(c.width, c.height)) << c.width << "x" << c.height;
        EXPECT_EQ(rotated(source, c.width, c.height), QByteArray(c.turnedLuma) + c.turnedBlue + c.turnedRed)
            << c.width << "x" << c.height;
    }
}

// At the camera's own size every byte lands where the turn puts it: luma (r, c) at row c, column
// h - 1 - r of the turned frame, and the same in the chroma planes at half size.
TEST(CallVideoFramesTest, RotationPlacesEveryByteOfACameraFrame)
{
    const int w = 352;
    const int h = 288;
    QByteArray source(planarFrameBytes(w, h), '\0');
    for (int i = 0; i < source.size(); ++i)
        source[i] = char((i * 31 + i / 7) & 0xFF);
    const QByteArray out = rotated(source, w, h);
    int wrong = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            wrong += out[c * h + (h - 1 - r)] != source[r * w + c];
    const int cw = w / 2;
    const int ch = h / 2;
    for (int plane = 0; plane < 2; ++plane) {
        const int base = w * h + plane * cw * ch;
        for (int r = 0; r < ch; ++r)
            for (int c = 0; c < cw; ++c)
                wrong += out[base + c * ch + (ch - 1 - r)] != source[base + r * cw + c];
    }
    EXPECT_EQ(wrong, 0);
}

// The camera's bi-planar frame becomes planar: luma rows without their padding, then every pair's
// first byte (blue difference), then every second byte (red difference). Would catch a copy that
// steps by the width instead of the plane's stride, or chroma bytes of a pair swapped.
TEST(CallVideoFramesTest, ConversionReadsPlanesByTheirStride)
{
    // A 4 × 2 frame whose luma rows are "abcd" and "efgh" and whose one chroma row holds the pairs
    // (1, 5) and (2, 6); "Z" pads a row beyond its width.
    const struct
    {
        int lumaStride;
        int chromaStride;
        const char *luma;
        const char *chroma;
    } cases[] = {
        {4, 4, "abcdefgh", "1526"},
        {6, 4, "abcdZZefghZZ", "1526"},
        {4, 7, "abcdefgh", "1526ZZZ"},
        {8, 8, "abcdZZZZefghZZZZ", "1526ZZZZ"},
    };
    for (const auto &c : cases) {
        QByteArray planar(planarFrameBytes(4, 2), '\0');
        convertBiPlanarToPlanar(reinterpret_cast<const std::uint8_t *>(c.luma), c.lumaStride,
                                reinterpret_cast<const std::uint8_t *>(c.chroma), c.chromaStride, 4, 2,
                                reinterpret_cast<std::uint8_t *>(planar.data()));
        EXPECT_EQ(planar, QByteArray("abcdefgh1256")) << c.lumaStride << " " << c.chromaStride;
    }
}

} // namespace
