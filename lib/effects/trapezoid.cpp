#include "effects/trapezoid.h"

#include "color/blend.h"
#include "color/blend_rows.h"
#include "core/context.h"

#include <algorithm>
#include <cstdint>

namespace fx_impl {
namespace {

__extension__ using Wide = __int128;

// An error accumulator of the stepping rule. Each step adds `add`. A rising
// accumulator (Up) gives back `limit` while it is above `limit` and counts
// up; a falling one gives `limit` back while it is below `limit` and counts
// down. Advance(n) lands exactly where n single steps would, so rows and
// pixels outside the clip rectangle are passed over without being walked.
struct Accumulator {
    std::int64_t add;
    std::int64_t limit; // >= 1
    bool up;
    std::int64_t e = 0;
    std::int64_t count = 0;

    void Step()
    {
        // A step of more than one give-back goes the direct way, so that a
        // band spread over few rows costs no long walk.
        if (add > limit || add < -limit) {
            Advance(1);
            return;
        }
        e += add;
        if (up) {
            while (e > limit) {
                e -= limit;
                ++count;
            }
        } else {
            while (e < limit) {
                e += limit;
                --count;
            }
        }
    }

    void Advance(std::int64_t steps)
    {
        if (steps <= 0)
            return;
        const Wide total = static_cast<Wide>(e) + static_cast<Wide>(steps) * add;
        if (up) {
            if (total <= limit) {
                e = static_cast<std::int64_t>(total);
                return;
            }
            // The fewest give-backs that bring the total to `limit` or below.
            const Wide m = (total - 1) / limit;
            e = static_cast<std::int64_t>(total - m * limit);
            count += static_cast<std::int64_t>(m);
        } else {
            if (total >= limit) {
                e = static_cast<std::int64_t>(total);
                return;
            }
            const Wide m = (limit - total + limit - 1) / limit;
            e = static_cast<std::int64_t>(total + m * limit);
            count -= static_cast<std::int64_t>(m);
        }
    }
};

// The clip rectangle, also cut to the back buffer.
struct Bounds {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;

    bool HasColumn(std::int64_t x) const { return x >= left && x < right; }
    bool HasRow(std::int64_t y) const { return y >= top && y < bottom; }
};

Bounds DrawBounds()
{
    const auto& c = context;
    return {std::max<std::int64_t>(c.clipRect.left, 0), std::max<std::int64_t>(c.clipRect.top, 0),
            std::min<std::int64_t>(c.clipRect.right, c.screenWidth),
            std::min<std::int64_t>(c.clipRect.bottom, c.screenHeight)};
}

bool CanDraw(const fx::Image& image)
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0 && context.backBuffer != nullptr;
}

// The even mix of two pixels; at level 16 the order of the two does not matter.
inline unsigned short Mix(const std::uint32_t* half, std::uint32_t a, std::uint32_t b)
{
    return static_cast<unsigned short>(BlendWithTables(half, half, a, b));
}

template <bool Smooth>
void RowTrapezoid(const fx::Image& image, int topWidth, int bottomWidth, int rowCount, int centreX, int topY,
                  int firstSourceRow, int endSourceRow)
{
    if (rowCount <= 0 || !CanDraw(image))
        return;
    const Bounds clip = DrawBounds();
    const std::uint32_t* half = LevelTables(16);
    const BlendRowKernels& mixes = BlendRows();
    const std::int64_t n = rowCount;
    const std::int64_t sourceWidth = image.width;
    const std::int64_t pitch = context.screenWidth;
    unsigned short* back = context.backBuffer;

    const std::int64_t leftStart = static_cast<std::int64_t>(centreX) - (topWidth >> 1);
    const std::int64_t dW = static_cast<std::int64_t>(bottomWidth) - topWidth;
    Accumulator sourceRow{static_cast<std::int64_t>(endSourceRow) - firstSourceRow, n, true};
    // A shrinking or steady width counts down: with equal widths the first
    // row already loses one pixel, and keeps that loss.
    Accumulator widthChange{dW, n, dW > 0};

    const std::int64_t rowsToSkip = topY < clip.top ? clip.top - topY : 0;
    const std::int64_t rowsToDraw = topY + n < clip.bottom ? n : clip.bottom - topY;
    const std::int64_t rowEnd = std::min(n, rowsToDraw);
    const std::int64_t rowStart = std::min(rowsToSkip, std::max<std::int64_t>(rowEnd, 0));
    sourceRow.Advance(rowStart);
    widthChange.Advance(rowStart);

    // Inner pixels walk the source width W - 1 over w - 1 pixels: the last
    // inner pixel reads column W - 2, so the right neighbour stays inside.
    const std::int64_t stepAdd = sourceWidth - 1;
    for (std::int64_t j = rowStart; j < rowEnd; ++j) {
        sourceRow.Step();
        widthChange.Step();
        const std::int64_t srcRow =
            std::clamp<std::int64_t>(firstSourceRow + sourceRow.count, 0, static_cast<std::int64_t>(image.height) - 1);
        const unsigned short* src = image.pixels + srcRow * sourceWidth;
        unsigned short* row = back + (topY + j) * pitch;

        const std::int64_t w = topWidth + widthChange.count;
        const std::int64_t xL = leftStart - (widthChange.count >> 1);
        const std::int64_t leftCut = xL < clip.left ? clip.left - xL : 0;
        const std::int64_t visible = xL + w < clip.right ? w : clip.right - xL;
        if (leftCut == 0 && visible - 1 <= 0)
            continue;
        if (leftCut == 0 && clip.HasColumn(xL - 1))
            row[xL - 1] = Mix(half, src[0], row[xL - 1]);

        const std::int64_t lastInner = visible - 2;
        std::int64_t k = 0;
        if (lastInner >= 0) {
            // visible >= 2, so w >= 2 and the divisor w - 1 is at least 1.
            const std::int64_t span = w - 1;
            const std::int64_t first = std::min(leftCut, lastInner + 1);
            Accumulator column{stepAdd, span, true};
            column.Advance(first);
            std::int64_t e = column.e;
            k = column.count;
            unsigned short* dst = first <= lastInner ? row + xL + first : nullptr;
            if constexpr (Smooth) {
                // Each pixel and its right neighbour are picked a run at a
                // time, then mixed evenly by the blend loops of the
                // instruction set in force.
                constexpr std::int64_t kRun = 256;
                std::uint16_t right[kRun];
                for (std::int64_t l = first; l <= lastInner;) {
                    const std::int64_t count = std::min(kRun, lastInner + 1 - l);
                    for (std::int64_t i = 0; i < count; ++i) {
                        e += stepAdd;
                        while (e > span) {
                            e -= span;
                            ++k;
                        }
                        dst[i] = src[k];
                        right[i] = src[k + 1];
                    }
                    mixes.level(dst, right, count, 16);
                    dst += count;
                    l += count;
                }
            } else {
                for (std::int64_t l = first; l <= lastInner; ++l) {
                    e += stepAdd;
                    while (e > span) {
                        e -= span;
                        ++k;
                    }
                    *dst++ = src[k];
                }
            }
        }
        const std::int64_t endAt = xL + lastInner;
        if (clip.HasColumn(endAt))
            row[endAt] = Mix(half, src[k], src[k > 0 ? k - 1 : 0]);
        if (clip.HasColumn(endAt + 1))
            row[endAt + 1] = Mix(half, src[k], row[endAt + 1]);
    }
}

template <bool Smooth>
void ColumnTrapezoid(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX, int centreY,
                     int firstSourceColumn, int endSourceColumn)
{
    if (columnCount <= 0 || !CanDraw(image))
        return;
    const Bounds clip = DrawBounds();
    const std::uint32_t* half = LevelTables(16);
    const BlendRowKernels& mixes = BlendRows();
    const std::int64_t n = columnCount;
    const std::int64_t sourceWidth = image.width;
    const std::int64_t sourceHeight = image.height;
    const std::int64_t pitch = context.screenWidth;
    unsigned short* back = context.backBuffer;

    // The height changes by two pixels at a time, one at each end, so the
    // accumulator runs on half the height difference; a shrinking column
    // starts one pixel taller and one count later.
    std::int64_t startHeight;
    std::int64_t dH;
    if (leftHeight > rightHeight) {
        startHeight = static_cast<std::int64_t>(leftHeight) + 1;
        dH = ((static_cast<std::int64_t>(rightHeight) - leftHeight) >> 1) + 1;
    } else {
        startHeight = leftHeight;
        dH = (static_cast<std::int64_t>(rightHeight) - leftHeight) >> 1;
    }
    const std::int64_t topStart = static_cast<std::int64_t>(centreY) - (leftHeight >> 1);
    Accumulator sourceColumn{static_cast<std::int64_t>(endSourceColumn) - firstSourceColumn, n, true};
    Accumulator heightChange{dH, n, dH > 0};

    const std::int64_t columnsToSkip = leftX < clip.left ? clip.left - leftX : 0;
    const std::int64_t columnsToDraw = leftX + n < clip.right ? n : clip.right - leftX;
    const std::int64_t columnEnd = std::min(n, columnsToDraw);
    const std::int64_t columnStart = std::min(columnsToSkip, std::max<std::int64_t>(columnEnd, 0));
    sourceColumn.Advance(columnStart);
    heightChange.Advance(columnStart);

    // The walk starts at source row 1 and stops at the last row; a one-row
    // source stays on its row 0 (and mixes it with itself).
    const std::int64_t lastRow = sourceHeight - 1;
    const std::int64_t firstRow = std::min<std::int64_t>(1, lastRow);
    for (std::int64_t j = columnStart; j < columnEnd; ++j) {
        sourceColumn.Step();
        heightChange.Step();
        const std::int64_t h = startHeight + 2 * heightChange.count;
        const std::int64_t yT = topStart - heightChange.count;
        const std::int64_t topCut = yT < clip.top ? clip.top - yT : 0;
        const std::int64_t visible = yT + h < clip.bottom ? h : clip.bottom - yT;
        if (visible <= 0)
            continue;
        const std::int64_t srcColumn =
            std::clamp<std::int64_t>(firstSourceColumn + sourceColumn.count, 0, sourceWidth - 1);
        const unsigned short* src = image.pixels + srcColumn;
        const std::int64_t x = leftX + j;

        // visible >= 1, so h >= 1 and the divisor h + 2 is at least 3.
        const std::int64_t span = h + 2;
        const std::int64_t first = std::min(topCut, visible);
        Accumulator rowStep{sourceHeight, span, true};
        rowStep.Advance(first);
        std::int64_t e = rowStep.e;
        std::int64_t p = std::min(firstRow + rowStep.count, lastRow);
        unsigned short* dst = first < visible ? back + (yT + first) * pitch + x : nullptr;
        if constexpr (Smooth) {
            // Each pixel and its upper neighbour are picked a run at a time,
            // mixed evenly by the blend loops of the instruction set in
            // force, and written down the column.
            constexpr std::int64_t kRun = 256;
            std::uint16_t picked[kRun];
            std::uint16_t above[kRun];
            for (std::int64_t r = first; r < visible;) {
                const std::int64_t count = std::min(kRun, visible - r);
                for (std::int64_t i = 0; i < count; ++i) {
                    e += sourceHeight;
                    while (e > span) {
                        e -= span;
                        if (p < lastRow)
                            ++p;
                    }
                    picked[i] = src[p * sourceWidth];
                    above[i] = src[(p > 0 ? p - 1 : 0) * sourceWidth];
                }
                mixes.level(picked, above, count, 16);
                for (std::int64_t i = 0; i < count; ++i) {
                    *dst = picked[i];
                    dst += pitch;
                }
                r += count;
            }
        } else {
            for (std::int64_t r = first; r < visible; ++r) {
                e += sourceHeight;
                while (e > span) {
                    e -= span;
                    if (p < lastRow)
                        ++p;
                }
                *dst = src[p * sourceWidth];
                dst += pitch;
            }
        }
        const std::int64_t endAt = yT + visible;
        if (clip.HasRow(endAt)) {
            unsigned short& target = back[endAt * pitch + x];
            target = Mix(half, target, src[p * sourceWidth]);
        }
    }
}

} // namespace

void DrawRowTrapezoid(const fx::Image& image, int topWidth, int bottomWidth, int rowCount, int centreX, int topY,
                      int firstSourceRow, int endSourceRow)
{
    RowTrapezoid<false>(image, topWidth, bottomWidth, rowCount, centreX, topY, firstSourceRow, endSourceRow);
}

void DrawRowTrapezoidSmooth(const fx::Image& image, int topWidth, int bottomWidth, int rowCount, int centreX, int topY,
                            int firstSourceRow, int endSourceRow)
{
    // A one-pixel-wide source has no right-hand neighbour; its even mix with
    // itself is the pixel, which is what the nearest variant draws.
    if (image.width == 1)
        RowTrapezoid<false>(image, topWidth, bottomWidth, rowCount, centreX, topY, firstSourceRow, endSourceRow);
    else
        RowTrapezoid<true>(image, topWidth, bottomWidth, rowCount, centreX, topY, firstSourceRow, endSourceRow);
}

void DrawColumnTrapezoid(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX,
                         int centreY, int firstSourceColumn, int endSourceColumn)
{
    ColumnTrapezoid<false>(image, leftHeight, rightHeight, columnCount, leftX, centreY, firstSourceColumn,
                           endSourceColumn);
}

void DrawColumnTrapezoidSmooth(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX,
                               int centreY, int firstSourceColumn, int endSourceColumn)
{
    ColumnTrapezoid<true>(image, leftHeight, rightHeight, columnCount, leftX, centreY, firstSourceColumn,
                          endSourceColumn);
}

} // namespace fx_impl
