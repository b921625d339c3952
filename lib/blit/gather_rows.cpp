// The plain gather and the shuffle plans.
#include "blit/gather_rows.h"

namespace fx_impl {

namespace plain {
namespace {

void Gather(std::uint16_t* target, const std::uint16_t* sourceRow, const std::int32_t* columns, const GatherBlock*,
            std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        target[i] = sourceRow[columns[i]];
    }
}

void GatherLevels(std::uint8_t* target, const std::uint8_t* alphaRow, const std::int32_t* columns, const GatherBlock*,
                  std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        target[i] = alphaRow[columns[i]];
    }
}

} // namespace

const GatherRowKernels kGatherRows{false, Gather, GatherLevels};

} // namespace plain

void MakeGatherBlocks(const std::int32_t* columns, std::int32_t n, std::int64_t rowWidth, GatherBlock* blocks)
{
    for (std::int32_t b = 0; b < n / 8; ++b) {
        const std::int32_t* c = columns + 8 * b;
        GatherBlock& block = blocks[b];
        block.base = c[0];
        std::int64_t last = c[0];
        bool ordered = true;
        for (int j = 1; j < 8; ++j) {
            ordered = ordered && c[j] >= c[0];
            last = c[j] > last ? c[j] : last;
        }
        const std::int64_t span = last - c[0] + 1;
        block.windows = !ordered || span > 16 ? 0 : span > 8 ? 2 : 1;
        // Every byte of the windows read must lie in the row.
        if (block.windows != 0 && c[0] + 8 * std::int64_t{block.windows} > rowWidth) {
            block.windows = 0;
        }
        for (int j = 0; j < 8; ++j) {
            // Pixel j's two bytes, little-endian, in whichever window holds it.
            const int offset = block.windows != 0 ? c[j] - c[0] : 0;
            const bool inLow = offset < 8;
            const auto byte = static_cast<std::uint8_t>(2 * (offset & 7));
            block.low[2 * j] = inLow ? byte : 0x80;
            block.low[2 * j + 1] = inLow ? static_cast<std::uint8_t>(byte + 1) : 0x80;
            block.high[2 * j] = inLow ? 0x80 : byte;
            block.high[2 * j + 1] = inLow ? 0x80 : static_cast<std::uint8_t>(byte + 1);
            // Alpha bytes: the windows' 8 or 16 bytes are read as one.
            block.levels[j] = static_cast<std::uint8_t>(offset);
        }
    }
}

} // namespace fx_impl
