// Picking the source pixels of a stretched row: destination pixel i takes
// source pixel columns[i] of the row.
//
// The plain loop reads the column table pixel by pixel. The vector loops
// take 8 destination pixels at a time from a window of at most 16 source
// pixels starting at the block's first column, with one byte shuffle per
// 8 source pixels of the window; the shuffle controls are worked out once
// per draw from the column table (MakeGatherBlocks), since every row of a
// stretch samples the same columns. A block whose window would be wider (a
// shrink by more than 2) or would reach past the end of the source row
// stays with the table.
#pragma once

#include "core/pixel_kernels.h"

#include <cstdint>

namespace fx_impl {

struct GatherBlock {
    std::int32_t base;      // first source column of the window
    std::int32_t windows;   // 8-pixel windows read: 1 or 2, or 0 to use the table
    std::uint8_t low[16];   // byte shuffle of the first window; 0x80 = from the other
    std::uint8_t high[16];  // of the second window
    std::uint8_t levels[8]; // byte shuffle of the alpha bytes of both windows
};

// The shuffle plans of the whole blocks of `columns` (n / 8 of them), for a
// source row of `rowWidth` pixels. Every column must lie in 0..rowWidth - 1.
void MakeGatherBlocks(const std::int32_t* columns, std::int32_t n, std::int64_t rowWidth, GatherBlock* blocks);

} // namespace fx_impl
