/*
 * Brings the display up and down: StartUp drops any earlier session, opens the display object,
 * reads the screen size, orientation and mode, creates and locks the visible and back surfaces,
 * then builds the blend and trigonometry tables and starts imaging. Each failure after the display
 * object is opened records a reason with SetLastError, releases what was made and leaves
 * initialised false. Only full success sets initialised and the distance of 500 and clears the
 * error. GraphRelease undoes a started session.
 */
#include "color/blend.h"
#include "core/context.h"
#include "core/last_error.h"
#include "load/load.h"

#include <cstring>
#include <string>

namespace fx_impl {

DisplaySurface* CreateBackSurface(int width, int height)
{
    SurfaceDescription description;
    // Zeroed first so that only size, flags, width, height and capabilities carry values.
    std::memset(&description, 0, sizeof description);
    description.size = sizeof description;
    description.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.width = static_cast<std::uint32_t>(width);
    description.height = static_cast<std::uint32_t>(height);
    description.capabilities = DDSCAPS_VIDEOMEMORY;
    DisplaySurface* surface = nullptr;
    // Video memory is tried first; a failed call or a null surface falls back to system memory,
    // and a failure there gives null.
    if (Failed(context.directDraw->CreateSurface(&description, &surface, nullptr)) || surface == nullptr) {
        description.capabilities = DDSCAPS_SYSTEMMEMORY;
        surface = nullptr;
        if (Failed(context.directDraw->CreateSurface(&description, &surface, nullptr)))
            return nullptr;
    }
    return surface;
}

unsigned short* LockSurface(DisplaySurface* surface)
{
    if (surface == nullptr)
        return nullptr;
    SurfaceDescription description;
    std::memset(&description, 0, sizeof description);
    description.size = sizeof description;
    // The pitch the platform reports is not used: both buffers are laid out
    // with the screen width as their row pitch.
    surface->Lock(nullptr, &description, DDLOCK_WAITNOTBUSY, nullptr);
    // The zeroed description leaves this null unless the lock fills in the memory.
    return static_cast<unsigned short*>(description.surface);
}

namespace {

// Gives back every display object the context holds, unlocking the surfaces
// first. Used by shut-down, by a failed start-up, and by a start-up that
// finds the objects of an earlier one still there.
void ReleaseDisplayObjects()
{
    auto& c = context;
    // Each surface is unlocked before it is released, and every pointer is cleared, so a second
    // call does nothing.
    if (c.backSurface != nullptr) {
        c.backSurface->Unlock(nullptr);
        c.backSurface->Release();
        c.backSurface = nullptr;
    }
    if (c.primarySurface != nullptr) {
        c.primarySurface->Unlock(nullptr);
        c.primarySurface->Release();
        c.primarySurface = nullptr;
    }
    if (c.directDraw != nullptr) {
        c.directDraw->Release();
        c.directDraw = nullptr;
    }
    // These point into the surfaces' memory, so they go with the surfaces.
    c.backBuffer = nullptr;
    c.screenBuffer = nullptr;
    c.drawTarget = nullptr;
}

// Records why start-up failed, naming the call and the screen.
void StartUpFailed(bool fullScreen, const std::string& cause)
{
    SetLastError(std::string(fullScreen ? "GraphInitFullscreen" : "GraphInitWindow") + ": " + cause);
}

std::string ScreenSize()
{
    return std::to_string(context.screenWidth) + "x" + std::to_string(context.screenHeight);
}

bool StartUp(HWND window, bool fullScreen)
{
    auto& c = context;
    // Imaging is shut down only after a successful start-up, so each ImagingStartup is paired with
    // one ImagingShutdown.
    if (c.initialised)
        ImagingShutdown();
    // Cleared before anything can fail, so a failed restart leaves the library stopped instead of
    // pointing at released objects.
    c.initialised = false;
    ReleaseDisplayObjects();

    c.window = window;
    DirectDrawCreate(nullptr, &c.directDraw, nullptr);
    // The result code is not read; a null object is what marks failure.
    if (c.directDraw == nullptr) {
        StartUpFailed(fullScreen, "the display could not be opened");
        return false;
    }
    c.directDraw->SetCooperativeLevel(window, fullScreen ? DDSCL_FULLSCREEN : DDSCL_NORMAL);
    if (fullScreen)
        c.directDraw->SetDisplayMode(static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN)),
                                     static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN)), 16, 0, 0);

    c.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    c.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The length of both buffers: Flip copies this many pixels.
    c.pixelCount = c.screenWidth * c.screenHeight;
    c.hiRes = false;

    DisplayMode mode;
    std::memset(&mode, 0, sizeof mode);
    mode.size = sizeof mode;
    mode.fields = DM_DISPLAYORIENTATION;
    // CDS_TEST with only the orientation field asks for the current orientation without changing
    // the display.
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr);
    c.orientation = static_cast<std::int32_t>(mode.orientation);

    std::memset(&mode, 0, sizeof mode);
    mode.size = sizeof mode;
    EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    c.modeWidth = static_cast<std::int32_t>(mode.pixelWidth);
    c.modeHeight = static_cast<std::int32_t>(mode.pixelHeight);
    // Wider than 240 or taller than 320 counts as hiRes, which moves the rotated layouts' origin;
    // for example 480 x 640 is hiRes, 240 x 320 is not.
    if (c.modeWidth > 240 || c.modeHeight > 320)
        c.hiRes = true;

    if (fullScreen) {
        // Full screen puts the window origin at (0, 0); a window takes its screen rectangle, whose
        // left and top are added to drawing positions.
        c.windowRect = {0, 0, c.screenWidth, c.screenHeight};
    } else {
        tagRECT r = {0, 0, 0, 0};
        GetWindowRect(window, &r);
        c.windowRect = r;
    }
    c.screenRect = {0, 0, c.screenWidth, c.screenHeight};
    c.clipRect = c.screenRect;

    SurfaceDescription description;
    std::memset(&description, 0, sizeof description);
    description.size = sizeof description;
    description.flags = DDSD_CAPS;
    description.backBufferCount = 0;
    description.capabilities = DDSCAPS_PRIMARYSURFACE;
    // Only S_OK counts as success here, unlike the Failed test in CreateBackSurface.
    if (c.directDraw->CreateSurface(&description, &c.primarySurface, nullptr) != S_OK ||
        c.primarySurface == nullptr) {
        StartUpFailed(fullScreen, "the visible surface of the " + ScreenSize() + " screen could not be created");
        ReleaseDisplayObjects();
        return false;
    }
    c.backSurface = CreateBackSurface(c.screenWidth, c.screenHeight);
    if (c.backSurface == nullptr) {
        StartUpFailed(fullScreen, "the " + ScreenSize() +
                                      " back buffer could be created neither in video memory nor in system memory");
        ReleaseDisplayObjects();
        return false;
    }
    c.screenBuffer = LockSurface(c.primarySurface);
    c.backBuffer = LockSurface(c.backSurface);
    // A started library begins with both buffers: a surface that gives no
    // memory makes the start-up fail. The drawing calls still test the
    // pointers, since a later relock of the back surface (FlipToWnd,
    // ReleaseBackDC) can give none.
    if (c.screenBuffer == nullptr || c.backBuffer == nullptr) {
        StartUpFailed(fullScreen, std::string(c.screenBuffer == nullptr ? "the visible surface" : "the back buffer") +
                                      " gave no memory when it was locked");
        ReleaseDisplayObjects();
        return false;
    }

    // Tables and imaging come after every failure point, so a failed start-up neither builds them
    // nor starts imaging.
    BuildTables();
    ImagingStartup();
    c.distance = 500;
    c.initialised = true;
    // Cleared only on success, so a failed start-up's reason stays readable through fx::LastError.
    ClearLastError();
    return true;
}

} // namespace
} // namespace fx_impl

namespace fx {

bool GraphInitFullscreen(HWND window) { return fx_impl::StartUp(window, true); }

bool GraphInitWindow(HWND window) { return fx_impl::StartUp(window, false); }

void GraphRelease()
{
    auto& c = fx_impl::context;
    if (!c.initialised)
        return;
    // Imaging stops before the display objects go, the reverse of the start-up order.
    fx_impl::ImagingShutdown();
    fx_impl::ReleaseDisplayObjects();
    c.initialised = false;
}

} // namespace fx
