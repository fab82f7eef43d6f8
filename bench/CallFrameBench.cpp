// One camera frame of a video call, 352 × 288 bi-planar with padded rows as the camera gives it,
// converted to planar 4:2:0 and turned a quarter clockwise (what the call screen does per frame, at up
// to 15 frames a second), beside copying the same number of bytes with memcpy. Printed last as the
// ratio of the two.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QElapsedTimer>

#include "BenchSupport.h"
#include "core/chat/CallVideoFrames.h"

namespace {

constexpr int kFrameWidth = 352;
constexpr int kFrameHeight = 288;
constexpr int kFrameStride = 368;
const int kFramesPerRound = bench::pick<int>(200, 2);
const int kFrameRounds = bench::pick(9, 1);

template <typename Work> double medianMicrosPerFrame(Work work)
{
    std::vector<double> rounds;
    for (int round = 0; round < kFrameRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kFramesPerRound; ++i)
            work(i);
        rounds.push_back(double(timer.nsecsElapsed()) / 1e3 / kFramesPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// Whether `turned` is the camera's frame turned a quarter clockwise: output row c of each plane is
// source column c from the bottom up, the chroma pairs split into the blue and the red plane.
bool isTurnedFrame(const std::vector<std::uint8_t> &turned, const std::vector<std::uint8_t> &luma,
                   const std::vector<std::uint8_t> &chroma)
{
    const std::size_t lumaBytes = std::size_t(kFrameWidth) * kFrameHeight;
    const std::size_t quarter = lumaBytes / 4;
    for (int c = 0; c < kFrameWidth; ++c)
        for (int k = 0; k < kFrameHeight; ++k)
            if (turned[std::size_t(c) * kFrameHeight + k] !=
                luma[std::size_t(kFrameHeight - 1 - k) * kFrameStride + c])
                return bench::check(false, "luma of output row %d, column %d", c, k);
    for (int c = 0; c < kFrameWidth / 2; ++c)
        for (int k = 0; k < kFrameHeight / 2; ++k) {
            const std::size_t at = std::size_t(c) * (kFrameHeight / 2) + k;
            const std::size_t from = std::size_t(kFrameHeight / 2 - 1 - k) * kFrameStride + 2 * c;
            if (turned[lumaBytes + at] != chroma[from] ||
                turned[lumaBytes + quarter + at] != chroma[from + 1])
                return bench::check(false, "chroma of output row %d, column %d", c, k);
        }
    return true;
}

} // namespace

int main()
{
    std::vector<std::uint8_t> luma(std::size_t(kFrameStride) * kFrameHeight);
    std::vector<std::uint8_t> chroma(std::size_t(kFrameStride) * kFrameHeight / 2);
    for (std::size_t i = 0; i < luma.size(); ++i)
        luma[i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < chroma.size(); ++i)
        chroma[i] = std::uint8_t(i * 13);
    const int bytes = planarFrameBytes(kFrameWidth, kFrameHeight);
    std::vector<std::uint8_t> planar(static_cast<std::size_t>(bytes));
    std::vector<std::uint8_t> turned(static_cast<std::size_t>(bytes));
    std::vector<std::uint8_t> source(static_cast<std::size_t>(bytes), 1);
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(bytes));
    unsigned checksum = 0;

    const double frame = medianMicrosPerFrame([&](int i) {
        luma[0] = std::uint8_t(i);
        convertBiPlanarToPlanar(luma.data(), kFrameStride, chroma.data(), kFrameStride, kFrameWidth,
                                kFrameHeight, planar.data());
        YUV420spRotate90(turned.data(), planar.data(), kFrameWidth, kFrameHeight);
        checksum += turned[std::size_t(i) % turned.size()];
    });
    isTurnedFrame(turned, luma, chroma);
    const double memcpyFrame = medianMicrosPerFrame([&](int i) {
        source[0] = std::uint8_t(i);
        std::memcpy(copy.data(), source.data(), copy.size());
        checksum += copy[std::size_t(i) % copy.size()];
    });
    std::printf("convert and turn one %dx%d frame: %.1f us; memcpy of its %d bytes: %.1f us (checksum %u)\n",
                kFrameWidth, kFrameHeight, frame, bytes, memcpyFrame, checksum);
    std::printf("share of a 15 fps frame interval: %.2f %%\n", frame / (1e6 / 15) * 100);
    std::printf("ratio time (convert and turn / memcpy): %.1f\n", frame / memcpyFrame);
    return bench::exitCode();
}
