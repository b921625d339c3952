// The stretching workers: an image, or a rectangle of it, scaled to a
// destination width and height by nearest-pixel sampling with the integer
// stepping rule (stepper.h), and the box-bounded variant that the
// nine-slice frames use for their edges and centre.
//
// Placement: x' and y' are the position plus the window origin. A rectangle
// strictly inside the clip rectangle maps destination column k to source
// column sx + steps(k + 1; sw over w), likewise for rows. A rectangle that
// touches or crosses an edge is sampled over its visible part afresh: the
// source start is moved by stepping over the cut-off columns and rows, and
// the visible part then steps the rounded-up visible source span over the
// visible size. For a rectangle that nothing is cut off from, the visible
// span is the whole source size and both mappings are the same, so one
// routine draws both; after a cut at the left or top a pixel can come out one
// source pixel away from the uncut mapping.
//
// A source size of zero or less never moves the sampling: every column
// (row) reads column sx (row sy).
//
// Inputs that would read or write outside a buffer draw nothing instead:
// a source rectangle not inside the image (negative position, or reaching
// past the right or bottom; one of zero or negative size samples its first
// column or row, which must then exist), no draw target, no pixels, an image
// of no size, a destination of zero or negative size. Sums of positions and
// sizes are taken in 64 bits. A worker that reads the alpha plane, given an
// image without one, blends by its other rule alone.
#include "blit/blit.h"

#include "blit/blit_loops.h"
#include "blit/blit_rules.h"
#include "blit/gather_rows.h"
#include "blit/stepper.h"
#include "core/context.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fx_impl {
namespace {

using blit::CopyRule;
using blit::LevelRule;
using blit::PlaneLevelRule;
using blit::PlaneRule;
using blit::SampledRect;
using blit::Stepper;

bool SourceIsReadable(const fx::Image& image, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return false;
    }
    if (sx < 0 || sy < 0 || sx + sw > image.width || sy + sh > image.height) {
        return false;
    }
    // With sw of 0 or less the stepping never leaves column sx, which the
    // test above lets lie at or past the end of the row (sx = width with
    // sw = 0, or further out with a negative sw); likewise for rows.
    return sx < image.width && sy < image.height;
}

// Source columns of one drawn row, shared by all its rows, and their
// shuffle plans for the vector gathers. At most as many as the screen is
// wide, so kept between calls instead of allocated anew.
struct ColumnTables {
    std::vector<std::int32_t> columns;
    std::vector<GatherBlock> blocks;
};

ColumnTables& Tables()
{
    thread_local ColumnTables tables;
    return tables;
}

struct SampledColumns {
    const std::int32_t* columns;
    const GatherBlock* blocks;
};

// Fills the column table from `columns` for `count` drawn columns of a
// source `rowWidth` pixels wide.
SampledColumns SampleColumns(Stepper columns, std::int64_t count, std::int64_t rowWidth)
{
    ColumnTables& t = Tables();
    if (t.columns.size() < static_cast<std::size_t>(count)) {
        t.columns.resize(static_cast<std::size_t>(count));
    }
    std::int32_t* table = t.columns.data();
    for (std::int64_t i = 0; i < count; ++i) {
        table[i] = static_cast<std::int32_t>(columns.Next());
    }
    if (!GatherRows().usesBlocks) {
        return {table, nullptr};
    }
    const auto blockCount = static_cast<std::size_t>(count / 8);
    if (t.blocks.size() < blockCount) {
        t.blocks.resize(blockCount);
    }
    MakeGatherBlocks(table, static_cast<std::int32_t>(count), rowWidth, t.blocks.data());
    return {table, t.blocks.data()};
}

std::uint16_t* TargetAt(std::int64_t x, std::int64_t y)
{
    return context.drawTarget + y * context.screenWidth + x;
}

// Source rectangle (sx, sy, sw, sh) stretched over the window rectangle
// (x, y, w, h) and cut to the clip rectangle.
bool PlaceStretched(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                    std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh, SampledRect& out)
{
    if (context.drawTarget == nullptr || !SourceIsReadable(image, sx, sy, sw, sh) || w <= 0 || h <= 0) {
        return false;
    }
    const std::int64_t px = x + context.windowRect.left;
    const std::int64_t py = y + context.windowRect.top;
    const Rect visible = Intersect(RectAt(px, py, w, h), FromRECT(context.clipRect));
    if (visible.Empty()) {
        return false;
    }
    const std::int64_t left = visible.Left();
    const std::int64_t top = visible.Top();
    const std::int64_t visibleW = visible.Width();
    const std::int64_t visibleH = visible.Height();
    // Stepping over the cut-off part moves the start; its remainder is
    // dropped and the visible part starts a fresh accumulator.
    const std::int64_t columnStart = sx + blit::StepsMoved(left - px, sw, w);
    const std::int64_t rowStart = sy + blit::StepsMoved(top - py, sh, h);
    const std::int64_t columnSpan = blit::SpanOf(visibleW, sw, w);
    const std::int64_t rowSpan = blit::SpanOf(visibleH, sh, h);

    const SampledColumns sampled = SampleColumns(Stepper(columnStart, columnSpan, visibleW, 0), visibleW, image.width);
    out = SampledRect{TargetAt(left, top),
                      context.screenWidth,
                      image.pixels,
                      image.alpha,
                      image.width,
                      sampled.columns,
                      sampled.blocks,
                      columnSpan == visibleW,
                      static_cast<std::int32_t>(visibleW),
                      static_cast<std::int32_t>(visibleH),
                      Stepper(rowStart, rowSpan, visibleH, 0)};
    return true;
}

// The exact mapping of an uncut stretch, drawn only inside the box
// (bx, by, bw, bh); the clip rectangle is not consulted. The box is cut to
// the screen first, so that no box can lead the writes outside the target.
bool PlaceBoxed(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t sx,
                std::int64_t sy, std::int64_t sw, std::int64_t sh, std::int64_t bx, std::int64_t by, std::int64_t bw,
                std::int64_t bh, SampledRect& out)
{
    if (context.drawTarget == nullptr || !SourceIsReadable(image, sx, sy, sw, sh) || w <= 0 || h <= 0) {
        return false;
    }
    const std::int64_t originX = context.windowRect.left;
    const std::int64_t originY = context.windowRect.top;
    const std::int64_t px = x + originX;
    const std::int64_t py = y + originY;
    const Rect box = Intersect(RectAt(bx + originX, by + originY, bw, bh), ScreenArea());
    const Rect drawn = Intersect(RectAt(px, py, w, h), box);
    if (drawn.Empty()) {
        return false;
    }

    // The skipped rows and columns are stepped through, not jumped over:
    // the steppers start as if they had taken those steps.
    const std::int64_t skipRows = drawn.Top() - py;
    const std::int64_t skipColumns = drawn.Left() - px;
    const std::int64_t drawnW = drawn.Width();
    const SampledColumns sampled = SampleColumns(Stepper(sx, sw, w, skipColumns), drawnW, image.width);
    out = SampledRect{TargetAt(px + skipColumns, py + skipRows),
                      context.screenWidth,
                      image.pixels,
                      image.alpha,
                      image.width,
                      sampled.columns,
                      sampled.blocks,
                      sw == w,
                      static_cast<std::int32_t>(drawnW),
                      static_cast<std::int32_t>(drawn.Height()),
                      Stepper(sy, sh, h, skipRows)};
    return true;
}

template <class Rule>
void Stretch(const Rule& rule, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
             std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh)
{
    SampledRect rect;
    if (PlaceStretched(image, x, y, w, h, sx, sy, sw, sh, rect)) {
        blit::DrawSampled(rule, rect);
    }
}

template <class Rule>
void StretchWhole(const Rule& rule, const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w,
                  std::int64_t h)
{
    Stretch(rule, image, x, y, w, h, 0, 0, image.width, image.height);
}

} // namespace

void StretchOpaque(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    StretchWhole(CopyRule{}, image, x, y, w, h);
}

void StretchAlphaPlane(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    if (image.alpha == nullptr) {
        StretchWhole(CopyRule{}, image, x, y, w, h);
    } else {
        StretchWhole(PlaneRule{}, image, x, y, w, h);
    }
}

void StretchConstAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       int level)
{
    StretchWhole(LevelRule(level), image, x, y, w, h);
}

void StretchAlphaPlaneConst(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            int level)
{
    if (image.alpha == nullptr) {
        StretchWhole(LevelRule(level), image, x, y, w, h);
    } else {
        StretchWhole(PlaneLevelRule(level), image, x, y, w, h);
    }
}

void StretchSubRectConst(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh)
{
    Stretch(LevelRule(level), image, x, y, w, h, sx, sy, sw, sh);
}

void StretchSubRectAlpha(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh)
{
    if (image.alpha == nullptr) {
        Stretch(LevelRule(level), image, x, y, w, h, sx, sy, sw, sh);
    } else {
        Stretch(PlaneLevelRule(level), image, x, y, w, h, sx, sy, sw, sh);
    }
}

void StretchSubRectAlphaBoxed(const fx::Image& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                              int level, std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh,
                              std::int64_t bx, std::int64_t by, std::int64_t bw, std::int64_t bh)
{
    SampledRect rect;
    if (!PlaceBoxed(image, x, y, w, h, sx, sy, sw, sh, bx, by, bw, bh, rect)) {
        return;
    }
    if (image.alpha == nullptr) {
        blit::DrawSampled(LevelRule(level), rect);
    } else {
        blit::DrawSampled(PlaneLevelRule(level), rect);
    }
}

} // namespace fx_impl
