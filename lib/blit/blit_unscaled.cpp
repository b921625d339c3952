// The 1:1 image workers: a whole image, a band of rows or columns, or a
// source rectangle, drawn unscaled at a window position.
//
// Every worker goes through PlaceUnscaled once (window origin, quick
// rejection, cut to the clip rectangle) and hands the visible rectangle to
// the row walk of its pixel rule. Image pixel (c, r) of the drawn rectangle
// lands at buffer pixel (x' + c, y' + r), x' and y' being the position plus
// the window origin; only the pixels inside the clip rectangle are written.
//
// What callers can pass that the arithmetic alone would get wrong, and what
// happens instead:
// - no draw target, no pixels, or a width or height of 0 or less: nothing;
// - a band or source rectangle reaching outside the image: only its part
//   inside the image is drawn, each pixel where it would have landed;
// - positions near the ends of the int range: sums are taken in 64 bits;
// - a worker that reads the alpha plane, on an image without one: the same
//   rule without the plane (opaque, or the constant level alone).
#include "blit/blit.h"

#include "blit/blit_loops.h"
#include "blit/blit_rules.h"
#include "core/clip.h"
#include "core/context.h"

#include <algorithm>
#include <cstdint>

namespace fx_impl {
namespace {

using blit::CopyRule;
using blit::LevelRule;
using blit::PlaneLevelRule;
using blit::PlaneRule;
using blit::UnscaledRect;

// Places the source rectangle (sx, sy, w, h) of `image` with its top-left
// pixel at window position (x, y) and cuts it to the clip rectangle. Returns
// false when no pixel is left to draw.
bool PlaceUnscaled(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t sx, std::int64_t sy,
                   std::int64_t w, std::int64_t h, UnscaledRect& out)
{
    std::uint16_t* const target = context.drawTarget;
    if (target == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return false;
    }

    // Keep only the part of the source rectangle inside the image; the
    // destination moves with a cut at the left or top.
    if (sx < 0) {
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min<std::int64_t>(w, image.width - sx);
    h = std::min<std::int64_t>(h, image.height - sy);
    if (w <= 0 || h <= 0) {
        return false;
    }

    const tagRECT& clip = context.clipRect;
    std::int64_t px = x + context.windowRect.left;
    std::int64_t py = y + context.windowRect.top;
    if (px > clip.right || py > clip.bottom || px + w < clip.left || py + h < clip.top) {
        return false;
    }

    std::int64_t columnOffset = 0;
    std::int64_t sourceOffset = 0;
    if (px < clip.left || py < clip.top || px + w > clip.right || py + h > clip.bottom) {
        // After the rejection above px lies in [left - w, right] and w is at
        // most the image width, so the placement fits the 32-bit record.
        Placement placement{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), static_cast<std::int32_t>(w),
                            static_cast<std::int32_t>(h)};
        ClipPlacement(image, placement, columnOffset, sourceOffset);
        px = placement.x;
        py = placement.y;
        w = placement.w;
        h = placement.h;
        if (w <= 0 || h <= 0) {
            return false; // it only touched an edge
        }
    }

    const std::int64_t sourceStart = sy * image.width + sx + sourceOffset + columnOffset;
    out.target = target + py * context.screenWidth + px;
    out.targetPitch = context.screenWidth;
    out.source = image.pixels + sourceStart;
    out.alpha = image.alpha != nullptr ? image.alpha + sourceStart : nullptr;
    out.sourceStride = image.width;
    out.width = static_cast<std::int32_t>(w);
    out.height = static_cast<std::int32_t>(h);
    return true;
}

template <class Rule>
void BlitRect(const Rule& rule, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t sx,
              std::int64_t sy, std::int64_t w, std::int64_t h)
{
    UnscaledRect rect;
    if (PlaceUnscaled(image, x, y, sx, sy, w, h, rect)) {
        blit::DrawUnscaled(rule, rect);
    }
}

template <class Rule> void BlitWhole(const Rule& rule, const fx::Image& image, std::int64_t x, std::int64_t y)
{
    BlitRect(rule, image, x, y, 0, 0, image.width, image.height);
}

} // namespace

void BlitOpaque(const fx::Image& image, std::int64_t x, std::int64_t y)
{
    BlitWhole(CopyRule{}, image, x, y);
}

void BlitAlphaPlane(const fx::Image& image, std::int64_t x, std::int64_t y)
{
    if (image.alpha == nullptr) {
        BlitWhole(CopyRule{}, image, x, y);
    } else {
        BlitWhole(PlaneRule{}, image, x, y);
    }
}

void BlitConstAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, int level)
{
    BlitWhole(LevelRule(level), image, x, y);
}

void BlitAlphaPlaneConst(const fx::Image& image, std::int64_t x, std::int64_t y, int level)
{
    if (image.alpha == nullptr) {
        BlitWhole(LevelRule(level), image, x, y);
    } else {
        BlitWhole(PlaneLevelRule(level), image, x, y);
    }
}

void BlitRows(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t firstRow, std::int64_t endRow)
{
    // An end before the first row gives a negative height: nothing.
    BlitRect(CopyRule{}, image, x, y, 0, firstRow, image.width, endRow - firstRow);
}

void BlitColumns(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t firstColumn,
                 std::int64_t endColumn)
{
    BlitRect(CopyRule{}, image, x, y, firstColumn, 0, endColumn - firstColumn, image.height);
}

void BlitSubRectAlpha(std::int64_t x, std::int64_t y, std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h,
                      int level, const fx::Image& image)
{
    if (image.alpha == nullptr) {
        BlitRect(LevelRule(level), image, x, y, sx, sy, w, h);
    } else {
        BlitRect(PlaneLevelRule(level), image, x, y, sx, sy, w, h);
    }
}

} // namespace fx_impl
