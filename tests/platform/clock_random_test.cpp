/*
 * Tests the platform clock hook and the reference rand generator. The hook must replace both
 * timeGetTime and GetTickCount, and 32-bit differences must survive a wrap. The real clock must
 * advance in milliseconds. PlatformRand must reproduce the C standard's example generator for
 * several seeds.
 */
#include "platform_fixture.h"

#include <cstdint>

namespace {

class ClockTest : public velt_test::PlatformTest {};

TEST_F(ClockTest, HookReplacesBothClocksAndDifferencesSurviveTheWrap)
{
    // The clock starts 16 below the wrap, so adding 40 gives 24.
    std::uint32_t now = 0xFFFFFFF0u;
    plat::SetClockHook([&now] { return now; });
    const std::uint32_t start = timeGetTime();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    now += 40; // wraps past zero
    EXPECT_EQ(timeGetTime(), 24u);
    EXPECT_EQ(static_cast<std::uint32_t>(timeGetTime() - start), 40u);
    plat::ClearClockHook();
    EXPECT_NE(timeGetTime(), 24u);
    plat::SetClockHook([] { return 5u; });
    // Setting a null hook must act like clearing it.
    plat::SetClockHook(nullptr);
    EXPECT_NE(GetTickCount(), 5u);
}

TEST_F(ClockTest, RealClockIsMonotonicMilliseconds)
{
    const std::uint32_t a = timeGetTime();
    Sleep(20);
    const std::uint32_t b = timeGetTime();
    const std::uint32_t elapsed = b - a;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
    const std::uint32_t c = GetTickCount();
    EXPECT_LT(static_cast<std::uint32_t>(c - b), 5000u);
}

// The generator of the C standard's example, written out from its words.
TEST(PlatformRandom, SequenceFromSeedOneAndReseeding)
{
    std::uint64_t next = 1; // as wide as a 64-bit unsigned long
    auto reference = [&next] {
        next = next * 1103515245u + 12345u;
        // Dividing by 65536 keeps bits 16 and up, and the modulo limits the result to 0..32767.
        return static_cast<int>(static_cast<unsigned>(next / 65536) % 32768);
    };
    PlatformSrand(1);
    // The first values of that generator from seed 1.
    EXPECT_EQ(PlatformRand(), 16838);
    EXPECT_EQ(PlatformRand(), 5758);
    EXPECT_EQ(PlatformRand(), 10113);
    PlatformSrand(1);
    for (int i = 0; i < 10000; ++i) {
        const int r = PlatformRand();
        ASSERT_EQ(r, reference()) << "value " << i;
        ASSERT_GE(r, 0);
        ASSERT_LE(r, PLATFORM_RAND_MAX);
    }
    // Seeds 0 and all-ones test both ends of the seed range, and each reseed must restart the
    // sequence.
    for (unsigned seed : {0u, 12345u, 0xFFFFFFFFu}) {
        PlatformSrand(seed);
        next = seed;
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(PlatformRand(), reference()) << "seed " << seed << " value " << i;
    }
    PlatformSrand(1);
}

} // namespace
