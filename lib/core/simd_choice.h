// The instruction set of the pixel loops, as the toolkit names it: the
// platform makes the one choice (platform/simd_choice.h), which the
// toolkit's kernels and the resampler both follow.
#pragma once

#include "platform/simd_choice.h"

namespace fx_impl {

using plat::ChosenSimd;
using plat::Simd;
using plat::SimdAvailable;
using plat::SimdForRequest;
using plat::SimdName;

} // namespace fx_impl
