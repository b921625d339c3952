// Colour arithmetic shared by the whole library: the blend tables, the table
// blend of two RGB565 pixels, and signed 16.16 fixed point.
#pragma once

#include <cstdint>

namespace fx_impl {

// Fills the render context's blend tables and angle tables.
void BuildTables();

// The blend of `first` (the pixel already in the target) and `second` (the
// new pixel) at level 0..32, the weight of `second`. Per channel:
// floor((F * (32 - level) + S * level + 16) / 32).
//
// Spread layout of a table entry, so that no channel carries into the next:
//   [RRRRR000 00000000] [000BBBBB 00000000] ... green in bits 5-10
// mask 0xF81F07E0; the fold (x & 0xFFFF) + (x >> 16) packs it back to 565.
std::uint32_t BlendPixels(std::uint32_t first, std::uint32_t second, int level);

// Blend through tables the caller has already picked for its levels.
inline std::uint32_t BlendWithTables(const std::uint32_t* firstTables, const std::uint32_t* secondTables,
                                     std::uint32_t first, std::uint32_t second)
{
    std::uint32_t x = firstTables[256 + (first >> 8)] + firstTables[first & 0xFF] +
                      secondTables[256 + (second >> 8)] + secondTables[second & 0xFF];
    x &= 0xF81F07E0u;
    return (x & 0xFFFF) + (x >> 16);
}

// The 512 entries (low-byte table, then high-byte table) of one level.
const std::uint32_t* LevelTables(int level);

// 16.16 multiply and divide, truncated toward zero. Division by zero gives
// 0 for 0 / 0 and the largest magnitude with the dividend's sign otherwise.
std::int32_t FixedMul(std::int32_t a, std::int32_t b);
std::int32_t FixedDiv(std::int32_t a, std::int32_t b);

} // namespace fx_impl
