// The vector kernels of the pixel loops: one table per instruction set,
// each filled with the best loops that set has for every job (the plain
// loops where it has none of its own), and one choice of table, made once
// from the set in force (core/simd_choice.h).
//
// The jobs and their contracts are described where the loops live: the
// blend spans in color/blend_rows.h, the gathers of stretched rows in
// blit/gather_rows.h, the quarter turn of rotated panels in
// core/present_turn.h.
#pragma once

#include "core/simd_choice.h"

#include <cstdint>

namespace fx_impl {

struct GatherBlock;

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

struct GatherRowKernels {
    // Whether `blocks` is read; when false callers may pass null.
    bool usesBlocks;
    // target[i] = sourceRow[columns[i]] for i < n; blocks[b] covers
    // columns 8b..8b+7, for every whole block of 8 within n.
    void (*gather)(std::uint16_t* target, const std::uint16_t* sourceRow, const std::int32_t* columns,
                   const GatherBlock* blocks, std::int32_t n);
    // The same for an alpha plane's row: target[i] = alphaRow[columns[i]].
    void (*gatherLevels)(std::uint8_t* target, const std::uint8_t* alphaRow, const std::int32_t* columns,
                         const GatherBlock* blocks, std::int32_t n);
};

// The quarter turn (core/present_turn.h); each set declares its own with
// this type.
using TurnLoop = void(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
                      std::int64_t yStep, std::int64_t width, std::int64_t height);
using TurnFunction = TurnLoop*;

struct PixelKernels {
    const BlendRowKernels* blendRows;
    const GatherRowKernels* gatherRows;
    TurnFunction turn;
};

// The kernels of one set, or null when this build or processor lacks it.
const PixelKernels* KernelsFor(Simd simd);

// The kernels of the set in force, chosen on the first call.
const PixelKernels& ChosenKernels();

inline const BlendRowKernels& BlendRows() { return *ChosenKernels().blendRows; }
inline const GatherRowKernels& GatherRows() { return *ChosenKernels().gatherRows; }
inline TurnFunction ChosenTurn() { return ChosenKernels().turn; }

// Each set's own loops, defined beside their plain versions.
namespace plain {
extern const BlendRowKernels kBlendRows;
extern const GatherRowKernels kGatherRows;
TurnLoop Turn;
} // namespace plain
namespace sse2 {
extern const BlendRowKernels kBlendRows;
TurnLoop Turn;
} // namespace sse2
namespace avx2 {
extern const BlendRowKernels kBlendRows;
extern const GatherRowKernels kGatherRows;
} // namespace avx2
namespace neon {
extern const BlendRowKernels kBlendRows;
extern const GatherRowKernels kGatherRows;
TurnLoop Turn;
} // namespace neon

} // namespace fx_impl
