// The stepper against the literal accumulator it stands for: add S, then
// give D back while above D, one place per give-back.
#include "blit/stepper.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using fx_impl::blit::Stepper;

struct Literal {
    std::int64_t S;
    std::int64_t D;
    std::int64_t e;
    std::int64_t position = 0;

    std::int64_t Next()
    {
        e += S;
        while (e > D) {
            e -= D;
            ++position;
        }
        return position;
    }
};

struct Case {
    std::int64_t S;
    std::int64_t D;
    std::int64_t lead;
};

// Enlarging, copying, shrinking by whole and broken ratios, a source that
// never moves, and the leads the shrinking trapezoid sizes start from (2D).
constexpr Case kCases[] = {{1, 7, 0},  {3, 7, 0},  {7, 7, 0},  {15, 7, 0}, {14, 7, 0},  {0, 5, 0},
                           {-3, 5, 0}, {0, 5, 10}, {1, 5, 10}, {5, 5, 10}, {13, 5, 10}, {239, 319, 0}};

TEST(Stepper, NextAndAdvanceLandWhereTheAccumulatorDoes)
{
    for (const Case& c : kCases) {
        for (std::int64_t skipped = 0; skipped < 12; ++skipped) {
            Literal literal{c.S, c.D, c.lead};
            for (std::int64_t i = 0; i < skipped; ++i)
                literal.Next();
            Stepper built(0, c.S, c.D, skipped, c.lead);
            Stepper advanced(0, c.S, c.D, 0, c.lead);
            advanced.Advance(skipped);
            for (int n = 0; n < 40; ++n) {
                const std::int64_t expected = literal.Next();
                SCOPED_TRACE(testing::Message() << "S " << c.S << " D " << c.D << " lead " << c.lead << " skipped "
                                                << skipped << " step " << n);
                ASSERT_EQ(built.Next(), expected);
                ASSERT_EQ(advanced.Next(), expected);
                ASSERT_EQ(advanced.Position(), expected);
            }
        }
    }
}

// Step counts whose products with the size pass 2^63 land exactly.
TEST(Stepper, AdvanceOverHugeCountsIsExact)
{
    const std::int64_t S = (std::int64_t{1} << 33) - 1;
    const std::int64_t D = (std::int64_t{1} << 31) - 1;
    const std::int64_t n = (std::int64_t{1} << 32) + 5;
    Stepper stepper(0, S, D, 0);
    stepper.Advance(n);
    __extension__ using Wide = __int128;
    const Wide expected = (static_cast<Wide>(n + 1) * S - 1) / D;
    EXPECT_EQ(stepper.Next(), static_cast<std::int64_t>(expected));
}

} // namespace
