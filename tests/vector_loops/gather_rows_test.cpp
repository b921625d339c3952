// The vector gathers of stretched rows (pixels and alpha bytes) against the plain table loop: column
// tables of the stepping rule for many ratios (enlarging, 1:1, shrinking by
// up to 2 and beyond, where the blocks fall back to the table), rows of
// every width 1..80 whose last windows end exactly at the row's end, and
// targets with canaries after the span. Source rows have exactly their
// length, so a window read past the row shows in the sanitizer build.
#include "blit/gather_rows.h"
#include "blit/stepper.h"
#include "vector_loops/simd_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using fx_impl::GatherBlock;
using fx_impl::Simd;

class GatherRowsTest : public ::testing::TestWithParam<Simd> {};

TEST_P(GatherRowsTest, StretchedRowsMatchTableLoop)
{
    const fx_impl::GatherRowKernels* fast = fx_impl::KernelsFor(GetParam())->gatherRows;
    ASSERT_NE(fast, nullptr);
    std::mt19937 rng(31337);
    for (int sourceW = 1; sourceW <= 80; ++sourceW) {
        std::vector<std::uint16_t> row(static_cast<std::size_t>(sourceW));
        std::vector<std::uint8_t> levels(static_cast<std::size_t>(sourceW));
        for (auto& p : row) {
            p = static_cast<std::uint16_t>(rng());
        }
        for (auto& a : levels) {
            a = static_cast<std::uint8_t>(rng());
        }
        for (int destW :
             {1, 7, 8, 9, sourceW / 3 + 1, sourceW / 2 + 1, sourceW, sourceW + 1, 2 * sourceW, 3 * sourceW + 5, 100}) {
            // The columns of a whole-row stretch and of one that starts
            // part-way, as a clipped draw's would.
            for (int skip : {0, destW / 3}) {
                const int n = destW - skip;
                if (n <= 0) {
                    continue;
                }
                fx_impl::blit::Stepper stepper(0, sourceW, destW, skip);
                std::vector<std::int32_t> columns(static_cast<std::size_t>(n));
                for (auto& c : columns) {
                    c = static_cast<std::int32_t>(stepper.Next());
                }
                std::vector<GatherBlock> blocks(static_cast<std::size_t>(n / 8 + 1));
                fx_impl::MakeGatherBlocks(columns.data(), n, sourceW, blocks.data());
                std::vector<std::uint16_t> got(static_cast<std::size_t>(n) + 8, 0xBEEF);
                std::vector<std::uint16_t> want = got;
                fast->gather(got.data(), row.data(), columns.data(), fast->usesBlocks ? blocks.data() : nullptr, n);
                fx_impl::plain::kGatherRows.gather(want.data(), row.data(), columns.data(), nullptr, n);
                ASSERT_EQ(got, want) << "source " << sourceW << " destination " << destW << " skipped " << skip;
                std::vector<std::uint8_t> gotLevels(static_cast<std::size_t>(n) + 8, 0xEE);
                std::vector<std::uint8_t> wantLevels = gotLevels;
                fast->gatherLevels(gotLevels.data(), levels.data(), columns.data(),
                                   fast->usesBlocks ? blocks.data() : nullptr, n);
                fx_impl::plain::kGatherRows.gatherLevels(wantLevels.data(), levels.data(), columns.data(), nullptr, n);
                ASSERT_EQ(gotLevels, wantLevels)
                    << "levels: source " << sourceW << " destination " << destW << " skipped " << skip;
            }
        }
    }
}

// Windows are planned only where they stay inside the row.
TEST(GatherBlocksTest, WindowsStayInsideTheRow)
{
    for (int sourceW = 1; sourceW <= 64; ++sourceW) {
        for (int destW = 8; destW <= 160; destW += 8) {
            fx_impl::blit::Stepper stepper(0, sourceW, destW, 0);
            std::vector<std::int32_t> columns(static_cast<std::size_t>(destW));
            for (auto& c : columns) {
                c = static_cast<std::int32_t>(stepper.Next());
            }
            std::vector<GatherBlock> blocks(static_cast<std::size_t>(destW / 8));
            fx_impl::MakeGatherBlocks(columns.data(), destW, sourceW, blocks.data());
            for (const GatherBlock& b : blocks) {
                ASSERT_LE(b.base + 8 * b.windows, sourceW) << sourceW << " over " << destW;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastSets, GatherRowsTest, ::testing::ValuesIn(vector_loops_test::FastSets()), vector_loops_test::SetName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GatherRowsTest);

} // namespace
