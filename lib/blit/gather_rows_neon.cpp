// The stretched-row gather with byte table look-ups (TBL on 16-byte
// windows; an index of 0x80 gives 0). 64-bit ARM: NEON is part of the base
// instruction set.
#include "blit/gather_rows.h"

#include <arm_neon.h>

namespace fx_impl::neon {
namespace {

void Gather(std::uint16_t* target, const std::uint16_t* sourceRow, const std::int32_t* columns,
            const GatherBlock* blocks, std::int32_t n)
{
    std::int32_t i = 0;
    // Each full run of eight target pixels has its own block, blocks[i / 8]; for n = 13, pixels
    // 0..7 use blocks[0] and the last five go to the scalar tail below.
    for (; i + 8 <= n; i += 8) {
        const GatherBlock& block = blocks[i / 8];
        // The window is read as bytes: 16 bytes hold eight 16-bit pixels from block.base on, so
        // one table look-up picks both bytes of each chosen pixel.
        const auto* window = reinterpret_cast<const std::uint8_t*>(sourceRow + block.base);
        if (block.windows == 1) {
            const uint8x16_t picked = vqtbl1q_u8(vld1q_u8(window), vld1q_u8(block.low));
            vst1q_u8(reinterpret_cast<std::uint8_t*>(target + i), picked);
        } else if (block.windows == 2) {
            // Pixels spread over 32 bytes take two look-ups, one per 16-byte window; each gives 0
            // where its index lies outside its own 16 bytes, so the OR merges them.
            const uint8x16_t picked = vorrq_u8(vqtbl1q_u8(vld1q_u8(window), vld1q_u8(block.low)),
                                               vqtbl1q_u8(vld1q_u8(window + 16), vld1q_u8(block.high)));
            vst1q_u8(reinterpret_cast<std::uint8_t*>(target + i), picked);
        } else {
            // Any other window count reads the eight pixels one by one through the column table.
            for (int j = 0; j < 8; ++j) {
                target[i + j] = sourceRow[columns[i + j]];
            }
        }
    }
    for (; i < n; ++i) {
        target[i] = sourceRow[columns[i]];
    }
}

void GatherLevels(std::uint8_t* target, const std::uint8_t* alphaRow, const std::int32_t* columns,
                  const GatherBlock* blocks, std::int32_t n)
{
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const GatherBlock& block = blocks[i / 8];
        const std::uint8_t* window = alphaRow + block.base;
        if (block.windows == 1) {
            // Alpha is one byte per pixel, so one window is 8 bytes and vtbl1_u8 suffices; two
            // windows make 16 bytes for vqtbl1_u8, both indexed by block.levels.
            vst1_u8(target + i, vtbl1_u8(vld1_u8(window), vld1_u8(block.levels)));
        } else if (block.windows == 2) {
            vst1_u8(target + i, vqtbl1_u8(vld1q_u8(window), vld1_u8(block.levels)));
        } else {
            for (int j = 0; j < 8; ++j) {
                target[i + j] = alphaRow[columns[i + j]];
            }
        }
    }
    for (; i < n; ++i) {
        target[i] = alphaRow[columns[i]];
    }
}

} // namespace

const GatherRowKernels kGatherRows{true, Gather, GatherLevels};

} // namespace fx_impl::neon
