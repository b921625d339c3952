/*
 * Gives one drawing operation a cairo RGB565 context over a rectangle of a device context's
 * pixels. The constructor clips the area to the DC, then either wraps the DC's linear pixel memory
 * directly or copies the area into a scratch buffer and wraps that. The destructor finishes the
 * surface and, for a scratch buffer, copies it back to the DC.
 */
#include "platform/gdi_canvas.h"

#include "platform/device_context.h"

#include <algorithm>

namespace plat::detail {

// Each edge is taken on its own, so disjoint inputs give an inverted result: {0,0,10,10} and
// {20,0,30,10} give left 20 and right 10, which IsEmpty reports as empty.
tagRECT Intersect(const tagRECT& a, const tagRECT& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const tagRECT& r) { return r.right <= r.left || r.bottom <= r.top; }

Canvas::Canvas(HDC dc, const tagRECT& area) : dc_(dc)
{
    tagRECT bounds;
    if (!PixelBounds(dc, &bounds))
        return;
    area_ = Intersect(area, bounds);
    if (IsEmpty(area_))
        return;
    int stride = 0;
    std::uint16_t* linear = LinearPixels(dc, &stride);
    constexpr int cairoMaxSide = 32767;
    // The in-place surface is stride pixels wide and bounds.bottom rows tall, so DC coordinates
    // land on it unchanged. Cairo must agree that such a row is stride * 2 bytes: 240 pixels take
    // 480 bytes, but 241 pixels would be padded from 482 to 484.
    if (linear != nullptr && stride <= cairoMaxSide && bounds.bottom <= cairoMaxSide &&
        cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, stride) == stride * 2) {
        surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(linear),
                                                       CAIRO_FORMAT_RGB16_565, stride, bounds.bottom, stride * 2);
    } else {
        const int width = area_.right - area_.left;
        const int height = area_.bottom - area_.top;
        // Rows are padded to cairo's stride, so a 5-pixel-wide area gets 12-byte rows and
        // ReadPixels is told 6 pixels per row.
        scratchStride_ = cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, width);
        if (scratchStride_ <= 0)
            return;
        scratch_.resize(static_cast<std::size_t>(scratchStride_) * static_cast<std::size_t>(height));
        ReadPixels(dc, area_, reinterpret_cast<std::uint16_t*>(scratch_.data()), scratchStride_ / 2);
        surface_ = cairo_image_surface_create_for_data(scratch_.data(), CAIRO_FORMAT_RGB16_565, width, height,
                                                       scratchStride_);
    }
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    cairo_ = cairo_create(surface_);
    if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cairo_);
        cairo_ = nullptr;
        return;
    }
    // Only the scratch surface starts at the area's corner; the in-place surface already uses DC
    // coordinates.
    if (!scratch_.empty())
        cairo_translate(cairo_, -area_.left, -area_.top);
    cairo_rectangle(cairo_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top);
    cairo_clip(cairo_);
}

Canvas::~Canvas()
{
    if (cairo_ != nullptr)
        cairo_destroy(cairo_);
    if (surface_ != nullptr) {
        cairo_surface_flush(surface_);
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
        if (!scratch_.empty())
            WritePixels(dc_, area_, reinterpret_cast<const std::uint16_t*>(scratch_.data()), scratchStride_ / 2);
    }
}

void SetSourceColour(cairo_t* cairo, COLORREF colour)
{
    cairo_set_source_rgb(cairo, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         ((colour >> 16) & 0xFF) / 255.0);
}

} // namespace plat::detail
