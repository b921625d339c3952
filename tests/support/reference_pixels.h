// The pixel formulas of the design, written from their description and not
// from the library: the independent reference every suite compares with.
#pragma once

#include <cstdint>
#include <optional>

namespace velt_test::reference {

// One channel (red and blue 0..31, green 0..63) at level L of 0..32:
// floor((F * (32 - L) + S * L + 16) / 32).
inline unsigned BlendChannel(unsigned f, unsigned s, int level)
{
    return (f * static_cast<unsigned>(32 - level) + s * static_cast<unsigned>(level) + 16u) / 32u;
}

// An RGB565 pixel [RRRRRGGG GGGBBBBB], channel by channel. Levels outside
// 0..32 count as the nearest end of the scale.
inline std::uint16_t Blend(std::uint16_t first, std::uint16_t second, int level)
{
    level = level < 0 ? 0 : level > 32 ? 32 : level;
    const unsigned r = BlendChannel(first >> 11, second >> 11, level);
    const unsigned g = BlendChannel((first >> 5) & 63u, (second >> 5) & 63u, level);
    const unsigned b = BlendChannel(first & 31u, second & 31u, level);
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// Index of logical pixel (x, y) of a width x height screen from the screen
// buffer's pointer, by the panel layouts: orientation 0 row by row, 1 and 4
// a quarter turn (with the hi-res origins W * H - modeWidth and
// modeWidth - 1); nothing for an orientation without a layout.
inline std::optional<std::int64_t> PanelOffset(std::int64_t x, std::int64_t y, std::int64_t width,
                                               std::int64_t height, int orientation, bool hiRes,
                                               std::int64_t modeWidth)
{
    switch (orientation) {
    case 0:
        return x + y * width;
    case 1:
        return y - x * height + (hiRes ? width * height - modeWidth : 0);
    case 4:
        return x * height - y + (hiRes ? modeWidth - 1 : 0);
    default:
        return std::nullopt;
    }
}

} // namespace velt_test::reference
