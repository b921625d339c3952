// When the desktop window may show its next frame. Presents keep the
// display's cadence: the slot after a present is one refresh period after
// the slot that present was due in, so the time the present itself takes
// and the time the program spends drawing fall inside the period instead of
// adding to it. A present that comes before its slot (an exposure, an
// explicit present) or more than a whole period after it starts the cadence
// afresh from its own start.
#pragma once

#include <chrono>

namespace plat::detail {

using PacingClock = std::chrono::steady_clock;

constexpr PacingClock::time_point NextPresentSlot(PacingClock::time_point start, PacingClock::time_point due,
                                                  PacingClock::duration period)
{
    return start >= due && start - due < period ? due + period : start + period;
}

// One refresh period of a display running at `rate` frames per second (60
// when the display does not say), to the nanosecond.
constexpr PacingClock::duration RefreshPeriod(int rate)
{
    const long long hertz = rate > 0 ? (rate < 1000 ? rate : 1000) : 60;
    return std::chrono::duration_cast<PacingClock::duration>(std::chrono::nanoseconds(1'000'000'000LL / hertz));
}

} // namespace plat::detail
