// The fill worker, shared by FillColor and the transitions.
#pragma once

#include "core/rect.h"

#include <cstdint>

namespace fx_impl {

// Fills `area`, already cut to the buffer, of a buffer whose rows are
// `pitch` pixels apart: nothing at a level of 0 or less, the colour itself
// at 32 or more, level/32 of it blended in between.
void FillRect(std::uint16_t* target, std::int64_t pitch, const Rect& area, std::uint16_t colour, int level);

} // namespace fx_impl
