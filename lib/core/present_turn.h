// The quarter turn of the rotated presents: a rectangle of the back buffer
// copied into the screen buffer so that back-buffer pixel (c, r) of the
// rectangle lands at target[c * xStep + r * yStep]. The screen layouts of
// the rotated orientations have yStep = +1 or -1 and xStep = -H or +H.
//
// The plain version walks the rectangle column by column, so that its
// writes run along a display row. The vector versions turn 8 x 8 tiles in
// registers, a band of rows at a time so that each display row gets whole
// cache lines; they fall back to the plain walk for the edges that do not
// fill a tile and for any yStep other than +1 or -1.
#pragma once

#include "core/pixel_kernels.h"
