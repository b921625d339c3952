// The inner loops of the separable resampler: filtering one row across, and
// summing rows down. A plain version and an SSE2 one share one signature;
// the SSE2 one is used when the instruction set in force
// (platform/simd_choice.h) is SSE2 or above. Both give the same bytes.
//
// Pixels are 0xAARRGGBB values read as their four channel bytes (B, G, R, A
// in memory on a little-endian machine); every channel is filtered alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::imaging {

// Weights are 1.14 fixed point; one output's weights sum to exactly 1.
constexpr int kWeightBits = 14;

// One axis of a resampling: output i reads `taps` source pixels from
// first[i] on, with the weights weights[i * taps ...].
struct AxisTaps {
    std::uint32_t taps;
    const std::uint32_t* first;
    const std::int16_t* weights;
};

struct RowKernels {
    // `width` output pixels of one row from the source row `in`.
    void (*across)(const std::uint8_t* in, const AxisTaps& axis, std::uint32_t width, std::uint8_t* out);
    // out[k] = the weighted sum of rows[t][k] over t < taps, for begin <= k < end.
    void (*down)(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t taps, std::size_t begin,
                 std::size_t end, std::uint8_t* out);
};

extern const RowKernels kPlainRowKernels;
// Null on a machine without SSE2.
const RowKernels* Sse2RowKernels();
// The kernels to use, chosen on the first call.
const RowKernels& ActiveRowKernels();

// A weighted sum back to a channel byte: rounded, and clamped because the
// cubic's negative lobes can overshoot.
inline std::uint8_t NarrowSum(std::int32_t sum)
{
    const std::int32_t v = (sum + (1 << (kWeightBits - 1))) >> kWeightBits;
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace plat::imaging
