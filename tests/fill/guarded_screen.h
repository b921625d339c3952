// A memory screen whose back buffer and panel (the screen buffer) sit between
// guard zones (support/guarded_buffer.h), laid out as a rotated panel when asked, so that a fill or grab
// that strays outside either buffer shows up even where the sanitizer cannot
// see it (inside one allocation). Images with canaries likewise.
#pragma once

#include "fill/reference.h"
#include "support/guarded_buffer.h"
#include "support/screen_fixture.h"

#include <velt/velt.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace velt_test {

inline std::vector<std::uint16_t> RandomPixels(std::mt19937& random, std::size_t count)
{
    std::vector<std::uint16_t> pixels(count);
    for (auto& p : pixels) {
        p = static_cast<std::uint16_t>(random());
    }
    return pixels;
}

class GuardedScreen {
public:
    explicit GuardedScreen(const reference::Screen& screen, std::uint32_t seed = 1)
        : model(screen), memory(screen.width, screen.height), random(seed),
          panelLow(screen.PanelLow()), backMemory(static_cast<std::size_t>(screen.PixelCount())),
          panelMemory(static_cast<std::size_t>(screen.PixelCount()))
    {
        const std::size_t count = static_cast<std::size_t>(screen.PixelCount());
        SetBack(RandomPixels(random, count));
        SetPanel(RandomPixels(random, count));

        auto& c = fx_impl::context;
        c.backBuffer = backMemory.data();
        // The pointer stands where the panel's offset 0 is; a panel without
        // the hi-res offset holds pixels on both sides of it.
        c.screenBuffer = panelMemory.data() - panelLow;
        c.orientation = screen.orientation;
        c.hiRes = screen.hiRes;
        c.modeWidth = screen.modeWidth;
        c.windowRect = {static_cast<std::int32_t>(screen.originX), static_cast<std::int32_t>(screen.originY),
                        static_cast<std::int32_t>(screen.originX + screen.width),
                        static_cast<std::int32_t>(screen.originY + screen.height)};
    }

    std::vector<std::uint16_t> Back() const { return backMemory.Pixels(); }
    void SetBack(const std::vector<std::uint16_t>& pixels) { backMemory.SetPixels(pixels); }
    reference::Panel Panel() const { return {panelLow, panelMemory.Pixels()}; }
    void SetPanel(const std::vector<std::uint16_t>& pixels) { panelMemory.SetPixels(pixels); }
    // The panel pixel at `offset` from the screen-buffer pointer.
    std::uint16_t PanelAt(std::int64_t offset) const { return fx_impl::context.screenBuffer[offset]; }

    bool CanariesIntact() const { return backMemory.GuardsIntact() && panelMemory.GuardsIntact(); }

    reference::Screen model;
    MemoryScreen memory;
    std::mt19937 random;
    std::int64_t panelLow = 0;
    GuardedBuffer backMemory;
    GuardedBuffer panelMemory;
};

// An image whose pixels lie between canaries. The record is emptied before
// it is destroyed, since the library did not allocate these pixels.
class GuardedImage {
public:
    GuardedImage(int width, int height, const std::vector<std::uint16_t>& pixels) : memory(pixels.size())
    {
        memory.SetPixels(pixels);
        image.pixels = memory.data();
        image.width = width;
        image.height = height;
    }
    ~GuardedImage() { image.pixels = nullptr; }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    std::vector<std::uint16_t> Pixels() const { return memory.Pixels(); }
    bool CanariesIntact() const { return memory.GuardsIntact(); }

    GuardedBuffer memory;
    fx::Image image;
};

} // namespace velt_test
