// Copying pixels out of the back buffer or the screen buffer into images:
// a block into an existing image (BitBlt), a rectangle into a new image
// (GetImage) and the whole screen (GetScreen). The grabs turn a rotated
// screen buffer back into the screen's logical orientation unless asked to
// read it as it lies in memory.
//
// Nothing is read outside the buffer or written outside the image, whatever
// the caller passes. BitBlt copies only the pixels whose source and target
// both exist. A grab always hands back a fully defined image: its pixels
// that have no source (outside the logical screen, outside the memory of the
// buffer, a buffer the lock gave no memory for, or a screen buffer in an
// orientation without a layout) are 0, black.
#include "blit/buffer_extent.h"
#include "blit/image.h"
#include "core/context.h"
#include "core/screen_copy.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using fx_impl::Interval;

constexpr int kReadScreenBuffer = 0x8;
constexpr int kKeepRotation = 0x10;

// A buffer read row by row with the screen's pitch: pixel (X, Y) at index
// X + Y * screenWidth, and only indexes within `extent` hold memory.
struct LinearSource {
    const std::uint16_t* base;
    Interval extent;
};

// Which pixels of buffer row `row`, among `columns`, can be read: the row
// must be on the screen and the pixels inside the buffer's memory. For the
// back buffer and an unrotated screen this is just the screen rectangle; a
// rotated panel read as it lies in memory may hold fewer.
Interval ReadableColumns(const LinearSource& source, std::int64_t row, Interval columns)
{
    const auto& c = fx_impl::context;
    if (row < 0 || row >= c.screenHeight) {
        return {0, 0};
    }
    const std::int64_t rowStart = row * c.screenWidth;
    Interval readable = fx_impl::Intersect(columns, {0, c.screenWidth});
    return fx_impl::Intersect(readable, {source.extent.begin - rowStart, source.extent.end - rowStart});
}

LinearSource BackBufferSource()
{
    return {fx_impl::context.backBuffer, {0, fx_impl::BufferPixels()}};
}

LinearSource ScreenBufferSource()
{
    return {fx_impl::context.screenBuffer, fx_impl::ScreenBufferExtent()};
}

void ZeroPixels(std::uint16_t* pixels, std::int64_t count)
{
    if (count > 0) {
        std::fill_n(pixels, static_cast<std::size_t>(count), std::uint16_t{0});
    }
}

// Image pixel (j, i) = buffer pixel (x0 + j, y0 + i), row by row.
void GrabLinear(const LinearSource& source, std::uint16_t* image, int w, int h, std::int64_t x0, std::int64_t y0)
{
    const auto& c = fx_impl::context;
    for (int i = 0; i < h; ++i) {
        std::uint16_t* out = image + std::int64_t{i} * w;
        const std::int64_t row = y0 + i;
        const Interval read = ReadableColumns(source, row, fx_impl::Run(x0, w));
        if (read.Empty()) {
            ZeroPixels(out, w);
            continue;
        }
        const std::int64_t head = read.begin - x0;
        ZeroPixels(out, head);
        std::memcpy(out + head, source.base + (row * c.screenWidth + read.begin),
                    static_cast<std::size_t>(read.Length()) * sizeof(std::uint16_t));
        ZeroPixels(out + head + read.Length(), w - head - read.Length());
    }
}

// Image pixel (j, i) = the screen-buffer pixel of logical (x0 + j, y0 + i)
// by the panel's layout: the part on the screen is read back through the
// panel's layout, the rest of the image is black.
void GrabRotated(const fx_impl::ScreenLayout& layout, std::uint16_t* image, int w, int h, std::int64_t x0,
                 std::int64_t y0)
{
    const auto& c = fx_impl::context;
    const Interval columns = fx_impl::Intersect(fx_impl::Run(x0, w), {0, c.screenWidth});
    const Interval rows = fx_impl::Intersect(fx_impl::Run(y0, h), {0, c.screenHeight});
    if (columns.Empty() || rows.Empty()) {
        ZeroPixels(image, std::int64_t{w} * h);
        return;
    }
    // The image's rows above and below the screen, and the margins left and
    // right of it on the rows between.
    const std::int64_t head = columns.begin - x0;
    const std::int64_t tail = w - head - columns.Length();
    ZeroPixels(image, (rows.begin - y0) * w);
    for (std::int64_t row = rows.begin; row < rows.end; ++row) {
        std::uint16_t* out = image + (row - y0) * w;
        ZeroPixels(out, head);
        ZeroPixels(out + head + columns.Length(), tail);
    }
    ZeroPixels(image + (rows.end - y0) * w, (y0 + h - rows.end) * w);
    fx_impl::ReadScreenRect(layout, image + ((rows.begin - y0) * w + head), w, columns.begin, rows.begin, columns.end,
                            rows.end);
}

// Fills a freshly allocated w x h image from the buffer that `flags` names,
// starting at screen position (x0, y0).
void Grab(std::uint16_t* image, int w, int h, std::int64_t x0, std::int64_t y0, int flags)
{
    const auto& c = fx_impl::context;
    if (w <= 0 || h <= 0) {
        return; // an image of no size: no elements
    }
    const std::int64_t count = std::int64_t{w} * h;
    if ((flags & kReadScreenBuffer) == 0) {
        if (c.backBuffer == nullptr) {
            ZeroPixels(image, count);
            return;
        }
        GrabLinear(BackBufferSource(), image, w, h, x0, y0);
        return;
    }
    if (c.screenBuffer == nullptr) {
        ZeroPixels(image, count);
        return;
    }
    if (c.orientation == 0 || (flags & kKeepRotation) != 0) {
        GrabLinear(ScreenBufferSource(), image, w, h, x0, y0);
        return;
    }
    const fx_impl::ScreenLayout layout = fx_impl::CurrentScreenLayout();
    if (!layout.valid) {
        ZeroPixels(image, count);
        return;
    }
    GrabRotated(layout, image, w, h, x0, y0);
}

} // namespace

namespace fx {

void BitBlt(Image& image, int x, int y, int w, int h, int sx, int sy, int flags)
{
    const auto& c = fx_impl::context;
    if (!c.initialised || image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return;
    }
    const LinearSource source = (flags & kReadScreenBuffer) != 0 ? ScreenBufferSource() : BackBufferSource();
    if (source.base == nullptr) {
        return;
    }
    // Block offsets (j, i) whose target lies in the image and whose source
    // row lies on the screen.
    const Interval blockColumns =
        fx_impl::Intersect(fx_impl::Run(0, w), {-std::int64_t{x}, std::int64_t{image.width} - x});
    const Interval blockRows =
        fx_impl::Intersect(fx_impl::Intersect(fx_impl::Run(0, h), {-std::int64_t{y}, std::int64_t{image.height} - y}),
                           {-std::int64_t{sy}, std::int64_t{c.screenHeight} - sy});
    if (blockColumns.Empty()) {
        return;
    }
    for (std::int64_t i = blockRows.begin; i < blockRows.end; ++i) {
        const std::int64_t row = sy + i;
        const Interval read = ReadableColumns(source, row, {sx + blockColumns.begin, sx + blockColumns.end});
        if (read.Empty()) {
            continue;
        }
        std::uint16_t* out = image.pixels + (y + i) * image.width + (x + (read.begin - sx));
        std::memcpy(out, source.base + (row * c.screenWidth + read.begin),
                    static_cast<std::size_t>(read.Length()) * sizeof(std::uint16_t));
    }
}

void GetImage(Image& image, int x, int y, int w, int h, int flags)
{
    const auto& c = fx_impl::context;
    if (!c.initialised) {
        return;
    }
    // Allocate before touching the image, so that running out of memory
    // leaves it as it was.
    std::uint16_t* pixels = fx_impl::AllocatePixels(w, h);
    if (pixels == nullptr) {
        throw 1;
    }
    fx_impl::ReleaseImage(image);
    image.pixels = pixels;
    image.width = w;
    image.height = h;
    Grab(pixels, w, h, std::int64_t{x} + c.windowRect.left, std::int64_t{y} + c.windowRect.top, flags);
}

void GetScreen(Image& image, int flags)
{
    const auto& c = fx_impl::context;
    if (!c.initialised) {
        return;
    }
    // The old buffers go first; when the new ones cannot be had the image is
    // left empty with its old size.
    fx_impl::ReleaseImage(image);
    std::uint16_t* pixels = fx_impl::AllocatePixels(c.screenWidth, c.screenHeight);
    if (pixels == nullptr) {
        throw 1;
    }
    image.pixels = pixels;
    image.width = c.screenWidth;
    image.height = c.screenHeight;
    Grab(pixels, c.screenWidth, c.screenHeight, 0, 0, flags);
}

} // namespace fx
