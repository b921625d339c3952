#include "platform/scanout.h"

#include <algorithm>
#include <cstring>

namespace plat::detail {
namespace {

// One row of 565 pixels widened to XRGB8888. Kept as a plain loop over a
// table-free formula: the compiler vectorises it, and it stays exact.
void WidenRow(const std::uint16_t* from, std::uint32_t* to, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Xrgb8888Of(from[i]);
}

void SwapRedBlueRow(const std::uint16_t* from, std::uint16_t* to, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = Bgr565Of(from[i]);
}

} // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::size_t CopyToScanout(const std::uint16_t* panel, int panelWidth, int panelHeight, PixelRect r,
                          const Scanout& out)
{
    if (panel == nullptr || out.memory == nullptr)
        return 0;
    // Cut to the panel, then to the part of the scan-out the panel covers.
    r.x0 = std::max({r.x0, 0, -out.originX});
    r.y0 = std::max({r.y0, 0, -out.originY});
    r.x1 = std::min({r.x1, panelWidth, out.width - out.originX});
    r.y1 = std::min({r.y1, panelHeight, out.height - out.originY});
    if (r.Empty())
        return 0;
    const int count = r.x1 - r.x0;
    const std::size_t pixelBytes = out.format == ScanoutFormat::Xrgb8888 ? 4 : 2;
    for (int y = r.y0; y < r.y1; ++y) {
        const std::uint16_t* from = panel + static_cast<std::size_t>(y) * panelWidth + r.x0;
        std::uint8_t* to = out.memory + static_cast<std::size_t>(y + out.originY) * out.stride +
                           static_cast<std::size_t>(r.x0 + out.originX) * pixelBytes;
        if (out.format == ScanoutFormat::Rgb565)
            std::memcpy(to, from, static_cast<std::size_t>(count) * 2);
        else if (out.format == ScanoutFormat::Bgr565)
            SwapRedBlueRow(from, reinterpret_cast<std::uint16_t*>(to), count);
        else
            WidenRow(from, reinterpret_cast<std::uint32_t*>(to), count);
    }
    return static_cast<std::size_t>(count) * pixelBytes * static_cast<std::size_t>(r.y1 - r.y0);
}

PixelRect TakeChanges(const std::uint16_t* now, std::uint16_t* shown, int width, int height)
{
    PixelRect changed{width, height, 0, 0};
    const auto rowBytes = static_cast<std::size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* a = now + static_cast<std::size_t>(y) * width;
        std::uint16_t* b = shown + static_cast<std::size_t>(y) * width;
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        int left = 0;
        while (a[left] == b[left])
            ++left;
        int right = width;
        while (a[right - 1] == b[right - 1])
            --right;
        changed.x0 = std::min(changed.x0, left);
        changed.x1 = std::max(changed.x1, right);
        changed.y0 = std::min(changed.y0, y);
        changed.y1 = y + 1;
        std::memcpy(b + left, a + left, static_cast<std::size_t>(right - left) * 2);
    }
    if (changed.Empty())
        return {};
    return changed;
}

PixelRect PanelRectOf(const PixelRect& l, int width, int height, int orientation)
{
    if (l.Empty())
        return {};
    switch (orientation) {
    case 1: // logical (x, y) at row W-1-x, column y
        return {l.y0, width - l.x1, l.y1, width - l.x0};
    case 4: // at row x, column H-1-y
        return {height - l.y1, l.x0, height - l.y0, l.x1};
    case 2: // at row H-1-y, column W-1-x
        return {width - l.x1, height - l.y1, width - l.x0, height - l.y0};
    default:
        return l;
    }
}

} // namespace plat::detail
