// The display configuration: the logical screen, its orientation, the
// display-mode size and the backend, set from the environment on first use
// or by ConfigureDisplay; and the settings and metrics derived from it.
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/display_device.h"
#include "platform/platform_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace plat {
namespace detail {
namespace {

// Larger screens than this are surely a typing error; they would also make
// the panel's slack allocation absurd.
constexpr int maxScreenSide = 8192;
constexpr int maxModeSide = 16384;

struct ConfigState {
    bool configured = false;
    bool configuring = false;
    DisplayConfig config;
    Backend backend = Backend::Memory;
    std::unique_ptr<DisplayBackend> active;
    bool unavailable = false; // the display asked for could not be had
    DisplayRequests requests;
    std::uintptr_t nextHandle = 0x10000;
};

ConfigState& State()
{
    static ConfigState state;
    return state;
}

// Out-of-range fields fall back to their defaults one by one.
DisplayConfig Sanitised(DisplayConfig c)
{
    const DisplayConfig defaults;
    if (c.width <= 0 || c.width > maxScreenSide)
        c.width = defaults.width;
    if (c.height <= 0 || c.height > maxScreenSide)
        c.height = defaults.height;
    if (c.orientation != 0 && c.orientation != 1 && c.orientation != 2 && c.orientation != 4)
        c.orientation = defaults.orientation;
    if (c.modeWidth < 0 || c.modeWidth > maxModeSide)
        c.modeWidth = 0;
    if (c.modeHeight < 0 || c.modeHeight > maxModeSide)
        c.modeHeight = 0;
    if (c.workAreaTop < 0)
        c.workAreaTop = 0;
    if (c.workAreaTop > c.height)
        c.workAreaTop = c.height;
    return c;
}

bool ParseInt(const char* text, int* value)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != 0 || v < -1000000 || v > 1000000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// "WxH" (or "WXH").
bool ParseSize(const char* text, int* width, int* height)
{
    if (text == nullptr)
        return false;
    const std::string s(text);
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!ParseInt(s.substr(0, x).c_str(), &w) || !ParseInt(s.substr(x + 1).c_str(), &h) || w <= 0 || h <= 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

} // namespace

DisplayConfig EnvironmentConfig()
{
    DisplayConfig c;
    ParseSize(std::getenv("VELT_SCREEN"), &c.width, &c.height);
    ParseInt(std::getenv("VELT_ORIENTATION"), &c.orientation);
    ParseSize(std::getenv("VELT_MODE"), &c.modeWidth, &c.modeHeight);
    ParseInt(std::getenv("VELT_WORKAREA_TOP"), &c.workAreaTop);
    return c;
}

namespace {

// The display VELT_DISPLAY asks for; empty for "auto" (or unset).
std::optional<Backend> BackendFromEnvironment()
{
    const char* display = std::getenv("VELT_DISPLAY");
    if (display == nullptr || *display == 0 || std::strcmp(display, "auto") == 0)
        return std::nullopt;
    if (std::strcmp(display, "sdl") == 0)
        return Backend::Sdl;
    if (std::strcmp(display, "drm") == 0)
        return Backend::Drm;
    if (std::strcmp(display, "fbdev") == 0)
        return Backend::Fbdev;
    if (std::strcmp(display, "memory") != 0)
        std::fprintf(stderr, "velt: VELT_DISPLAY=%s is none of auto, memory, sdl, drm, fbdev: using memory\n",
                     display);
    return Backend::Memory;
}

// Opens a device screen, fitting the configuration to it. Null when it
// cannot be had (said on standard error, unless `quiet` and not there).
std::unique_ptr<DisplayBackend> OpenDevice(Backend backend, DisplayConfig& config, bool sizeAsked, bool quiet)
{
    const DeviceFactory factory = DeviceDisplayFactory(backend);
    if (factory == nullptr) {
        if (!quiet)
            std::fprintf(stderr, "velt: this velt was built without the %s display (libdrm missing at build time)\n",
                         backend == Backend::Drm ? "DRM" : "framebuffer");
        return nullptr;
    }
    DisplayConfig fitted = config;
    auto device = factory();
    if (!device->Start(fitted, sizeAsked, quiet))
        return nullptr;
    config = fitted;
    return device;
}

// `backend` empty: the first that can be had of the desktop window, a DRM
// screen, a framebuffer, the in-memory panel.
void Apply(const DisplayConfig& requested, std::optional<Backend> backend, bool sizeAsked)
{
    auto& s = State();
    s.configuring = true;
    // The display in force gives its screen back before another one (or the
    // same device again) is opened.
    s.active.reset();
    s.unavailable = false;
    DisplayConfig config = Sanitised(requested);
    std::unique_ptr<DisplayBackend> opened;
    Backend chosen = Backend::Memory;
    if (!backend && DesktopThere())
        backend = Backend::Sdl;
    if (backend == Backend::Sdl && DesktopFactory() != nullptr) {
        opened = DesktopFactory()();
        if (opened != nullptr && opened->Open(config))
            chosen = Backend::Sdl;
        else
            opened.reset();
    } else if (backend == Backend::Drm || backend == Backend::Fbdev) {
        opened = OpenDevice(*backend, config, sizeAsked, false);
        chosen = *backend;
        s.unavailable = opened == nullptr;
    } else if (!backend) {
        for (Backend device : {Backend::Drm, Backend::Fbdev}) {
            opened = OpenDevice(device, config, sizeAsked, true);
            if (opened != nullptr) {
                chosen = device;
                break;
            }
        }
    }
    s.config = Sanitised(config);
    s.configured = true;
    s.requests = {};
    InjectFailures({});
    ResetClock();
    ResetWindowManager();
    ResetPanel();
    s.backend = opened != nullptr ? chosen : Backend::Memory;
    s.active = opened != nullptr ? std::move(opened) : CreateMemoryBackend();
    s.configuring = false;
}

ConfigState& ConfiguredState()
{
    auto& s = State();
    if (!s.configured && !s.configuring)
        Apply(EnvironmentConfig(), BackendFromEnvironment(), std::getenv("VELT_SCREEN") != nullptr);
    return s;
}

} // namespace

const DisplayConfig& Display() { return ConfiguredState().config; }

int NativeWidth()
{
    const auto& c = Display();
    return c.orientation == 1 || c.orientation == 4 ? c.height : c.width;
}

int NativeHeight()
{
    const auto& c = Display();
    return c.orientation == 1 || c.orientation == 4 ? c.width : c.height;
}

int ModeWidth()
{
    const auto& c = Display();
    return c.modeWidth > 0 ? c.modeWidth : NativeWidth();
}

int ModeHeight()
{
    const auto& c = Display();
    return c.modeHeight > 0 ? c.modeHeight : NativeHeight();
}

bool HiRes() { return ModeWidth() > 240 || ModeHeight() > 320; }

DisplayRequests& Requests() { return ConfiguredState().requests; }

std::uintptr_t NewHandleValue()
{
    auto& s = State();
    s.nextHandle += 0x10;
    return s.nextHandle;
}

bool DisplayUnavailable() { return ConfiguredState().unavailable; }

DisplayBackend& ActiveBackend()
{
    auto& s = ConfiguredState();
    if (s.active == nullptr) // only while a configuration is being applied
        s.active = CreateMemoryBackend();
    return *s.active;
}

} // namespace detail

void ConfigureDisplay(const DisplayConfig& config, Backend backend) { detail::Apply(config, backend, true); }

DisplayConfig CurrentDisplay() { return detail::Display(); }

Backend CurrentBackend() { return detail::ConfiguredState().backend; }

bool DesktopAvailable() { return detail::DesktopThere(); }

void PresentToDesktop() { detail::ActiveBackend().Present(); }

} // namespace plat

// --- Settings and metrics -------------------------------------------------------

std::int32_t ChangeDisplaySettingsEx(const wchar_t*, DisplayMode* mode, HWND, std::uint32_t flags, void*)
{
    if (mode == nullptr || mode->size != sizeof(DisplayMode))
        return DISP_CHANGE_FAILED;
    // Only the test of the orientation is answered: the display cannot be
    // turned or switched from a program.
    if ((flags & CDS_TEST) == 0 || (mode->fields & DM_DISPLAYORIENTATION) == 0)
        return DISP_CHANGE_FAILED;
    mode->orientation = static_cast<std::uint32_t>(plat::detail::Display().orientation);
    return DISP_CHANGE_SUCCESSFUL;
}

bool EnumDisplaySettings(const wchar_t*, std::int32_t modeNumber, DisplayMode* mode)
{
    if (mode == nullptr || mode->size != sizeof(DisplayMode))
        return false;
    // The display has the one mode it runs in.
    if (modeNumber != ENUM_CURRENT_SETTINGS && modeNumber != 0)
        return false;
    mode->pixelWidth = static_cast<std::uint32_t>(plat::detail::ModeWidth());
    mode->pixelHeight = static_cast<std::uint32_t>(plat::detail::ModeHeight());
    mode->bitsPerPixel = 16;
    mode->orientation = static_cast<std::uint32_t>(plat::detail::Display().orientation);
    return true;
}

int GetSystemMetrics(int index)
{
    const auto& c = plat::detail::Display();
    if (index == SM_CXSCREEN)
        return c.width;
    if (index == SM_CYSCREEN)
        return c.height;
    return 0;
}

bool SystemParametersInfoW(UINT action, UINT, void* data, UINT)
{
    if (action != SPI_GETWORKAREA || data == nullptr)
        return false;
    const auto& c = plat::detail::Display();
    *static_cast<tagRECT*>(data) = {0, c.workAreaTop, c.width, c.height};
    return true;
}

namespace DRA {
DisplayMode GetDisplayMode()
{
    const auto& c = plat::detail::Display();
    if (c.width > c.height)
        return Landscape;
    if (c.height > c.width)
        return Portrait;
    return Square;
}
} // namespace DRA
