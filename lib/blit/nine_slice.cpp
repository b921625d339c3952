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
#include <initializer_list>
#include <limits>

namespace fx_impl {
namespace {

// Destination positions and sizes of the pieces, all within the int range.
struct Frame {
    int x, y;             // top-left corner
    int innerX, innerY;   // x + cw, y + ch
    int rightX, bottomY;  // x + w - cw, y + h - ch
    int innerW, innerH;   // w - 2cw, h - 2ch
};

bool PlaceFrame(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                std::int64_t cw, std::int64_t ch, Frame& frame)
{
    if (cw < 0 || ch < 0 || 2 * cw > image.width || 2 * ch > image.height) {
        return false;
    }
    const std::int64_t innerX = x + cw;
    const std::int64_t innerY = y + ch;
    const std::int64_t rightX = x + w - cw;
    const std::int64_t bottomY = y + h - ch;
    const std::int64_t innerW = w - 2 * cw;
    const std::int64_t innerH = h - 2 * ch;
    for (std::int64_t v : {innerX, innerY, rightX, bottomY, innerW, innerH}) {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    const auto narrow = [](std::int64_t v) { return static_cast<int>(v); };
    frame = {narrow(x),      narrow(y),       narrow(innerX), narrow(innerY),
             narrow(rightX), narrow(bottomY), narrow(innerW), narrow(innerH)};
    return true;
}

// Draws the nine pieces; `stretch` draws one stretched piece given its
// destination and source rectangles.
template <class StretchPiece>
void DrawPieces(const fx::Image& image, const Frame& f, int level, int cw, int ch, StretchPiece stretch)
{
    const int W = image.width;
    const int H = image.height;

    BlitSubRectAlpha(f.x, f.y, 0, 0, cw, ch, level, image);
    stretch(f.innerX, f.y, f.innerW, ch, cw, 0, W - 2 * cw, ch);
    BlitSubRectAlpha(f.rightX, f.y, W - cw, 0, cw, ch, level, image);
    stretch(f.x, f.innerY, cw, f.innerH, 0, ch, cw, H - 2 * ch);
    stretch(f.innerX, f.innerY, f.innerW, f.innerH, cw, ch, W - 2 * cw, H - 2 * ch);
    stretch(f.rightX, f.innerY, cw, f.innerH, W - cw, ch, cw, H - 2 * ch);
    BlitSubRectAlpha(f.x, f.bottomY, 0, H - ch, cw, ch, level, image);
    stretch(f.innerX, f.bottomY, f.innerW, ch, cw, H - ch, W - 2 * cw, ch);
    BlitSubRectAlpha(f.rightX, f.bottomY, W - cw, H - ch, cw, ch, level, image);
}

} // namespace
} // namespace fx_impl

namespace fx {

using fx_impl::blit::DrawSession;
using fx_impl::blit::UsesAlphaPlane;

void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int flags)
{
    fx_impl::Frame frame;
    const DrawSession session(flags);
    if (!session || !UsesAlphaPlane(image, flags) || !fx_impl::PlaceFrame(image, x, y, w, h, cw, ch, frame)) {
        return;
    }
    fx_impl::DrawPieces(image, frame, level, cw, ch,
                        [&](int px, int py, int pw, int ph, int sx, int sy, int sw, int sh) {
                            fx_impl::StretchSubRectAlpha(image, px, py, pw, ph, level, sx, sy, sw, sh);
                        });
}

void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int bx, int by, int bw, int bh,
               int flags)
{
    fx_impl::Frame frame;
    const DrawSession session(flags);
    if (!session || !UsesAlphaPlane(image, flags) || !fx_impl::PlaceFrame(image, x, y, w, h, cw, ch, frame)) {
        return;
    }
    fx_impl::DrawPieces(image, frame, level, cw, ch,
                        [&](int px, int py, int pw, int ph, int sx, int sy, int sw, int sh) {
                            fx_impl::StretchSubRectAlphaBoxed(image, px, py, pw, ph, level, sx, sy, sw, sh, bx, by,
                                                              bw, bh);
                        });
}

} // namespace fx
