/*
 * Models the library's image drawing one pixel at a time so its output can be compared with the
 * library's. Each entry point first drops a missing target or empty image, then turns a plane rule
 * without an alpha plane into its other part. Next it cuts the source and destination to the image
 * and the clip, and writes each pixel through Put, which checks bounds and blends with Apply.
 * Stretch and Boxed walk the source with the Step accumulator. NineSlice builds a frame from
 * Unscaled corners and Stretch or Boxed edges, and the Blit workers are thin calls into Unscaled.
 */
#include "draw/draw_model.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace draw_model {

namespace {

// Without an alpha plane the plane rules fall back to their other part.
Rule Effective(Rule rule, const fx::Image& image)
{
    if (image.alpha != nullptr) {
        return rule;
    }
    // Plane becomes Copy and PlaneLevel becomes Level; Copy and Level pass through unchanged.
    return rule == Rule::Plane ? Rule::Copy : rule == Rule::PlaneLevel ? Rule::Level : rule;
}

// PlaneLevel blends twice: the source is first blended by its alpha byte, then that result is
// blended over the destination by the level.
std::uint16_t Apply(Rule rule, std::uint16_t d, std::uint16_t s, int a, int level)
{
    a = std::min(a, 32);                  // bytes above 32 count as 32
    level = std::clamp(level, 0, 32);     // levels outside the scale count as its ends
    switch (rule) {
    case Rule::Copy:
        return s;
    case Rule::Plane:
        return Blend(d, s, a);
    case Rule::Level:
        return Blend(d, s, level);
    case Rule::PlaneLevel:
        return Blend(d, Blend(d, s, a), level);
    }
    // Only reached for a value outside the four enumerators; the destination is then left as it
    // was.
    return d;
}

// tx and ty are canvas coordinates, and column and row are image coordinates; both pitches equal
// their widths.
void Put(Canvas& canvas, const fx::Image& image, std::int64_t tx, std::int64_t ty, std::int64_t column,
         std::int64_t row, Rule rule, int level)
{
    // The model checks every access; a miss here is a fault of the model's
    // own placement, never excused.
    if (tx < 0 || ty < 0 || tx >= canvas.width || ty >= canvas.height || column < 0 || row < 0 ||
        column >= image.width || row >= image.height) {
        throw std::logic_error("the model reached outside a buffer");
    }
    const std::int64_t source = row * image.width + column;
    std::uint16_t& d = (*canvas.pixels)[static_cast<std::size_t>(ty * canvas.width + tx)];
    // Without a plane the byte is 0, but Effective has already removed the plane rules by then.
    const int a = image.alpha != nullptr ? image.alpha[source] : 0;
    d = Apply(rule, d, image.pixels[source], a, level);
}

bool HasImage(const Canvas& canvas, const fx::Image& image)
{
    // A missing target or a zero or negative size makes every caller draw nothing.
    return canvas.pixels != nullptr && image.pixels != nullptr && image.width > 0 && image.height > 0;
}

// One step of the stepping rule.
void Step(std::int64_t& accumulator, std::int64_t S, std::int64_t D, std::int64_t& position)
{
    // Worked numbers for S=3, D=7: the accumulator goes 3, 6, then 9, which gives back 7 to leave
    // 2 and moves once. The strict comparison means a total equal to D does not move, and an S of
    // zero or less never moves.
    accumulator += S;
    while (accumulator > D) {
        accumulator -= D;
        ++position;
    }
}

bool StretchSourceValid(const fx::Image& image, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh)
{
    // Width 10, sx 8, sw 3: 11 exceeds 10, so the call is refused, not cut.
    if (sx < 0 || sy < 0 || sx + sw > image.width || sy + sh > image.height) {
        return false;
    }
    // Added for safety: the first sampled column and row must exist (a
    // size of zero or less never moves off them).
    return sx < image.width && sy < image.height;
}

} // namespace

void Unscaled(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t sx,
              std::int64_t sy, std::int64_t w, std::int64_t h, Rule rule, int level)
{
    if (!HasImage(canvas, image)) {
        return;
    }
    rule = Effective(rule, image);
    // The source rectangle is kept to its part inside the image.
    if (sx < 0) {
        // With sx = -3, the destination moves 3 right and 3 columns are dropped, so the pixels
        // drawn keep their places.
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    if (sx + w > image.width) {
        w = image.width - sx;
    }
    if (sy + h > image.height) {
        h = image.height - sy;
    }
    // An image rectangle wholly outside the image ends here with a width or height of zero or
    // less.
    if (w <= 0 || h <= 0) {
        return;
    }

    const tagRECT c = canvas.clip;
    std::int64_t px = x + canvas.originX;
    std::int64_t py = y + canvas.originY;
    // Quick rejection uses inclusive edges, so px equal to c.right passes but is then cut to width
    // 0 below.
    if (px > c.right || py > c.bottom || px + w < c.left || py + h < c.top) {
        return;
    }
    std::int64_t columnOffset = 0;
    std::int64_t sourceOffset = 0;
    if (px < c.left || py < c.top || px + w > c.right || py + h > c.bottom) {
        if (px < c.left) {
            // Columns cut at the left clip are skipped in the source by the same count.
            columnOffset += c.left - px;
            w -= c.left - px;
            px = c.left;
        }
        if (py < c.top) {
            // Rows cut at the top skip whole source rows, hence the multiply by the image width.
            sourceOffset += (c.top - py) * image.width;
            h -= c.top - py;
            py = c.top;
        }
        if (px + w > c.right) {
            w = c.right - px;
        }
        if (py + h > c.bottom) {
            h = c.bottom - py;
        }
    }
    const std::int64_t start = sy * image.width + sx + sourceOffset + columnOffset;
    for (std::int64_t r = 0; r < h; ++r) {
        for (std::int64_t col = 0; col < w; ++col) {
            const std::int64_t index = start + r * image.width + col;
            // The flat index is split back into column and row. Since sx + w never exceeds the
            // image width, a row never wraps: width 10, start 23, col 4 gives column 7, row 2.
            Put(canvas, image, px + col, py + r, index % image.width, index / image.width, rule, level);
        }
    }
}

void BlitWhole(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, Rule rule, int level)
{
    Unscaled(canvas, image, x, y, 0, 0, image.width, image.height, rule, level);
}

void BlitRows(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first,
              std::int64_t end)
{
    // An empty or reversed band draws nothing; Copy ignores the level.
    if (end <= first) {
        return;
    }
    Unscaled(canvas, image, x, y, 0, first, image.width, end - first, Rule::Copy, 32);
}

void BlitColumns(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t first,
                 std::int64_t end)
{
    if (end <= first) {
        return;
    }
    Unscaled(canvas, image, x, y, first, 0, end - first, image.height, Rule::Copy, 32);
}

void Stretch(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
             std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh, Rule rule, int level)
{
    if (!HasImage(canvas, image) || !StretchSourceValid(image, sx, sy, sw, sh)) {
        return;
    }
    rule = Effective(rule, image);
    const tagRECT c = canvas.clip;
    const std::int64_t px = x + canvas.originX;
    const std::int64_t py = y + canvas.originY;
    // The same inclusive quick rejection as Unscaled, before any size check.
    if (px > c.right || py > c.bottom || px + w < c.left || py + h < c.top) {
        return;
    }

    // Only a rectangle strictly inside every clip edge takes the direct scheme; touching an edge
    // goes to the clipped one.
    if (px > c.left && py > c.top && px + w < c.right && py + h < c.bottom) {
        // Direct scheme.
        if (h <= 0) {
            return;
        }
        std::int64_t rowAccumulator = 0;
        std::int64_t row = sy;
        for (std::int64_t i = 0; i < h; ++i) {
            // The step comes before the first pixel is placed. With sh=1, h=7 the accumulator
            // reaches only 7, so every row samples sy; with sh=14, h=7 the first row samples sy+1.
            Step(rowAccumulator, sh, h, row);
            if (w > 0) {
                std::int64_t columnAccumulator = 0;
                std::int64_t column = 0;
                for (std::int64_t j = 0; j < w; ++j) {
                    Step(columnAccumulator, sw, w, column);
                    Put(canvas, image, px + j, py + i, sx + column, row, rule, level);
                }
            }
        }
        return;
    }

    // Clipped scheme.
    const std::int64_t left = std::max<std::int64_t>(px, c.left);
    const std::int64_t top = std::max<std::int64_t>(py, c.top);
    // These widths can be zero or negative when the rectangle only touches the clip; the loops
    // below then do not run.
    const std::int64_t visibleW = std::min<std::int64_t>(px + w, c.right) - left;
    const std::int64_t visibleH = std::min<std::int64_t>(py + h, c.bottom) - top;
    const std::int64_t skipW = px < c.left ? c.left - px : 0;
    const std::int64_t skipH = py < c.top ? c.top - py : 0;

    std::int64_t startColumn = sx;
    std::int64_t accumulator = 0;
    // The start column and row are found by stepping the full ratio once per destination pixel
    // hidden by the clip.
    for (std::int64_t k = 0; k < skipW; ++k) {
        Step(accumulator, sw, w, startColumn);
    }
    std::int64_t startRow = sy;
    accumulator = 0;
    for (std::int64_t k = 0; k < skipH; ++k) {
        Step(accumulator, sh, h, startRow);
    }
    // The visible part is then re-stepped with its own ratio: the number of source moves across
    // it, plus one, over its visible length.
    const auto span = [](std::int64_t visible, std::int64_t S, std::int64_t D) {
        std::int64_t moves = 0;
        std::int64_t acc = 0;
        for (std::int64_t k = 0; k < visible; ++k) {
            Step(acc, S, D, moves);
        }
        return 1 + moves;
    };
    const std::int64_t columnSpan = span(visibleW, sw, w);
    const std::int64_t rowSpan = span(visibleH, sh, h);
    if (visibleH <= 0) {
        return;
    }
    std::int64_t rowAccumulator = 0;
    std::int64_t row = startRow;
    for (std::int64_t i = 0; i < visibleH; ++i) {
        Step(rowAccumulator, rowSpan, visibleH, row);
        std::int64_t columnAccumulator = 0;
        std::int64_t column = startColumn;
        for (std::int64_t j = 0; j < visibleW; ++j) {
            Step(columnAccumulator, columnSpan, visibleW, column);
            Put(canvas, image, left + j, top + i, column, row, rule, level);
        }
    }
}

void Boxed(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
           std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh, std::int64_t bx, std::int64_t by,
           std::int64_t bw, std::int64_t bh, int level)
{
    if (!HasImage(canvas, image) || !StretchSourceValid(image, sx, sy, sw, sh)) {
        return;
    }
    // Boxed always uses the plane-then-level rule, or Level when there is no alpha plane.
    const Rule rule = Effective(Rule::PlaneLevel, image);
    x += canvas.originX;
    y += canvas.originY;
    bx += canvas.originX;
    by += canvas.originY;
    // The box is cut to the screen.
    const std::int64_t boxRight = std::min<std::int64_t>(bx + bw, canvas.width);
    const std::int64_t boxBottom = std::min<std::int64_t>(by + bh, canvas.height);
    bx = std::max<std::int64_t>(bx, 0);
    by = std::max<std::int64_t>(by, 0);
    bw = boxRight - bx;
    bh = boxBottom - by;

    // rl is the row count up to the box bottom, or all h rows if the rectangle ends above it; cl
    // works the same way for columns.
    const std::int64_t rl = y + h < by + bh ? h : by + bh - y;
    const std::int64_t cl = x + w < bx + bw ? w : bx + bw - x;
    // sr and sc count the rows and columns that lie before the box's top and left edges.
    const std::int64_t sr = y < by ? by - y : 0;
    const std::int64_t sc = x < bx ? bx - x : 0;
    if (rl <= 0 || sr >= h || cl <= 0 || sc >= w) {
        return;
    }
    std::int64_t rowAccumulator = 0;
    std::int64_t row = sy;
    for (std::int64_t i = 0; i < h; ++i) {
        // Stepping before the break and continue keeps sampling aligned with the uncut stretch: a
        // row skipped above the box still moves the source.
        Step(rowAccumulator, sh, h, row);
        if (i >= rl) {
            break;
        }
        if (i < sr) {
            continue;
        }
        std::int64_t columnAccumulator = 0;
        std::int64_t column = sx;
        for (std::int64_t j = 0; j < w; ++j) {
            Step(columnAccumulator, sw, w, column);
            if (j >= cl) {
                break;
            }
            if (j < sc) {
                continue;
            }
            Put(canvas, image, x + j, y + i, column, row, rule, level);
        }
    }
}

void NineSlice(Canvas& canvas, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w,
               std::int64_t h, int level, std::int64_t cw, std::int64_t ch, const Box* box)
{
    const std::int64_t W = image.width;
    const std::int64_t H = image.height;
    // Corners that do not fit the picture, or pieces beyond the int range,
    // draw nothing.
    if (cw < 0 || ch < 0 || 2 * cw > W || 2 * ch > H) {
        return;
    }
    // Every derived coordinate and size must fit an int, or the whole frame is dropped.
    for (std::int64_t v : {x + cw, x + w - cw, w - 2 * cw, y + ch, y + h - ch, h - 2 * ch}) {
        if (v < INT_MIN || v > INT_MAX) {
            return;
        }
    }
    const auto corner = [&](std::int64_t px, std::int64_t py, std::int64_t sx, std::int64_t sy) {
        // Corners are copied unscaled, cw by ch, with the plane-then-level rule.
        Unscaled(canvas, image, px, py, sx, sy, cw, ch, Rule::PlaneLevel, level);
    };
    const auto stretched = [&](std::int64_t px, std::int64_t py, std::int64_t pw, std::int64_t ph, std::int64_t sx,
                               std::int64_t sy, std::int64_t sw, std::int64_t sh) {
        if (box == nullptr) {
            Stretch(canvas, image, px, py, pw, ph, sx, sy, sw, sh, Rule::PlaneLevel, level);
        } else {
            Boxed(canvas, image, px, py, pw, ph, sx, sy, sw, sh, box->x, box->y, box->w, box->h,
                  level);
        }
    };
    corner(x, y, 0, 0);
    // For W=10, cw=3, w=20, the top edge stretches source columns 3..6 across 14 pixels from x+3,
    // and the right corner lands at x+17 from source column 7.
    stretched(x + cw, y, w - 2 * cw, ch, cw, 0, W - 2 * cw, ch);
    corner(x + w - cw, y, W - cw, 0);
    stretched(x, y + ch, cw, h - 2 * ch, 0, ch, cw, H - 2 * ch);
    // The centre stretches the inner source block to the inner destination; the pieces go row by
    // row, left to right.
    stretched(x + cw, y + ch, w - 2 * cw, h - 2 * ch, cw, ch, W - 2 * cw, H - 2 * ch);
    stretched(x + w - cw, y + ch, cw, h - 2 * ch, W - cw, ch, cw, H - 2 * ch);
    corner(x, y + h - ch, 0, H - ch);
    stretched(x + cw, y + h - ch, w - 2 * cw, ch, cw, H - ch, W - 2 * cw, ch);
    corner(x + w - cw, y + h - ch, W - cw, H - ch);
}

} // namespace draw_model
