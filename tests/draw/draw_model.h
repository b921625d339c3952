// A plain per-pixel model of image drawing, written from the rules of the
// drawing functions and not from the library's code: placement, quick
// rejection, the clip-placement steps, the literal accumulator stepping of
// both stretch schemes, the nine-slice pieces, the box-bounded stepping, and
// the blend formula per channel. It also models the library's answers to
// bad input (source rectangles cut to the image or refused, boxes cut to the
// screen, levels clamped), so that it can be compared with the library
// bit for bit on any input.
#pragma once

#include "support/reference_pixels.h"

#include <velt/velt.h>

#include <cstdint>
#include <vector>

namespace draw_model {

// The blend formula of the test kit (support/reference_pixels.h).
using velt_test::reference::Blend;

enum class Rule { Copy, Plane, Level, PlaneLevel };

// One draw target as the model sees it: pixels, pitch = width, the clip
// rectangle and the window origin.
struct Canvas {
    std::vector<std::uint16_t>* pixels; // null: no draw target
    int width;
    int height;
    tagRECT clip;
    std::int64_t originX;
    std::int64_t originY;
};

void Unscaled(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t sx,
              std::int64_t sy, std::int64_t w, std::int64_t h, Rule rule, int level);
void Stretch(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
             std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh, Rule rule, int level);
void Boxed(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
           std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh, std::int64_t bx, std::int64_t by,
           std::int64_t bw, std::int64_t bh, int level);
// The box of the twelve-argument frame, in window coordinates.
struct Box {
    std::int64_t x;
    std::int64_t y;
    std::int64_t w;
    std::int64_t h;
};

// Nine-slice pieces; `box` null for the overload without a box.
void NineSlice(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w,
               std::int64_t h, int level, std::int64_t cw, std::int64_t ch, const Box* box);

// Whole-image and band workers in terms of the above.
void BlitWhole(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, Rule rule, int level);
void BlitRows(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first,
              std::int64_t end);
void BlitColumns(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first,
                 std::int64_t end);

} // namespace draw_model
