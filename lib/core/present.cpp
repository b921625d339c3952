#include "core/present.h"

#include "core/context.h"
#include "core/screen_copy.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace fx_impl {

void PresentRect(const Rect& area)
{
    const auto& c = context;
    if (c.backBuffer == nullptr || c.screenBuffer == nullptr || area.Empty())
        return;
    const auto x0 = static_cast<int>(area.columns.begin);
    const auto y0 = static_cast<int>(area.rows.begin);
    const auto x1 = static_cast<int>(area.columns.end);
    const auto y1 = static_cast<int>(area.rows.end);
    if (c.orientation == 0) {
        const std::int64_t pitch = c.screenWidth;
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(unsigned short);
        for (int y = y0; y < y1; ++y)
            std::memcpy(c.screenBuffer + y * pitch + x0, c.backBuffer + y * pitch + x0, bytes);
        return;
    }
    WriteScreenRect(c.backBuffer, x0, y0, x1, y1);
}

} // namespace fx_impl

namespace fx {

void Flip()
{
    const auto& c = fx_impl::context;
    if (!c.initialised)
        return;
    if (c.orientation == 0) {
        if (c.backBuffer != nullptr && c.screenBuffer != nullptr)
            std::memcpy(c.screenBuffer, c.backBuffer, static_cast<std::size_t>(c.pixelCount) * sizeof(unsigned short));
        return;
    }
    fx_impl::PresentRect(fx_impl::ScreenArea());
}

void Flip(int x, int y, int w, int h)
{
    const auto& c = fx_impl::context;
    if (!c.initialised || w <= 0 || h <= 0)
        return;
    // The rectangle is cut to the screen: a part of it off the screen has
    // no pixels behind it in either buffer.
    const fx_impl::Rect area =
        fx_impl::RectAt(std::int64_t{x} + c.windowRect.left, std::int64_t{y} + c.windowRect.top, w, h);
    fx_impl::PresentRect(fx_impl::Intersect(area, fx_impl::ScreenArea()));
}

void FlipToWnd(HDC dc, int x, int y, int w, int h)
{
    auto& c = fx_impl::context;
    if (!c.initialised || c.backSurface == nullptr)
        return;
    // The source position in 64 bits: x plus the window origin can pass the
    // int range, and a rectangle that starts out there cannot reach the back
    // buffer (its far edge stays below 0, or it starts past the buffer), so
    // it copies nothing.
    const std::int64_t sx = static_cast<std::int64_t>(x) + c.windowRect.left;
    const std::int64_t sy = static_cast<std::int64_t>(y) + c.windowRect.top;
    const bool reachable = sx >= INT_MIN && sx <= INT_MAX && sy >= INT_MIN && sy <= INT_MAX;
    c.backSurface->Unlock(nullptr);
    HDC source = nullptr;
    c.backSurface->GetDC(&source);
    if (source != nullptr) {
        if (reachable)
            ::BitBlt(dc, x, y, w, h, source, static_cast<int>(sx), static_cast<int>(sy), SRCCOPY);
        c.backSurface->ReleaseDC(source);
    }
    c.backBuffer = fx_impl::LockSurface(c.backSurface);
}

HDC GetBackDC()
{
    auto& c = fx_impl::context;
    if (!c.initialised || c.backSurface == nullptr)
        return nullptr;
    c.backSurface->Unlock(nullptr);
    HDC dc = nullptr;
    c.backSurface->GetDC(&dc);
    return dc;
}

void ReleaseBackDC(HDC dc)
{
    auto& c = fx_impl::context;
    if (!c.initialised || c.backSurface == nullptr)
        return;
    if (dc != nullptr)
        c.backSurface->ReleaseDC(dc);
    c.backBuffer = fx_impl::LockSurface(c.backSurface);
}

} // namespace fx
