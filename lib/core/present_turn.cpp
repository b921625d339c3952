#include "core/present_turn.h"

namespace fx_impl {

namespace plain {

void Turn(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
          std::int64_t yStep, std::int64_t width, std::int64_t height)
{
    for (std::int64_t x = 0; x < width; ++x) {
        const std::uint16_t* from = source + x;
        std::uint16_t* to = target + x * xStep;
        for (std::int64_t y = 0; y < height; ++y) {
            *to = *from;
            from += pitch;
            to += yStep;
        }
    }
}

} // namespace plain

TurnFunction TurnFor(Simd simd)
{
    if (!SimdAvailable(simd)) {
        return nullptr;
    }
    switch (simd) {
#if defined(__x86_64__)
    // 8 x 8 tiles fill 16-byte registers exactly; AVX2 adds nothing to a
    // turn that is bound by memory.
    case Simd::Sse2:
    case Simd::Avx2:
        return sse2::Turn;
#elif defined(__aarch64__)
    case Simd::Neon:
        return neon::Turn;
#endif
    default:
        return plain::Turn;
    }
}

TurnFunction ChosenTurn()
{
    static const TurnFunction chosen = TurnFor(ChosenSimd());
    return chosen;
}

} // namespace fx_impl
