// Plain references of the perspective trapezoids and the transition frames,
// written straight from the rules as one would do them by hand: every row,
// column and pixel walked one at a time, nothing skipped, no shortcuts. The
// library's code is compared against these.
#pragma once

#include "color/blend.h"
#include "core/context.h"

#include <velt/velt.h>

#include <cstdint>
#include <vector>

namespace velt_ref {

// A picture of `width` x `height` RGB565 pixels with a clip rectangle.
struct Canvas {
    int width;
    int height;
    // Left and top are inclusive, right and bottom exclusive, as Inside tests them.
    tagRECT clip;
    std::vector<std::uint16_t> pixels;

    // Only the clip is tested, not the canvas size, so every write through At relies on the clip
    // lying within width x height.
    bool Inside(std::int64_t x, std::int64_t y) const
    {
        return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
    }
    std::uint16_t& At(std::int64_t x, std::int64_t y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A source image by value (pixels row-major, `width` per row).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    std::uint16_t At(std::int64_t x, std::int64_t y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline Picture FromImage(const fx::Image& image)
{
    Picture p;
    p.width = image.width;
    p.height = image.height;
    p.pixels.assign(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height);
    return p;
}

// Mixes two pixels with BlendPixels at level 16; both trapezoids use it for their edge pixels and
// for the smooth mix.
inline std::uint16_t Half(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint16_t>(fx_impl::BlendPixels(a, b, 16));
}

// Row trapezoid: source rows from first to end spread over rowCount rows,
// widths from top to bottom, rows centred on centreX.
inline void RowTrapezoid(Canvas& canvas, const Picture& src, bool smooth, std::int64_t topWidth,
                         std::int64_t bottomWidth, std::int64_t rowCount, std::int64_t centreX, std::int64_t topY,
                         std::int64_t firstRow, std::int64_t endRow)
{
    const tagRECT clip = canvas.clip;
    const std::int64_t n = rowCount;
    if (n <= 0)
        return;
    // Source rows and width both step by a running error: each output row adds s to eS and moves
    // to the next source row each time eS passes n. With s = 4 and n = 8, eS runs 4, 8, then 12
    // back to 4, so the row advances at j = 2, 4, 6.
    const std::int64_t s = endRow - firstRow;
    const std::int64_t W = src.width;
    const std::int64_t leftStart = centreX - (topWidth >> 1);
    // g is the net change of the width, and the left edge moves by half of it, so each row stays
    // centred on centreX.
    std::int64_t w = topWidth, g = 0, eW = 0, eS = 0;
    const std::int64_t dW = bottomWidth - topWidth;
    std::int64_t row = firstRow;
    std::int64_t rowsToSkip = topY < clip.top ? clip.top - topY : 0;
    std::int64_t rowsToDraw = topY + n < clip.bottom ? n : clip.bottom - topY;
    for (std::int64_t j = 0; j < n && rowsToDraw > 0; ++j, --rowsToDraw) {
        eS += s;
        while (eS > n) {
            eS -= n;
            ++row;
        }
        eW += dW;
        if (dW > 0) {
            while (eW > n) {
                eW -= n;
                ++w;
                ++g;
            }
        } else {
            // For a width that does not grow, eW is raised back to at least n, taking one from w
            // and g for each n added.
            while (eW < n) {
                eW += n;
                --w;
                --g;
            }
        }
        // Rows above the clip are skipped only after the error terms have stepped, so the first
        // visible row has the same source row and width as if every row had been drawn.
        if (rowsToSkip > 0) {
            --rowsToSkip;
            continue;
        }
        const std::int64_t y = topY + j;
        const std::int64_t xL = leftStart - (g >> 1);
        // Pixels left of the clip are walked, to keep k in step, but not written; visible counts
        // columns from xL up to clip.right, or the full width.
        std::int64_t leftCut = xL < clip.left ? clip.left - xL : 0;
        const std::int64_t visible = xL + w < clip.right ? w : clip.right - xL;
        if (leftCut == 0 && visible - 1 <= 0)
            continue;
        // The pixel just left of the row blends source column 0 with what is already there, and is
        // drawn only when the row is not cut on the left.
        if (leftCut == 0 && canvas.Inside(xL - 1, y))
            canvas.At(xL - 1, y) = Half(src.At(0, row), canvas.At(xL - 1, y));
        std::int64_t k = 0, eC = 0;
        for (std::int64_t l = 0; l <= w - 2; ++l) {
            // eC spreads W - 1 source steps over w - 1 destination pixels: with W = 5 and w = 9, k
            // rises at every second pixel and ends at 3, so k + 1 stays a source column in the
            // smooth mix.
            eC += W - 1;
            while (eC > w - 1) {
                eC -= w - 1;
                ++k;
            }
            if (leftCut > 0) {
                --leftCut;
            } else {
                // An inner pixel is always inside; a write outside would show
                // up as a difference against the library.
                if (canvas.Inside(xL + l, y))
                    canvas.At(xL + l, y) = smooth ? Half(src.At(k, row), src.At(k + 1, row)) : src.At(k, row);
            }
            // The loop stops at column visible - 2, which the blended right edge below then
            // overwrites.
            if (l >= visible - 2)
                break;
        }
        const std::int64_t last = visible - 2;
        // The right edge mixes source column k with the one before it (column 0 when k is 0), and
        // the pixel after it mixes column k with the canvas.
        if (canvas.Inside(xL + last, y))
            canvas.At(xL + last, y) = Half(src.At(k, row), src.At(k == 0 ? 0 : k - 1, row));
        if (canvas.Inside(xL + last + 1, y))
            canvas.At(xL + last + 1, y) = Half(src.At(k, row), canvas.At(xL + last + 1, y));
    }
}

// Column trapezoid: the same turned by a quarter.
inline void ColumnTrapezoid(Canvas& canvas, const Picture& src, bool smooth, std::int64_t leftHeight,
                            std::int64_t rightHeight, std::int64_t columnCount, std::int64_t leftX,
                            std::int64_t centreY, std::int64_t firstColumn, std::int64_t endColumn)
{
    const tagRECT clip = canvas.clip;
    const std::int64_t n = columnCount;
    if (n <= 0)
        return;
    const std::int64_t s = endColumn - firstColumn;
    const std::int64_t H = src.height;
    std::int64_t h, dH;
    // Heights step by 2 and the top by 1, so each column stays centred on centreY. With heights 10
    // and 20 over 5 columns, h starts at 10 and dH is 5; eH reaches 10 at the second column, so h
    // grows to 12 and the top moves up one. A shrinking side starts at leftHeight + 1 with dH one
    // larger.
    if (leftHeight > rightHeight) {
        h = leftHeight + 1;
        dH = ((rightHeight - leftHeight) >> 1) + 1;
    } else {
        h = leftHeight;
        dH = (rightHeight - leftHeight) >> 1;
    }
    const std::int64_t topStart = centreY - (leftHeight >> 1);
    std::int64_t g = 0, eH = 0, eS = 0;
    std::int64_t column = firstColumn;
    // Columns left of the clip step the error terms before being skipped, keeping later columns in
    // step; columnsToDraw ends the loop at clip.right.
    std::int64_t columnsToSkip = leftX < clip.left ? clip.left - leftX : 0;
    std::int64_t columnsToDraw = leftX + n < clip.right ? n : clip.right - leftX;
    for (std::int64_t j = 0; j < n && columnsToDraw > 0; ++j, --columnsToDraw) {
        eS += s;
        while (eS > n) {
            eS -= n;
            ++column;
        }
        eH += dH;
        if (dH > 0) {
            while (eH > n) {
                eH -= n;
                h += 2;
                ++g;
            }
        } else {
            while (eH < n) {
                eH += n;
                h -= 2;
                --g;
            }
        }
        if (columnsToSkip > 0) {
            --columnsToSkip;
            continue;
        }
        const std::int64_t x = leftX + j;
        const std::int64_t yT = topStart - g;
        std::int64_t topCut = yT < clip.top ? clip.top - yT : 0;
        const std::int64_t visible = yT + h < clip.bottom ? h : clip.bottom - yT;
        if (visible <= 0)
            continue;
        // p starts at source row 1 and spreads H steps over h + 2 output rows, held at H - 1, so p
        // - 1 and p both stay rows of the source in the smooth mix.
        std::int64_t p = 1, eR = 0;
        for (std::int64_t r = 0; r < h + 2; ++r) {
            eR += H;
            while (eR > h + 2) {
                eR -= h + 2;
                if (p < H - 1)
                    ++p;
            }
            if (topCut > 0) {
                --topCut;
            } else if (canvas.Inside(x, yT + r)) {
                canvas.At(x, yT + r) = smooth ? Half(src.At(column, p), src.At(column, p - 1)) : src.At(column, p);
            }
            if (r == visible - 1)
                break;
        }
        // The row just below the last drawn one blends the canvas with source row p as the lower
        // edge.
        if (canvas.Inside(x, yT + visible))
            canvas.At(x, yT + visible) = Half(canvas.At(x, yT + visible), src.At(column, p));
    }
}

// --- Blits, fills and the background, as the effects use them -------------

// Image rows first..end-1 with row `first` at y, clipped; rows the image
// does not have are left out.
inline void Rows(Canvas& canvas, const Picture& src, std::int64_t x, std::int64_t y, std::int64_t first,
                 std::int64_t end)
{
    // Row r lands at y + r - first whether or not r exists, so rows the image lacks leave gaps
    // rather than shifting the others.
    for (std::int64_t r = first; r < end; ++r) {
        if (r < 0 || r >= src.height)
            continue;
        for (std::int64_t c = 0; c < src.width; ++c)
            if (canvas.Inside(x + c, y + r - first))
                canvas.At(x + c, y + r - first) = src.At(c, r);
    }
}

inline void Columns(Canvas& canvas, const Picture& src, std::int64_t x, std::int64_t y, std::int64_t first,
                    std::int64_t end)
{
    for (std::int64_t c = first; c < end; ++c) {
        if (c < 0 || c >= src.width)
            continue;
        for (std::int64_t r = 0; r < src.height; ++r)
            if (canvas.Inside(x + c - first, y + r))
                canvas.At(x + c - first, y + r) = src.At(c, r);
    }
}

inline void Whole(Canvas& canvas, const Picture& src, std::int64_t x, std::int64_t y)
{
    Rows(canvas, src, x, y, 0, src.height);
}

// BlendPixels takes the canvas pixel first and the image pixel second, at the given level.
inline void WholeAtLevel(Canvas& canvas, const Picture& src, std::int64_t x, std::int64_t y, int level)
{
    for (std::int64_t r = 0; r < src.height; ++r)
        for (std::int64_t c = 0; c < src.width; ++c)
            if (canvas.Inside(x + c, y + r))
                canvas.At(x + c, y + r) =
                    static_cast<std::uint16_t>(fx_impl::BlendPixels(canvas.At(x + c, y + r), src.At(c, r), level));
}

inline void Fill(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint16_t colour,
                 int level)
{
    for (std::int64_t r = y; r < y + h; ++r)
        for (std::int64_t c = x; c < x + w; ++c)
            if (canvas.Inside(c, r))
                canvas.At(c, r) = static_cast<std::uint16_t>(fx_impl::BlendPixels(canvas.At(c, r), colour, level));
}

// Source index of destination step k when S source pixels cover D.
inline std::int64_t Stepped(std::int64_t k, std::int64_t s, std::int64_t d)
{
    // ((k+1)*s + d - 1)/d is the ceiling of (k+1)*s/d, and subtracting one maps the last of d
    // steps to s - 1. With s = 3 and d = 6, k = 0..5 give 0, 0, 1, 1, 2, 2.
    return s == 0 ? 0 : ((k + 1) * s + d - 1) / d - 1;
}

// Nearest-pixel stretch of a rectangle lying strictly inside the clip.
inline void Stretch(Canvas& canvas, const Picture& src, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // No clip or bounds test is made here, so the caller keeps the rectangle inside both the clip
    // and the canvas.
    for (std::int64_t r = 0; r < h; ++r)
        for (std::int64_t c = 0; c < w; ++c)
            canvas.At(x + c, y + r) = src.At(Stepped(c, src.width, w), Stepped(r, src.height, h));
}

// The background copied pixel for pixel from the start of its array; what
// it does not cover is black.
inline void Background(Canvas& canvas, const Picture& background)
{
    // The flat arrays are indexed directly, so a background narrower than the canvas runs on into
    // the following rows.
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i)
        canvas.pixels[i] = i < background.pixels.size() ? background.pixels[i] : 0;
}

// --- Geometry ------------------------------------------------------------

struct Point {
    double x, y, z;
};

inline Point Made(std::int64_t x, std::int64_t y, std::int64_t z)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

inline Point Plus(Point p, Point q)
{
    return {p.x + q.x, p.y + q.y, p.z + q.z};
}

inline Point TurnedAboutX(Point p, int degrees)
{
    // Indexes the tables at degrees + 180 without wrapping, so degrees must lie in -180..180; the
    // formulas are those of RotateX.
    const double c = fx_impl::context.cosTable[degrees + 180], s = fx_impl::context.sinTable[degrees + 180];
    return {p.x, p.y * c + p.z * s, p.z * c - p.y * s};
}

inline Point TurnedAboutY(Point p, int degrees)
{
    const double c = fx_impl::context.cosTable[degrees + 180], s = fx_impl::context.sinTable[degrees + 180];
    return {p.x * c - p.z * s, p.y, p.z * c + p.x * s};
}

struct Screen2 {
    std::int64_t x, y;
};

inline Screen2 Projected(Point p, std::int64_t cx, std::int64_t cy)
{
    const double d = fx_impl::context.distance;
    // Only the ordinary case of Project, offset by the centre: no flat drawing for d <= 0 and no
    // limit for points at or behind the viewer.
    return {static_cast<std::int64_t>(p.x * d / (p.z + d)) + cx, static_cast<std::int64_t>(p.y * d / (p.z + d)) + cy};
}

// One frame of the turning box.
inline void Cube(Canvas& canvas, const Picture& A, const Picture& B, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, int a, bool smooth, bool aboutY)
{
    const std::int64_t cx = x + (w >> 1), cy = y + (h >> 1);
    // A negative angle turns the other way: the second image is in front and the angle is shifted
    // by 90, so a = -30 draws B at t = 60.
    const Picture& front = a >= 0 ? A : B;
    const Picture& other = a >= 0 ? B : A;
    const int t = a >= 0 ? a : a + 90;
    if (!aboutY) {
        // The corners are top-left, bottom-left, and top-left pushed back by h. Each is moved so
        // the box centre is the origin, turned by -t about X, moved back by h/2 and projected
        // about the centre.
        Point p[3] = {Made(x, y, 0), Made(x, y + h, 0), Made(x, y, h)};
        Screen2 s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = Projected(Plus(TurnedAboutX(Plus(p[i], Made(-cx, -cy, (-h) >> 1)), -t), Made(0, 0, h >> 1)), cx, cy);
        // When the far corner projects above the top corner, the face behind it, showing the other
        // image, is visible between them; its widths are twice each corner's distance left of cx.
        if (s[2].y < s[0].y)
            RowTrapezoid(canvas, other, smooth, 2 * (cx - s[2].x), 2 * (cx - s[0].x), s[0].y - s[2].y, cx, s[2].y, 0,
                         other.height);
        if (s[1].y > s[0].y)
            RowTrapezoid(canvas, front, smooth, 2 * (cx - s[0].x), 2 * (cx - s[1].x), s[1].y - s[0].y, cx, s[0].y, 0,
                         front.height);
    } else {
        Point p[3] = {Made(x, y, 0), Made(x + w, y, 0), Made(x, y, w)};
        Screen2 s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = Projected(Plus(TurnedAboutY(Plus(p[i], Made(-cx, -cy, (-w) >> 1)), t), Made(0, 0, w >> 1)), cx, cy);
        if (s[2].x < s[0].x)
            ColumnTrapezoid(canvas, other, smooth, 2 * (cy - s[2].y), 2 * (cy - s[0].y), s[0].x - s[2].x, s[2].x, cy, 0,
                            other.width);
        if (s[1].x > s[0].x)
            ColumnTrapezoid(canvas, front, smooth, 2 * (cy - s[0].y), 2 * (cy - s[1].y), s[1].x - s[0].x, s[0].x, cy, 0,
                            front.width);
    }
}

// The turned corner of the split flap.
inline Screen2 FlapEdge(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy, int t, bool aboutY)
{
    const Point p = Plus(Made(x, y, 0), Made(-cx, -cy, 0));
    return Projected(aboutY ? TurnedAboutY(p, t) : TurnedAboutX(p, -t), cx, cy);
}

// One frame of the split flap, case by case.
inline void Turn(Canvas& canvas, const Picture& A, const Picture& B, std::int64_t x, std::int64_t y, int a, bool smooth,
                 bool aboutY)
{
    const std::int64_t cx = x + (A.width >> 1), cy = y + (A.height >> 1);
    const bool forward = a >= 0;
    // A backward turn runs the same stages with A and B exchanged: a = -60 gives t = 120, which is
    // the second half.
    const int t = forward ? a : a + 180;
    const bool firstHalf = t <= 90;
    const Screen2 e = FlapEdge(x, y, cx, cy, t, aboutY);
    if (!aboutY) {
        // Ye is the projected height of the turned top edge, and freeEdge is twice its corner's
        // distance from cx, plus 2.
        const std::int64_t Ye = e.y, freeEdge = 2 * (cx - e.x + 1);
        // First half: the flap showing A's upper half runs from freeEdge at Ye to full width at
        // cy, B's rows fill the space above Ye, and A's lower half stays flat.
        if (forward && firstHalf) {
            Rows(canvas, B, x, y, 0, Ye - y);
            if (Ye < cy)
                RowTrapezoid(canvas, A, smooth, freeEdge, A.width, cy - Ye, cx, Ye, 0, A.height >> 1);
            Rows(canvas, A, x, y + (A.height >> 1), cy - y, A.height);
        } else if (forward) {
            // Second half: B's upper half lies flat, B's lower half is the flap from full width at
            // cy to freeEdge at Ye, and A's rows continue from Ye.
            Rows(canvas, B, x, y, 0, cy - y);
            if (Ye > cy)
                RowTrapezoid(canvas, B, smooth, B.width, freeEdge, Ye - cy, cx, cy, B.height >> 1, B.height);
            Rows(canvas, A, x, Ye, Ye - y, A.height);
        } else if (firstHalf) {
            Rows(canvas, A, x, y, 0, Ye - y);
            if (Ye < cy)
                RowTrapezoid(canvas, B, smooth, freeEdge, B.width, cy - Ye, cx, Ye, 0, B.height >> 1);
            Rows(canvas, B, x, y + (A.height >> 1), cy - y, B.height);
        } else {
            Rows(canvas, A, x, y, 0, cy - y);
            if (Ye > cy)
                RowTrapezoid(canvas, A, smooth, A.width, freeEdge, Ye - cy, cx, cy, A.height >> 1, A.height);
            Rows(canvas, B, x, Ye, Ye - y, B.height);
        }
    } else {
        const std::int64_t Xe = e.x, freeEdge = 2 * (cy - e.y + 1);
        if (forward && firstHalf) {
            Columns(canvas, B, x, y, 0, Xe - x);
            if (Xe < cx)
                ColumnTrapezoid(canvas, A, smooth, freeEdge, A.height, cx - Xe, Xe, cy, 0, A.width >> 1);
            Columns(canvas, A, x + (A.width >> 1), y, cx - x, A.width);
        } else if (forward) {
            Columns(canvas, B, x, y, 0, cx - x);
            if (Xe > cx)
                ColumnTrapezoid(canvas, B, smooth, B.height, freeEdge, Xe - cx, cx, cy, B.width >> 1, B.width);
            Columns(canvas, A, Xe, y, Xe - x, A.width);
        } else if (firstHalf) {
            Columns(canvas, A, x, y, 0, Xe - x);
            if (Xe < cx)
                ColumnTrapezoid(canvas, B, smooth, freeEdge, B.height, cx - Xe, Xe, cy, 0, B.width >> 1);
            Columns(canvas, B, x + (A.width >> 1), y, cx - x, B.width);
        } else {
            Columns(canvas, A, x, y, 0, cx - x);
            if (Xe > cx)
                ColumnTrapezoid(canvas, A, smooth, A.height, freeEdge, Xe - cx, cx, cy, A.width >> 1, A.width);
            Columns(canvas, B, Xe, y, Xe - x, B.width);
        }
    }
}

} // namespace velt_ref
