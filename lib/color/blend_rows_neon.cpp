// The blend spans on 16-byte vectors. 64-bit ARM: NEON is part of the base instruction set.
#include "color/blend_lanes.h"
#include "color/blend_rows.h"

namespace fx_impl::neon {

using Blend = BlendLanes<Lanes<16>>;

const BlendRowKernels kBlendRows{Blend::Level, Blend::Plane, Blend::PlaneLevel, Blend::Colour};

} // namespace fx_impl::neon
