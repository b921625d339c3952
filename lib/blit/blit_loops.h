// The row and column walks of the image workers, written once and
// specialised by a pixel rule (blit_rules.h). They receive rectangles that
// are already placed and clipped: every pointer and index they are given is
// inside its buffer, and they neither clip nor fail.
#pragma once

#include "blit/blit_rules.h"
#include "blit/gather_rows.h"
#include "blit/stepper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fx_impl::blit {

// One row of n pixels, source and target side by side.
template <class Rule>
inline void DrawRow(const Rule& rule, std::uint16_t* target, const std::uint16_t* source,
                    const std::uint8_t* alpha, std::int64_t n)
{
    if constexpr (Rule::kCopies) {
        std::memcpy(target, source, static_cast<std::size_t>(n) * sizeof *target);
    } else {
        rule.Row(target, source, alpha, n);
    }
}

// One row of n pixels whose source columns come from a table (and, for the
// vector gathers, its shuffle plans). A blending rule gets its source pixels
// (and levels) gathered into a short run on the stack first, so that it can
// blend a span at a time.
template <class Rule>
inline void DrawSampledRow(const Rule& rule, const GatherRowKernels& gather, std::uint16_t* target,
                           const std::uint16_t* sourceRow, const std::uint8_t* alphaRow, const std::int32_t* columns,
                           const GatherBlock* blocks, std::int32_t n)
{
    if constexpr (Rule::kCopies) {
        gather.gather(target, sourceRow, columns, blocks, n);
    } else {
        constexpr std::int32_t kRun = 256; // a whole number of 8-pixel blocks
        std::uint16_t source[kRun];
        std::uint8_t alpha[Rule::kReadsAlpha ? kRun : 1];
        for (std::int32_t start = 0; start < n; start += kRun) {
            const std::int32_t count = std::min(kRun, n - start);
            const std::int32_t* run = columns + start;
            const GatherBlock* runBlocks = blocks != nullptr ? blocks + start / 8 : nullptr;
            gather.gather(source, sourceRow, run, runBlocks, count);
            if constexpr (Rule::kReadsAlpha) {
                gather.gatherLevels(alpha, alphaRow, run, runBlocks, count);
            }
            rule.Row(target + start, source, Rule::kReadsAlpha ? alpha : nullptr, count);
        }
    }
}

// A clipped 1:1 rectangle: `source` and `alpha` (null for rules that do not
// read it) point at the pixel that lands on `target`.
struct UnscaledRect {
    std::uint16_t* target;
    std::int64_t targetPitch;
    const std::uint16_t* source;
    const std::uint8_t* alpha;
    std::int64_t sourceStride;
    std::int32_t width;
    std::int32_t height;
};

template <class Rule>
void DrawUnscaled(const Rule& rule, const UnscaledRect& r)
{
    if constexpr (Rule::kCopies) {
        // A full-width image at the left edge of a same-width screen is one
        // block in both buffers (the backdrop of every frame).
        if (r.width == r.sourceStride && r.width == r.targetPitch) {
            DrawRow(rule, r.target, r.source, nullptr, std::int64_t{r.width} * r.height);
            return;
        }
    }
    std::uint16_t* target = r.target;
    const std::uint16_t* source = r.source;
    const std::uint8_t* alpha = r.alpha;
    for (std::int32_t row = 0; row < r.height; ++row) {
        DrawRow(rule, target, source, alpha, r.width);
        target += r.targetPitch;
        source += r.sourceStride;
        if constexpr (Rule::kReadsAlpha) {
            alpha += r.sourceStride;
        }
    }
}

// A clipped stretched rectangle: the source column of each drawn column is in
// `columns`; the source row of each drawn row is the next position of `rows`.
// `consecutive` says the columns run columns[0], columns[0] + 1, ... so rows
// can go through the 1:1 row walk (memcpy for the copy rule).
struct SampledRect {
    std::uint16_t* target;
    std::int64_t targetPitch;
    const std::uint16_t* pixels;
    const std::uint8_t* alpha;
    std::int64_t sourceStride;
    const std::int32_t* columns;
    const GatherBlock* blocks; // shuffle plans of `columns`, when the gather uses them
    bool consecutive;
    std::int32_t width;
    std::int32_t height;
    Stepper rows;
};

template <class Rule>
void DrawSampled(const Rule& rule, SampledRect r)
{
    const GatherRowKernels& gather = GatherRows();
    std::uint16_t* target = r.target;
    std::int64_t previousRow = -1;
    for (std::int32_t row = 0; row < r.height; ++row) {
        const std::int64_t sourceRowIndex = r.rows.Next();
        if constexpr (Rule::kCopies) {
            // A row that samples the same source row as the one above (every
            // other row of a 2x stretch) is a copy of it.
            if (sourceRowIndex == previousRow) {
                std::memcpy(target, target - r.targetPitch, static_cast<std::size_t>(r.width) * sizeof *target);
                target += r.targetPitch;
                continue;
            }
            previousRow = sourceRowIndex;
        }
        const std::int64_t rowStart = sourceRowIndex * r.sourceStride;
        const std::uint16_t* sourceRow = r.pixels + rowStart;
        const std::uint8_t* alphaRow = Rule::kReadsAlpha ? r.alpha + rowStart : nullptr;
        if (r.consecutive) {
            const std::int32_t first = r.columns[0];
            DrawRow(rule, target, sourceRow + first, Rule::kReadsAlpha ? alphaRow + first : nullptr, r.width);
        } else {
            DrawSampledRow(rule, gather, target, sourceRow, alphaRow, r.columns, r.blocks, r.width);
        }
        target += r.targetPitch;
    }
}

} // namespace fx_impl::blit
