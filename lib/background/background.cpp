// The backdrop: one image in the render context, addressed in window
// coordinates, from which any rectangle of the back buffer can be restored.
// It is a plain colour (here) or the desktop wallpaper (wallpaper.cpp), and
// it lives until the library leaves the process: start-up and shut-down do
// not touch it, and the context's own destructor frees it at unload.
#include "blit/image.h"
#include "core/context.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fx {

bool SetBackground(unsigned short colour)
{
    auto& c = fx_impl::context;
    if (!c.initialised)
        return false;
    // A window whose right edge lies at or left of the screen's left edge
    // (or whose bottom at or above its top) gets an empty backdrop, which
    // draws nothing.
    const int width = std::max(c.windowRect.right, 0);
    const int height = std::max(c.windowRect.bottom, 0);
    // Allocate before freeing: when memory runs out the caller keeps the
    // backdrop it had.
    unsigned short* pixels = fx_impl::AllocatePixels(width, height);
    if (pixels == nullptr)
        return false;
    // A wallpaper's alpha plane goes too: it belonged to the old size.
    fx_impl::ReleaseImage(c.background);
    c.background.pixels = pixels;
    c.background.width = width;
    c.background.height = height;
    std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return true;
}

void DrawBackground(int x, int y, int w, int h)
{
    const auto& c = fx_impl::context;
    const fx::Image& backdrop = c.background;
    if (!c.initialised || backdrop.pixels == nullptr || c.backBuffer == nullptr)
        return;
    // Cut to the screen (not to the clip rectangle), and to the backdrop: in
    // window mode the backdrop covers only the window, and a rectangle
    // reaching past it must not read beyond its pixels.
    const std::int64_t backdropLeft = c.windowRect.left;
    const std::int64_t backdropTop = c.windowRect.top;
    const fx_impl::Rect asked = fx_impl::RectAt(std::int64_t{x} + backdropLeft, std::int64_t{y} + backdropTop, w, h);
    const fx_impl::Rect area =
        fx_impl::Intersect(fx_impl::Intersect(asked, fx_impl::ScreenArea()),
                           fx_impl::RectAt(backdropLeft, backdropTop, backdrop.width, backdrop.height));
    if (area.Empty())
        return;
    const std::int64_t x0 = area.Left();
    const std::int64_t y0 = area.Top();
    const std::int64_t x1 = area.Right();
    const std::int64_t y1 = area.Bottom();
    // Each screen pixel takes the backdrop pixel at its own window position,
    // also where the rectangle was cut.
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(unsigned short);
    const std::int64_t pitch = c.screenWidth;
    if (x1 - x0 == pitch && backdrop.width == pitch) {
        // Whole rows of both: one block, which the C library copies with its
        // widest stores and no per-row start-up.
        const unsigned short* source = backdrop.pixels + (y0 - backdropTop) * backdrop.width + (x0 - backdropLeft);
        std::memcpy(c.backBuffer + y0 * pitch + x0, source, bytes * static_cast<std::size_t>(y1 - y0));
        return;
    }
    for (std::int64_t sy = y0; sy < y1; ++sy) {
        const unsigned short* source = backdrop.pixels + (sy - backdropTop) * backdrop.width + (x0 - backdropLeft);
        std::memcpy(c.backBuffer + sy * pitch + x0, source, bytes);
    }
}

} // namespace fx
