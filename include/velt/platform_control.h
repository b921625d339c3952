// Control of the velt platform from tests, tools and the demo programs'
// command lines: which display stands behind the screen and how it is laid
// out, injected input, the clock, failure injection, and screenshots.
//
// Environment (read once, when the platform is first used):
//   VELT_DISPLAY       "memory" (in-memory panel) or "sdl" (desktop window);
//                      unset: SDL2 when a desktop display is there, else memory
//   VELT_SCREEN        logical screen size, "240x320" (default) or "480x640" ...
//   VELT_ORIENTATION   orientation code 0, 1 (90 degrees), 2 or 4 (270 degrees)
//   VELT_MODE          display-mode size "WxH" (default: the panel's own size)
//   VELT_WORKAREA_TOP  height of the system bar at the top (default 26)
//   VELT_SCALE         whole-number zoom of the desktop window (default: fit)
//   VELT_DEVICE_ROOT   host folder that stands for the device's "\" (default "/")
//   VELT_REGISTRY      file that holds the registry (default ~/.config/velt/registry)
#pragma once

#include <velt/platform.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct DisplayConfig {
    int width = 240;       // logical screen width (system metric 0)
    int height = 320;      // logical screen height (system metric 1)
    int orientation = 0;   // 0, 1, 2 or 4
    int modeWidth = 0;     // display-mode size; 0: the panel's own size
    int modeHeight = 0;
    int workAreaTop = 26;  // top of the work area (height of the top bar)
};

enum class Backend { Memory, Sdl };

// Resets the platform to a fresh display of the given layout: windows,
// message queue, injected failures and the manual clock are cleared.
VELT_PLATFORM_API void ConfigureDisplay(const DisplayConfig& config, Backend backend = Backend::Memory);
VELT_PLATFORM_API DisplayConfig CurrentDisplay();
VELT_PLATFORM_API Backend CurrentBackend();
// True when a desktop display could be opened for the SDL2 backend.
VELT_PLATFORM_API bool DesktopAvailable();

// --- Screen contents --------------------------------------------------------
// The panel as a person holding the device sees it (logical orientation),
// width() x height() RGB565 pixels, row-major.
VELT_PLATFORM_API std::vector<std::uint16_t> ScreenPixels();
// The panel memory as the display scans it (native orientation).
VELT_PLATFORM_API std::vector<std::uint16_t> PanelMemory(int* nativeWidth, int* nativeHeight);
// Writes RGB565 pixels as an 8-bit RGB PNG. Returns false on any failure.
VELT_PLATFORM_API bool WritePng(const std::string& path, const std::uint16_t* pixels, int width, int height);
VELT_PLATFORM_API bool SaveScreenPng(const std::string& path);
// Copies the panel to the desktop window now (at most at the refresh rate);
// the in-memory panel ignores it.
VELT_PLATFORM_API void PresentToDesktop();

// --- Input ------------------------------------------------------------------
// Queued for the top-most window, as the display would deliver them.
VELT_PLATFORM_API void InjectKey(WPARAM key);
VELT_PLATFORM_API void InjectTap(int x, int y);
VELT_PLATFORM_API void InjectClose();

// --- Clock ------------------------------------------------------------------
// While a hook is set, timeGetTime and GetTickCount return its values.
VELT_PLATFORM_API void SetClockHook(std::function<std::uint32_t()> hook);
VELT_PLATFORM_API void ClearClockHook();

// --- Failure injection --------------------------------------------------------
struct Failures {
    bool primarySurface = false;   // creating the visible surface fails
    bool backVideoMemory = false;  // the off-screen surface in video memory fails
    bool backSystemMemory = false; // ... and in system memory
    bool lockNoMemory = false;     // a lock yields no memory
    bool registerClass = false;    // window class registration fails
    bool createWindow = false;     // window creation fails
    bool imagingFactory = false;   // the imaging factory cannot be created
    bool noDeviceContext = false;  // surfaces give no device context
};
VELT_PLATFORM_API void InjectFailures(const Failures& failures);

// --- Paths and registry -------------------------------------------------------
/// The longest system path the platform takes, in characters. A longer one is
/// refused wherever a path is taken (loading, file search, paths from the
/// registry): it names no file, rather than being cut to a shorter path that
/// might name another.
constexpr std::size_t kMaxPathLength = 32768;
/// Maps a system path (backslashes, "\" = device root) to a host file name.
/// A path longer than kMaxPathLength, or one holding a zero character, maps
/// to the empty string, which opens nothing.
VELT_PLATFORM_API std::string MapPath(const wchar_t* path);
/// The same for a path held in a string (which may hold zero characters).
VELT_PLATFORM_API std::string MapPath(const std::wstring& path);
VELT_PLATFORM_API void SetDeviceRoot(const std::string& hostFolder);
VELT_PLATFORM_API std::string DeviceRoot();
VELT_PLATFORM_API void SetRegistryFile(const std::string& hostFile);
VELT_PLATFORM_API std::string RegistryFile();

// --- Observation --------------------------------------------------------------
// Counters that tests read: repaint requests made through InvalidateRect.
VELT_PLATFORM_API int RepaintRequests();

} // namespace plat
