// The blend spans on 32-byte vectors. x86-64 with AVX2, chosen at run time; compiled with -mavx2.
#include "color/blend_lanes.h"
#include "color/blend_rows.h"

namespace fx_impl::avx2 {

using Blend = BlendLanes<Lanes<32>>;

const BlendRowKernels kBlendRows{Blend::Level, Blend::Plane, Blend::PlaneLevel, Blend::Colour};

} // namespace fx_impl::avx2
