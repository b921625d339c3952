/*
 * Helpers shared by every effect's frames: a scope object that saves the window rectangle, holds
 * its origin at (0, 0) and flags the effect while it lives, a background copy that pads with
 * black, and presenting, filling and repainting cut to the screen.
 */
#include "effects/animation.h"

#include "blit/blit.h"
#include "blit/fill.h"
#include "core/present.h"

#include <algorithm>
#include <cstring>

namespace fx_impl {

// The member initialiser runs before the body, so the caller's rectangle is saved before its
// origin is zeroed.
EffectSession::EffectSession() : savedWindow_(context.windowRect)
{
    auto& c = context;
    c.effectRunning = true;
    c.windowRect.left = 0;
    c.windowRect.top = 0;
    c.drawTarget = c.backBuffer;
}

EffectSession::~EffectSession()
{
    auto& c = context;
    c.windowRect = savedWindow_;
    c.effectRunning = false;
    c.drawTarget = c.backBuffer;
}

std::int64_t BackgroundPixels(const fx::Image& background)
{
    if (background.pixels == nullptr || background.width <= 0 || background.height <= 0)
        return 0;
    // Widened before multiplying, so that a large width times height cannot overflow int.
    return static_cast<std::int64_t>(background.width) * background.height;
}

void CopyBackground(const fx::Image& background, std::int64_t available)
{
    const auto& c = context;
    if (c.backBuffer == nullptr || c.pixelCount <= 0)
        return;
    const std::size_t total = static_cast<std::size_t>(c.pixelCount);
    // For example, 5000 available pixels over a 3000-pixel back buffer copy 3000; a negative count
    // copies none, and the whole buffer turns black.
    const std::size_t copied = static_cast<std::size_t>(std::clamp<std::int64_t>(available, 0, c.pixelCount));
    if (copied > 0)
        std::memcpy(c.backBuffer, background.pixels, copied * sizeof(unsigned short));
    if (copied < total)
        std::memset(c.backBuffer + copied, 0, (total - copied) * sizeof(unsigned short));
}

void PresentArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    PresentRect(Intersect(RectAt(x, y, w, h), ScreenArea()));
}

void RequestRepaint()
{
    // A null rectangle marks the whole client area; false leaves the background unerased.
    InvalidateRect(context.window, nullptr, false);
}

void FillArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, unsigned short colour, int level)
{
    const auto& c = context;
    if (c.backBuffer == nullptr)
        return;
    // The colour fill knows no clip rectangle; only the back buffer's edges
    // bound it.
    FillRect(c.backBuffer, c.screenWidth, Intersect(RectAt(x, y, w, h), ScreenArea()), colour, level);
}

} // namespace fx_impl
