// The resampling loops with SSE2, which every x86-64 processor has.
//
// Both loops take two taps at a time: the channel bytes of the two source
// pixels (or rows) are interleaved and widened to 16 bits,
//   [b0 b1 g0 g1 r0 r1 a0 a1]  (16-bit lanes)
// so that one multiply-add against [w0 w1 w0 w1 ...] gives the four 32-bit
// sums b0*w0 + b1*w1, g0*w0 + g1*w1, ... The sums are those of the plain
// loops, and the saturating packs do their clamping, so both give the same
// bytes.
#include "platform/resample_rows.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace plat::imaging {
namespace {

__m128i WeightPair(std::int16_t first, std::int16_t second)
{
    return _mm_set1_epi32(static_cast<std::int32_t>(
        static_cast<std::uint16_t>(first) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16)));
}

// (sum + half) >> 14, clamped to 0..255, for four sums of 4 channels each.
__m128i NarrowFour(__m128i s0, __m128i s1, __m128i s2, __m128i s3)
{
    const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(s0, kWeightBits), _mm_srai_epi32(s1, kWeightBits));
    const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(s2, kWeightBits), _mm_srai_epi32(s3, kWeightBits));
    return _mm_packus_epi16(lo, hi);
}

void AcrossSse2(const std::uint8_t* in, const AxisTaps& axis, std::uint32_t width, std::uint8_t* out)
{
    if (axis.taps % 2 != 0) { // only when the whole source row is narrower than the kernel
        kPlainRowKernels.across(in, axis, width, out);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
        const std::int16_t* w = axis.weights + std::size_t{x} * axis.taps;
        const std::uint8_t* s = in + std::size_t{4} * axis.first[x];
        __m128i sum = half;
        for (std::uint32_t t = 0; t < axis.taps; t += 2, s += 8) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
            const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, WeightPair(w[t], w[t + 1])));
        }
        const std::int32_t pixel = _mm_cvtsi128_si32(NarrowFour(sum, sum, sum, sum));
        std::memcpy(out, &pixel, 4);
    }
}

void DownSse2(const std::uint8_t* const* rows, const std::int16_t* weights, std::uint32_t taps, std::size_t begin,
              std::size_t end, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
    std::size_t k = begin;
    for (; k + 16 <= end; k += 16) {
        __m128i s0 = half, s1 = half, s2 = half, s3 = half;
        for (std::uint32_t t = 0; t < taps; t += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + k));
            const bool pair = t + 1 < taps;
            const __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + k)) : zero;
            const __m128i w = WeightPair(weights[t], pair ? weights[t + 1] : 0);
            const __m128i lo = _mm_unpacklo_epi8(a, b);
            const __m128i hi = _mm_unpackhi_epi8(a, b);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), NarrowFour(s0, s1, s2, s3));
    }
    kPlainRowKernels.down(rows, weights, taps, k, end, out);
}

const RowKernels kSse2RowKernels = {AcrossSse2, DownSse2};

} // namespace

const RowKernels* Sse2RowKernels()
{
    return &kSse2RowKernels;
}

} // namespace plat::imaging

#else

namespace plat::imaging {
const RowKernels* Sse2RowKernels()
{
    return nullptr;
}
} // namespace plat::imaging

#endif
