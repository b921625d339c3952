// Filling the draw target or an image with one colour, plainly or blended at
// a constant level.
//
// Callers are trusted to keep rectangles inside their buffer or image, but
// nothing here relies on it: every rectangle is cut to the buffer (not to
// the clip rectangle, which the fills ignore) or to the image, sizes of zero
// or less fill nothing, and a missing buffer or pixel array is left alone.
// Levels below 0 act as 0 (nothing changes), levels above 32 as 32.
#include "blit/fill.h"

#include "blit/buffer_extent.h"
#include "color/blend_rows.h"
#include "core/context.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using fx_impl::Interval;

// The colour replaces the target pixel.
struct StoreColour {
    // Every row comes out the same, so rows after the first are copies.
    static constexpr bool kRowsAlike = true;
    std::uint16_t colour;

    // A few single stores, then memcpy doubles the filled part: the C
    // library's copy uses the widest stores the processor has, which a
    // 16-bit store loop does not get at our optimisation level.
    void operator()(std::uint16_t* row, std::int64_t count) const
    {
        if (count <= 0) {
            return;
        }
        const auto total = static_cast<std::size_t>(count);
        std::size_t filled = std::min<std::size_t>(total, 32);
        std::fill_n(row, filled, colour);
        while (filled < total) {
            const std::size_t n = std::min(filled, total - filled);
            std::memcpy(row + filled, row, n * sizeof(std::uint16_t));
            filled += n;
        }
    }
};

// level/32 of the colour mixed into the target pixel, through the blend
// loops of the instruction set in force.
struct BlendColour {
    static constexpr bool kRowsAlike = false;
    const fx_impl::BlendRowKernels& rows;
    std::uint16_t colour;
    int level;

    void operator()(std::uint16_t* row, std::int64_t count) const { rows.colour(row, colour, count, level); }
};

// Applies `rule` to `area` of a buffer whose rows are `stride` pixels
// apart. The rectangle is already cut to the buffer.
template <class Rule>
void FillRows(std::uint16_t* base, std::int64_t stride, const fx_impl::Rect& area, const Rule& rule)
{
    if (area.Empty()) {
        return;
    }
    const Interval columns = area.columns;
    const Interval rows = area.rows;
    std::uint16_t* const first = base + rows.begin * stride + columns.begin;
    const std::int64_t count = columns.Length();
    rule(first, count);
    for (std::int64_t r = 1; r < rows.Length(); ++r) {
        std::uint16_t* const row = first + r * stride;
        if constexpr (Rule::kRowsAlike) {
            std::memcpy(row, first, static_cast<std::size_t>(count) * sizeof(std::uint16_t));
        } else {
            rule(row, count);
        }
    }
}

// Sets the draw target from bit 0x2 and answers whether it may be written:
// a rotated screen buffer is never filled.
std::uint16_t* ChooseFillTarget(int flags)
{
    auto& c = fx_impl::context;
    const bool toBackBuffer = (flags & 0x2) != 0;
    c.drawTarget = toBackBuffer ? c.backBuffer : c.screenBuffer;
    if (c.orientation != 0 && !toBackBuffer) {
        return nullptr;
    }
    return c.drawTarget;
}

std::int64_t ImagePixels(const fx::Image& image)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return 0;
    }
    return std::int64_t{image.width} * image.height;
}

} // namespace

namespace fx_impl {

void FillRect(std::uint16_t* target, std::int64_t pitch, const Rect& area, std::uint16_t colour, int level)
{
    if (level <= 0) {
        return;
    }
    if (level >= 32) {
        // Level 32 would blend to the colour itself; storing it is the same
        // and skips the tables.
        FillRows(target, pitch, area, StoreColour{colour});
        return;
    }
    FillRows(target, pitch, area, BlendColour{BlendRows(), colour, level});
}

} // namespace fx_impl

namespace fx {

void FillColor(unsigned short colour, int flags)
{
    const auto& c = fx_impl::context;
    if (!c.initialised) {
        return;
    }
    std::uint16_t* target = ChooseFillTarget(flags);
    if (target == nullptr) {
        return;
    }
    // The whole buffer regardless of window and clip rectangle.
    const std::int64_t count = std::clamp<std::int64_t>(c.pixelCount, 0, fx_impl::BufferPixels());
    StoreColour{colour}(target, count);
}

void FillColor(int x, int y, int w, int h, unsigned short colour, int level, int flags)
{
    const auto& c = fx_impl::context;
    if (!c.initialised) {
        return;
    }
    std::uint16_t* target = ChooseFillTarget(flags);
    if (target == nullptr) {
        return;
    }
    const fx_impl::Rect area =
        fx_impl::RectAt(std::int64_t{x} + c.windowRect.left, std::int64_t{y} + c.windowRect.top, w, h);
    fx_impl::FillRect(target, c.screenWidth, fx_impl::Intersect(area, fx_impl::ScreenArea()), colour, level);
}

void FillColor(Image& image, unsigned short colour)
{
    if (!fx_impl::context.initialised) {
        return;
    }
    StoreColour{colour}(image.pixels, ImagePixels(image));
}

void FillColor(Image& image, int x, int y, int w, int h, unsigned short colour)
{
    if (!fx_impl::context.initialised || ImagePixels(image) == 0) {
        return;
    }
    const fx_impl::Rect area =
        fx_impl::Intersect(fx_impl::RectAt(x, y, w, h), fx_impl::RectAt(0, 0, image.width, image.height));
    FillRows(image.pixels, image.width, area, StoreColour{colour});
}

} // namespace fx
