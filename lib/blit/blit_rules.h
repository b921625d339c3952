// The per-pixel rules of the image workers, as small policies that the row
// loops (blit_loops.h) take as a template parameter:
//
//   CopyRule        D = S
//   PlaneRule       D = blend(D, S, A)            A from the alpha plane
//   LevelRule       D = blend(D, S, L)            L constant for the call
//   PlaneLevelRule  T = blend(D, S, A); D = blend(D, T, L)
//
// blend(D, S, k) is the table blend: k/32 of S and (32 - k)/32 of D per
// channel. Each rule picks its tables when it is made, once per call; the
// pixel loops only index them.
#pragma once

#include "color/blend.h"
#include "core/context.h"

#include <algorithm>
#include <cstdint>

namespace fx_impl::blit {

// One level's tables: 256 low-byte entries, then 256 high-byte entries.
inline constexpr int kLevelTableSize = 512;

// Levels outside 0..32 would index past the tables; they count as the
// nearest end of the scale instead (below 0 keeps the target, above 32
// replaces it).
inline int ClampLevel(int level) { return std::clamp(level, 0, 32); }

struct CopyRule {
    static constexpr bool kCopies = true;
    static constexpr bool kReadsAlpha = false;

    std::uint16_t operator()(std::uint16_t, std::uint16_t source, std::uint8_t) const { return source; }
};

struct PlaneRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = true;

    const std::uint32_t* tables = context.blendTables; // level 0; level k is k tables further

    std::uint16_t operator()(std::uint16_t target, std::uint16_t source, std::uint8_t alpha) const
    {
        // A plane holds levels 0..32; a stray larger byte (the record's
        // arrays are public) is read as 32 so that it stays inside the
        // tables. min() compiles to a conditional move, not a branch.
        const unsigned level = std::min<unsigned>(alpha, 32u);
        return static_cast<std::uint16_t>(BlendWithTables(tables + (32u - level) * kLevelTableSize,
                                                          tables + level * kLevelTableSize, target, source));
    }
};

struct LevelRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = false;

    const std::uint32_t* keep; // tables of 32 - L, weighting the target
    const std::uint32_t* take; // tables of L, weighting the new pixel

    explicit LevelRule(int level)
        : keep(LevelTables(32 - ClampLevel(level))), take(LevelTables(ClampLevel(level)))
    {
    }

    std::uint16_t operator()(std::uint16_t target, std::uint16_t source, std::uint8_t) const
    {
        return static_cast<std::uint16_t>(BlendWithTables(keep, take, target, source));
    }
};

// The second blend mixes the plane-blended value back into the target as it
// was before the first blend, so the source weighs about A/32 x L/32 with two
// roundings; the order of the two blends is part of the result.
struct PlaneLevelRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = true;

    PlaneRule plane;
    LevelRule level;

    explicit PlaneLevelRule(int constantLevel) : level(constantLevel) {}

    std::uint16_t operator()(std::uint16_t target, std::uint16_t source, std::uint8_t alpha) const
    {
        return level(target, plane(target, source, alpha), 0);
    }
};

} // namespace fx_impl::blit
