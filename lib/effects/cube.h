// One frame of the turning box of RotateImage: the box at (x, y), w x h,
// turned by `a` degrees, drawn into the back buffer over what is there.
//
// About X the faces move up and down: with a >= 0 the front face shows
// `from` and the top face `to`; a negative angle swaps them and turns the
// other way (the second image comes from below). About Y the faces move
// sideways: `to` comes in from the left for a >= 0, from the right for a < 0.
// At a = 0 only `from` is drawn, flat (at its true size for an even extent).
#pragma once

#include <velt/velt.h>

namespace fx_impl {

void DrawCubeAboutX(const fx::Image& from, const fx::Image& to, int x, int y, int w, int h, int a, bool smooth);
void DrawCubeAboutY(const fx::Image& from, const fx::Image& to, int x, int y, int w, int h, int a, bool smooth);

} // namespace fx_impl
