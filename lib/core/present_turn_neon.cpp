// The tiled quarter turn on 16-byte vectors. 64-bit ARM: NEON is part of the base instruction set.
#include "core/turn_lanes.h"

namespace fx_impl::neon {

void Turn(const std::uint16_t* source, std::int64_t pitch, std::uint16_t* target, std::int64_t xStep,
          std::int64_t yStep, std::int64_t width, std::int64_t height)
{
    TurnTiled(source, pitch, target, xStep, yStep, width, height);
}

} // namespace fx_impl::neon
