#include "core/pixel_kernels.h"

namespace fx_impl {
namespace {

// SSE2 has no byte shuffle with a control vector, so its gathers are the
// table loop. 8 x 8 tiles fill 16-byte registers exactly; AVX2 adds nothing
// to a turn that is bound by memory, so it keeps the SSE2 one.
#if defined(__x86_64__)
constexpr PixelKernels kSse2{&sse2::kBlendRows, &plain::kGatherRows, sse2::Turn};
constexpr PixelKernels kAvx2{&avx2::kBlendRows, &avx2::kGatherRows, sse2::Turn};
#elif defined(__aarch64__)
constexpr PixelKernels kNeon{&neon::kBlendRows, &neon::kGatherRows, neon::Turn};
#endif
constexpr PixelKernels kPlain{&plain::kBlendRows, &plain::kGatherRows, plain::Turn};

} // namespace

const PixelKernels* KernelsFor(Simd simd)
{
    if (!SimdAvailable(simd)) {
        return nullptr;
    }
    switch (simd) {
#if defined(__x86_64__)
    case Simd::Sse2:
        return &kSse2;
    case Simd::Avx2:
        return &kAvx2;
#elif defined(__aarch64__)
    case Simd::Neon:
        return &kNeon;
#endif
    default:
        return &kPlain;
    }
}

const PixelKernels& ChosenKernels()
{
    static const PixelKernels& chosen = *KernelsFor(ChosenSimd());
    return chosen;
}

} // namespace fx_impl
