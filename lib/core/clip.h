// Cutting placements to the clip rectangle.
#pragma once

#include <velt/velt.h>

#include <cstdint>

namespace fx_impl {

// An image's visible area as the 1:1 blitters hold it: screen position
// (window origin already added) and size.
struct Placement {
    std::int32_t x;
    std::int32_t y;
    std::int32_t w;
    std::int32_t h;
};

// Sets the clip rectangle to the part of `r` on the screen, or (0, 0, 0, 0).
void IntersectClip(const tagRECT& r);

// Cuts `placement` to the clip rectangle. Columns cut off at the left are
// added to `columnOffset` (pixels of a source row); rows cut off at the top,
// times the image's width, to `sourceOffset` (pixels of the whole image).
void ClipPlacement(const fx::Image& image, Placement& placement, std::int64_t& columnOffset,
                   std::int64_t& sourceOffset);

} // namespace fx_impl
