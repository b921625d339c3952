// Where the back buffer and the screen buffer hold pixels, for the fills and
// grabs that must never step outside them whatever rectangle they are given.
#pragma once

#include "core/rect.h"

#include <cstdint>

namespace fx_impl {

// Pixels in a buffer of the screen's size: screenWidth x screenHeight, or 0
// when either is not positive.
std::int64_t BufferPixels();

// The indexes of `screenBuffer` that hold the screen's pixels. A rotated
// panel without the hi-res offset holds them on both sides of the pointer;
// the range is the one the presenter writes (the lowest to the highest
// index of a logical pixel). Without a layout (orientation 2) the memory is
// taken to be laid out like the back buffer.
Interval ScreenBufferExtent();

} // namespace fx_impl
