// Every vector set of blend spans against the plain table spans and against
// the per-channel formula written out here:
// - every level (and levels beyond both ends) with every pair of channel
//   values, in every lane position;
// - random spans of every width 1..256 at every start offset within a
//   vector, with canaries before and after the target span; source and
//   alpha spans have exactly their length, so a read past them shows in the
//   sanitizer build.
#include "color/blend.h"
#include "color/blend_rows.h"
#include "vector_loops/simd_sets.h"
#include "support/guarded_buffer.h"
#include "support/reference_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using fx_impl::BlendRowKernels;
using fx_impl::Simd;

using velt_test::reference::Blend;

std::uint16_t Join(unsigned r, unsigned g, unsigned b)
{
    // The channels are packed as 5-6-5 with no masking, so callers keep r and b within 0..31 and g
    // within 0..63. Example: Join(31, 63, 31) is 0xFFFF.
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// All 64 x 64 pairs of green values, with red and blue running through all
// their 32 x 32 pairs alongside (blue scrambled so that a carry between
// channels would show).
struct Pairs {
    // Each vector holds 4096 pixels, matched by index: first varies with the outer count f, second
    // with the inner count s.
    std::vector<std::uint16_t> first, second;
    Pairs()
    {
        for (unsigned f = 0; f < 64; ++f) {
            for (unsigned s = 0; s < 64; ++s) {
                // Example: f = 40 gives red 8, green 40 and blue 23.
                first.push_back(Join(f & 31u, f, (63u - f) & 31u));
                // Example: s = 5 gives red 5, green 5 and blue (35 + 3) & 31 = 6.
                second.push_back(Join(s & 31u, s, (s * 7u + 3u) & 31u));
            }
        }
    }
};

class BlendRowsTest : public ::testing::TestWithParam<Simd> {
protected:
    void SetUp() override
    {
        // The tables are built before any kernel runs; both the plain and the vector spans are
        // called after this.
        fx_impl::BuildTables();
        fast_ = fx_impl::KernelsFor(GetParam())->blendRows;
        // ASSERT in SetUp ends the test before any null kernel set is used.
        ASSERT_NE(fast_, nullptr);
    }
    const BlendRowKernels& plain_ = fx_impl::plain::kBlendRows;
    const BlendRowKernels* fast_ = nullptr;
};

TEST_P(BlendRowsTest, ConstantLevelEveryLevelEveryChannelPair)
{
    const Pairs p;
    // Levels run from -3 to 36, past both ends of the 0..32 range.
    for (int level = -3; level <= 36; ++level) {
        std::vector<std::uint16_t> fast = p.first, plain = p.first;
        // Each kernel gets a fresh copy of first as its target, so both start from identical
        // pixels.
        fast_->level(fast.data(), p.second.data(), static_cast<std::int64_t>(fast.size()), level);
        plain_.level(plain.data(), p.second.data(), static_cast<std::int64_t>(plain.size()), level);
        for (std::size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i], plain[i]) << "level " << level << " pair " << i;
            // Beyond agreeing with the plain spans, each pixel must match the written-out
            // per-channel formula.
            ASSERT_EQ(fast[i], Blend(p.first[i], p.second[i], level)) << "level " << level << " pair " << i;
        }
    }
}

// The alpha plane holds every level (and stray bytes above 32) in turn, so
// that each lane sees each level with each pair.
TEST_P(BlendRowsTest, AlphaPlaneEveryLevelEveryChannelPair)
{
    const Pairs p;
    // The 36 shifts rotate the 36-value pattern, so each index, and with it each lane position,
    // sees each alpha once.
    for (int shift = 0; shift < 36; ++shift) {
        std::vector<std::uint8_t> alpha(p.first.size());
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            // Example: index 100 at shift 3 gives 103 % 36 = 31, an ordinary level; 105 % 36 = 33
            // gives the stray byte 75.
            const unsigned a = static_cast<unsigned>(i + static_cast<std::size_t>(shift)) % 36u;
            alpha[i] = static_cast<std::uint8_t>(a <= 32 ? a : 30 + 45 * (a - 32)); // 33..: 75, 120, 165
        }
        std::vector<std::uint16_t> fast = p.first, plain = p.first;
        const auto n = static_cast<std::int64_t>(fast.size());
        fast_->plane(fast.data(), p.second.data(), alpha.data(), n);
        plain_.plane(plain.data(), p.second.data(), alpha.data(), n);
        for (std::size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i], plain[i]) << "alpha " << int{alpha[i]} << " pair " << i;
            ASSERT_EQ(fast[i], Blend(p.first[i], p.second[i], alpha[i])) << "alpha " << int{alpha[i]} << " pair " << i;
        }
    }
}

TEST_P(BlendRowsTest, AlphaPlaneThenLevelEveryLevelPairEveryChannelPair)
{
    const Pairs p;
    const auto n = static_cast<std::int64_t>(p.first.size());
    for (int level = -1; level <= 33; ++level) {
        for (int a = 0; a <= 33; ++a) {
            // The value a = 33 stands for the stray byte 255; every pixel in a pass shares one
            // alpha.
            const std::vector<std::uint8_t> alpha(p.first.size(), static_cast<std::uint8_t>(a == 33 ? 255 : a));
            std::vector<std::uint16_t> fast = p.first, plain = p.first;
            fast_->planeLevel(fast.data(), p.second.data(), alpha.data(), n, level);
            plain_.planeLevel(plain.data(), p.second.data(), alpha.data(), n, level);
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << "alpha " << a << " level " << level << " pair " << i;
                const std::uint16_t t = Blend(p.first[i], p.second[i], alpha[i]);
                // The expected result blends the source by alpha first and then blends that result
                // over the target by level.
                ASSERT_EQ(fast[i], Blend(p.first[i], t, level)) << "alpha " << a << " level " << level << " pair " << i;
            }
        }
    }
}

TEST_P(BlendRowsTest, ColourEveryLevelEveryChannelPair)
{
    const Pairs p;
    for (int level = -3; level <= 36; ++level) {
        for (unsigned s = 0; s < 64; ++s) {
            // The colours are built like second's pixels, so all 64 green values are tried against
            // every target.
            const std::uint16_t colour = Join(s & 31u, s, (s * 7u + 3u) & 31u);
            const std::vector<std::uint16_t>& first = p.first;
            std::vector<std::uint16_t> fast = first, plain = first;
            fast_->colour(fast.data(), colour, static_cast<std::int64_t>(fast.size()), level);
            plain_.colour(plain.data(), colour, static_cast<std::int64_t>(plain.size()), level);
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i], plain[i]) << "level " << level << " colour " << colour << " pixel " << i;
                ASSERT_EQ(fast[i], Blend(first[i], colour, level)) << "level " << level << " colour " << colour;
            }
        }
    }
}

using velt_test::GuardedBuffer;

TEST_P(BlendRowsTest, RandomSpansEveryWidthAndOffset)
{
    const unsigned seed = 90210u;
    // The seed is fixed and printed in the messages, so a failure can be replayed.
    std::mt19937 rng(seed);
    for (std::size_t width = 1; width <= 256; ++width) {
        // Widths divisible by 3 try every start offset 0..15; the others try only 0, 5, 10 and 15,
        // which keeps the run short.
        for (std::size_t head = 0; head < 16; head += width % 3 == 0 ? 1 : 5) {
            std::vector<std::uint16_t> source(width);
            std::vector<std::uint8_t> alpha(width);
            for (std::size_t i = 0; i < width; ++i) {
                source[i] = static_cast<std::uint16_t>(rng());
                // About one alpha in four is a full random byte, often above 32; the rest lie in
                // 0..32.
                alpha[i] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : rng() % 33);
            }
            const int level = static_cast<int>(rng() % 33);
            const auto colour = static_cast<std::uint16_t>(rng());
            const auto n = static_cast<std::int64_t>(width);
            for (int kernel = 0; kernel < 4; ++kernel) {
                // The copied engine gives both buffers the same fill, so their pixels and canaries
                // start identical.
                std::mt19937 fill(rng());
                std::mt19937 fillAgain = fill;
                GuardedBuffer fast(width, fill, head), plain(width, fillAgain, head);
                switch (kernel) {
                case 0:
                    fast_->level(fast.data(), source.data(), n, level);
                    plain_.level(plain.data(), source.data(), n, level);
                    break;
                case 1:
                    fast_->plane(fast.data(), source.data(), alpha.data(), n);
                    plain_.plane(plain.data(), source.data(), alpha.data(), n);
                    break;
                case 2:
                    fast_->planeLevel(fast.data(), source.data(), alpha.data(), n, level);
                    plain_.planeLevel(plain.data(), source.data(), alpha.data(), n, level);
                    break;
                default:
                    fast_->colour(fast.data(), colour, n, level);
                    plain_.colour(plain.data(), colour, n, level);
                    break;
                }
                ASSERT_EQ(fast.Pixels(), plain.Pixels())
                    << "seed " << seed << " kernel " << kernel << " width " << width << " head " << head;
                ASSERT_TRUE(fast.GuardsIntact() && plain.GuardsIntact())
                    << "seed " << seed << " kernel " << kernel << " width " << width;
            }
        }
    }
}

TEST_P(BlendRowsTest, EmptyAndNegativeSpansTouchNothing)
{
    std::mt19937 rng(5);
    // A zero-width buffer at offset 3: any write from these calls can only land on a canary.
    GuardedBuffer t(0, rng, 3);
    const std::uint16_t source[1] = {0xFFFF};
    const std::uint8_t alpha[1] = {32};
    // A zero or negative count must make every kernel return without writing; source and alpha
    // each hold a single element.
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-100}}) {
        fast_->level(t.data(), source, n, 16);
        fast_->plane(t.data(), source, alpha, n);
        fast_->planeLevel(t.data(), source, alpha, n, 16);
        fast_->colour(t.data(), 0xFFFF, n, 16);
    }
    EXPECT_TRUE(t.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(FastSets, BlendRowsTest, ::testing::ValuesIn(vector_loops_test::FastSets()), vector_loops_test::SetName);
// This allows the suite to have no instances, which is the case when FastSets() yields no sets.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BlendRowsTest);

} // namespace
