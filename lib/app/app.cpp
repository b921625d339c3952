// The application skeleton of velt/app.h: the standard options, the program's
// window with its window procedure, and the frame loop.
//
// The loop is the platform's message loop over a window that is never
// validated: a paint message comes whenever nothing else is waiting, and each
// one is a frame. So frames are paced wherever the platform paces paint
// messages and presents (the desktop window, a device), while input is
// handled between frames as it comes. On the in-memory display paint
// messages come back to back.
//
// Scripted input is posted after the frame it is due at, as the desktop or a
// device would deliver it, so it reaches the program between two frames.
#include <velt/app.h>
#include <velt/platform_control.h>

#include "shell/command_line.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fx_app {
namespace {

// The class name of the program's window.
constexpr const wchar_t* kClassName = L"VeltApp";

// A drag scripted by --drag: down at (x, y), a move to (x2, y2), up there.
struct ScriptedDrag {
    int at = 0;
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
};

struct Options {
    int frames = 0; // 0: until the action key or a close
    std::string screenshot;
    std::vector<shell::ScheduledInput> inputs;
    std::vector<ScriptedDrag> drags;
    shell::DisplayOptions display;
    std::uint32_t clockStep = 0;
    bool reportFps = false;
    bool help = false;
};

struct AppState {
    Options options;
    std::string name = "app";
    HWND window = nullptr;
    bool classRegistered = false;
    bool started = false;
    int exitCode = 0;

    // The running loop.
    const fx::AppCallbacks* callbacks = nullptr;
    void* user = nullptr;
    int frames = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t lastFrame = 0;
    bool quitting = false;
    std::uint32_t virtualClock = 0;
    std::chrono::steady_clock::time_point firstFrameEnd;
    std::chrono::steady_clock::time_point lastFrameEnd;
};

AppState& State()
{
    static AppState state;
    return state;
}

const char* kUsage = "  --frames N            end after N frames, as the action key would\n"
                     "  --screenshot FILE     write what the screen shows at the end to a PNG\n"
                     "  --tap F:X,Y           tap (down and up) at (X, Y) after frame F\n"
                     "  --drag F:X,Y,X2,Y2    touch at (X, Y), move to (X2, Y2), let go, after frame F\n"
                     "  --key F:CODE          press key CODE after frame F (0x86 is the action key)\n"
                     "  --display memory|sdl  the in-memory display or a desktop window\n"
                     "  --screen WxH          logical screen size (240x320, 480x640, ...)\n"
                     "  --orientation N       screen orientation 0, 1 (90), 2 or 4 (270)\n"
                     "  --clock-step MS       a virtual clock moving MS ms on every read\n"
                     "  --report-fps          print the frame count and frames per second\n"
                     "  --help                print this and do not run\n";

// "F:X,Y,X2,Y2", F from 1, positions 0..65535.
bool ParseDrag(const std::string& text, ScriptedDrag& drag)
{
    const auto colon = text.find(':');
    long long at = 0;
    if (colon == std::string::npos || !shell::ParseInt(text.substr(0, colon), 1, 1LL << 30, at))
        return false;
    long long values[4] = {};
    std::string rest = text.substr(colon + 1);
    for (int i = 0; i < 4; ++i) {
        const auto comma = rest.find(',');
        if ((comma == std::string::npos) != (i == 3))
            return false;
        if (!shell::ParseInt(rest.substr(0, comma), 0, 0xFFFF, values[i]))
            return false;
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    drag = {static_cast<int>(at), static_cast<int>(values[0]), static_cast<int>(values[1]),
            static_cast<int>(values[2]), static_cast<int>(values[3])};
    return true;
}

bool Parse(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i] != nullptr ? argv[i] : "";
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--report-fps") {
            options.reportFps = true;
            continue;
        }
        std::string value;
        if (!shell::TakeOptionValue(argc, argv, i, value, error))
            return false;
        const shell::OptionResult display = shell::ParseDisplayOption(option, value, 1, options.display, error);
        if (display == shell::OptionResult::Bad)
            return false;
        if (display == shell::OptionResult::Taken)
            continue;
        long long number = 0;
        if (option == "--frames") {
            if (!shell::ParseInt(value, 0, 1LL << 30, number)) {
                error = "--frames wants a count of frames";
                return false;
            }
            options.frames = static_cast<int>(number);
        } else if (option == "--screenshot") {
            options.screenshot = value;
        } else if (option == "--tap" || option == "--key") {
            shell::ScheduledInput input;
            if (!shell::ParseScheduledInput(value, option == "--tap", input)) {
                error = option == "--tap" ? "--tap wants FRAME:X,Y" : "--key wants FRAME:CODE";
                return false;
            }
            options.inputs.push_back(input);
        } else if (option == "--drag") {
            ScriptedDrag drag;
            if (!ParseDrag(value, drag)) {
                error = "--drag wants FRAME:X,Y,X2,Y2";
                return false;
            }
            options.drags.push_back(drag);
        } else if (option == "--clock-step") {
            if (!shell::ParseInt(value, 1, 60000, number)) {
                error = "--clock-step wants milliseconds, 1 to 60000";
                return false;
            }
            options.clockStep = static_cast<std::uint32_t>(number);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    return true;
}

LPARAM Position(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(x) & 0xFFFFu) |
                               ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16));
}

// Posts the input scripted for after frame `frame`, in the order given on the
// command line for each kind: taps and keys, then drags.
void PostScripted(AppState& s, int frame)
{
    for (const shell::ScheduledInput& input : s.options.inputs) {
        if (input.at != frame)
            continue;
        if (input.isTap) {
            PostMessageW(s.window, WM_LBUTTONDOWN, 1, Position(input.x, input.y));
            PostMessageW(s.window, WM_LBUTTONUP, 0, Position(input.x, input.y));
        } else {
            PostMessageW(s.window, WM_KEYDOWN, input.key, 0);
            PostMessageW(s.window, WM_KEYUP, input.key, 0);
        }
    }
    for (const ScriptedDrag& drag : s.options.drags) {
        if (drag.at != frame)
            continue;
        PostMessageW(s.window, WM_LBUTTONDOWN, 1, Position(drag.x, drag.y));
        PostMessageW(s.window, WM_MOUSEMOVE, 1, Position(drag.x2, drag.y2));
        PostMessageW(s.window, WM_LBUTTONUP, 0, Position(drag.x2, drag.y2));
    }
    if (s.options.frames > 0 && frame == s.options.frames)
        PostMessageW(s.window, WM_KEYDOWN, VK_ACTION, 0);
}

void Frame(AppState& s)
{
    const std::uint32_t now = timeGetTime();
    ++s.frames;
    if (s.frames == 1)
        s.loopStart = s.lastFrame = now;
    fx::AppFrame frame;
    frame.number = s.frames;
    frame.time = now - s.loopStart;
    frame.elapsed = now - s.lastFrame;
    frame.width = GetSystemMetrics(SM_CXSCREEN);
    frame.height = GetSystemMetrics(SM_CYSCREEN);
    s.lastFrame = now;
    if (s.callbacks->frame != nullptr)
        s.callbacks->frame(s.user, frame);
    fx::Flip();

    const auto end = std::chrono::steady_clock::now();
    if (s.frames == 1)
        s.firstFrameEnd = end;
    s.lastFrameEnd = end;
    PostScripted(s, s.frames);
}

void Tap(AppState& s, fx::TapPhase phase, LPARAM lParam)
{
    if (s.callbacks->tap == nullptr)
        return;
    // Both halves are unsigned 16-bit screen positions.
    const auto bits = static_cast<std::uint32_t>(lParam);
    s.callbacks->tap(s.user, phase, static_cast<int>(bits & 0xFFFF), static_cast<int>((bits >> 16) & 0xFFFF));
}

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    AppState& s = State();
    // Outside AppRun (between AppOpen and the loop, or while a transition
    // drawn at start-up pumps messages) there is nobody to call back.
    const bool running = s.callbacks != nullptr && !s.quitting;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(s.exitCode);
        return 0;
    case WM_PAINT:
        // Never validated: the next paint message, the next frame, comes as
        // soon as the queue is empty.
        if (running)
            Frame(s);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ACTION) {
            fx::AppQuit(s.exitCode);
        } else if (running && s.callbacks->key != nullptr) {
            s.callbacks->key(s.user, static_cast<unsigned>(wParam));
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (running)
            Tap(s, fx::TapPhase::Down, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (running)
            Tap(s, fx::TapPhase::Move, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (running)
            Tap(s, fx::TapPhase::Up, lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ApplyOptions(AppState& s)
{
    shell::ApplyDisplayOptions(s.options.display);
    if (s.options.clockStep != 0) {
        s.virtualClock = 0;
        plat::SetClockHook([] {
            AppState& state = State();
            state.virtualClock += state.options.clockStep;
            return state.virtualClock;
        });
    }
}

bool OpenWindow(AppState& s)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!s.classRegistered) {
        WNDCLASSW windowClass = {};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
        windowClass.lpszClassName = kClassName;
        if (RegisterClassW(&windowClass) == 0) {
            std::fprintf(stderr, "%s: the window class could not be registered\n", s.name.c_str());
            return false;
        }
        s.classRegistered = true;
    }
    s.window = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    if (s.window == nullptr) {
        std::fprintf(stderr, "%s: the window could not be created\n", s.name.c_str());
        return false;
    }
    ShowWindow(s.window, SW_SHOW);
    UpdateWindow(s.window);
    if (!fx::GraphInitFullscreen(s.window)) {
        std::fprintf(stderr, "%s: the display could not be started: %s\n", s.name.c_str(), fx::LastError());
        fx::GraphRelease();
        DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.started = true;
    return true;
}

// Ends what AppOpen began: the library, the window, the scripted clock.
void Close(AppState& s)
{
    if (s.started)
        fx::GraphRelease();
    s.started = false;
    if (s.window != nullptr && IsWindow(s.window))
        DestroyWindow(s.window);
    s.window = nullptr;
    if (s.options.clockStep != 0)
        plat::ClearClockHook();
    // A WM_QUIT left by the window's end must not reach a later loop.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

const char* ProgramName(const char* path)
{
    if (path == nullptr || *path == '\0')
        return "app";
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace
} // namespace fx_app

namespace fx {

bool AppOpen(int argc, char** argv)
{
    fx_app::AppState& s = fx_app::State();
    if (s.window != nullptr)
        fx_app::Close(s);
    s.options = {};
    s.exitCode = 0;
    s.name = fx_app::ProgramName(argc > 0 && argv != nullptr ? argv[0] : nullptr);

    std::string error;
    if (argv == nullptr)
        argc = 0;
    if (!fx_app::Parse(argc, argv, s.options, error)) {
        std::fprintf(stderr, "%s: %s\nusage: %s [options]\n%s", s.name.c_str(), error.c_str(), s.name.c_str(),
                     fx_app::kUsage);
        s.exitCode = 2;
        return false;
    }
    if (s.options.help) {
        std::printf("usage: %s [options]\n%s", s.name.c_str(), fx_app::kUsage);
        s.exitCode = 0;
        return false;
    }
    fx_app::ApplyOptions(s);
    if (!fx_app::OpenWindow(s)) {
        if (s.options.clockStep != 0)
            plat::ClearClockHook();
        s.exitCode = 1;
        return false;
    }
    if (s.options.frames == 0 && plat::CurrentBackend() == plat::Backend::Memory)
        std::fprintf(stderr,
                     "%s: no desktop window: drawing on the in-memory display until stopped"
                     " (--frames N ends after N frames, --screenshot FILE keeps the last)\n",
                     s.name.c_str());
    return true;
}

int AppRun(const AppCallbacks& callbacks, void* state)
{
    fx_app::AppState& s = fx_app::State();
    if (!s.started) {
        s.exitCode = 1;
        return 1;
    }
    s.callbacks = &callbacks;
    s.user = state;
    s.frames = 0;
    s.quitting = false;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    s.callbacks = nullptr;
    s.user = nullptr;

    if (!s.options.screenshot.empty() && !plat::SaveScreenPng(s.options.screenshot)) {
        std::fprintf(stderr, "%s: could not write %s\n", s.name.c_str(), s.options.screenshot.c_str());
        if (s.exitCode == 0)
            s.exitCode = 1;
    }
    if (s.options.reportFps) {
        // From the end of the first frame to the end of the last: frames - 1
        // whole frames, so start-up and loading are left out.
        const double seconds = std::chrono::duration<double>(s.lastFrameEnd - s.firstFrameEnd).count();
        const double fps = s.frames > 1 && seconds > 0.0 ? (s.frames - 1) / seconds : 0.0;
        std::printf("%s: %d %s at %dx%d, %.1f frames per second\n", s.name.c_str(), s.frames,
                    s.frames == 1 ? "frame" : "frames", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                    fps);
    }
    fx_app::Close(s);
    return s.exitCode;
}

void AppQuit(int exitCode)
{
    fx_app::AppState& s = fx_app::State();
    if (s.window == nullptr || s.quitting)
        return;
    s.quitting = true;
    s.exitCode = exitCode;
    PostMessageW(s.window, WM_CLOSE, 0, 0);
}

void AppClose()
{
    fx_app::Close(fx_app::State());
}

int AppExitCode()
{
    return fx_app::State().exitCode;
}

HWND AppWindow()
{
    return fx_app::State().window;
}

} // namespace fx
