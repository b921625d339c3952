// Allocation and release of image arrays.
#pragma once

#include <velt/velt.h>

#include <cstddef>
#include <cstdint>

namespace fx_impl {

// Frees both arrays of the image and sets the pointers to null; the size
// fields stay as they are. Safe on an image without arrays.
void ReleaseImage(fx::Image& image);

// Allocates width x height pixels, or returns null: a negative count (one
// negative side with a positive partner) or one over 0x7FFFFFFF elements,
// the product taken without wrapping, fails like an exhausted heap.
unsigned short* AllocatePixels(int width, int height);
unsigned char* AllocateAlpha(int width, int height);

// width x height as an element count, or -1 when it is negative or too large
// to allocate (over 0x7FFFFFFF elements); 0 for an image of no size (two
// negative sides, or a side of 0).
std::int64_t ElementCount(int width, int height);

} // namespace fx_impl
