#include "core/clip.h"

#include "core/context.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace fx_impl {

void IntersectClip(const tagRECT& r)
{
    auto& c = context;
    tagRECT cut = {std::max(r.left, c.screenRect.left), std::max(r.top, c.screenRect.top),
                   std::min(r.right, c.screenRect.right), std::min(r.bottom, c.screenRect.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom)
        cut = {0, 0, 0, 0};
    c.clipRect = cut;
}

void ClipPlacement(const fx::Image& image, Placement& placement, std::int64_t& columnOffset,
                   std::int64_t& sourceOffset)
{
    const tagRECT& clip = context.clipRect;
    // 64-bit sums: a placement far off the screen must not wrap around into it.
    std::int64_t x = placement.x;
    std::int64_t y = placement.y;
    std::int64_t w = placement.w;
    std::int64_t h = placement.h;
    if (x < clip.left) {
        columnOffset += clip.left - x;
        w -= clip.left - x;
        x = clip.left;
    }
    if (y < clip.top) {
        sourceOffset += (clip.top - y) * static_cast<std::int64_t>(image.width);
        h -= clip.top - y;
        y = clip.top;
    }
    if (x + w > clip.right)
        w = clip.right - x;
    if (y + h > clip.bottom)
        h = clip.bottom - y;
    // x and y now lie in 32 bits. A placement wholly before the clip
    // rectangle can leave w or h below the 32-bit range: saturate, so that it
    // stays negative (nothing to draw) instead of wrapping to a huge size.
    const auto narrow = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    placement = {narrow(x), narrow(y), narrow(w), narrow(h)};
}

} // namespace fx_impl

namespace fx {

tagRECT SetClipRect(tagRECT& r)
{
    auto& c = fx_impl::context;
    if (!c.initialised)
        return r;
    const tagRECT previous = c.clipRect;
    fx_impl::IntersectClip(r);
    return previous;
}

tagRECT* SetClipRectPtr(tagRECT& r)
{
    auto* saved = new (std::nothrow) tagRECT;
    // Without a record to hand the old rectangle back in, the clip
    // rectangle is left alone so that the caller can still restore it.
    if (saved == nullptr)
        return nullptr;
    auto& c = fx_impl::context;
    if (!c.initialised) {
        *saved = r;
        return saved;
    }
    *saved = c.clipRect;
    fx_impl::IntersectClip(r);
    return saved;
}

} // namespace fx

void DestroyRectPtr(tagRECT* p) { delete p; }
