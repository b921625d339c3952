// The desktop window's present slots, on a simulated clock: a program that
// draws one frame per slot is shown at the refresh rate, whatever the present
// itself costs.
#include "platform/present_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using plat::detail::NextPresentSlot;
using plat::detail::PacingClock;
using plat::detail::RefreshPeriod;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

const PacingClock::time_point kDue = PacingClock::time_point() + std::chrono::seconds(100);

TEST(PresentPacing, RefreshPeriodIsExactToTheNanosecond)
{
    EXPECT_EQ(RefreshPeriod(60), nanoseconds(16'666'666));
    EXPECT_EQ(RefreshPeriod(75), nanoseconds(13'333'333));
    EXPECT_EQ(RefreshPeriod(0), RefreshPeriod(60)) << "a display that does not say runs at 60";
    EXPECT_EQ(RefreshPeriod(-1), RefreshPeriod(60));
    EXPECT_EQ(RefreshPeriod(100000), nanoseconds(1'000'000));
}

TEST(PresentPacing, NextSlotKeepsTheCadence)
{
    const PacingClock::duration period = RefreshPeriod(60);
    struct Case {
        const char* name;
        PacingClock::duration startAfterDue; // negative: before its slot
        PacingClock::time_point next;
    };
    const Case cases[] = {
        {"on time", nanoseconds(0), kDue + period},
        {"a little late: still one period after the due slot", microseconds(2500), kDue + period},
        {"late by just under a period", period - nanoseconds(1), kDue + period},
        {"late by a whole period: afresh from the start", period, kDue + 2 * period},
        {"much later: afresh", 5 * period + microseconds(300), kDue + 6 * period + microseconds(300)},
        {"early (an exposure): afresh", -microseconds(4000), kDue - microseconds(4000) + period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextPresentSlot(kDue + c.startAfterDue, kDue, period), c.next);
    }
}

// A program that draws each frame in `draw` and whose presents take
// `present`, waiting for each slot as the window does: the time from the
// present of its 60th frame to the present `frames` frames later (by then
// the start, which has no slot to wait for, is caught up with).
PacingClock::duration RunPaced(int frames, PacingClock::duration draw, PacingClock::duration present)
{
    const PacingClock::duration period = RefreshPeriod(60);
    PacingClock::time_point now = kDue;
    PacingClock::time_point slot = kDue;
    PacingClock::time_point first;
    constexpr int settled = 60;
    for (int i = 0; i <= settled + frames; ++i) {
        now += draw;
        if (now < slot)
            now = slot; // waits for its slot
        slot = NextPresentSlot(now, slot, period);
        if (i == settled)
            first = now;
        now += present;
    }
    return now - first - present;
}

TEST(PresentPacing, AProgramDrawingOneFramePerSlotRunsAtTheRefreshRate)
{
    const PacingClock::duration period = RefreshPeriod(60);
    struct Case {
        const char* name;
        PacingClock::duration draw;
        PacingClock::duration present;
        PacingClock::duration expectedFramePeriod;
    };
    const Case cases[] = {
        {"cheap frames, a present of 2.2 ms (a virtual X server)", microseconds(500), microseconds(2200), period},
        {"drawing and presenting take most of the period", microseconds(9000), microseconds(7000), period},
        {"frames slower than the refresh: as fast as they come", microseconds(20000), microseconds(2000),
         microseconds(22000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunPaced(600, c.draw, c.present), 600 * c.expectedFramePeriod);
    }
}

} // namespace
