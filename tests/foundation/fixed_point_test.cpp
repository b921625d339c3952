// Signed 16.16 multiply and divide against 64-bit references.
#include "color/blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using fx_impl::FixedDiv;
using fx_impl::FixedMul;

// Widening to 64 bits before negating lets INT32_MIN give 2^31 without overflow:
// Abs64(-2147483648) is 2147483648.
std::uint64_t Abs64(std::int32_t v)
{
    return static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
}

// Negate modulo 2^32 when exactly one operand is negative.
std::int32_t Signed(std::uint64_t magnitude, std::int32_t a, std::int32_t b)
{
    // Only the low 32 bits of the magnitude are kept, so results beyond the 16.16 range wrap;
    // 0x01000000 squared gives 2^32, which keeps nothing.
    std::uint32_t m = static_cast<std::uint32_t>(magnitude);
    // Zero counts as non-negative here, so a zero operand against a negative one takes the
    // negating branch, and 0u - 0 is still 0.
    bool negative = (a < 0) != (b < 0);
    // Negating an unsigned value is modulo 2^32, so a magnitude of 2^31 comes back as INT32_MIN.
    return static_cast<std::int32_t>(negative ? 0u - m : m);
}

// floor(|a| * |b| / 65536), kept to 32 bits, then signed: truncation toward zero.
std::int32_t ReferenceMul(std::int32_t a, std::int32_t b)
{
    // The magnitude is floored before the sign is applied, which truncates toward zero. For
    // example, 0x18000 * 0x18000 = 0x240000000, and shifting right by 16 gives 0x24000 (1.5 * 1.5
    // = 2.25). For -1 and 0x8000 the magnitude 0x8000 >> 16 is 0, so the result is 0 and not -1.
    return Signed((Abs64(a) * Abs64(b)) >> 16, a, b);
}

// floor(|a| * 65536 / |b|), kept to 32 bits, then signed.
std::int32_t ReferenceDiv(std::int32_t a, std::int32_t b)
{
    // b must not be 0; both division tests skip or replace a zero divisor. Even |a| = 2^31 shifted
    // left by 16 is 2^47, well inside 64 bits. For example, 0x10000 / 0x30000 computes 2^32 /
    // 196608 = 21845.3, which floors to 0x5555.
    return Signed((Abs64(a) << 16) / Abs64(b), a, b);
}

// The 25 values are built once and every ordered pair is tried, 625 pairs per test. They cover the
// int32 extremes, zero and ones, one half and one (0x8000, 0x10000) with their neighbours, 1.5,
// and the largest integer parts, each with its negative where it has one.
const std::vector<std::int32_t>& EdgeValues()
{
    static const std::vector<std::int32_t> values{
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::min() + 1,
        std::numeric_limits<std::int32_t>::max(),
        0,
        1,
        -1,
        2,
        -2,
        0x8000,
        -0x8000,
        0xFFFF,
        -0xFFFF,
        0x10000,
        -0x10000,
        0x10001,
        -0x10001,
        0x18000,
        -0x18000,
        0x7FFF0000,
        -0x7FFF0000,
        0x12345678,
        -0x12345678,
        0x00FFFFFF,
        46341 << 8,
        3,
    };
    return values;
}

TEST(FixedMul, EdgeValuesMatchReference)
{
    for (std::int32_t a : EdgeValues()) {
        for (std::int32_t b : EdgeValues()) {
            ASSERT_EQ(FixedMul(a, b), ReferenceMul(a, b)) << std::hex << "a 0x" << a << " b 0x" << b;
        }
    }
}

TEST(FixedMul, RandomMatchesReference)
{
    const unsigned seed = 31337u;
    // The fixed seed makes a failing case reproducible; the seed and case index are printed with
    // it.
    std::mt19937 rng(seed);
    for (int i = 0; i < 1'000'000; ++i) {
        std::int32_t a = static_cast<std::int32_t>(rng());
        std::int32_t b = static_cast<std::int32_t>(rng());
        // Half of the cases in the range the library uses (a few integer bits).
        if (i & 1) {
            // The arithmetic shift keeps the sign and leaves magnitudes of at most 2^21, so
            // product >> 16 stays below 2^26 and does not wrap.
            a >>= 10;
            b >>= 10;
        }
        ASSERT_EQ(FixedMul(a, b), ReferenceMul(a, b)) << "seed " << seed << " case " << i << " a " << a << " b " << b;
    }
}

TEST(FixedMul, Examples)
{
    EXPECT_EQ(FixedMul(0x18000, 0x18000), 0x24000);
    // (2^17 - 1)(2^16 - 1) = 0x1FFFD0001, and the shift keeps 0x1FFFD.
    EXPECT_EQ(FixedMul(0x1FFFF, 0xFFFF), 0x1FFFD);
    EXPECT_EQ(FixedMul(-0x18000, 0x18000), -0x24000);
    EXPECT_EQ(FixedMul(-0x1, 0x8000), 0); // toward zero, not -1
    EXPECT_EQ(FixedMul(0, -5), 0);
    EXPECT_EQ(FixedMul(0x10000, 0x10000), 0x10000);
    // Products of 32768.0 and more lose their high bits.
    EXPECT_EQ(FixedMul(0x01000000, 0x01000000), 0);
}

TEST(FixedDiv, EdgeValuesMatchReference)
{
    for (std::int32_t a : EdgeValues()) {
        for (std::int32_t b : EdgeValues()) {
            if (b == 0)
                continue;
            ASSERT_EQ(FixedDiv(a, b), ReferenceDiv(a, b)) << std::hex << "a 0x" << a << " b 0x" << b;
        }
    }
}

TEST(FixedDiv, RandomMatchesReference)
{
    const unsigned seed = 4242u;
    std::mt19937 rng(seed);
    for (int i = 0; i < 1'000'000; ++i) {
        std::int32_t a = static_cast<std::int32_t>(rng());
        // The random shift of 0 to 30 bits spreads divisors from full size down to single digits,
        // so quotients both fit and wrap.
        std::int32_t b = static_cast<std::int32_t>(rng()) >> (rng() % 31u);
        if (b == 0)
            b = 1;
        ASSERT_EQ(FixedDiv(a, b), ReferenceDiv(a, b)) << "seed " << seed << " case " << i << " a " << a << " b " << b;
    }
}

TEST(FixedDiv, Examples)
{
    EXPECT_EQ(FixedDiv(0x30000, 0x20000), 0x18000);
    // The next three lines check that each sign combination matches the magnitude 0x5555, negated
    // exactly when one operand is negative.
    EXPECT_EQ(FixedDiv(0x10000, 0x30000), 0x5555);
    EXPECT_EQ(FixedDiv(-0x10000, 0x30000), -0x5555);
    EXPECT_EQ(FixedDiv(0x10000, -0x30000), -0x5555);
    EXPECT_EQ(FixedDiv(-0x10000, -0x30000), 0x5555);
    // Integer parts of 65536 and more are lost: 65536.0 / 1.0 wraps to 0.
    EXPECT_EQ(FixedDiv(std::numeric_limits<std::int32_t>::min(), 1), 0);
    // 0x10000 << 16 is 2^32, and its low 32 bits are 0.
    EXPECT_EQ(FixedDiv(0x10000, 1), 0);
}

// Division by zero has a defined answer and does not trap.
TEST(FixedDiv, ByZero)
{
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t a;
        std::int32_t want;
    };
    // Positive dividends give INT32_MAX, negative ones give INT32_MIN, and 0 gives 0; the
    // reference cannot divide by zero, so the answers are listed.
    const Case cases[] = {{0, 0}, {1, max}, {0x10000, max}, {max, max}, {-1, min}, {-0x10000, min}, {min, min}};
    for (const auto& c : cases) {
        EXPECT_EQ(FixedDiv(c.a, 0), c.want) << c.a;
    }
}

} // namespace
