// A plain model of the fills and grabs, written from their description
// rather than from the library: the pixel formulas of the test kit
// (support/reference_pixels.h) and pixel-by-pixel loops that test every
// position against the buffer or image they touch.
#pragma once

#include "support/reference_pixels.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace velt_test::reference {


// The screen as the library sees it, with every buffer addressed by
// logical or raw position.
struct Screen {
    int width = 0;
    int height = 0;
    int orientation = 0;
    bool hiRes = false;
    int modeWidth = 0;
    std::int64_t originX = 0; // window origin
    std::int64_t originY = 0;

    std::int64_t PixelCount() const { return std::int64_t{width} * height; }

    // Offset from the screen-buffer pointer of logical pixel (x, y), or
    // nothing for an orientation without a layout.
    std::optional<std::int64_t> PanelOffset(std::int64_t x, std::int64_t y) const
    {
        return reference::PanelOffset(x, y, width, height, orientation, hiRes, modeWidth);
    }

    // Lowest and one past the highest offset the panel holds, found by
    // visiting every logical pixel.
    std::int64_t PanelLow() const
    {
        std::int64_t low = std::numeric_limits<std::int64_t>::max();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                low = std::min(low, PanelOffset(x, y).value_or(x + std::int64_t{y} * width));
            }
        }
        return low;
    }

    bool OnScreen(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Memory of the screen buffer: PixelCount() pixels from offset `low`.
struct Panel {
    std::int64_t low = 0;
    std::vector<std::uint16_t> pixels;

    bool Holds(std::int64_t offset) const
    {
        return offset >= low && offset < low + static_cast<std::int64_t>(pixels.size());
    }
    std::uint16_t& At(std::int64_t offset) { return pixels[static_cast<std::size_t>(offset - low)]; }
};

// Rectangle fill of a logical buffer at screen position (x, y).
inline void FillRect(std::vector<std::uint16_t>& buffer, const Screen& s, std::int64_t x, std::int64_t y, int w, int h,
                     std::uint16_t colour, int level)
{
    for (std::int64_t i = 0; i < h; ++i) {
        for (std::int64_t j = 0; j < w; ++j) {
            if (!s.OnScreen(x + j, y + i)) {
                continue;
            }
            auto& d = buffer[static_cast<std::size_t>(x + j + (y + i) * s.width)];
            if (level >= 32) {
                d = colour;
            } else if (level > 0) {
                d = Blend(d, colour, level);
            }
        }
    }
}

// Image rectangle fill; the image is width x height.
inline void FillImageRect(std::vector<std::uint16_t>& image, int width, int height, std::int64_t x, std::int64_t y,
                          int w, int h, std::uint16_t colour)
{
    for (std::int64_t i = 0; i < h; ++i) {
        for (std::int64_t j = 0; j < w; ++j) {
            if (x + j >= 0 && x + j < width && y + i >= 0 && y + i < height) {
                image[static_cast<std::size_t>(x + j + (y + i) * width)] = colour;
            }
        }
    }
}

// One pixel read for a grab or a copy at screen position (x, y): from the
// back buffer, from the panel as it lies in memory (pitch = width), or from
// the panel through the orientation's offsets. Nothing when there is no
// such pixel.
inline std::optional<std::uint16_t> Read(const Screen& s, const std::vector<std::uint16_t>& back, Panel& panel,
                                         std::int64_t x, std::int64_t y, int flags, bool rotate)
{
    if (!s.OnScreen(x, y)) {
        return std::nullopt;
    }
    if ((flags & 0x8) == 0) {
        return back[static_cast<std::size_t>(x + y * s.width)];
    }
    std::int64_t offset = x + y * s.width;
    if (rotate && s.orientation != 0 && (flags & 0x10) == 0) {
        const auto mapped = s.PanelOffset(x, y);
        if (!mapped) {
            return std::nullopt;
        }
        offset = *mapped;
    }
    if (!panel.Holds(offset)) {
        return std::nullopt;
    }
    return panel.At(offset);
}

// The pixels of a w x h grab at screen position (x, y); missing pixels 0.
inline std::vector<std::uint16_t> Grab(const Screen& s, const std::vector<std::uint16_t>& back, Panel& panel,
                                       std::int64_t x, std::int64_t y, int w, int h, int flags)
{
    std::vector<std::uint16_t> out;
    for (std::int64_t i = 0; i < h; ++i) {
        for (std::int64_t j = 0; j < w; ++j) {
            out.push_back(Read(s, back, panel, x + j, y + i, flags, true).value_or(0));
        }
    }
    return out;
}

// w x h block from buffer position (sx, sy) into the image at (x, y); only
// pixels whose source and target both exist are copied.
inline void BitBlt(const Screen& s, const std::vector<std::uint16_t>& back, Panel& panel,
                   std::vector<std::uint16_t>& image, int width, int height, std::int64_t x, std::int64_t y, int w,
                   int h, std::int64_t sx, std::int64_t sy, int flags)
{
    for (std::int64_t i = 0; i < h; ++i) {
        for (std::int64_t j = 0; j < w; ++j) {
            if (x + j < 0 || x + j >= width || y + i < 0 || y + i >= height) {
                continue;
            }
            if (const auto v = Read(s, back, panel, sx + j, sy + i, flags, false)) {
                image[static_cast<std::size_t>(x + j + (y + i) * width)] = *v;
            }
        }
    }
}

} // namespace velt_test::reference
