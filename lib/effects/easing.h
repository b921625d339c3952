// The curve that every transition's progress passes through: RunEffect
// reads the clock, works out the linear progress p (0 <= p < 65536) and
// hands the frame EaseProgress(p) instead. With the default linear curve the
// progress goes through unchanged, so every frame stays what it always was.
#pragma once

#include <velt/velt.h>

#include <cstdint>

namespace fx_impl {

// The eased progress of the linear progress p in 0..65535, under the curve
// chosen with fx::SetEasing. Cubic curves stay within 0..65536; the back
// curve passes 65536 by up to about a tenth on its way and settles back, so
// the frames must take a progress a little outside 0..65536 (they cut what
// they draw to the images and the back buffer). Each value is exact:
// floor(65536 * f(p / 65536)), computed in whole numbers.
std::int64_t EaseProgress(std::int64_t p);
std::int64_t EaseProgress(fx::Easing easing, std::int64_t p);

} // namespace fx_impl
