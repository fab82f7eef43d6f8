#pragma once

namespace platform {

// What the call engine takes from the camera: the capture size and the frame layout. Frames are
// bi-planar 4:2:0 in video range as the camera gives them; the engine gets them converted to planar
// 4:2:0 and turned a quarter clockwise.
struct ImVideoFormat
{
    enum PixelFormat { BiPlanar420VideoRange = 0 };

    int width = 352;
    int height = 288;
    int pixelFormat = BiPlanar420VideoRange;
    int maxFramesPerSecond = 15;

    // Bytes of one planar 4:2:0 frame of this size.
    int frameBytes() const { return width * height * 3 / 2; }
};

} // namespace platform
