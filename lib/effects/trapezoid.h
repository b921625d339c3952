// Textured trapezoids of the 3D transitions: a band of an image mapped onto a
// trapezoid with horizontal parallel edges (drawn row by row) or vertical
// parallel edges (drawn column by column), written into the back buffer.
//
// Row trapezoids: the first row is screen row topY, rowCount rows in all;
// the width runs from topWidth towards bottomWidth and every row is centred
// on centreX. Source rows firstSourceRow..endSourceRow-1 are spread over
// the rows, each row spanning the whole source width. An unclipped row of
// width w covers centreX - w/2 - 1 .. centreX - w/2 + w - 1: a half-strength
// pixel, w - 2 inner pixels, an end pixel mixed from two neighbouring source
// pixels and a second half-strength pixel.
//
// Column trapezoids: the same turned by a quarter, the first column at
// leftX, heights from leftHeight towards rightHeight, centred on centreY,
// source columns firstSourceColumn..endSourceColumn-1. Columns have no
// half-strength pixel at the top; the source is walked from its row 1.
//
// The Smooth variants mix each source pixel evenly with its right-hand (row)
// or upper (column) neighbour. The accumulators step exactly as if every
// row, column and pixel cut off by the clip rectangle had been walked, so
// clipping never moves the texture.
//
// Whatever the arguments: writes stay inside the clip rectangle and the back
// buffer, and reads inside the image. Source rows (columns) outside the image
// are read from its nearest row (column); a one-pixel-wide (one-row-high)
// source mixes its single pixel with itself. Nothing is drawn for an image
// without pixels, a null back buffer or a count of 0 or less.
#pragma once

#include <velt/velt.h>

namespace fx_impl {

void DrawRowTrapezoid(const fx::Image& image, int topWidth, int bottomWidth, int rowCount, int centreX, int topY,
                      int firstSourceRow, int endSourceRow);
void DrawRowTrapezoidSmooth(const fx::Image& image, int topWidth, int bottomWidth, int rowCount, int centreX, int topY,
                            int firstSourceRow, int endSourceRow);
void DrawColumnTrapezoid(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX,
                         int centreY, int firstSourceColumn, int endSourceColumn);
void DrawColumnTrapezoidSmooth(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX,
                               int centreY, int firstSourceColumn, int endSourceColumn);

} // namespace fx_impl
