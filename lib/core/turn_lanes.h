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

inline void Store8(std::uint16_t* p, Pixels8 v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Pixels8 Low16(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
inline Pixels8 High16(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
inline Pixels8 Low32(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11);
}
inline Pixels8 High32(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15);
}
inline Pixels8 Low64(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
}
inline Pixels8 High64(Pixels8 a, Pixels8 b)
{
    return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Written out in full: the compiler keeps all sixteen vectors in registers
// only when no array or loop stands between them.
template <int kRowStep>
inline void TurnTile(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep)
{
    // Rows in the order they go down a display row.
    const std::uint16_t* row0 = kRowStep > 0 ? source : source + 7 * pitch;
    const std::int64_t step = kRowStep > 0 ? pitch : -pitch;
    const Pixels8 r0 = Load8(row0);
    const Pixels8 r1 = Load8(row0 + step);
    const Pixels8 r2 = Load8(row0 + 2 * step);
    const Pixels8 r3 = Load8(row0 + 3 * step);
    const Pixels8 r4 = Load8(row0 + 4 * step);
    const Pixels8 r5 = Load8(row0 + 5 * step);
    const Pixels8 r6 = Load8(row0 + 6 * step);
    const Pixels8 r7 = Load8(row0 + 7 * step);
    // Pairs of rows, columns 0-3 and 4-7.
    const Pixels8 a0 = Low16(r0, r1), a1 = High16(r0, r1);
    const Pixels8 a2 = Low16(r2, r3), a3 = High16(r2, r3);
    const Pixels8 a4 = Low16(r4, r5), a5 = High16(r4, r5);
    const Pixels8 a6 = Low16(r6, r7), a7 = High16(r6, r7);
    // Four rows, two columns each: b0 columns 0-1 of rows 0-3, b1 2-3, ...
    const Pixels8 b0 = Low32(a0, a2), b1 = High32(a0, a2);
    const Pixels8 b2 = Low32(a1, a3), b3 = High32(a1, a3);
    const Pixels8 b4 = Low32(a4, a6), b5 = High32(a4, a6);
    const Pixels8 b6 = Low32(a5, a7), b7 = High32(a5, a7);
    std::uint16_t* const first = kRowStep > 0 ? target : target - 7;
    Store8(first, Low64(b0, b4));
    Store8(first + xStep, High64(b0, b4));
    Store8(first + 2 * xStep, Low64(b1, b5));
    Store8(first + 3 * xStep, High64(b1, b5));
    Store8(first + 4 * xStep, Low64(b2, b6));
    Store8(first + 5 * xStep, High64(b2, b6));
    Store8(first + 6 * xStep, Low64(b3, b7));
    Store8(first + 7 * xStep, High64(b3, b7));
}

// Rows per band: 32 rows make one 64-byte line of each display row.
constexpr std::int64_t kBand = 32;

template <int kRowStep>
inline void TurnTiles(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
                      std::int64_t tiledW, std::int64_t tiledH)
{
    for (std::int64_t y0 = 0; y0 < tiledH; y0 += kBand) {
        const std::int64_t y1 = y0 + kBand < tiledH ? y0 + kBand : tiledH;
        for (std::int64_t x = 0; x < tiledW; x += 8) {
            for (std::int64_t y = y0; y < y1; y += 8) {
                TurnTile<kRowStep>(source + y * pitch + x, pitch, target + x * xStep + y * kRowStep, xStep);
            }
        }
    }
}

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
    if (yStep > 0) {
        TurnTiles<1>(source, pitch, target, xStep, tiledW, tiledH);
    } else {
        TurnTiles<-1>(source, pitch, target, xStep, tiledW, tiledH);
    }
    // The columns right of the tiles, all rows; then the rows below them.
    plain::Turn(source + tiledW, pitch, target + tiledW * xStep, xStep, yStep, width - tiledW, height);
    plain::Turn(source + tiledH * pitch, pitch, target + tiledH * yStep, xStep, yStep, tiledW, height - tiledH);
}

} // namespace
} // namespace fx_impl
