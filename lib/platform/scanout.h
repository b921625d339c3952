// Copying the panel to a device's scan-out memory.
//
// The panel (panel.h) holds the screen in the order the display scans it,
// NativeWidth() x NativeHeight() RGB565 pixels. A device shows it through a
// scan-out buffer of its own: the same order, at an offset (the screen may be
// smaller than the mode), with the driver's row stride, in RGB565 or in
// XRGB8888 where the driver refuses 16-bit buffers. Only rectangles that
// changed are copied, so a one-sprite update never sends the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::detail {

// RGB565 and BGR565 (red in the low bits, as vfb and some SPI panels lay it
// out), and XRGB8888.
enum class ScanoutFormat { Rgb565, Bgr565, Xrgb8888 };

// A rectangle [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
};

// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b);

// A scan-out buffer: `memory` is its first pixel, `stride` bytes per row,
// `width` x `height` pixels; the panel sits at (originX, originY) in it.
struct Scanout {
    std::uint8_t* memory = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    ScanoutFormat format = ScanoutFormat::Xrgb8888;
    int originX = 0;
    int originY = 0;
};

// The 8-bit expansion of an RGB565 pixel as XRGB8888 (each channel's top
// bits repeated into its low bits, so white stays white).
constexpr std::uint32_t Xrgb8888Of(std::uint16_t p)
{
    const std::uint32_t r = (p >> 11) & 0x1f;
    const std::uint32_t g = (p >> 5) & 0x3f;
    const std::uint32_t b = p & 0x1f;
    return 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// An RGB565 pixel with red and blue trading places.
constexpr std::uint16_t Bgr565Of(std::uint16_t p)
{
    return static_cast<std::uint16_t>((p & 0x07E0) | (p >> 11) | ((p & 0x1F) << 11));
}

// Copies the rectangle `r` of the panel (panel coordinates, `panelWidth`
// pixels per row) into the scan-out, converting as its format says. The
// rectangle is cut to the panel and to the scan-out first. Returns the bytes
// written to the scan-out.
std::size_t CopyToScanout(const std::uint16_t* panel, int panelWidth, int panelHeight, PixelRect r, const Scanout& out);

// The bounding rectangle of the pixels where `now` differs from `shown` (both
// width x height, row after row), and `shown` brought up to date inside it.
PixelRect TakeChanges(const std::uint16_t* now, std::uint16_t* shown, int width, int height);

// The panel rectangle that a rectangle of the logical screen covers, for a
// logical screen of width x height in the given orientation (the panel's
// layout of panel.h).
PixelRect PanelRectOf(const PixelRect& logical, int width, int height, int orientation);

} // namespace plat::detail
