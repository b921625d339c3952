// Copies between a buffer in the logical layout of the screen (rows of
// `screenWidth` pixels) and the screen buffer in its own layout, which is
// turned by 90 or 270 degrees on a rotated display.
#pragma once

#include "core/context.h"

#include <cstdint>

namespace fx_impl {

// Writes the rectangle [x0, x1) x [y0, y1) of `source` into the screen
// buffer. The rectangle must lie on the screen. Nothing happens for an
// orientation without a layout or while a buffer is missing.
void WriteScreenRect(const unsigned short* source, int x0, int y0, int x1, int y1);

// Reads the logical rectangle [x0, x1) x [y0, y1) of a rotated screen
// buffer laid out by `layout` (yStep +1 or -1) into `target`, which points
// at the place of pixel (x0, y0) and has rows of `pitch` pixels. The
// rectangle must lie on the screen and the screen buffer must be there.
// The one read of a rotated panel: the draw session's logical copy and the
// grabs go through it.
void ReadScreenRect(const ScreenLayout& layout, std::uint16_t* target, std::int64_t pitch, std::int64_t x0,
                    std::int64_t y0, std::int64_t x1, std::int64_t y1);

} // namespace fx_impl
