// One frame of TurnImage's split flap: `from` at (x, y) cut along its centre
// line, one half turned by `a` degrees about that line towards the viewer.
// The hinge and the placement follow `from`; what is drawn of `to` uses its
// own size.
//
// About X (horizontal line): a >= 0 turns the upper half down over the lower
// half, a < 0 the lower half up. About Y (vertical line): a >= 0 turns the
// left half over to the right, a < 0 the right half to the left. 180 (-180)
// completes the turn.
#pragma once

#include <velt/velt.h>

namespace fx_impl {

void DrawTurnAboutX(const fx::Image& from, const fx::Image& to, int x, int y, int a, bool smooth);
void DrawTurnAboutY(const fx::Image& from, const fx::Image& to, int x, int y, int a, bool smooth);

} // namespace fx_impl
