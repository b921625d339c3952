// The SSE2 resampling loops against the plain ones: the same bytes for
// random weights, windows and pixels at every width that matters.
#include "platform/resample_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using plat::imaging::AxisTaps;
using plat::imaging::RowKernels;

// Random sources, start positions and signed weights are tried for each even tap count from 2 to
// 20 and widths 1, 4, …, 70.
TEST(ResampleRows, AcrossMatchesThePlainLoop)
{
    // A null result means the SSE2 kernels are not available, so the comparison cannot run.
    const RowKernels* simd = plat::imaging::Sse2RowKernels();
    if (!simd)
        GTEST_SKIP() << "no SSE2 on this machine";
    const unsigned seed = 4242;
    std::mt19937 random(seed);
    for (std::uint32_t taps = 2; taps <= 20; taps += 2) {
        for (std::uint32_t width = 1; width <= 70; width += 3) {
            // The source is always at least one window wide, and each pixel takes 4 bytes.
            const std::uint32_t sourceWidth = taps + random() % 50;
            std::vector<std::uint8_t> in(4 * sourceWidth);
            for (auto& b : in)
                b = static_cast<std::uint8_t>(random());
            std::vector<std::uint32_t> first(width);
            std::vector<std::int16_t> weights(std::size_t{width} * taps);
            for (auto& f : first)
                f = random() % (sourceWidth - taps + 1);
            for (auto& w : weights)
                w = static_cast<std::int16_t>(static_cast<int>(random() % 24577) - 8192); // -0.5 .. 1.0
            const AxisTaps axis{taps, first.data(), weights.data()};
            // A canary byte after the row shows any write past its end.
            std::vector<std::uint8_t> plain(4 * width + 1, 0xA5), fast(4 * width + 1, 0xA5);
            plat::imaging::kPlainRowKernels.across(in.data(), axis, width, plain.data());
            simd->across(in.data(), axis, width, fast.data());
            ASSERT_EQ(plain, fast) << "taps " << taps << " width " << width << " seed " << seed;
            // Equal buffers also mean both kernels wrote exactly 4 × width bytes. This checks that
            // the shared last byte is still the canary.
            ASSERT_EQ(fast.back(), 0xA5);
        }
    }
}

// Tries every length from 1 to 256 bytes for tap counts 1 to 17. Each source row has 300 bytes,
// which covers the largest end of 3 + 256.
TEST(ResampleRows, DownMatchesThePlainLoopAtEveryLength)
{
    const RowKernels* simd = plat::imaging::Sse2RowKernels();
    if (!simd)
        GTEST_SKIP() << "no SSE2 on this machine";
    const unsigned seed = 977;
    std::mt19937 random(seed);
    for (std::uint32_t taps = 1; taps <= 17; ++taps) {
        std::vector<std::vector<std::uint8_t>> data(taps, std::vector<std::uint8_t>(300));
        std::vector<const std::uint8_t*> rows(taps);
        for (std::uint32_t t = 0; t < taps; ++t) {
            for (auto& b : data[t])
                b = static_cast<std::uint8_t>(random());
            rows[t] = data[t].data();
        }
        std::vector<std::int16_t> weights(taps);
        for (auto& w : weights)
            w = static_cast<std::int16_t>(static_cast<int>(random() % 24577) - 8192);
        for (std::size_t bytes = 1; bytes <= 256; ++bytes) {
            // A start offset of 0 to 3 means the range does not always begin at the buffer start.
            // Comparing whole buffers also checks the bytes before begin and after the end.
            const std::size_t begin = random() % 4;
            std::vector<std::uint8_t> plain(begin + bytes + 1, 0x5A), fast(begin + bytes + 1, 0x5A);
            plat::imaging::kPlainRowKernels.down(rows.data(), weights.data(), taps, begin, begin + bytes, plain.data());
            simd->down(rows.data(), weights.data(), taps, begin, begin + bytes, fast.data());
            ASSERT_EQ(plain, fast) << "taps " << taps << " bytes " << bytes << " seed " << seed;
        }
    }
}

// Seventeen rows and sixteen taps of full-scale pixels push the sums to their largest. The weights
// −32768 and −1 make them negative, so both kernels must clamp alike.
TEST(ResampleRows, ExtremeSumsClampAlike)
{
    // Full-scale pixels under the largest weights, and negative sums.
    const RowKernels* simd = plat::imaging::Sse2RowKernels();
    if (!simd)
        GTEST_SKIP() << "no SSE2 on this machine";
    for (const std::int16_t weight :
         {std::int16_t{16384}, std::int16_t{32767}, std::int16_t{-32768}, std::int16_t{-1}}) {
        std::vector<std::uint8_t> row(4 * 40, 255);
        std::vector<const std::uint8_t*> rows(17, row.data());
        std::vector<std::int16_t> weights(17, weight);
        std::vector<std::uint8_t> plain(160), fast(160);
        plat::imaging::kPlainRowKernels.down(rows.data(), weights.data(), 17, 0, 160, plain.data());
        simd->down(rows.data(), weights.data(), 17, 0, 160, fast.data());
        EXPECT_EQ(plain, fast) << weight;
        std::vector<std::uint32_t> first(40, 0);
        std::vector<std::int16_t> across(40 * 16, weight);
        const AxisTaps axis{16, first.data(), across.data()};
        plat::imaging::kPlainRowKernels.across(row.data(), axis, 40, plain.data());
        simd->across(row.data(), axis, 40, fast.data());
        EXPECT_EQ(plain, fast) << weight;
    }
}

} // namespace
