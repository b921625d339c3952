// The stretched-row gather with byte shuffles (vpshufb on 16-byte windows).
// x86-64 with AVX2, chosen at run time; compiled with -mavx2.
#include "blit/gather_rows.h"

#include <immintrin.h>

namespace fx_impl::avx2 {
namespace {

// Each whole block of 8 is shuffled out of one or two unaligned 16-byte loads at block.base using
// the block's low and high plans. Lanes marked 0x80 come out as zero, so OR-ing the two shuffles
// merges them. Blocks with windows 0, and the last n % 8 pixels, are read through the column
// table.
void Gather(std::uint16_t* target, const std::uint16_t* sourceRow, const std::int32_t* columns,
            const GatherBlock* blocks, std::int32_t n)
{
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Blocks must hold one plan for each whole block of this run. DrawSampledRow offsets them
        // by start / 8, which is exact because its runs start at multiples of 256.
        const GatherBlock& block = blocks[i / 8];
        const std::uint16_t* window = sourceRow + block.base;
        if (block.windows == 1) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
            const __m128i picked = _mm_shuffle_epi8(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.low)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), picked);
        } else if (block.windows == 2) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 8));
            const __m128i picked =
                _mm_or_si128(_mm_shuffle_epi8(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.low))),
                             _mm_shuffle_epi8(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.high))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), picked);
        } else {
            for (int j = 0; j < 8; ++j) {
                target[i + j] = sourceRow[columns[i + j]];
            }
        }
    }
    for (; i < n; ++i) {
        target[i] = sourceRow[columns[i]];
    }
}

// This uses the same blocks as Gather, but alpha is one byte per pixel. Both windows therefore fit
// in a single 16-byte load, and levels shuffles those bytes directly by each pixel's offset from
// base.
void GatherLevels(std::uint8_t* target, const std::uint8_t* alphaRow, const std::int32_t* columns,
                  const GatherBlock* blocks, std::int32_t n)
{
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const GatherBlock& block = blocks[i / 8];
        const std::uint8_t* window = alphaRow + block.base;
        if (block.windows != 0) {
            // One window's 8 bytes, or both windows' 16.
            const __m128i bytes = block.windows == 1 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(window))
                                                     : _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
            const __m128i picked =
                _mm_shuffle_epi8(bytes, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.levels)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + i), picked);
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

// Flagged true, unlike the plain set, because these kernels read the blocks, which must come from
// MakeGatherBlocks for the same columns.
const GatherRowKernels kGatherRows{true, Gather, GatherLevels};

} // namespace fx_impl::avx2
