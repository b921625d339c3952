// The tiled quarter turn of every vector set against the plain walk, on
// rectangles of every size from 1 x 1 to 40 x 40 (tiles, edges and both
// together) at several positions, in both rotated layouts, with guard zones
// around the written part of the target.
#include "core/present_turn.h"
#include "support/guarded_buffer.h"
#include "vector_loops/simd_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using fx_impl::Simd;

class TurnTest : public ::testing::TestWithParam<Simd> {};

// Turns a w x h rectangle at (x0, y0) of a random source (pitch `pitch`)
// into a target laid out like a rotated screen of w x h, both sets, and
// compares the targets and their guards.
void CompareTurn(fx_impl::TurnFunction fast, int pitch, int x0, int y0, int w, int h, int yStep, std::mt19937& rng)
{
    std::vector<std::uint16_t> source(static_cast<std::size_t>(pitch) * (y0 + h + 1));
    for (auto& p : source) {
        p = static_cast<std::uint16_t>(rng());
    }
    const std::int64_t xStep = yStep > 0 ? -h : h;
    // The written indexes run over w rows of h pixels, all of the buffer;
    // the origin is placed so that every one of them lands inside it.
    const std::int64_t rows = w;
    const std::int64_t origin = yStep > 0 ? (rows - 1) * h : h - 1;
    const auto count = static_cast<std::size_t>(rows * h);
    velt_test::GuardedBuffer fastOut(count, 0x5A5A), plainOut(count, 0x5A5A);
    const std::uint16_t* from = source.data() + static_cast<std::ptrdiff_t>(y0) * pitch + x0;
    fast(from, pitch, fastOut.data() + origin, xStep, yStep, w, h);
    fx_impl::plain::Turn(from, pitch, plainOut.data() + origin, xStep, yStep, w, h);
    ASSERT_EQ(fastOut.Pixels(), plainOut.Pixels()) << w << "x" << h << " at (" << x0 << "," << y0 << ") yStep " << yStep;
    ASSERT_TRUE(fastOut.GuardsIntact() && plainOut.GuardsIntact()) << w << "x" << h << " yStep " << yStep;
}

TEST_P(TurnTest, EverySizeUpTo40MatchesPlainWalk)
{
    const fx_impl::TurnFunction fast = fx_impl::KernelsFor(GetParam())->turn;
    ASSERT_NE(fast, nullptr);
    std::mt19937 rng(77);
    for (int yStep : {1, -1}) {
        for (int w = 1; w <= 40; ++w) {
            for (int h = 1; h <= 40; ++h) {
                const int x0 = (w * 7 + h) % 5;
                const int y0 = (w + h * 3) % 4;
                CompareTurn(fast, x0 + w + (w + h) % 9, x0, y0, w, h, yStep, rng);
            }
        }
    }
}

TEST_P(TurnTest, WholeFramesMatchPlainWalk)
{
    const fx_impl::TurnFunction fast = fx_impl::KernelsFor(GetParam())->turn;
    std::mt19937 rng(78);
    for (int yStep : {1, -1}) {
        CompareTurn(fast, 320, 0, 0, 320, 240, yStep, rng);
        CompareTurn(fast, 240, 0, 0, 240, 320, yStep, rng);
        CompareTurn(fast, 641, 1, 0, 637, 475, yStep, rng);
    }
}

// A step that no screen layout has is still served, by the plain walk.
TEST_P(TurnTest, OtherRowStepsFallBackToPlainWalk)
{
    const fx_impl::TurnFunction fast = fx_impl::KernelsFor(GetParam())->turn;
    std::mt19937 rng(79);
    std::vector<std::uint16_t> source(16 * 16);
    for (auto& p : source) {
        p = static_cast<std::uint16_t>(rng());
    }
    std::vector<std::uint16_t> a(16 * 16 * 2 + 8, 1), b = a;
    fast(source.data(), 16, a.data(), 1, 32, 16, 16);
    fx_impl::plain::Turn(source.data(), 16, b.data(), 1, 32, 16, 16);
    EXPECT_EQ(a, b);
}

TEST_P(TurnTest, EmptyRectanglesWriteNothing)
{
    const fx_impl::TurnFunction fast = fx_impl::KernelsFor(GetParam())->turn;
    const std::vector<std::uint16_t> source(64, 7);
    std::vector<std::uint16_t> target(64, 1);
    fast(source.data(), 8, target.data() + 32, -8, 1, 0, 8);
    fast(source.data(), 8, target.data() + 32, -8, 1, 8, 0);
    fast(source.data(), 8, target.data() + 32, -8, 1, -3, 8);
    EXPECT_EQ(target, std::vector<std::uint16_t>(64, 1));
}

INSTANTIATE_TEST_SUITE_P(FastSets, TurnTest, ::testing::ValuesIn(vector_loops_test::FastSets()), vector_loops_test::SetName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TurnTest);

} // namespace
