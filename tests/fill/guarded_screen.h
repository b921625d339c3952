// A memory screen whose back buffer and panel (the screen buffer) sit between
// canaries, laid out as a rotated panel when asked, so that a fill or grab
// that strays outside either buffer shows up even where the sanitizer cannot
// see it (inside one allocation). Images with canaries likewise.
#pragma once

#include "fill/reference.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace velt_test {

inline constexpr std::size_t kGuard = 64;
inline constexpr std::uint16_t kCanary = 0xDEAD;

inline std::vector<std::uint16_t> RandomPixels(std::mt19937& random, std::size_t count)
{
    std::vector<std::uint16_t> pixels(count);
    for (auto& p : pixels) {
        p = static_cast<std::uint16_t>(random());
    }
    return pixels;
}

inline bool GuardsIntact(const std::vector<std::uint16_t>& memory)
{
    const auto intact = [](auto first, auto last) {
        return std::all_of(first, last, [](std::uint16_t v) { return v == kCanary; });
    };
    return intact(memory.begin(), memory.begin() + kGuard) && intact(memory.end() - kGuard, memory.end());
}

class GuardedScreen {
public:
    explicit GuardedScreen(const reference::Screen& screen, std::uint32_t seed = 1)
        : model(screen), memory(screen.width, screen.height), random(seed)
    {
        const std::size_t count = static_cast<std::size_t>(screen.PixelCount());
        panelLow = screen.PanelLow();
        backMemory.assign(count + 2 * kGuard, kCanary);
        panelMemory.assign(count + 2 * kGuard, kCanary);
        SetBack(RandomPixels(random, count));
        SetPanel(RandomPixels(random, count));

        auto& c = fx_impl::context;
        c.backBuffer = backMemory.data() + kGuard;
        // The pointer stands where the panel's offset 0 is; a panel without
        // the hi-res offset holds pixels on both sides of it.
        c.screenBuffer = panelMemory.data() + static_cast<std::int64_t>(kGuard) - panelLow;
        c.orientation = screen.orientation;
        c.hiRes = screen.hiRes;
        c.modeWidth = screen.modeWidth;
        c.windowRect = {static_cast<std::int32_t>(screen.originX), static_cast<std::int32_t>(screen.originY),
                        static_cast<std::int32_t>(screen.originX + screen.width),
                        static_cast<std::int32_t>(screen.originY + screen.height)};
    }

    std::vector<std::uint16_t> Back() const { return {backMemory.begin() + kGuard, backMemory.end() - kGuard}; }
    void SetBack(const std::vector<std::uint16_t>& pixels)
    {
        std::copy(pixels.begin(), pixels.end(), backMemory.begin() + kGuard);
    }
    reference::Panel Panel() const { return {panelLow, {panelMemory.begin() + kGuard, panelMemory.end() - kGuard}}; }
    void SetPanel(const std::vector<std::uint16_t>& pixels)
    {
        std::copy(pixels.begin(), pixels.end(), panelMemory.begin() + kGuard);
    }
    // The panel pixel at `offset` from the screen-buffer pointer.
    std::uint16_t PanelAt(std::int64_t offset) const { return fx_impl::context.screenBuffer[offset]; }

    bool CanariesIntact() const { return GuardsIntact(backMemory) && GuardsIntact(panelMemory); }

    reference::Screen model;
    MemoryScreen memory;
    std::mt19937 random;
    std::int64_t panelLow = 0;
    std::vector<std::uint16_t> backMemory;
    std::vector<std::uint16_t> panelMemory;
};

// An image whose pixels lie between canaries. The record is emptied before
// it is destroyed, since the library did not allocate these pixels.
class GuardedImage {
public:
    GuardedImage(int width, int height, std::vector<std::uint16_t> pixels) : memory(pixels.size() + 2 * kGuard, kCanary)
    {
        std::copy(pixels.begin(), pixels.end(), memory.begin() + kGuard);
        image.pixels = memory.data() + kGuard;
        image.width = width;
        image.height = height;
    }
    ~GuardedImage() { image.pixels = nullptr; }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    std::vector<std::uint16_t> Pixels() const { return {memory.begin() + kGuard, memory.end() - kGuard}; }
    bool CanariesIntact() const { return GuardsIntact(memory); }

    std::vector<std::uint16_t> memory;
    fx::Image image;
};

} // namespace velt_test
