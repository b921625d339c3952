// The table blend of two RGB565 pixels and the tables behind it, checked
// against the per-channel rounding formula written out independently here.
#include "color/blend.h"
#include "core/context.h"
#include "support/reference_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using fx_impl::BlendPixels;

struct Channels {
    unsigned r, g, b;
};

Channels Split(std::uint32_t p)
{
    return {(p >> 11) & 31u, (p >> 5) & 63u, p & 31u};
}
std::uint32_t Join(unsigned r, unsigned g, unsigned b)
{
    return (r << 11) | (g << 5) | b;
}

using velt_test::reference::BlendChannel;

std::uint32_t ReferenceBlend(std::uint32_t first, std::uint32_t second, int level)
{
    Channels f = Split(first), s = Split(second);
    return Join(BlendChannel(f.r, s.r, level), BlendChannel(f.g, s.g, level), BlendChannel(f.b, s.b, level));
}

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override { fx_impl::BuildTables(); }
};

// Every level with every pair of channel values: green runs through all 64 x 64
// pairs, red and blue through all 32 x 32 (blue scrambled so that its pairs
// differ from red's and carries between channels would show).
TEST_F(BlendTest, EveryLevelEveryChannelPairMatchesFormula)
{
    for (int level = 0; level <= 32; ++level) {
        for (unsigned f = 0; f < 64; ++f) {
            for (unsigned s = 0; s < 64; ++s) {
                std::uint32_t first = Join(f & 31u, f, (63u - f) & 31u);
                std::uint32_t second = Join(s & 31u, s, (s * 7u + 3u) & 31u);
                std::uint32_t got = BlendPixels(first, second, level);
                ASSERT_EQ(got, ReferenceBlend(first, second, level))
                    << std::hex << "first 0x" << first << " second 0x" << second << std::dec << " level " << level;
            }
        }
    }
}

TEST_F(BlendTest, RandomPairsMatchFormula)
{
    const unsigned seed = 20240611u;
    std::mt19937 rng(seed);
    for (int i = 0; i < 1'000'000; ++i) {
        std::uint32_t first = rng() & 0xFFFFu;
        std::uint32_t second = rng() & 0xFFFFu;
        int level = static_cast<int>(rng() % 33u);
        std::uint32_t got = BlendPixels(first, second, level);
        ASSERT_EQ(got, ReferenceBlend(first, second, level))
            << "seed " << seed << " case " << i << std::hex << " first 0x" << first << " second 0x" << second
            << std::dec << " level " << level;
    }
}

TEST_F(BlendTest, ResultHasNoUpperHalf)
{
    for (int level = 0; level <= 32; ++level) {
        EXPECT_EQ(BlendPixels(0xFFFF, 0xFFFF, level) >> 16, 0u) << level;
        EXPECT_EQ(BlendPixels(0xFFFF, 0xFFFF, level), 0xFFFFu) << level;
    }
}

TEST_F(BlendTest, LevelsZeroAndThirtyTwoKeepOnePixel)
{
    const std::array<std::uint32_t, 8> others{0x0000, 0xFFFF, 0x8410, 0x7BEF, 0xF800, 0x07E0, 0x001F, 0x1234};
    for (std::uint32_t p = 0; p <= 0xFFFF; ++p) {
        for (std::uint32_t o : others) {
            ASSERT_EQ(BlendPixels(p, o, 0), p) << std::hex << p << " over " << o;
            ASSERT_EQ(BlendPixels(o, p, 32), p) << std::hex << p << " over " << o;
        }
    }
}

TEST_F(BlendTest, Examples)
{
    EXPECT_EQ(BlendPixels(0xFFFF, 0x0000, 16), 0x8410u);
    EXPECT_EQ(BlendPixels(0x0000, 0xFFFF, 16), 0x8410u);
    // Level 16 is the mean with halves going up: red 1 and 2 give 2.
    EXPECT_EQ(BlendPixels(Join(1, 0, 0), Join(2, 0, 0), 16), Join(2, 0, 0));
}

// Out-of-range arguments have a defined answer and stay inside the tables:
// levels are held to 0..32 and only the low 16 bits of a pixel count.
TEST_F(BlendTest, OutOfRangeArgumentsAreHeldToTheTables)
{
    const int levels[] = {-1000000, -1, 33, 1000000, INT_MIN, INT_MAX};
    for (int level : levels) {
        const int held = level < 0 ? 0 : 32;
        EXPECT_EQ(BlendPixels(0x1234, 0xABCD, level), BlendPixels(0x1234, 0xABCD, held)) << level;
        EXPECT_EQ(fx_impl::LevelTables(level), fx_impl::LevelTables(held)) << level;
    }
    EXPECT_EQ(BlendPixels(0xFFFF1234u, 0x8000ABCDu, 11), BlendPixels(0x1234, 0xABCD, 11));
}

// The table layout is part of the data model: 33 levels of (low-byte table,
// high-byte table), each entry from its own formula, modulo 2^32.
TEST_F(BlendTest, TablesHoldTheirDefiningEntries)
{
    const auto& tables = fx_impl::context.blendTables;
    for (std::uint32_t k = 0; k <= 32; ++k) {
        for (std::uint32_t j = 0; j < 256; ++j) {
            std::uint32_t low = (((j & 0xE0u) * k) >> 5) + (((j & 0x1Fu) * k) << 11);
            std::uint32_t high = ((((j & 0x07u) + ((j & 0xF8u) << 16)) * k) + 0x400801u) << 3;
            ASSERT_EQ(tables[k * 512 + j], low) << "level " << k << " byte " << j;
            ASSERT_EQ(tables[k * 512 + 256 + j], high) << "level " << k << " byte " << j;
        }
    }
}

TEST_F(BlendTest, LevelTablesAndBlendWithTablesAgreeWithBlendPixels)
{
    const unsigned seed = 77u;
    std::mt19937 rng(seed);
    for (int level = 0; level <= 32; ++level) {
        const std::uint32_t* own = fx_impl::LevelTables(level);
        ASSERT_EQ(own, &fx_impl::context.blendTables[static_cast<std::size_t>(level) * 512]);
        const std::uint32_t* rest = fx_impl::LevelTables(32 - level);
        for (int i = 0; i < 2000; ++i) {
            std::uint32_t first = rng() & 0xFFFFu, second = rng() & 0xFFFFu;
            ASSERT_EQ(fx_impl::BlendWithTables(rest, own, first, second), BlendPixels(first, second, level))
                << "seed " << seed << " level " << level << " case " << i;
        }
    }
}

// The angle tables: angle = double(float(i - 180) * f180) * 3.1415926535, the
// first product in single precision.
TEST(AngleTables, EveryEntryFollowsItsFormula)
{
    fx_impl::BuildTables();
    const float f180 = std::bit_cast<float>(0x3BB60B61u);
    const auto& c = fx_impl::context;
    for (int i = 0; i <= 360; ++i) {
        volatile float degrees = static_cast<float>(i - 180);
        volatile float turns = degrees * f180;
        double angle = static_cast<double>(turns) * 3.1415926535;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(c.cosTable[i]), std::bit_cast<std::uint64_t>(std::cos(angle)))
            << "index " << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(c.sinTable[i]), std::bit_cast<std::uint64_t>(std::sin(angle)))
            << "index " << i;
    }
    EXPECT_EQ(c.cosTable[180], 1.0);
    EXPECT_EQ(c.sinTable[180], 0.0);
    EXPECT_NEAR(c.cosTable[270], 0.0, 1e-9);
    EXPECT_NEAR(c.sinTable[270], 1.0, 1e-9);
    EXPECT_NEAR(c.sinTable[90], -1.0, 1e-9);
}

} // namespace
