#include "effects/trapezoid.h"

#include "blit/stepper.h"
#include "color/blend.h"
#include "color/blend_rows.h"
#include "core/context.h"

#include <algorithm>
#include <cstdint>

namespace fx_impl {
namespace {

using blit::Stepper;

// How much the width (height) of the trapezoid has changed by after each
// row (column) of `n`. A growing size follows the stepping rule upwards. A
// shrinking or steady one runs an accumulator downwards: it adds the change
// (0 or less) and gives `n` back while below `n`, counting one down each
// time, so that with equal sizes the first row already loses one pixel and
// keeps that loss. That accumulator e is the rising rule on 2n - e, which
// starts at 2n.
class SizeChange {
public:
    SizeChange(std::int64_t change, std::int64_t n)
        : steps_(change > 0 ? Stepper(0, change, n, 0) : Stepper(0, -change, n, 0, 2 * n)), sign_(change > 0 ? 1 : -1)
    {
    }

    void Advance(std::int64_t rows) { steps_.Advance(rows); }
    std::int64_t Next() { return sign_ * steps_.Next(); }

private:
    Stepper steps_;
    std::int64_t sign_;
};

// The clip rectangle, also cut to the back buffer.
Rect DrawBounds()
{
    return Intersect(FromRECT(context.clipRect), ScreenArea());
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
    const Rect clip = DrawBounds();
    const std::uint32_t* half = LevelTables(16);
    const BlendRowKernels& mixes = BlendRows();
    const std::int64_t n = rowCount;
    const std::int64_t sourceWidth = image.width;
    const std::int64_t pitch = context.screenWidth;
    unsigned short* back = context.backBuffer;

    const std::int64_t leftStart = static_cast<std::int64_t>(centreX) - (topWidth >> 1);
    const std::int64_t dW = static_cast<std::int64_t>(bottomWidth) - topWidth;
    Stepper sourceRow(firstSourceRow, static_cast<std::int64_t>(endSourceRow) - firstSourceRow, n, 0);
    SizeChange widthChange(dW, n);

    const std::int64_t rowsToSkip = topY < clip.Top() ? clip.Top() - topY : 0;
    const std::int64_t rowsToDraw = topY + n < clip.Bottom() ? n : clip.Bottom() - topY;
    const std::int64_t rowEnd = std::min(n, rowsToDraw);
    const std::int64_t rowStart = std::min(rowsToSkip, std::max<std::int64_t>(rowEnd, 0));
    sourceRow.Advance(rowStart);
    widthChange.Advance(rowStart);

    // Inner pixels walk the source width W - 1 over w - 1 pixels: the last
    // inner pixel reads column W - 2, so the right neighbour stays inside.
    const std::int64_t stepAdd = sourceWidth - 1;
    for (std::int64_t j = rowStart; j < rowEnd; ++j) {
        const std::int64_t srcRow =
            std::clamp<std::int64_t>(sourceRow.Next(), 0, static_cast<std::int64_t>(image.height) - 1);
        const std::int64_t change = widthChange.Next();
        const unsigned short* src = image.pixels + srcRow * sourceWidth;
        unsigned short* row = back + (topY + j) * pitch;

        const std::int64_t w = topWidth + change;
        const std::int64_t xL = leftStart - (change >> 1);
        const std::int64_t leftCut = xL < clip.Left() ? clip.Left() - xL : 0;
        const std::int64_t visible = xL + w < clip.Right() ? w : clip.Right() - xL;
        if (leftCut == 0 && visible - 1 <= 0)
            continue;
        if (leftCut == 0 && clip.columns.Contains(xL - 1))
            row[xL - 1] = Mix(half, src[0], row[xL - 1]);

        const std::int64_t lastInner = visible - 2;
        std::int64_t k = 0;
        if (lastInner >= 0) {
            // visible >= 2, so w >= 2 and the divisor w - 1 is at least 1.
            const std::int64_t span = w - 1;
            const std::int64_t first = std::min(leftCut, lastInner + 1);
            Stepper column(0, stepAdd, span, 0);
            column.Advance(first);
            unsigned short* dst = first <= lastInner ? row + xL + first : nullptr;
            if constexpr (Smooth) {
                // Each pixel and its right neighbour are picked a run at a
                // time, then mixed evenly by the blend loops of the
                // instruction set in force.
                constexpr std::int64_t kRun = 256;
                std::uint16_t right[kRun];
                for (std::int64_t l = first; l <= lastInner;) {
                    const std::int64_t count = std::min(kRun, lastInner + 1 - l);
                    column.Walk(count, [&](std::int64_t i, std::int64_t at) {
                        dst[i] = src[at];
                        right[i] = src[at + 1];
                    });
                    mixes.level(dst, right, count, 16);
                    dst += count;
                    l += count;
                }
            } else {
                column.Walk(lastInner + 1 - first, [&](std::int64_t i, std::int64_t at) { dst[i] = src[at]; });
            }
            // lastInner + 1 >= 1 steps taken or passed over.
            k = column.Position();
        }
        const std::int64_t endAt = xL + lastInner;
        if (clip.columns.Contains(endAt))
            row[endAt] = Mix(half, src[k], src[k > 0 ? k - 1 : 0]);
        if (clip.columns.Contains(endAt + 1))
            row[endAt + 1] = Mix(half, src[k], row[endAt + 1]);
    }
}

template <bool Smooth>
void ColumnTrapezoid(const fx::Image& image, int leftHeight, int rightHeight, int columnCount, int leftX, int centreY,
                     int firstSourceColumn, int endSourceColumn)
{
    if (columnCount <= 0 || !CanDraw(image))
        return;
    const Rect clip = DrawBounds();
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
    Stepper sourceColumn(firstSourceColumn, static_cast<std::int64_t>(endSourceColumn) - firstSourceColumn, n, 0);
    SizeChange heightChange(dH, n);

    const std::int64_t columnsToSkip = leftX < clip.Left() ? clip.Left() - leftX : 0;
    const std::int64_t columnsToDraw = leftX + n < clip.Right() ? n : clip.Right() - leftX;
    const std::int64_t columnEnd = std::min(n, columnsToDraw);
    const std::int64_t columnStart = std::min(columnsToSkip, std::max<std::int64_t>(columnEnd, 0));
    sourceColumn.Advance(columnStart);
    heightChange.Advance(columnStart);

    // The walk starts at source row 1 and stops at the last row; a one-row
    // source stays on its row 0 (and mixes it with itself).
    const std::int64_t lastRow = sourceHeight - 1;
    const std::int64_t firstRow = std::min<std::int64_t>(1, lastRow);
    for (std::int64_t j = columnStart; j < columnEnd; ++j) {
        const std::int64_t sourceX = sourceColumn.Next();
        const std::int64_t change = heightChange.Next();
        const std::int64_t h = startHeight + 2 * change;
        const std::int64_t yT = topStart - change;
        const std::int64_t topCut = yT < clip.Top() ? clip.Top() - yT : 0;
        const std::int64_t visible = yT + h < clip.Bottom() ? h : clip.Bottom() - yT;
        if (visible <= 0)
            continue;
        const std::int64_t srcColumn = std::clamp<std::int64_t>(sourceX, 0, sourceWidth - 1);
        const unsigned short* src = image.pixels + srcColumn;
        const std::int64_t x = leftX + j;

        // visible >= 1, so h >= 1 and the divisor h + 2 is at least 3.
        const std::int64_t span = h + 2;
        const std::int64_t first = std::min(topCut, visible);
        // The source row is held at the last row once the walk reaches it.
        Stepper rowStep(firstRow, sourceHeight, span, 0);
        rowStep.Advance(first);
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
                rowStep.Walk(count, [&](std::int64_t i, std::int64_t row) {
                    const std::int64_t p = std::min(row, lastRow);
                    picked[i] = src[p * sourceWidth];
                    above[i] = src[(p > 0 ? p - 1 : 0) * sourceWidth];
                });
                mixes.level(picked, above, count, 16);
                for (std::int64_t i = 0; i < count; ++i) {
                    *dst = picked[i];
                    dst += pitch;
                }
                r += count;
            }
        } else {
            for (std::int64_t r = first; r < visible; ++r) {
                *dst = src[std::min(rowStep.Next(), lastRow) * sourceWidth];
                dst += pitch;
            }
        }
        // visible >= 1 steps taken or passed over.
        const std::int64_t p = std::min(rowStep.Position(), lastRow);
        const std::int64_t endAt = yT + visible;
        if (clip.rows.Contains(endAt)) {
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
