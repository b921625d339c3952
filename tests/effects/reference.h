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
    tagRECT clip;
    std::vector<std::uint16_t> pixels;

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
    const std::int64_t s = endRow - firstRow;
    const std::int64_t W = src.width;
    const std::int64_t leftStart = centreX - (topWidth >> 1);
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
            while (eW < n) {
                eW += n;
                --w;
                --g;
            }
        }
        if (rowsToSkip > 0) {
            --rowsToSkip;
            continue;
        }
        const std::int64_t y = topY + j;
        const std::int64_t xL = leftStart - (g >> 1);
        std::int64_t leftCut = xL < clip.left ? clip.left - xL : 0;
        const std::int64_t visible = xL + w < clip.right ? w : clip.right - xL;
        if (leftCut == 0 && visible - 1 <= 0)
            continue;
        if (leftCut == 0 && canvas.Inside(xL - 1, y))
            canvas.At(xL - 1, y) = Half(src.At(0, row), canvas.At(xL - 1, y));
        std::int64_t k = 0, eC = 0;
        for (std::int64_t l = 0; l <= w - 2; ++l) {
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
            if (l >= visible - 2)
                break;
        }
        const std::int64_t last = visible - 2;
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
        if (canvas.Inside(x, yT + visible))
            canvas.At(x, yT + visible) = Half(canvas.At(x, yT + visible), src.At(column, p));
    }
}

} // namespace velt_ref
