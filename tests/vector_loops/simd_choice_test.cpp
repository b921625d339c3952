// What VELT_SIMD values choose.
#include "core/pixel_kernels.h"
#include "core/simd_choice.h"
#include "platform/resample_rows.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using fx_impl::Simd;
using fx_impl::SimdForRequest;

TEST(SimdChoiceTest, OffAndPlainChooseThePlainLoops)
{
    EXPECT_EQ(SimdForRequest("off"), Simd::Plain);
    EXPECT_EQ(SimdForRequest("plain"), Simd::Plain);
}

TEST(SimdChoiceTest, UnsetOrUnknownChooseTheBestAvailableSet)
{
    const Simd best = SimdForRequest(nullptr);
    EXPECT_TRUE(fx_impl::SimdAvailable(best));
    EXPECT_EQ(SimdForRequest(""), best);
    EXPECT_EQ(SimdForRequest("AVX-512"), best);
#if defined(__x86_64__)
    EXPECT_EQ(best, fx_impl::SimdAvailable(Simd::Avx2) ? Simd::Avx2 : Simd::Sse2);
#elif defined(__aarch64__)
    EXPECT_EQ(best, Simd::Neon);
#endif
}

// A named set is taken when it is there; a set the build or processor lacks
// never is, so a forced choice cannot fault.
TEST(SimdChoiceTest, NamedSetsAreTakenOnlyWhenAvailable)
{
    for (const char* name : {"sse2", "avx2", "neon"}) {
        const Simd s = SimdForRequest(name);
        EXPECT_TRUE(fx_impl::SimdAvailable(s)) << name;
    }
#if defined(__x86_64__)
    EXPECT_EQ(SimdForRequest("sse2"), Simd::Sse2);
    EXPECT_EQ(SimdForRequest("neon"), Simd::Plain);
    EXPECT_FALSE(fx_impl::SimdAvailable(Simd::Neon));
#elif defined(__aarch64__)
    EXPECT_EQ(SimdForRequest("neon"), Simd::Neon);
    EXPECT_EQ(SimdForRequest("avx2"), Simd::Plain);
    EXPECT_FALSE(fx_impl::SimdAvailable(Simd::Sse2));
#endif
}

TEST(SimdChoiceTest, TheChoiceIsAnAvailableSetAndStays)
{
    const Simd chosen = fx_impl::ChosenSimd();
    EXPECT_TRUE(fx_impl::SimdAvailable(chosen));
    EXPECT_EQ(fx_impl::ChosenSimd(), chosen);
}

// The drawing loops and the resampler follow one reading of VELT_SIMD: a
// set the machine lacks (neon on x86-64) gives the plain loops in both.
TEST(SimdChoiceTest, DrawingAndResamplingFollowTheSameChoice)
{
    const Simd chosen = fx_impl::ChosenSimd();
    EXPECT_EQ(&fx_impl::ChosenKernels(), fx_impl::KernelsFor(chosen));
    const bool sse2Resampler = chosen == Simd::Sse2 || chosen == Simd::Avx2;
    EXPECT_EQ(&plat::imaging::ActiveRowKernels(),
              sse2Resampler ? plat::imaging::Sse2RowKernels() : &plat::imaging::kPlainRowKernels);
}

} // namespace
