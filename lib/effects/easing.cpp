#include "effects/easing.h"

namespace fx_impl {
namespace {

// The curve for the transitions that start from now on. The library runs on
// one thread (the one that owns the window), like the rest of its state.
fx::Easing chosenEasing = fx::Easing::Linear;

constexpr std::int64_t kOne = 65536;

// floor(a / 2^shift) for any sign: C++20 shifts negative numbers
// arithmetically.
constexpr std::int64_t FloorShift(std::int64_t a, int shift)
{
    return a >> shift;
}

} // namespace

std::int64_t EaseProgress(fx::Easing easing, std::int64_t p)
{
    // q runs the other way, from 65536 down to 1: the curves that slow down
    // towards the end are written in it.
    const std::int64_t q = kOne - p;
    switch (easing) {
    case fx::Easing::Linear:
        return p;
    case fx::Easing::EaseIn: // t^3
        return FloorShift(p * p * p, 32);
    case fx::Easing::EaseOut: // 1 - (1 - t)^3
        return kOne - (-FloorShift(-(q * q * q), 32));
    case fx::Easing::EaseInOut: // 4 t^3, then 1 - 4 (1 - t)^3
        if (2 * p < kOne)
            return FloorShift(p * p * p, 30);
        return kOne - (-FloorShift(-(q * q * q), 30));
    case fx::Easing::Back: {
        // 1 + c3 (t - 1)^3 + c1 (t - 1)^2 with c1 = 109/64 (the usual
        // 1.70158, kept to a power-of-two denominator so that the sum is
        // exact in 64 bits) and c3 = c1 + 1: it passes 1 at about t = 0.63,
        // peaks about 10% above it and comes back to exactly 1.
        //   65536 f = (2^54 - 173 q^3 + 109 q^2 2^16) / 2^38
        const std::int64_t sum = (std::int64_t{1} << 54) - 173 * q * q * q + 109 * q * q * (std::int64_t{1} << 16);
        return FloorShift(sum, 38);
    }
    }
    return p;
}

std::int64_t EaseProgress(std::int64_t p)
{
    return EaseProgress(chosenEasing, p);
}

} // namespace fx_impl

namespace fx {

bool SetEasing(Easing easing)
{
    switch (easing) {
    case Easing::Linear:
    case Easing::EaseIn:
    case Easing::EaseOut:
    case Easing::EaseInOut:
    case Easing::Back:
        fx_impl::chosenEasing = easing;
        return true;
    }
    return false;
}

Easing GetEasing()
{
    return fx_impl::chosenEasing;
}

} // namespace fx
