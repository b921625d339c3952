/// @file
/// The application skeleton: one call opens the full-screen window and starts
/// velt on it, a second runs the frame loop and calls the program back for
/// every frame, every tap and every key, with a pointer to the program's own
/// state. The same program runs in the desktop window, on a device and
/// headless on the in-memory display, where the standard options script its
/// frames and input and keep a screenshot of the end:
///
/// @code
/// #include <velt/app.h>
///
/// struct Viewer { fx::Image photo; int x = 0; };
///
/// void Frame(void* state, const fx::AppFrame&)
/// {
///     auto& viewer = *static_cast<Viewer*>(state);
///     fx::FillColor(0x0000, fx::DrawBackBuffer);
///     fx::DrawImage(viewer.photo, viewer.x, 0, fx::DrawBackBuffer);
/// }
///
/// void Tap(void* state, fx::TapPhase phase, int x, int)
/// {
///     if (phase == fx::TapPhase::Up)
///         static_cast<Viewer*>(state)->x = x;
/// }
///
/// int main(int argc, char** argv)
/// {
///     if (!fx::AppOpen(argc, argv))
///         return fx::AppExitCode();
///     Viewer viewer;
///     fx::LoadImageW(viewer.photo, L"\\photos\\flower.jpg", 240, 320, fx::LoadCoverCrop);
///     fx::AppCallbacks callbacks;
///     callbacks.frame = Frame;
///     callbacks.tap = Tap;
///     return fx::AppRun(callbacks, &viewer);
/// }
/// @endcode
///
///     viewer                                   the desktop window when there is one
///     viewer --frames 30 --tap 10:120,40 --screenshot end.png
///                                              headless: 30 frames, a tap after
///                                              the 10th, the screen kept at the end
///
/// The skeleton lives in its own small library, velt_app (CMake target
/// `velt::app`, pkg-config package `velt-app`), linked with velt.
#pragma once

#include <velt/velt.h>

#include <cstdint>

/// @cond
#if defined(VELT_BUILDING_APP)
#define VELT_APP_API __attribute__((visibility("default")))
#else
#define VELT_APP_API
#endif
/// @endcond

namespace fx {

/// The three phases of a tap on the screen.
enum class TapPhase {
    Down, ///< the stylus (or mouse button) touches the screen
    Move, ///< it moves while touching
    Up,   ///< it leaves the screen
};

/// What the frame loop tells the frame callback.
struct AppFrame {
    int number;            ///< 1 for the first frame, counting up
    std::uint32_t time;    ///< milliseconds since the loop started (the platform's clock)
    std::uint32_t elapsed; ///< milliseconds since the previous frame (0 for the first)
    int width;             ///< screen width in pixels
    int height;            ///< screen height in pixels
};

/// The program's callbacks; any of them may be left null. Each gets the
/// state pointer given to AppRun.
struct AppCallbacks {
    /// Draws one frame into the back buffer (drawing flag DrawBackBuffer). The
    /// loop presents the back buffer (fx::Flip) after every call.
    void (*frame)(void* state, const AppFrame& frame) = nullptr;
    /// A tap: down, moves while touching, up; x and y are screen positions.
    void (*tap)(void* state, TapPhase phase, int x, int y) = nullptr;
    /// A key press, with the platform's key code (VK_LEFT, 'A', ...). The
    /// action key (VK_ACTION, 0x86) does not come here: it ends the loop.
    void (*key)(void* state, unsigned key) = nullptr;
};

/// Opens the program's full-screen window and starts velt on it
/// (fx::GraphInitFullscreen), after taking the standard options from the
/// command line:
///
///     --frames N            end after N frames, as the action key would
///     --screenshot FILE     write what the screen shows at the end to a PNG
///     --tap F:X,Y           tap (down and up) at (X, Y) after frame F (repeatable)
///     --drag F:X,Y,X2,Y2    touch at (X, Y), move to (X2, Y2) and let go after frame F
///     --key F:CODE          press key CODE (decimal or 0x..) after frame F
///     --display memory|sdl  the in-memory display or a desktop window
///     --screen WxH          logical screen size (240x320, 480x640, ...)
///     --orientation N       screen orientation code 0, 1 (90), 2 or 4 (270)
///     --clock-step MS       a virtual clock moving MS ms on every read
///     --report-fps          print the frame count and frames per second at the end
///     --help                print these and do not run
///
/// Returns true when the program can load its pictures and call AppRun.
/// Returns false for --help (usage on standard output, exit code 0), a bad
/// option (2) or a window or start-up failure (1), each of the failures with
/// one line on standard error naming the cause (for start-up, fx::LastError);
/// the program then returns AppExitCode(). argc and argv may be 0 and null.
VELT_APP_API bool AppOpen(int argc, char** argv);

/// Runs the frame loop until the action key, a close of the window or
/// AppQuit. Frames are paced by the display: at the refresh rate in the
/// desktop window and on devices, one after another as fast as the program
/// draws them on the in-memory display. Afterwards it writes the screenshot
/// asked for, stops velt (fx::GraphRelease) and destroys the window. Returns
/// the program's exit code: 0, the code given to AppQuit, or 1 when AppOpen
/// had not succeeded or the screenshot could not be written.
VELT_APP_API int AppRun(const AppCallbacks& callbacks, void* state);

/// Asks the loop to end after the current callback, with `exitCode` as
/// AppRun's result.
VELT_APP_API void AppQuit(int exitCode = 0);

/// Stops velt and destroys the window without running the loop (a program
/// whose pictures failed to load); AppRun does this itself.
VELT_APP_API void AppClose();

/// The exit code for the program to return after AppOpen or AppRun.
VELT_APP_API int AppExitCode();

/// The program's window while it is open, else null.
VELT_APP_API HWND AppWindow();

} // namespace fx
