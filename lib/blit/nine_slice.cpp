// Nine-slice frames: an image cut by a corner width cw and height ch into
// four corners (drawn unscaled), four edges (stretched along one axis) and a
// centre (stretched along both), always through the alpha plane and then at
// a constant level.
//
// Pieces as (left, top, width, height), W x H the image size, drawn in this
// order so that later pieces blend over earlier ones where they overlap:
//
//   1 top-left      (x, y, cw, ch)                  from (0, 0, cw, ch)
//   2 top edge      (x+cw, y, w-2cw, ch)            from (cw, 0, W-2cw, ch)
//   3 top-right     (x+w-cw, y, cw, ch)             from (W-cw, 0, cw, ch)
//   4 left edge     (x, y+ch, cw, h-2ch)            from (0, ch, cw, H-2ch)
//   5 centre        (x+cw, y+ch, w-2cw, h-2ch)      from (cw, ch, W-2cw, H-2ch)
//   6 right edge    (x+w-cw, y+ch, cw, h-2ch)       from (W-cw, ch, cw, H-2ch)
//   7 bottom-left   (x, y+h-ch, cw, ch)             from (0, H-ch, cw, ch)
//   8 bottom edge   (x+cw, y+h-ch, w-2cw, ch)       from (cw, H-ch, W-2cw, ch)
//   9 bottom-right  (x+w-cw, y+h-ch, cw, ch)        from (W-cw, H-ch, cw, ch)
//
// The corners are bounded by the clip rectangle; the other pieces by the clip
// rectangle, or, in the overload with a box, by that box alone (cut to the
// screen).
//
// Nothing is drawn without bit 0x8 or without an alpha plane. Nor when the
// corners do not fit the picture (cw or ch negative, 2cw > W or 2ch > H),
// where the pieces' source rectangles would leave the image, nor when a
// piece's position or size falls outside the int range.
#include "blit/blit.h"
#include "blit/draw_target.h"

#include <cstdint>
#include <limits>

namespace fx_impl {
namespace {

bool FitsInt(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool FrameFits(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
               std::int64_t cw, std::int64_t ch)
{
    if (cw < 0 || ch < 0 || 2 * cw > image.width || 2 * ch > image.height) {
        return false;
    }
    return FitsInt(x + cw) && FitsInt(x + w - cw) && FitsInt(w - 2 * cw) && FitsInt(y + ch) &&
           FitsInt(y + h - ch) && FitsInt(h - 2 * ch);
}

// Draws the nine pieces; `stretch` draws one stretched piece given its
// destination and source rectangles.
template <class StretchPiece>
void DrawPieces(const fx::Image& image, int x, int y, int w, int h, int level, int cw, int ch,
                StretchPiece stretch)
{
    const int W = image.width;
    const int H = image.height;
    const int middleW = w - 2 * cw;
    const int middleH = h - 2 * ch;
    const int right = x + w - cw;
    const int bottom = y + h - ch;

    BlitSubRectAlpha(x, y, 0, 0, cw, ch, level, image);
    stretch(x + cw, y, middleW, ch, cw, 0, W - 2 * cw, ch);
    BlitSubRectAlpha(right, y, W - cw, 0, cw, ch, level, image);
    stretch(x, y + ch, cw, middleH, 0, ch, cw, H - 2 * ch);
    stretch(x + cw, y + ch, middleW, middleH, cw, ch, W - 2 * cw, H - 2 * ch);
    stretch(right, y + ch, cw, middleH, W - cw, ch, cw, H - 2 * ch);
    BlitSubRectAlpha(x, bottom, 0, H - ch, cw, ch, level, image);
    stretch(x + cw, bottom, middleW, ch, cw, H - ch, W - 2 * cw, ch);
    BlitSubRectAlpha(right, bottom, W - cw, H - ch, cw, ch, level, image);
}

} // namespace
} // namespace fx_impl

namespace fx {

using fx_impl::blit::BeginDraw;
using fx_impl::blit::UsesAlphaPlane;

void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int flags)
{
    if (!BeginDraw(flags) || !UsesAlphaPlane(image, flags) || !fx_impl::FrameFits(image, x, y, w, h, cw, ch)) {
        return;
    }
    fx_impl::DrawPieces(image, x, y, w, h, level, cw, ch,
                        [&](int px, int py, int pw, int ph, int sx, int sy, int sw, int sh) {
                            fx_impl::StretchSubRectAlpha(image, px, py, pw, ph, level, sx, sy, sw, sh);
                        });
}

void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int bx, int by, int bw, int bh,
               int flags)
{
    if (!BeginDraw(flags) || !UsesAlphaPlane(image, flags) || !fx_impl::FrameFits(image, x, y, w, h, cw, ch)) {
        return;
    }
    fx_impl::DrawPieces(image, x, y, w, h, level, cw, ch,
                        [&](int px, int py, int pw, int ph, int sx, int sy, int sw, int sh) {
                            fx_impl::StretchSubRectAlphaBoxed(image, px, py, pw, ph, level, sx, sy, sw, sh, bx, by,
                                                              bw, bh);
                        });
}

} // namespace fx
