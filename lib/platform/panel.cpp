/*
 * Keeps the current in-memory panel in a shared slot and builds it from the display configuration.
 * ResetPanel works out the lock pointer's offset and the span of indexes the layout formulas can
 * reach from that pointer. It then sizes the allocation with slack on either side, or takes the
 * registered scan-out memory when no slack is needed and the sizes match. CurrentPanel makes the
 * panel on first use, after Display() has configured the platform. ScreenPixels reads the panel
 * back through PanelIndex into logical row-major order, while PanelMemory copies it in native scan
 * order.
 */
#include "platform/panel.h"

#include "platform/platform_state.h"

#include <algorithm>

namespace plat::detail {
namespace {

// Memory registered by UseScanoutAsPanel; only later ResetPanel calls look at it.
struct ScanoutMemory {
    std::uint16_t* memory = nullptr;
    std::size_t pixels = 0;
};

ScanoutMemory& Scanout()
{
    static ScanoutMemory scanout;
    return scanout;
}

// Replacing this pointer leaves older buffers alive for the surfaces that still share them.
std::shared_ptr<PanelBuffer>& Slot()
{
    static std::shared_ptr<PanelBuffer> panel;
    return panel;
}

// The lowest and highest index, from the locked pointer, that the library's
// layout formulas give for a logical pixel of the screen.
struct IndexRange {
    std::int64_t lowest;
    std::int64_t highest;
};

// Orientations 1 and 4 reach below or above their origin; every other orientation stays within
// 0..w*h-1. Example: orientation 1, hi-res, a 4 x 3 screen with mode width 5 gives origin 12-5 = 7
// and the range -2..9.
IndexRange FormulaRange(const DisplayConfig& c, std::int64_t modeWidth, bool hiRes)
{
    const std::int64_t w = c.width;
    const std::int64_t h = c.height;
    switch (c.orientation) {
    case 1: {
        const std::int64_t origin = hiRes ? w * h - modeWidth : 0;
        return {origin - (w - 1) * h, origin + h - 1};
    }
    case 4: {
        const std::int64_t origin = hiRes ? modeWidth - 1 : 0;
        return {origin - (h - 1), origin + (w - 1) * h};
    }
    default:
        return {0, w * h - 1};
    }
}

// Where the locked pointer points, relative to the panel's first pixel.
std::int64_t LockOffset(const DisplayConfig& c, bool hiRes)
{
    if (hiRes)
        return 0;
    // When not hi-res, the pointer is logical (0, 0), which sits at row W-1, column 0 of an
    // orientation 1 panel (index (W-1)*H) and at row 0, column H-1 of an orientation 4 panel.
    if (c.orientation == 1)
        return static_cast<std::int64_t>(c.width - 1) * c.height;
    if (c.orientation == 4)
        return c.height - 1;
    return 0;
}

} // namespace

PanelBuffer::PanelBuffer(int nativeWidth, int nativeHeight, std::int64_t slackBefore, std::int64_t slackAfter,
                         std::int64_t lockOffset)
    : storage_(static_cast<std::size_t>(slackBefore + static_cast<std::int64_t>(nativeWidth) * nativeHeight +
                                        slackAfter),
               0),
      panelStart_(static_cast<std::size_t>(slackBefore)), nativeWidth_(nativeWidth), nativeHeight_(nativeHeight),
      lockOffset_(lockOffset)
{
}

PanelBuffer::PanelBuffer(std::uint16_t* memory, int nativeWidth, int nativeHeight, std::int64_t lockOffset)
    : external_(memory), panelStart_(0), nativeWidth_(nativeWidth), nativeHeight_(nativeHeight),
      lockOffset_(lockOffset)
{
    // The memory holds whatever was there before, so it is cleared to start black.
    std::fill(memory, memory + PixelCount(), std::uint16_t{0});
}

void UseScanoutAsPanel(std::uint16_t* memory, std::size_t pixels)
{
    Scanout() = {memory, pixels};
}

void ResetPanel()
{
    const DisplayConfig& c = Display();
    const std::int64_t count = static_cast<std::int64_t>(c.width) * c.height;
    const bool hiRes = HiRes();
    const std::int64_t lockOffset = LockOffset(c, hiRes);
    const IndexRange range = FormulaRange(c, ModeWidth(), hiRes);
    // Example: orientation 1, not hi-res, 4 x 3 gives lock offset 9 and range -9..2, so indexes
    // 0..11 and no slack. Hi-res with mode width 5 gives -2..9, so 2 pixels of slack before the
    // panel.
    const std::int64_t lowest = std::min<std::int64_t>(0, lockOffset + range.lowest);
    const std::int64_t highest = std::max<std::int64_t>(count - 1, lockOffset + range.highest);
    const ScanoutMemory& scanout = Scanout();
    // Scan-out memory is used only when nothing falls outside the panel and its size is exactly
    // the panel's.
    if (scanout.memory != nullptr && lowest == 0 && highest == count - 1 &&
        scanout.pixels == static_cast<std::size_t>(count)) {
        Slot() = std::make_shared<PanelBuffer>(scanout.memory, NativeWidth(), NativeHeight(), lockOffset);
        return;
    }
    Slot() = std::make_shared<PanelBuffer>(NativeWidth(), NativeHeight(), -lowest, highest - (count - 1), lockOffset);
}

std::shared_ptr<PanelBuffer> CurrentPanel()
{
    Display(); // the first use configures the platform, which makes the panel
    if (Slot() == nullptr)
        ResetPanel();
    return Slot();
}

std::size_t PanelIndex(int x, int y)
{
    const DisplayConfig& c = Display();
    const auto w = static_cast<std::size_t>(c.width);
    const auto h = static_cast<std::size_t>(c.height);
    const auto ux = static_cast<std::size_t>(x);
    const auto uy = static_cast<std::size_t>(y);
    switch (c.orientation) {
    case 1:
        // Rows of a rotated panel are H pixels long.
        return (w - 1 - ux) * h + uy;
    case 4:
        return ux * h + (h - 1 - uy);
    case 2:
        return (h - 1 - uy) * w + (w - 1 - ux);
    default:
        return uy * w + ux;
    }
}

} // namespace plat::detail

namespace plat {

std::vector<std::uint16_t> ScreenPixels()
{
    const auto panel = detail::CurrentPanel();
    const DisplayConfig& c = detail::Display();
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    const std::uint16_t* memory = panel->Pixels();
    // The native memory is read in logical order, so the panel's rotation does not show in the
    // result.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            pixels[static_cast<std::size_t>(y) * c.width + x] = memory[detail::PanelIndex(x, y)];
    return pixels;
}

std::vector<std::uint16_t> PanelMemory(int* nativeWidth, int* nativeHeight)
{
    const auto panel = detail::CurrentPanel();
    if (nativeWidth != nullptr)
        *nativeWidth = panel->NativeWidth();
    if (nativeHeight != nullptr)
        *nativeHeight = panel->NativeHeight();
    return {panel->Pixels(), panel->Pixels() + panel->PixelCount()};
}

} // namespace plat
