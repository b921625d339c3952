/// @file
/// Control of the velt platform from tests, tools and the demo programs'
/// command lines: which display stands behind the screen and how it is laid
/// out, injected input, the clock, failure injection, and screenshots.
///
/// Environment (read once, when the platform is first used):
///   VELT_DISPLAY       "memory" (in-memory panel), "sdl" (desktop window),
///                      "drm" (a Linux DRM/KMS screen), "fbdev" (a Linux
///                      framebuffer) or "auto" (the default): the desktop
///                      window where a desktop is there, else a DRM screen,
///                      else a framebuffer, else the in-memory panel
///   VELT_DRM_CARD      the DRM card (default: the first with a connected screen)
///   VELT_FBDEV         the framebuffer device (default /dev/fb0)
///   VELT_TOUCH         the touch panel's event device (default: the first
///                      with absolute X/Y and a touch button; "none": no touch)
///   VELT_KEYBOARD      event devices with keys, comma-separated (default: all;
///                      "none": no keys)
///   VELT_TOUCH_SWAP_XY, VELT_TOUCH_INVERT_X, VELT_TOUCH_INVERT_Y   "1" to swap
///                      or invert the touch panel's raw axes
///   VELT_TOUCH_CALIBRATION  a file of seven numbers "a b c d e f s" mapping raw
///                      touch positions to scan-out pixels
///   VELT_SCREEN        logical screen size, "240x320" (default) or "480x640" ...
///   VELT_ORIENTATION   orientation code 0, 1 (90 degrees), 2 or 4 (270 degrees)
///   VELT_MODE          display-mode size "WxH" (default: the panel's own size)
///   VELT_WORKAREA_TOP  height of the system bar at the top (default 26)
///   VELT_SCALE         whole-number zoom of the desktop window (default: fit)
///   VELT_DEVICE_ROOT   host folder that stands for the device's "\" (default "/")
///   VELT_REGISTRY      file that holds the registry (default ~/.config/velt/registry)
///   VELT_SYSTEM_REGISTRY  file of system-wide registry defaults beneath it
///                      (default /etc/velt/registry for a /usr install; empty: none)
///   VELT_LOAD_MEMORY   memory budget of one picture load in MiB (default 256)
#pragma once

#include <velt/platform.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Control of the platform from tests, tools and the programs' command lines.
namespace plat {

/// The layout of the display: the logical screen, its orientation and mode.
struct DisplayConfig {
    int width = 240;       ///< logical screen width (system metric 0)
    int height = 320;      ///< logical screen height (system metric 1)
    int orientation = 0;   ///< 0, 1, 2 or 4
    int modeWidth = 0;     ///< display-mode size; 0: the panel's own size
    int modeHeight = 0;    ///< display-mode height; 0: the panel's own
    int workAreaTop = 26;  ///< top of the work area (height of the top bar)
};

/// What stands behind the screen.
enum class Backend {
    Memory, ///< the in-memory panel: shows nothing, input is injected
    Sdl,    ///< a desktop window
    Drm,    ///< a Linux DRM/KMS screen, with touch and keys from input devices
    Fbdev,  ///< a Linux framebuffer device, with touch and keys from input devices
};

/// Resets the platform to a fresh display of the given layout: windows,
/// message queue, injected failures and the manual clock are cleared. A device
/// screen (Drm, Fbdev) shows the logical screen at its top-left corner; when it
/// cannot be had (one line on standard error says why) the in-memory panel
/// stands in and creating a display object fails, so start-up fails.
VELT_PLATFORM_API void ConfigureDisplay(const DisplayConfig& config, Backend backend = Backend::Memory);
/// The layout in force.
VELT_PLATFORM_API DisplayConfig CurrentDisplay();
/// The display in force (Memory when a desktop window could not be opened).
VELT_PLATFORM_API Backend CurrentBackend();
/// True when a desktop display could be opened for the SDL2 backend.
VELT_PLATFORM_API bool DesktopAvailable();

// --- Screen contents --------------------------------------------------------
/// The panel as a person holding the device sees it (logical orientation),
/// width() x height() RGB565 pixels, row-major.
VELT_PLATFORM_API std::vector<std::uint16_t> ScreenPixels();
/// The panel memory as the display scans it (native orientation).
VELT_PLATFORM_API std::vector<std::uint16_t> PanelMemory(int* nativeWidth, int* nativeHeight);
/// Writes RGB565 pixels as an 8-bit RGB PNG. Returns false on any failure.
VELT_PLATFORM_API bool WritePng(const std::string& path, const std::uint16_t* pixels, int width, int height);
/// Writes ScreenPixels() as a PNG (see WritePng).
VELT_PLATFORM_API bool SaveScreenPng(const std::string& path);
/// Copies the panel to the desktop window now (at most at the refresh rate);
/// the in-memory panel ignores it.
VELT_PLATFORM_API void PresentToDesktop();

// --- Input ------------------------------------------------------------------
/// @name Injected input
/// Queued for the top-most window, as the display would deliver them.
///@{
VELT_PLATFORM_API void InjectKey(WPARAM key);  ///< WM_KEYDOWN with this key code
VELT_PLATFORM_API void InjectTap(int x, int y); ///< WM_LBUTTONDOWN at (x, y)
VELT_PLATFORM_API void InjectClose();           ///< WM_CLOSE, as the window's close button
///@}

// --- Clock ------------------------------------------------------------------
/// While a hook is set, timeGetTime and GetTickCount return its values.
VELT_PLATFORM_API void SetClockHook(std::function<std::uint32_t()> hook);
/// Back to the real clock.
VELT_PLATFORM_API void ClearClockHook();

// --- Failure injection --------------------------------------------------------
/// Platform operations that are made to fail, for tests of the failure paths.
struct Failures {
    bool primarySurface = false;   ///< creating the visible surface fails
    bool backVideoMemory = false;  ///< the off-screen surface in video memory fails
    bool backSystemMemory = false; ///< ... and in system memory
    bool lockNoMemory = false;     ///< a lock yields no memory
    bool registerClass = false;    ///< window class registration fails
    bool createWindow = false;     ///< window creation fails
    bool imagingFactory = false;   ///< the imaging factory cannot be created
    bool noDeviceContext = false;  ///< surfaces give no device context
};
/// Makes the given operations fail from now on (until the next ConfigureDisplay).
VELT_PLATFORM_API void InjectFailures(const Failures& failures);

// --- Paths and registry -------------------------------------------------------
/// The longest system path the platform takes, in characters. A longer one is
/// refused wherever a path is taken (loading, file search, paths from the
/// registry): it names no file, rather than being cut to a shorter path that
/// might name another.
constexpr std::size_t kMaxPathLength = 32768;
/// Maps a system path (backslashes, a leading backslash for the device
/// root) to a host file name.
/// A path longer than kMaxPathLength, or one holding a zero character, maps
/// to the empty string, which opens nothing.
VELT_PLATFORM_API std::string MapPath(const wchar_t* path);
/// Maps a system path held in a string (which may hold zero characters), as
/// the other overload.
VELT_PLATFORM_API std::string MapPath(const std::wstring& path);
/// The host folder that stands for the device root from now on.
VELT_PLATFORM_API void SetDeviceRoot(const std::string& hostFolder);
/// The host folder that stands for the device root.
VELT_PLATFORM_API std::string DeviceRoot();
/// The file that holds the registry from now on.
VELT_PLATFORM_API void SetRegistryFile(const std::string& hostFile);
/// The file that holds the registry.
VELT_PLATFORM_API std::string RegistryFile();

// --- Imaging service -----------------------------------------------------------
/// The default memory budget of one picture load: 256 MiB.
constexpr std::uint64_t kDefaultLoadMemoryBudget = std::uint64_t{256} << 20;
/// Sets the memory one picture load may take at its peak: the decoder's own
/// state, the resampler's rows, the bitmap, and the toolkit's copy of it
/// (the image record's planes). A file whose load would need more is
/// refused before any large allocation (LoadImageW answers false, the image
/// is untouched). The default keeps a load under about 300 MB of the process
/// whatever the file; pictures of up to about 40 megapixels load at their
/// own size within it, larger ones at smaller targets. VELT_LOAD_MEMORY sets
/// it in MiB; 0 here goes back to that variable or the default.
VELT_PLATFORM_API void SetLoadMemoryBudget(std::uint64_t bytes);
/// The memory budget of one picture load, in bytes.
VELT_PLATFORM_API std::uint64_t LoadMemoryBudget();

// --- Observation --------------------------------------------------------------
/// Counters that tests read: repaint requests made through InvalidateRect.
VELT_PLATFORM_API int RepaintRequests();
/// The icon the desktop shows for the program (0xAARRGGBB, rows packed,
/// width x height): that of the latest window created from a class with an
/// icon from the program's resources. Empty, with both sizes 0, when none.
VELT_PLATFORM_API std::vector<std::uint32_t> DesktopIcon(int* width, int* height);

} // namespace plat
