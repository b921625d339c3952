// The blend spans on 16-byte vectors. x86-64: SSE2 is part of the base instruction set.
#include "color/blend_lanes.h"
#include "color/blend_rows.h"

namespace fx_impl::sse2 {

using Blend = BlendLanes<Lanes<16>>;

const BlendRowKernels kBlendRows{Blend::Level, Blend::Plane, Blend::PlaneLevel, Blend::Colour};

} // namespace fx_impl::sse2
