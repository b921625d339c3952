// The image workers shared by the drawing functions and the transitions.
// Each draws into the render context's `drawTarget`, takes positions in
// window coordinates, places, rejects and clips once, and never changes the
// draw target. Levels are 0..32.
#pragma once

#include <velt/velt.h>

namespace fx_impl {

// Whole image, 1:1.
void BlitOpaque(const fx::Image& image, int x, int y);
void BlitAlphaPlane(const fx::Image& image, int x, int y);
void BlitConstAlpha(const fx::Image& image, int x, int y, int level);
void BlitAlphaPlaneConst(const fx::Image& image, int x, int y, int level);
// Image rows first..end-1 (columns first..end-1), opaque, row `first` at y.
void BlitRows(const fx::Image& image, int x, int y, int firstRow, int endRow);
void BlitColumns(const fx::Image& image, int x, int y, int firstColumn, int endColumn);
// Source rectangle (sx, sy, w, h) 1:1 at (x, y), through the alpha plane, then at level.
void BlitSubRectAlpha(int x, int y, int sx, int sy, int w, int h, int level, const fx::Image& image);

// Stretched to w x h by the integer stepping rule.
void StretchOpaque(const fx::Image& image, int x, int y, int w, int h);
void StretchAlphaPlane(const fx::Image& image, int x, int y, int w, int h);
void StretchConstAlpha(const fx::Image& image, int x, int y, int w, int h, int level);
void StretchAlphaPlaneConst(const fx::Image& image, int x, int y, int w, int h, int level);
void StretchSubRectConst(const fx::Image& image, int x, int y, int w, int h, int level, int sx, int sy, int sw,
                         int sh);
void StretchSubRectAlpha(const fx::Image& image, int x, int y, int w, int h, int level, int sx, int sy, int sw,
                         int sh);
void StretchSubRectAlphaBoxed(const fx::Image& image, int x, int y, int w, int h, int level, int sx, int sy,
                              int sw, int sh, int bx, int by, int bw, int bh);

} // namespace fx_impl
