// The image workers shared by the drawing functions and the transitions.
// Each draws into the render context's `drawTarget`, takes positions in
// window coordinates, places, rejects and clips once, and never changes the
// draw target. Levels are 0..32. Positions and sizes are 64-bit, so that
// the transitions hand over their own arithmetic as it stands: whatever
// lies outside the clip rectangle is simply not drawn.
#pragma once

#include <velt/velt.h>

#include <cstdint>

namespace fx_impl {

// Whole image, 1:1.
void BlitOpaque(const fx::Image& image, std::int64_t x, std::int64_t y);
void BlitAlphaPlane(const fx::Image& image, std::int64_t x, std::int64_t y);
void BlitConstAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, int level);
void BlitAlphaPlaneConst(const fx::Image& image, std::int64_t x, std::int64_t y, int level);
// Image rows first..end-1 (columns first..end-1), opaque, row `first` at y.
void BlitRows(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t firstRow, std::int64_t endRow);
void BlitColumns(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t firstColumn,
                 std::int64_t endColumn);
// Source rectangle (sx, sy, w, h) 1:1 at (x, y), through the alpha plane, then at level.
void BlitSubRectAlpha(std::int64_t x, std::int64_t y, std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h,
                      int level, const fx::Image& image);

// Stretched to w x h by the integer stepping rule.
void StretchOpaque(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
void StretchAlphaPlane(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
void StretchConstAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       int level);
void StretchAlphaPlaneConst(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            int level);
void StretchSubRectConst(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh);
void StretchSubRectAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh);
void StretchSubRectAlphaBoxed(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                              int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh,
                              std::int64_t bx, std::int64_t by, std::int64_t bw, std::int64_t bh);

} // namespace fx_impl
