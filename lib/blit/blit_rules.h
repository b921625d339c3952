// The per-pixel rules of the image workers, as small policies that the row
// loops (blit_loops.h) take as a template parameter:
//
//   CopyRule        D = S
//   PlaneRule       D = blend(D, S, A)            A from the alpha plane
//   LevelRule       D = blend(D, S, L)            L constant for the call
//   PlaneLevelRule  T = blend(D, S, A); D = blend(D, T, L)
//
// blend(D, S, k) is BlendPixels: k/32 of S and (32 - k)/32 of D per
// channel. A rule works a span at a time through the blend loops of the
// instruction set in force (color/blend_rows.h), picked when the rule is
// made, once per call.
#pragma once

#include "color/blend_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fx_impl::blit {

// Levels outside 0..32 would index past the tables; they count as the
// nearest end of the scale instead (below 0 keeps the target, above 32
// replaces it). Alpha-plane bytes above 32 count as 32 likewise.
inline int ClampLevel(int level) { return std::clamp(level, 0, 32); }

struct CopyRule {
    static constexpr bool kCopies = true;
    static constexpr bool kReadsAlpha = false;
};

struct PlaneRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = true;

    const BlendRowKernels& rows = BlendRows();

    void Row(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n) const
    {
        rows.plane(target, source, alpha, n);
    }
};

struct LevelRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = false;

    const BlendRowKernels& rows = BlendRows();
    int level;

    explicit LevelRule(int constantLevel) : level(ClampLevel(constantLevel)) {}

    // The ends of the scale are exact without blending: level 32 gives the
    // new pixel and level 0 the old one in every channel.
    void Row(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t*, std::int64_t n) const
    {
        if (level == 32) {
            std::memcpy(target, source, static_cast<std::size_t>(n) * sizeof *target);
        } else if (level != 0) {
            rows.level(target, source, n, level);
        }
    }
};

// The second blend mixes the plane-blended value back into the target as it
// was before the first blend, so the source weighs about A/32 x L/32 with two
// roundings; the order of the two blends is part of the result.
struct PlaneLevelRule {
    static constexpr bool kCopies = false;
    static constexpr bool kReadsAlpha = true;

    const BlendRowKernels& rows = BlendRows();
    int level;

    explicit PlaneLevelRule(int constantLevel) : level(ClampLevel(constantLevel)) {}

    // At level 32 the second blend gives the first one's result; at 0 the
    // target as it was.
    void Row(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n) const
    {
        if (level == 32) {
            rows.plane(target, source, alpha, n);
        } else if (level != 0) {
            rows.planeLevel(target, source, alpha, n, level);
        }
    }
};

} // namespace fx_impl::blit
