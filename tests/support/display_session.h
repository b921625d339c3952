// A fresh in-memory display with one window on it, for tests that start the
// library for real. Configures the platform, creates the window and releases
// the library again at the end.
#pragma once

#include "core/context.h"
#include "support/display_layout.h"

#include <velt/platform.h>
#include <velt/platform_control.h>
#include <velt/velt.h>

#include <cstdint>
#include <vector>

namespace velt_test {

inline HWND CreateTestWindow(int x, int y, int width, int height)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeltFoundationTest";
    RegisterClassW(&windowClass); // already registered is fine
    return CreateWindowExW(WS_EX_TOPMOST, L"VeltFoundationTest", L"test", WS_POPUP, x, y, width, height, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

class DisplaySession {
public:
    explicit DisplaySession(const plat::DisplayConfig& config) : config_(config)
    {
        plat::ConfigureDisplay(config, plat::Backend::Memory);
    }
    ~DisplaySession()
    {
        fx::GraphRelease();
        if (window_ != nullptr && IsWindow(window_))
            DestroyWindow(window_);
    }
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    HWND Window(int x, int y, int width, int height)
    {
        window_ = CreateTestWindow(x, y, width, height);
        return window_;
    }
    HWND FullScreenWindow() { return Window(0, 0, config_.width, config_.height); }

    bool StartFullScreen() { return fx::GraphInitFullscreen(FullScreenWindow()); }
    bool StartWindow(int x, int y, int width, int height) { return fx::GraphInitWindow(Window(x, y, width, height)); }

    int Width() const { return config_.width; }
    int Height() const { return config_.height; }

private:
    plat::DisplayConfig config_;
    HWND window_ = nullptr;
};

} // namespace velt_test
