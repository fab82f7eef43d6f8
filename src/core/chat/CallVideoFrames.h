#pragma once

#include <cstdint>

// The camera's frames on their way to the call engine, as plain functions on byte buffers. A frame of
// width w and height h (both even) comes from the camera bi-planar 4:2:0: a luma plane of h rows of w
// bytes and a chroma plane of h/2 rows of w/2 pairs (blue difference first, then red difference),
// each plane with its own row stride. The engine takes it planar 4:2:0 (w × h luma bytes, then
// w/2 × h/2 blue-difference bytes, then as many red-difference bytes, without gaps) and turned a
// quarter clockwise.

// Bytes of a planar 4:2:0 frame of `width` × `height`.
int planarFrameBytes(int width, int height);

// Copies the bi-planar frame into `planar`, which holds planarFrameBytes(width, height) bytes.
void convertBiPlanarToPlanar(const std::uint8_t *luma, int lumaStride, const std::uint8_t *chroma,
                             int chromaStride, int width, int height, std::uint8_t *planar);

// Turns the planar 4:2:0 frame `source` of `width` × `height` a quarter clockwise into `destination`
// (a frame `height` wide and `width` high, of the same size). Output row c is source column c read from
// the bottom up, in each of the three planes. The two buffers must not overlap.
void YUV420spRotate90(std::uint8_t *destination, const std::uint8_t *source, int width, int height);
