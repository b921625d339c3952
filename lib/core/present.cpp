#include "core/context.h"
#include "core/screen_copy.h"

#include <algorithm>
#include <cstring>

namespace fx_impl {
namespace {

// Presents the back-buffer rectangle [x0, x1) x [y0, y1) (on the screen).
void PresentRect(int x0, int y0, int x1, int y1)
{
    const auto& c = context;
    if (c.backBuffer == nullptr || c.screenBuffer == nullptr || x0 >= x1 || y0 >= y1)
        return;
    if (c.orientation == 0) {
        const std::int64_t pitch = c.screenWidth;
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(unsigned short);
        for (int y = y0; y < y1; ++y)
            std::memcpy(c.screenBuffer + y * pitch + x0, c.backBuffer + y * pitch + x0, bytes);
        return;
    }
    WriteScreenRect(c.backBuffer, x0, y0, x1, y1);
}

} // namespace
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
    fx_impl::PresentRect(0, 0, c.screenWidth, c.screenHeight);
}

void Flip(int x, int y, int w, int h)
{
    const auto& c = fx_impl::context;
    if (!c.initialised || w <= 0 || h <= 0)
        return;
    // The rectangle is cut to the screen: a part of it off the screen has
    // no pixels behind it in either buffer.
    const std::int64_t left = static_cast<std::int64_t>(x) + c.windowRect.left;
    const std::int64_t top = static_cast<std::int64_t>(y) + c.windowRect.top;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + w, c.screenWidth);
    const std::int64_t y1 = std::min<std::int64_t>(top + h, c.screenHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    fx_impl::PresentRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
}

void FlipToWnd(HDC dc, int x, int y, int w, int h)
{
    auto& c = fx_impl::context;
    if (!c.initialised || c.backSurface == nullptr)
        return;
    c.backSurface->Unlock(nullptr);
    HDC source = nullptr;
    c.backSurface->GetDC(&source);
    if (source != nullptr) {
        ::BitBlt(dc, x, y, w, h, source, x + c.windowRect.left, y + c.windowRect.top, SRCCOPY);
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
