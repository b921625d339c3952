// A render context on plain memory, for testing the drawing code without a
// display: the back buffer and the screen buffer are vectors of the fixture,
// the tables are built, and the library counts as started.
#pragma once

#include "color/blend.h"
#include "core/context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velt_test {

// Starts the render context on two caller-owned buffers of width x height
// pixels: tables built, clip and window the whole screen, orientation 0.
inline void AttachMemoryContext(int width, int height, std::uint16_t* back, std::uint16_t* screen)
{
    auto& c = fx_impl::context;
    fx_impl::BuildTables();
    c.screenWidth = width;
    c.screenHeight = height;
    c.pixelCount = width * height;
    c.screenRect = {0, 0, width, height};
    c.clipRect = c.screenRect;
    c.windowRect = c.screenRect;
    c.backBuffer = back;
    c.screenBuffer = screen;
    c.drawTarget = nullptr;
    c.orientation = 0;
    c.hiRes = false;
    c.modeWidth = width;
    c.modeHeight = height;
    c.effectRunning = false;
    c.initialised = true;
}

// Stops it again; the buffers are no longer referred to.
inline void DetachMemoryContext()
{
    auto& c = fx_impl::context;
    c.initialised = false;
    c.backBuffer = nullptr;
    c.screenBuffer = nullptr;
    c.drawTarget = nullptr;
    c.windowRect = {};
}

class MemoryScreen {
public:
    MemoryScreen(int width, int height, std::uint16_t fill = 0)
        : back(static_cast<std::size_t>(width) * height, fill), screen(static_cast<std::size_t>(width) * height, fill)
    {
        AttachMemoryContext(width, height, back.data(), screen.data());
    }
    ~MemoryScreen() { DetachMemoryContext(); }
    MemoryScreen(const MemoryScreen&) = delete;
    MemoryScreen& operator=(const MemoryScreen&) = delete;

    std::uint16_t& Back(int x, int y) { return back[static_cast<std::size_t>(y) * fx_impl::context.screenWidth + x]; }

    std::vector<std::uint16_t> back;
    std::vector<std::uint16_t> screen;
};

} // namespace velt_test
