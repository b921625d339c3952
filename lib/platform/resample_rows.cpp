// The plain resampling loops, and the choice between them and the SSE2 ones.
#include "platform/resample_rows.h"

#include "platform/simd_choice.h"

namespace plat::imaging {
namespace {

void AcrossPlain(const std::uint8_t* in, const AxisTaps& axis, std::uint32_t width, std::uint8_t* out)
{
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        const std::int16_t* w = axis.weights + std::size_t{x} * axis.taps;
        const std::uint8_t* s = in + std::size_t{4} * axis.first[x];
        // Four sums in registers, one per channel.
        std::int32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (std::uint32_t t = 0; t < axis.taps; ++t, s += 4) {
            c0 += w[t] * s[0];
            c1 += w[t] * s[1];
            c2 += w[t] * s[2];
            c3 += w[t] * s[3];
        }
        out[0] = NarrowSum(c0);
        out[1] = NarrowSum(c1);
        out[2] = NarrowSum(c2);
        out[3] = NarrowSum(c3);
    }
}

void DownPlain(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t taps, std::size_t begin,
               std::size_t end, std::uint8_t* out)
{
    for (std::size_t k = begin; k < end; ++k) {
        std::int32_t sum = 0;
        for (std::uint32_t t = 0; t < taps; ++t)
            sum += weights[t] * rows[t][k];
        out[k] = NarrowSum(sum);
    }
}

const RowKernels& Choose()
{
    // The choice of the toolkit's own vector loops; SSE2 is the only set
    // here, and serves AVX2 too.
    const plat::Simd simd = plat::ChosenSimd();
    const RowKernels* sse2 = Sse2RowKernels();
    return (simd == plat::Simd::Sse2 || simd == plat::Simd::Avx2) && sse2 != nullptr ? *sse2 : kPlainRowKernels;
}

} // namespace

const RowKernels kPlainRowKernels = {AcrossPlain, DownPlain};

const RowKernels& ActiveRowKernels()
{
    static const RowKernels& chosen = Choose();
    return chosen;
}

} // namespace plat::imaging
