// The tiled quarter turn written once over 8 x 16-bit vectors, for the
// instruction-set files (present_turn_sse2.cpp, _neon.cpp). Include it from
// those files only: its names have internal linkage.
//
// A tile of 8 rows of 8 pixels is turned by three rounds of interleaving
// (16-bit, then 32-bit, then 64-bit pairs), after which vector c holds
// column c from top to bottom. For yStep = -1 the rows go in bottom first,
// so that each column comes out in the descending order the display row
// wants and is still stored with one plain vector store.
#pragma once

#include "core/present_turn.h"

#include <cstdint>
#include <cstring>

namespace fx_impl {
namespace {

using Pixels8 = std::uint16_t __attribute__((vector_size(16)));

inline Pixels8 Load8(const std::uint16_t* p)
{
    Pixels8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store8(std::uint16_t* p, Pixels8 v) { std::memcpy(p, &v, sizeof v); }

inline void TurnTile(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
                     std::int64_t yStep)
{
    Pixels8 r[8];
    for (int i = 0; i < 8; ++i) {
        r[i] = Load8(source + (yStep > 0 ? i : 7 - i) * pitch);
    }
    Pixels8 a[8];
    for (int i = 0; i < 8; i += 2) {
        a[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 2, 10, 3, 11);
        a[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 4, 12, 5, 13, 6, 14, 7, 15);
    }
    // a[0] = rows 0,1 columns 0-3; a[1] = rows 0,1 columns 4-7; a[2], a[3]
    // the same for rows 2,3 ...
    Pixels8 b[8];
    for (int i = 0; i < 8; i += 4) {
        b[i] = __builtin_shufflevector(a[i], a[i + 2], 0, 1, 8, 9, 2, 3, 10, 11);
        b[i + 1] = __builtin_shufflevector(a[i], a[i + 2], 4, 5, 12, 13, 6, 7, 14, 15);
        b[i + 2] = __builtin_shufflevector(a[i + 1], a[i + 3], 0, 1, 8, 9, 2, 3, 10, 11);
        b[i + 3] = __builtin_shufflevector(a[i + 1], a[i + 3], 4, 5, 12, 13, 6, 7, 14, 15);
    }
    // b[0] = rows 0-3 of columns 0,1; b[1] columns 2,3; ... b[4..7] rows 4-7.
    std::uint16_t* const first = target + (yStep > 0 ? 0 : -7);
    for (int c = 0; c < 4; ++c) {
        Store8(first + (2 * c) * xStep, __builtin_shufflevector(b[c], b[c + 4], 0, 1, 2, 3, 8, 9, 10, 11));
        Store8(first + (2 * c + 1) * xStep, __builtin_shufflevector(b[c], b[c + 4], 4, 5, 6, 7, 12, 13, 14, 15));
    }
}

// Rows per band: 32 rows make one 64-byte line of each display row.
constexpr std::int64_t kBand = 32;

inline void TurnTiled(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
                      std::int64_t yStep, std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    if (yStep != 1 && yStep != -1) {
        plain::Turn(source, pitch, target, xStep, yStep, width, height);
        return;
    }
    const std::int64_t tiledW = width & ~std::int64_t{7};
    const std::int64_t tiledH = height & ~std::int64_t{7};
    for (std::int64_t y0 = 0; y0 < tiledH; y0 += kBand) {
        const std::int64_t y1 = y0 + kBand < tiledH ? y0 + kBand : tiledH;
        for (std::int64_t x = 0; x < tiledW; x += 8) {
            for (std::int64_t y = y0; y < y1; y += 8) {
                TurnTile(source + y * pitch + x, pitch, target + x * xStep + y * yStep, xStep, yStep);
            }
        }
    }
    // The columns right of the tiles, all rows; then the rows below them.
    plain::Turn(source + tiledW, pitch, target + tiledW * xStep, xStep, yStep, width - tiledW, height);
    plain::Turn(source + tiledH * pitch, pitch, target + tiledH * yStep, xStep, yStep, tiledW, height - tiledH);
}

} // namespace
} // namespace fx_impl
