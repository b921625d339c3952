// Spans of blends: the per-pixel rules of the drawing workers and the
// blended fill, a whole row at a time.
//
// Each instruction set has its own set of these loops (blend_rows_*.cpp)
// with one signature; the plain set goes through the blend tables exactly
// as BlendPixels does, the vector sets use the per-channel formula
//     floor((F * (32 - L) + S * L + 16) / 32)
// which the tables equal for every level and every pair of channel values,
// so every set writes the same pixels.
//
// Levels outside 0..32 count as the nearest end of the scale, in the
// constant level and in every alpha-plane byte alike, so that no set reads
// outside its tables or lanes. Spans of n <= 0 pixels do nothing. Source
// and target spans may not overlap unless they are the same span.
#pragma once

#include "core/simd_choice.h"

#include <cstdint>

namespace fx_impl {

struct BlendRowKernels {
    // target[i] = blend(target[i], source[i], level)
    void (*level)(std::uint16_t* target, const std::uint16_t* source, std::int64_t n, int level);
    // target[i] = blend(target[i], source[i], alpha[i])
    void (*plane)(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n);
    // t = blend(target[i], source[i], alpha[i]); target[i] = blend(target[i], t, level)
    void (*planeLevel)(std::uint16_t* target, const std::uint16_t* source, const std::uint8_t* alpha, std::int64_t n,
                       int level);
    // target[i] = blend(target[i], colour, level)
    void (*colour)(std::uint16_t* target, std::uint16_t colour, std::int64_t n, int level);
};

// The loops of one set, or null when this build or processor lacks it.
const BlendRowKernels* BlendRowsFor(Simd simd);

// The loops of the set in force (ChosenSimd).
const BlendRowKernels& BlendRows();

namespace plain {
extern const BlendRowKernels kBlendRows;
}
namespace sse2 {
extern const BlendRowKernels kBlendRows;
}
namespace avx2 {
extern const BlendRowKernels kBlendRows;
}
namespace neon {
extern const BlendRowKernels kBlendRows;
}

} // namespace fx_impl
