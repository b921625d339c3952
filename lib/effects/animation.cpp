#include "effects/animation.h"

#include "blit/blit.h"
#include "blit/fill.h"
#include "core/present.h"

#include <algorithm>
#include <cstring>

namespace fx_impl {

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
    return static_cast<std::int64_t>(background.width) * background.height;
}

void CopyBackground(const fx::Image& background, std::int64_t available)
{
    const auto& c = context;
    if (c.backBuffer == nullptr || c.pixelCount <= 0)
        return;
    const std::size_t total = static_cast<std::size_t>(c.pixelCount);
    const std::size_t copied = static_cast<std::size_t>(std::clamp<std::int64_t>(available, 0, c.pixelCount));
    if (copied > 0)
        std::memcpy(c.backBuffer, background.pixels, copied * sizeof(unsigned short));
    if (copied < total)
        std::memset(c.backBuffer + copied, 0, (total - copied) * sizeof(unsigned short));
}

namespace {

// True when a w x h area at (x, y) reaches the back buffer.
bool ReachesScreen(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const auto& c = context;
    return w > 0 && h > 0 && x < c.screenWidth && y < c.screenHeight && x + w > 0 && y + h > 0;
}

bool HasPixels(const fx::Image& image)
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0;
}

} // namespace

void PresentArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    PresentRect(Intersect(RectAt(x, y, w, h), ScreenArea()));
}

void RequestRepaint()
{
    InvalidateRect(context.window, nullptr, false);
}

void DrawWhole(const fx::Image& image, std::int64_t x, std::int64_t y)
{
    if (HasPixels(image) && ReachesScreen(x, y, image.width, image.height))
        BlitOpaque(image, static_cast<int>(x), static_cast<int>(y));
}

void DrawWholeAtLevel(const fx::Image& image, std::int64_t x, std::int64_t y, int level)
{
    if (HasPixels(image) && ReachesScreen(x, y, image.width, image.height))
        BlitConstAlpha(image, static_cast<int>(x), static_cast<int>(y), std::clamp(level, 0, 32));
}

void DrawRows(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first, std::int64_t end)
{
    if (!HasPixels(image))
        return;
    // Rows the image does not have are left out; the rows it has stay where
    // the band puts them.
    if (first < 0) {
        y -= first;
        first = 0;
    }
    end = std::min<std::int64_t>(end, image.height);
    if (end > first && ReachesScreen(x, y, image.width, end - first))
        BlitRows(image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(first), static_cast<int>(end));
}

void DrawColumns(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first, std::int64_t end)
{
    if (!HasPixels(image))
        return;
    if (first < 0) {
        x -= first;
        first = 0;
    }
    end = std::min<std::int64_t>(end, image.width);
    if (end > first && ReachesScreen(x, y, end - first, image.height))
        BlitColumns(image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(first), static_cast<int>(end));
}

void DrawStretched(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    if (HasPixels(image) && ReachesScreen(x, y, w, h))
        StretchOpaque(image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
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
