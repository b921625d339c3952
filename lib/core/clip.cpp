#include "core/clip.h"

#include "core/context.h"
#include "core/rect.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace fx_impl {

void IntersectClip(const tagRECT& r)
{
    auto& c = context;
    const Rect cut = Intersect(FromRECT(r), FromRECT(c.screenRect));
    if (cut.Empty()) {
        c.clipRect = {0, 0, 0, 0};
        return;
    }
    // Inside the screen rectangle, so back in int.
    c.clipRect = {static_cast<std::int32_t>(cut.Left()), static_cast<std::int32_t>(cut.Top()),
                  static_cast<std::int32_t>(cut.Right()), static_cast<std::int32_t>(cut.Bottom())};
}

void ClipPlacement(const fx::Image& image, Placement& placement, std::int64_t& columnOffset, std::int64_t& sourceOffset)
{
    // The ends as they are, without the emptiness of a negative size taken
    // out: a placement wholly outside the clip rectangle keeps a size of 0
    // or less (nothing to draw).
    const Rect placed{{placement.x, std::int64_t{placement.x} + placement.w},
                      {placement.y, std::int64_t{placement.y} + placement.h}};
    const Rect cut = Intersect(placed, FromRECT(context.clipRect));
    columnOffset += cut.Left() - placement.x;
    sourceOffset += (cut.Top() - placement.y) * static_cast<std::int64_t>(image.width);
    const std::int64_t x = cut.Left();
    const std::int64_t y = cut.Top();
    const std::int64_t w = cut.Right() - cut.Left();
    const std::int64_t h = cut.Bottom() - cut.Top();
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
