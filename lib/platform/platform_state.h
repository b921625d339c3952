// State of the platform shared between its parts (display, window manager,
// clocks, imaging service). Not part of any public header.
//
// Everything here runs on the one thread that owns the windows; nothing is
// locked.
#pragma once

#include <velt/platform_control.h>

#include <cstdint>

namespace plat::detail {

// The failures a test has asked for; all false normally.
const Failures& ActiveFailures();

// --- Display configuration ----------------------------------------------------
// The layout in force. The first use of the platform reads it from the
// environment (see velt/platform_control.h).
const DisplayConfig& Display();
// The layout the environment asks for (VELT_SCREEN, VELT_ORIENTATION,
// VELT_MODE, VELT_WORKAREA_TOP), before range checks.
DisplayConfig EnvironmentConfig();
// Size of the panel as it scans: W x H for orientations 0 and 2, H x W for
// the quarter turns 1 and 4.
int NativeWidth();
int NativeHeight();
// The display-mode size reported to callers: the configured one, or else the
// panel's own size.
int ModeWidth();
int ModeHeight();
// The mode counts as hi-res above 240 x 320 in either direction.
bool HiRes();
// True when the display asked for (a device screen) could not be had: the
// in-memory panel stands in, and display objects cannot be created.
bool DisplayUnavailable();

// Parts that a new configuration starts afresh; each lives in its own file.
void ResetPanel();         // panel.cpp: new memory, all pixels 0
void ResetWindowManager(); // window_manager.cpp: classes, windows, queue, repaint counter
void ResetClock();         // clock.cpp: the hook

// What callers have asked of display objects, kept for tests.
struct DisplayRequests {
    HWND cooperativeWindow = nullptr;
    std::uint32_t cooperativeLevel = 0;
    int displayModeCalls = 0;
    std::uint32_t modeWidth = 0;
    std::uint32_t modeHeight = 0;
    std::uint32_t modeBitsPerPixel = 0;
};
DisplayRequests& Requests();

// A fresh handle value. Handles are numbers, never addresses of objects, so
// a stale or forged handle finds nothing instead of freed memory, and a value
// is never issued twice in a process.
std::uintptr_t NewHandleValue();

template <class Handle>
Handle MakeHandle(std::uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}
template <class Handle>
std::uintptr_t HandleValue(Handle handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Posts an input message to the window that input goes to: the newest
// top-most window, else the newest window. Dropped when there is none.
void PostInputMessage(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace plat::detail
