// DrawImage: whole images unscaled or stretched, and stretched source
// rectangles. Each overload selects the draw target and hands the image to
// the worker of its pixel rule.
#include "blit/blit.h"
#include "blit/draw_target.h"

namespace fx {

using fx_impl::blit::DrawSession;
using fx_impl::blit::UsesAlphaPlane;

void DrawImage(Image& image, int x, int y, int flags)
{
    const DrawSession session(flags);
    if (!session) {
        return;
    }
    if (UsesAlphaPlane(image, flags)) {
        fx_impl::BlitAlphaPlane(image, x, y);
    } else {
        fx_impl::BlitOpaque(image, x, y);
    }
}

void DrawImage(Image& image, int x, int y, int level, int flags)
{
    const DrawSession session(flags);
    if (!session) {
        return;
    }
    if (UsesAlphaPlane(image, flags)) {
        fx_impl::BlitAlphaPlaneConst(image, x, y, level);
    } else {
        fx_impl::BlitConstAlpha(image, x, y, level);
    }
}

void DrawImage(Image& image, int x, int y, int w, int h, int flags)
{
    const DrawSession session(flags);
    if (!session) {
        return;
    }
    if (UsesAlphaPlane(image, flags)) {
        fx_impl::StretchAlphaPlane(image, x, y, w, h);
    } else {
        fx_impl::StretchOpaque(image, x, y, w, h);
    }
}

void DrawImage(Image& image, int x, int y, int w, int h, int level, int flags)
{
    const DrawSession session(flags);
    if (!session) {
        return;
    }
    if (UsesAlphaPlane(image, flags)) {
        fx_impl::StretchAlphaPlaneConst(image, x, y, w, h, level);
    } else {
        fx_impl::StretchConstAlpha(image, x, y, w, h, level);
    }
}

// There is no opaque source-rectangle overload: level 32 gives that result.
void DrawImage(Image& image, int x, int y, int w, int h, int level, int sx, int sy, int sw, int sh, int flags)
{
    const DrawSession session(flags);
    if (!session) {
        return;
    }
    if (UsesAlphaPlane(image, flags)) {
        fx_impl::StretchSubRectAlpha(image, x, y, w, h, level, sx, sy, sw, sh);
    } else {
        fx_impl::StretchSubRectConst(image, x, y, w, h, level, sx, sy, sw, sh);
    }
}

} // namespace fx
