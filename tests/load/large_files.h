// Large and hostile picture files that are small on disk: pictures at the
// size limits whose pixels cost nothing to store (flat JPEGs written by hand,
// 1-bit PNGs of zeros, GIFs whose screen dwarfs their frame), for the
// memory and time bounds of a load. Each is written without ever holding
// the picture's pixels.
#pragma once

#include "load/picture_files.h"

#include <cstdint>
#include <string>

namespace velt_test {

struct FlatJpeg {
    int width = 0;
    int height = 0;
    bool colour = false; // three components, 4:2:0; else one grey component
    bool progressive = false;
    // Progressive only: 0 gives an ordinary layout (a DC scan, then three AC
    // scans per component); n > 0 gives one DC scan and, for each of the 63
    // AC coefficients of each component on its own, a first scan at
    // successive approximation n - 1 and n - 1 refinement scans: 63 x n per
    // component, the most scans a file can hold.
    int levels = 0;
};

// A JPEG whose coefficients are all zero (a flat mid-grey picture), the
// entropy-coded data reduced to one bit per block and end-of-band runs.
Bytes EncodeFlatJpeg(const FlatJpeg& jpeg);
// The number of scans such a file holds.
int FlatJpegScans(const FlatJpeg& jpeg);

// A 1-bit palette PNG of zeros (black), row by row.
Bytes EncodeZeroPng(std::uint32_t width, std::uint32_t height);

// A photograph-like progressive colour JPEG (smooth ramps and fine texture,
// ~10 scans as encoders write them), encoded row by row.
Bytes EncodeProgressivePhoto(int width, int height, int quality = 85);

// Writes `bytes` to `path` and extends the file with `trailingZeros` zero
// bytes (a hole in the file: no disk space is taken).
void WriteWithTrailingZeros(const std::string& path, const Bytes& bytes, std::uint64_t trailingZeros);

} // namespace velt_test
