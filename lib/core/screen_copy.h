// Copies between a buffer in the logical layout of the screen (rows of
// `screenWidth` pixels) and the screen buffer in its own layout, which is
// turned by 90 or 270 degrees on a rotated display.
#pragma once

namespace fx_impl {

// Writes the rectangle [x0, x1) x [y0, y1) of `source` into the screen
// buffer. The rectangle must lie on the screen. Nothing happens for an
// orientation without a layout or while a buffer is missing.
void WriteScreenRect(const unsigned short* source, int x0, int y0, int x1, int y1);

// Reads the same rectangle of the screen buffer back into `target`.
void ReadScreenRect(unsigned short* target, int x0, int y0, int x1, int y1);

} // namespace fx_impl
