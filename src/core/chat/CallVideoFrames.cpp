/*
 * Repacks bi-planar camera frames as planar ones and rotates planar frames. Neither function
 * checks its sizes, so the caller must pass even dimensions and an output buffer of
 * planarFrameBytes.
 */
#include "core/chat/CallVideoFrames.h"

#include <cstring>

int planarFrameBytes(int width, int height)
{
    // A 4 × 2 frame takes 8 luma bytes and 2 for each chroma plane, 12 in all.
    return width * height * 3 / 2;
}

void convertBiPlanarToPlanar(const std::uint8_t *luma, int lumaStride, const std::uint8_t *chroma,
                             int chromaStride, int width, int height, std::uint8_t *planar)
{
    std::uint8_t *out = planar;
    // Copied row by row because the stride may exceed the width, while the output has no gaps.
    for (int row = 0; row < height; ++row, out += width)
        std::memcpy(out, luma + std::ptrdiff_t(row) * lumaStride, std::size_t(width));
    const int quarter = width * height / 4;
    std::uint8_t *blue = planar + width * height;
    std::uint8_t *red = blue + quarter;
    for (int row = 0; row < height / 2; ++row) {
        const std::uint8_t *pairs = chroma + std::ptrdiff_t(row) * chromaStride;
        for (int pair = 0; pair < width / 2; ++pair) {
            *blue++ = pairs[2 * pair];
            *red++ = pairs[2 * pair + 1];
        }
    }
}

void YUV420spRotate90(std::uint8_t *destination, const std::uint8_t *source, int width, int height)
{
    std::uint8_t *out = destination;
    // For 4 × 2 luma numbered 0 to 7, the first output row is 4, 0.
    for (int column = 0; column < width; ++column)
        for (int row = height - 1; row >= 0; --row)
            *out++ = source[std::ptrdiff_t(row) * width + column];

    const int quarter = width * height / 4;
    const int chromaWidth = width / 2;
    const std::uint8_t *blue = source + width * height;
    const std::uint8_t *red = blue + quarter;
    // The luma loop has left out at the start of the blue plane; red begins one quarter further.
    std::uint8_t *outRed = out + quarter;
    for (int column = 0; column < chromaWidth; ++column)
        for (int row = height / 2 - 1; row >= 0; --row) {
            const std::ptrdiff_t at = std::ptrdiff_t(row) * chromaWidth + column;
            *out++ = blue[at];
            *outRed++ = red[at];
        }
}
