#include "color/blend.h"

#include <cstdint>

namespace fx_impl {

namespace {
std::uint32_t Magnitude(std::int32_t v)
{
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
std::int32_t WithSign(std::uint32_t magnitude, bool negative)
{
    // Two's complement wrap of the 32-bit magnitude, as the arithmetic is
    // defined modulo 2^32.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
} // namespace

std::int32_t FixedMul(std::int32_t a, std::int32_t b)
{
    if (a == 0 && b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const std::uint64_t product = static_cast<std::uint64_t>(Magnitude(a)) * Magnitude(b);
    return WithSign(static_cast<std::uint32_t>(product >> 16), negative);
}

std::int32_t FixedDiv(std::int32_t a, std::int32_t b)
{
    const bool negative = (a < 0) != (b < 0);
    const std::uint32_t divisor = Magnitude(b);
    if (divisor == 0) {
        // No trap: 0 / 0 is 0, anything else saturates toward its sign.
        if (a == 0)
            return 0;
        return a < 0 ? INT32_MIN : INT32_MAX;
    }
    // floor(|a| * 65536 / |b|) kept to 32 bits: the integer quotient
    // followed by sixteen bits of long division of the remainder.
    const std::uint64_t quotient = (static_cast<std::uint64_t>(Magnitude(a)) << 16) / divisor;
    return WithSign(static_cast<std::uint32_t>(quotient), negative);
}

} // namespace fx_impl
