// The plain blend spans, through the tables.
#include "color/blend_rows.h"

#include "color/blend.h"
#include "core/context.h"

#include <algorithm>

namespace fx_impl {
namespace plain {
namespace {

// One level's 512 entries; level k's start k * 512 entries in.
constexpr int kLevelTableSize = 512;

// Blends each source pixel over its target at one level. The keep tables weigh the target by 32
// minus the clamped level and the take tables weigh the source, so level 32 copies the source and
// level 0 leaves the target.
void Level(std::uint16_t* target, const std::uint16_t* source, std::int64_t n, int level)
{
    const std::uint32_t* keep = LevelTables(32 - std::clamp(level, 0, 32));
    const std::uint32_t* take = LevelTables(level);
    for (std::int64_t i = 0; i < n; ++i) {
        target[i] = static_cast<std::uint16_t>(BlendWithTables(keep, take, target[i], source[i]));
    }
}

// The level comes from the alpha byte, and bytes above 32 count as 32. Level k's tables start k *
// 512 entries into the context's blend tables, so 32 - level gives the target's weight.
std::uint16_t PlanePixel(std::uint16_t target, std::uint16_t source, std::uint8_t alpha)
{
    // min() compiles to a conditional move, not a branch.
    const unsigned level = std::min<unsigned>(alpha, 32u);
    const std::uint32_t* tables = context.blendTables;
    return static_cast<std::uint16_t>(
        BlendWithTables(tables + (32u - level) * kLevelTableSize, tables + level * kLevelTableSize, target, source));
}

void Plane(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i) {
        target[i] = PlanePixel(target[i], source[i], alpha[i]);
    }
}

// Each pixel is blended in two stages. The alpha-plane blend gives `mixed`, then the target moves
// toward `mixed` at the constant level, so level 0 keeps the target and level 32 writes the alpha
// result.
void PlaneLevel(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n,
                int level)
{
    const std::uint32_t* keep = LevelTables(32 - std::clamp(level, 0, 32));
    const std::uint32_t* take = LevelTables(level);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint16_t mixed = PlanePixel(target[i], source[i], alpha[i]);
        // target[i] still holds the pixel from before this step and is read again for the second
        // stage.
        target[i] = static_cast<std::uint16_t>(BlendWithTables(keep, take, target[i], mixed));
    }
}

// The constant colour stands in for the source pixel, and a span of n <= 0 runs no iterations.
void Colour(std::uint16_t* target, std::uint16_t colour, std::int64_t n, int level)
{
    const std::uint32_t* keep = LevelTables(32 - std::clamp(level, 0, 32));
    const std::uint32_t* take = LevelTables(level);
    for (std::int64_t i = 0; i < n; ++i) {
        target[i] = static_cast<std::uint16_t>(BlendWithTables(keep, take, target[i], colour));
    }
}

} // namespace

// The spans are listed in the same order as in the vector sets' tables.
const BlendRowKernels kBlendRows{Level, Plane, PlaneLevel, Colour};

} // namespace plain

} // namespace fx_impl
