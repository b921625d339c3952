// The seam between the platform and whatever shows the panel to a person.
//
// Several backends stand behind it. The in-memory backend (backend_memory.cpp)
// shows nothing and produces no input of its own: tests drive it through
// velt/platform_control.h (InjectKey, InjectTap, InjectClose) and read the
// panel back with ScreenPixels. A desktop backend (the SDL2 window, in a
// file ending in _sdl.cpp) registers a factory from a static initialiser:
//
//     const bool registered = plat::detail::RegisterDesktopBackend(&CreateSdlBackend, &SdlDesktopThere);
//
// (the second function answers DesktopAvailable without opening a window),
// and the platform opens it when VELT_DISPLAY=sdl or ConfigureDisplay(...,
// Backend::Sdl) asks for it (falling back to memory when it cannot open).
// The device displays (display_drm.cpp, display_fbdev.cpp, sharing
// display_device.h) register with RegisterDeviceDisplay and are opened for
// VELT_DISPLAY=drm|fbdev, or tried in turn by "auto" when no desktop is there.
//
// Every call comes on the thread that owns the windows:
//   Open        once per configuration, with the logical screen; false when
//               no desktop can be had.
//   Pump        from GetMessageW and PeekMessageW before they look at the
//               queue: turn pending desktop events into queued messages with
//               PostInputMessage (mouse down/up/move as WM_LBUTTONDOWN etc.
//               in logical screen coordinates, keys as WM_KEYDOWN/WM_KEYUP,
//               the window's close button as WM_CLOSE), and present the panel
//               when a frame is due (at most at the refresh rate).
//   WaitForInput  GetMessageW found nothing to deliver: block until input may
//               be there (or the timeout passes) and return true; return
//               false when input can never come, and GetMessageW then
//               delivers WM_QUIT (exit code 0) instead of hanging.
//   Tick        from timeGetTime, GetTickCount and Sleep: a frame loop that
//               holds the thread (a transition effect) is still shown and its
//               window stays responsive. Must be cheap and rate-limited.
//   Present     PresentToDesktop: show the panel now.
//   PaintDue    a paint message is about to be delivered. Where the screen
//               refreshes at a rate, a paint that follows one which showed
//               nothing new waits here for the next refresh, so a window that
//               is never validated does not spin the processor; the
//               in-memory panel delivers at once.
//   ShowIcon    a window was created whose class has an icon from the
//               program's resources: show it as the program's icon (width x
//               height 0xAARRGGBB values, rows packed). The in-memory
//               backend has nowhere to show it.
// The panel's pixels are read with plat::ScreenPixels (logical orientation).
#pragma once

#include <velt/platform_control.h>

#include <cstdint>
#include <memory>

namespace plat::detail {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual bool Open(const DisplayConfig& config) = 0;
    virtual void Pump() = 0;
    virtual bool WaitForInput(std::uint32_t timeoutMs) = 0;
    virtual void Tick() = 0;
    virtual void Present() = 0;
    virtual void PaintDue() {}
    virtual void ShowIcon(const std::uint32_t* /*argb*/, int /*width*/, int /*height*/) {}
};

std::unique_ptr<DisplayBackend> CreateMemoryBackend();

using DesktopBackendFactory = std::unique_ptr<DisplayBackend> (*)();
using DesktopProbe = bool (*)();
bool RegisterDesktopBackend(DesktopBackendFactory factory, DesktopProbe probe);
// Null when no desktop backend was built in.
DesktopBackendFactory DesktopFactory();
// False when no desktop backend was built in or no desktop is there.
bool DesktopThere();

// The backend in force (never null once the platform is configured).
DisplayBackend& ActiveBackend();

} // namespace plat::detail
