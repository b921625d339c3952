#include "color/blend.h"
#include "core/context.h"

#include <bit>
#include <cmath>

namespace fx_impl {

void BuildTables()
{
    auto& c = context;
    // The angle is formed in single precision first (degrees times the float
    // nearest 1/180), then widened and multiplied by a ten-digit pi, so the
    // tables hold exactly the values the effects were tuned with.
    const float oneOver180 = std::bit_cast<float>(0x3BB60B61u);
    for (int i = 0; i <= 360; ++i) {
        const float scaled = static_cast<float>(i - 180) * oneOver180;
        const double angle = static_cast<double>(scaled) * 3.1415926535;
        c.cosTable[i] = std::cos(angle);
        c.sinTable[i] = std::sin(angle);
    }

    // Low byte [GGGBBBBB] spreads to green bits 5-7 and blue bits 16-20;
    // high byte [RRRRRGGG] to green bits 8-10 and red bits 27-31. Each is
    // scaled by k/32 in place; the high table carries a quarter unit of
    // rounding bias per channel, so two high entries round to nearest.
    for (std::uint32_t k = 0; k <= 32; ++k) {
        std::uint32_t* low = &c.blendTables[k * 512];
        std::uint32_t* high = low + 256;
        for (std::uint32_t j = 0; j < 256; ++j) {
            low[j] = (((j & 0xE0u) * k) >> 5) + (((j & 0x1Fu) * k) << 11);
            high[j] = ((((j & 0x07u) + ((j & 0xF8u) << 16)) * k) + 0x400801u) << 3;
        }
    }
}

const std::uint32_t* LevelTables(int level)
{
    // Levels outside 0..32 are a caller error; they are held to the ends of
    // the table so that no lookup leaves it.
    if (level < 0)
        level = 0;
    if (level > 32)
        level = 32;
    return &context.blendTables[static_cast<std::size_t>(level) * 512];
}

std::uint32_t BlendPixels(std::uint32_t first, std::uint32_t second, int level)
{
    const std::uint32_t* secondTables = LevelTables(level);
    const std::uint32_t* firstTables = LevelTables(32 - (level < 0 ? 0 : level > 32 ? 32 : level));
    return BlendWithTables(firstTables, secondTables, first & 0xFFFF, second & 0xFFFF);
}

} // namespace fx_impl
