// velt_transitions: every transition of velt in turn, in each direction and
// mode, between the demos' pictures (a fox, a flower and a colour palette).
//
// On a desktop it opens the window and goes round until the action key
// (Return), a tap (a click) or the window's close button ends it; each
// transition's name is printed as it starts. On the in-memory display it
// runs once through on a virtual clock, so every transition draws exactly the
// frames at 0, 25, 50 and 75 % of its duration and then its final frame, and
// with --strip it writes those five frames of each transition side by side
// into DIR/transitions-NAME.png.
//
// A caption under the pictures names the transition that runs. It is drawn
// with the platform's text drawing through fx::GetBackDC, and is off for
// --strip unless asked for, so that the strips show the transitions alone.
//
//   velt_transitions [options]
//     --resources DIR       folder of the pictures (default: "Resources" in the
//                           install folder that the registry names, as the
//                           demos find theirs)
//     --strip DIR           write one strip of frames per transition into DIR
//                           (chooses the in-memory display)
//     --duration MS         length of each transition (default 1000)
//     --easing NAME         how the transitions move in time: linear (default),
//                           ease-in, ease-out, ease-in-out or back
//     --display memory|sdl  the in-memory panel or a desktop window
//     --screen WxH          logical screen size (240x320, 480x640, ...)
//     --orientation N       screen orientation 0, 1 (90), 2 or 4 (270)
//     --tap F:X,Y           tap the screen at (X, Y) when the transitions ask
//                           their frame callback for the Fth time
//     --key F:CODE          press key CODE then (0x86 is the action key)
//     --caption on|off      name each transition under the pictures (default:
//                           on, off with --strip)
//
// Exit code: 0 when the run is over or was ended, 1 when the display could
// not be started, a picture could not be loaded or a strip not written, 2 on
// a bad option.
#include "shell/command_line.h"
#include "shell/shell.h"

#include <velt/platform_control.h>
#include <velt/velt.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- The transitions ---------------------------------------------------------

enum class Kind { Rotate, Turn, Scroll, FadeToImage, FadeToColour };

struct Transition {
    const char* name; // the strip is transitions-<name>.png
    const wchar_t* caption;
    Kind kind;
    int angle; // Rotate and Turn
    int flags; // Rotate, Turn and Scroll
};

// x: about the horizontal axis (or the hinge on the horizontal centre line);
// y: about the vertical one. Scroll directions name where the content moves.
constexpr Transition kTransitions[] = {
    {"rotate-x-90", L"Rotate about x, 90\u00B0", Kind::Rotate, 90, fx::Effect3DHorizontalAxis},
    {"rotate-x-minus90", L"Rotate about x, \u221290\u00B0", Kind::Rotate, -90, fx::Effect3DHorizontalAxis},
    {"rotate-y-90", L"Rotate about y, 90\u00B0", Kind::Rotate, 90, fx::Effect3DVerticalAxis},
    {"rotate-y-minus90", L"Rotate about y, \u221290\u00B0", Kind::Rotate, -90, fx::Effect3DVerticalAxis},
    {"turn-x-180-smooth", L"Turn about x, 180\u00B0, smooth", Kind::Turn, 180, fx::Effect3DSmooth},
    {"turn-x-180-nearest", L"Turn about x, 180\u00B0, nearest pixel", Kind::Turn, 180, fx::Effect3DNearestPixels},
    {"turn-x-minus180-smooth", L"Turn about x, \u2212180\u00B0, smooth", Kind::Turn, -180, fx::Effect3DSmooth},
    {"turn-x-minus180-nearest", L"Turn about x, \u2212180\u00B0, nearest pixel", Kind::Turn, -180, fx::Effect3DNearestPixels},
    {"turn-y-180-smooth", L"Turn about y, 180\u00B0, smooth", Kind::Turn, 180, fx::Effect3DVerticalAxis},
    {"turn-y-180-nearest", L"Turn about y, 180\u00B0, nearest pixel", Kind::Turn, 180, fx::Effect3DVerticalAxis | fx::Effect3DNearestPixels},
    {"turn-y-minus180-smooth", L"Turn about y, \u2212180\u00B0, smooth", Kind::Turn, -180, fx::Effect3DVerticalAxis},
    {"turn-y-minus180-nearest", L"Turn about y, \u2212180\u00B0, nearest pixel", Kind::Turn, -180, fx::Effect3DVerticalAxis | fx::Effect3DNearestPixels},
    {"scroll-up-cover", L"Scroll up, cover", Kind::Scroll, 0, fx::ScrollUp | fx::ScrollCover},
    {"scroll-up-push", L"Scroll up, push", Kind::Scroll, 0, fx::ScrollUp | fx::ScrollPush},
    {"scroll-down-cover", L"Scroll down, cover", Kind::Scroll, 0, fx::ScrollDown | fx::ScrollCover},
    {"scroll-down-push", L"Scroll down, push", Kind::Scroll, 0, fx::ScrollDown | fx::ScrollPush},
    {"scroll-right-cover", L"Scroll right, cover", Kind::Scroll, 0, fx::ScrollRight | fx::ScrollCover},
    {"scroll-right-push", L"Scroll right, push", Kind::Scroll, 0, fx::ScrollRight | fx::ScrollPush},
    {"scroll-left-cover", L"Scroll left, cover", Kind::Scroll, 0, fx::ScrollLeft | fx::ScrollCover},
    {"scroll-left-push", L"Scroll left, push", Kind::Scroll, 0, fx::ScrollLeft | fx::ScrollPush},
    {"fade-image", L"Fade to the next picture", Kind::FadeToImage, 0, 0},
    {"fade-colour", L"Fade to a colour", Kind::FadeToColour, 0, 0},
};

// A deep blue, 0x203060 narrowed to RGB565.
constexpr unsigned short kFadeColour = (0x20 >> 3) << 11 | (0x30 >> 2) << 5 | (0x60 >> 3);

// Frames captured per transition: 0, 25, 50, 75 % and the final frame.
constexpr int kStripFrames = 5;
// Pixels between two frames of a strip, in a dark grey.
constexpr int kStripGap = 4;
constexpr std::uint16_t kStripGapColour = 0x2104;

// --- Options ------------------------------------------------------------------

struct Options {
    std::optional<std::string> resources;
    std::optional<std::string> strip;
    int duration = 1000;
    fx::Easing easing = fx::Easing::Linear;
    shell::DisplayOptions display;
    std::vector<shell::ScheduledInput> injections; // due at that frame callback call
    std::optional<bool> caption;
    bool help = false;
};

constexpr const char* kUsage = "usage: velt_transitions [options]\n"
                               "  --resources DIR       folder of the pictures (default: Resources in the\n"
                               "                        install folder named by the registry's VELT_PATH)\n"
                               "  --strip DIR           write DIR/transitions-NAME.png, five frames of each\n"
                               "                        transition (in-memory display)\n"
                               "  --duration MS         length of each transition (default 1000)\n"
                               "  --easing NAME         linear (default), ease-in, ease-out, ease-in-out or back\n"
                               "  --display memory|sdl  the in-memory panel or a desktop window\n"
                               "  --screen WxH          logical screen size (240x320, 480x640, ...)\n"
                               "  --orientation N       screen orientation 0, 1 (90), 2 or 4 (270)\n"
                               "  --tap F:X,Y           tap at (X, Y) at the Fth frame callback\n"
                               "  --key F:CODE          press key CODE at the Fth frame callback (0x86: action key)\n"
                               "  --caption on|off      name each transition under the pictures (default: on,\n"
                               "                        off with --strip)\n";

// The curve of a name given on the command line.
bool EasingNamed(const std::string& name, fx::Easing& easing)
{
    static const std::pair<const char*, fx::Easing> kNames[] = {
        {"linear", fx::Easing::Linear},        {"ease-in", fx::Easing::EaseIn}, {"ease-out", fx::Easing::EaseOut},
        {"ease-in-out", fx::Easing::EaseInOut}, {"back", fx::Easing::Back},
    };
    for (const auto& [text, curve] : kNames) {
        if (name == text) {
            easing = curve;
            return true;
        }
    }
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        std::string value;
        if (!shell::TakeOptionValue(argc, argv, i, value, error))
            return false;
        long long a = 0;
        const shell::OptionResult displayOption = shell::ParseDisplayOption(option, value, 16, options.display, error);
        if (displayOption == shell::OptionResult::Bad)
            return false;
        if (displayOption == shell::OptionResult::Taken)
            continue;
        if (option == "--resources") {
            options.resources = value;
        } else if (option == "--strip") {
            options.strip = value;
        } else if (option == "--duration") {
            // At least one millisecond per quarter, so that the frames at the
            // quarters of the duration differ.
            if (!shell::ParseInt(value, 4, 600000, a)) {
                error = "--duration wants milliseconds, 4 to 600000";
                return false;
            }
            options.duration = static_cast<int>(a);
        } else if (option == "--caption") {
            if (value != "on" && value != "off") {
                error = "--caption wants on or off";
                return false;
            }
            options.caption = value == "on";
        } else if (option == "--easing") {
            if (!EasingNamed(value, options.easing)) {
                error = "--easing wants linear, ease-in, ease-out, ease-in-out or back";
                return false;
            }
        } else if (option == "--tap" || option == "--key") {
            shell::ScheduledInput injection;
            if (!shell::ParseScheduledInput(value, option == "--tap", injection)) {
                error = option == "--tap" ? "--tap wants F:X,Y" : "--key wants F:CODE";
                return false;
            }
            options.injections.push_back(injection);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    if (options.strip) {
        if (options.display.display && *options.display.display != "memory") {
            error = "--strip needs the in-memory display";
            return false;
        }
        options.display.display = "memory";
    }
    return true;
}

// --- The running state ----------------------------------------------------------
// The frame callback is a plain function, so what it works with lives here.

struct Run {
    HWND window = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<shell::ScheduledInput> injections;
    int callbackCalls = 0; // over the whole run, for the injections
    bool inTransition = false;
    bool stopped = false;

    // The virtual clock of the in-memory display: it reads `now`, which the
    // frame callback moves on to the time of the next frame.
    bool virtualClock = false;
    std::uint32_t now = 0;
    std::uint32_t start = 0; // `now` when the current transition starts
    int duration = 1000;
    int calls = 0; // callback calls in the current transition
    bool asksAfterDrawing = false;
    std::vector<std::vector<std::uint16_t>> frames;
};

Run run;

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // During a transition the back buffer holds a frame in the making and
        // the transition presents its own frames; between transitions it
        // holds the last one.
        if (!run.inTransition)
            fx::Flip();
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// True once the action key, a tap or a close request has come. Everything
// else is handled as usual, paint messages included: a window that stays
// invalid would keep PeekMessageW busy for ever.
bool StopRequested()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        const bool stop = (message.message == WM_KEYDOWN && message.wParam == VK_ACTION) ||
                          message.message == WM_LBUTTONDOWN || message.message == WM_CLOSE ||
                          message.message == WM_QUIT;
        if (stop) {
            run.stopped = true;
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return false;
}

// The virtual time of frame k of the current transition: k quarters of the
// duration after the start; frame 4 is the final frame.
std::uint32_t FrameTime(int k)
{
    const int quarter = k < 0 ? 0 : (k > 4 ? 4 : k);
    return run.start + static_cast<std::uint32_t>(static_cast<long long>(run.duration) * quarter / 4);
}

// Every transition asks its callback once before it starts (call 0) and then
// once in every frame, and reads the clock once at its start and once in
// every frame, presenting each frame after drawing it. So at call c >= 2 the
// screen shows frame c - 2, whatever the transition. ScrollImage asks after
// drawing the frame, so its call c comes before the clock read of frame c;
// the others ask before reading the clock, so their call c comes before that
// of frame c - 1. ScrollImage reads the clock before it asks, so its last
// quarter frame is only seen by the call of a frame after it: that frame
// repeats the last quarter, and the final frame comes one frame later.
void AdvanceVirtualClock()
{
    const int c = run.calls++;
    if (c >= 2 && c - 2 < kStripFrames - 1)
        run.frames.push_back(plat::ScreenPixels());
    const int next = run.asksAfterDrawing ? c : c - 1;
    const int seen = c - 1; // quarter frames that the screen has shown
    run.now = FrameTime(next < 4 || seen >= 4 ? next : 3);
}

bool FrameCallback()
{
    ++run.callbackCalls;
    shell::InjectDue(run.injections, run.callbackCalls);
    if (run.virtualClock)
        AdvanceVirtualClock();
    return StopRequested();
}

// --- Pictures -------------------------------------------------------------------

struct Pictures {
    fx::Image backdrop; // the screen's size
    fx::Image stage;    // the backdrop with the caption on it
    HFONT captionFont = nullptr;
    fx::Image shown[3]; // the fox, the flower and the palette, one size
    int x = 0;          // where the shown pictures go
    int y = 0;
};

// The install folder as the demos read it: the registry value "VELT_PATH" of
// "Software\Talvero\VELT\", ending in a backslash; the root when it is missing.
std::wstring InstallFolder()
{
    wchar_t buffer[shell::kPathCapacity] = {};
    shell::ReadInstallFolder(buffer, sizeof buffer);
    return buffer;
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Loads every picture scaled to cover its size and cropped to it (load flags
// 0). `folder` is a system path ending in a backslash.
bool LoadPictures(Pictures& pictures, const std::wstring& folder)
{
    // The shown pictures take two thirds of the screen's width at 4:3, in
    // even sizes so that the flap's halves are equal.
    const int width = (run.screenWidth * 2 / 3) & ~1;
    const int height = (width * 3 / 4) & ~1;
    pictures.x = (run.screenWidth - width) / 2;
    pictures.y = (run.screenHeight - height) / 2;

    struct Wanted {
        fx::Image* image;
        const wchar_t* file;
        int width;
        int height;
    };
    const Wanted wanted[] = {
        {&pictures.backdrop, L"back.jpg", run.screenWidth, run.screenHeight},
        {&pictures.shown[0], L"fox.jpg", width, height},
        {&pictures.shown[1], L"flower.jpg", width, height},
        {&pictures.shown[2], L"palette.jpg", width, height},
    };
    for (const Wanted& w : wanted) {
        const std::wstring path = folder + w.file;
        if (!fx::LoadImageW(*w.image, path.c_str(), w.width, w.height, fx::LoadCoverCrop) || w.image->width != w.width ||
            w.image->height != w.height) {
            std::fprintf(stderr, "velt_transitions: could not load %s (device path %s)\n", plat::MapPath(path).c_str(),
                         Narrow(path).c_str());
            return false;
        }
    }
    return true;
}

// --- Strips ---------------------------------------------------------------------

bool WriteStrip(const std::string& folder, const char* name)
{
    if (static_cast<int>(run.frames.size()) != kStripFrames) {
        std::fprintf(stderr, "velt_transitions: %s drew %zu of the %d frames of its strip\n", name, run.frames.size(),
                     kStripFrames);
        return false;
    }
    const int w = run.screenWidth;
    const int h = run.screenHeight;
    const int stripWidth = kStripFrames * w + (kStripFrames - 1) * kStripGap;
    std::vector<std::uint16_t> strip(static_cast<std::size_t>(stripWidth) * h, kStripGapColour);
    for (int f = 0; f < kStripFrames; ++f) {
        const std::vector<std::uint16_t>& frame = run.frames[f];
        for (int row = 0; row < h; ++row)
            std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(row) * w, w,
                        strip.begin() + static_cast<std::ptrdiff_t>(row) * stripWidth + f * (w + kStripGap));
    }
    const std::string path = folder + "/transitions-" + name + ".png";
    if (!plat::WritePng(path, strip.data(), stripWidth, h)) {
        std::fprintf(stderr, "velt_transitions: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("velt_transitions: wrote %s\n", path.c_str());
    return true;
}

// --- Caption --------------------------------------------------------------------

// Writes the transition's name under the pictures into the back buffer,
// through the platform's text drawing on the back surface's device context:
// white with a dark shadow, so that it reads on any backdrop.
void DrawCaption(const Pictures& pictures, const wchar_t* caption)
{
    HDC dc = fx::GetBackDC();
    if (dc == nullptr)
        return;
    const int pictureBottom = pictures.y + pictures.shown[0].height;
    const int margin = run.screenWidth / 24;
    tagRECT area = {margin, pictureBottom + margin, run.screenWidth - margin, run.screenHeight - margin};
    SelectObject(dc, pictures.captionFont);
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS;
    SetTextColor(dc, RGB(0x10, 0x18, 0x30));
    tagRECT shadow = {area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
    DrawTextW(dc, caption, -1, &shadow, format);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    DrawTextW(dc, caption, -1, &area, format);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    fx::ReleaseBackDC(dc);
}

// --- Running --------------------------------------------------------------------

// Runs one transition from picture `from`; returns the picture it ends on.
int RunTransition(const Transition& t, Pictures& pictures, int from)
{
    const int to = (from + 1) % 3;
    fx::Image& a = pictures.shown[from];
    fx::Image& b = pictures.shown[to];
    const int x = pictures.x;
    const int y = pictures.y;

    // The screen before: the backdrop (with the caption) and the first
    // picture on it; ScrollImage and FadeImage leave what is around their
    // rectangle, and RotateImage and TurnImage draw the stage behind.
    fx::DrawImage(pictures.backdrop, 0, 0, fx::DrawBackBuffer);
    fx::Image* stage = &pictures.backdrop;
    if (pictures.captionFont != nullptr) {
        DrawCaption(pictures, t.caption);
        fx::GetImage(pictures.stage, 0, 0, run.screenWidth, run.screenHeight, fx::ReadBackBuffer);
        if (pictures.stage.pixels != nullptr)
            stage = &pictures.stage;
    }
    fx::DrawImage(a, x, y, fx::DrawBackBuffer);
    fx::Flip();

    run.start = run.now;
    run.calls = 0;
    run.asksAfterDrawing = t.kind == Kind::Scroll;
    run.frames.clear();
    run.inTransition = true;
    switch (t.kind) {
    case Kind::Rotate: {
        // (x, y, width, height): the box stays where the picture is.
        tagRECT box = {x, y, a.width, a.height};
        tagRECT end = box;
        fx::RotateImage(a, box, b, end, *stage, t.angle, run.duration, t.flags, FrameCallback);
        break;
    }
    case Kind::Turn:
        fx::TurnImage(a, b, x, y, *stage, t.angle, run.duration, t.flags, FrameCallback);
        break;
    case Kind::Scroll:
        fx::ScrollImage(a, b, x, y, run.duration, t.flags, FrameCallback);
        break;
    case Kind::FadeToImage:
        fx::FadeImage(a, b, x, y, run.duration, FrameCallback);
        break;
    case Kind::FadeToColour:
        fx::FadeImage(a, kFadeColour, x, y, run.duration, FrameCallback);
        break;
    }
    run.inTransition = false;
    if (run.virtualClock && !run.stopped)
        run.frames.push_back(plat::ScreenPixels());
    return t.kind == Kind::FadeToColour ? from : to;
}

// Between transitions on the desktop: a moment to look at the end state.
void Pause(std::uint32_t milliseconds)
{
    const std::uint32_t begin = timeGetTime();
    while (!StopRequested() && timeGetTime() - begin < milliseconds)
        Sleep(10);
}

int Main(const Options& options)
{
    shell::ApplyDisplayOptions(options.display);
    const bool desktop = plat::CurrentBackend() == plat::Backend::Sdl;
    if (options.strip && desktop) {
        std::fprintf(stderr, "velt_transitions: --strip needs the in-memory display\n");
        return 1;
    }
    run.injections = options.injections;
    run.duration = options.duration;
    fx::SetEasing(options.easing);
    if (!desktop) {
        run.virtualClock = true;
        plat::SetClockHook([] { return run.now; });
    }

    // With --resources the folder stands for the device's root, so its
    // pictures are "\fox.jpg" and so on, wherever it is.
    std::wstring folder;
    if (options.resources) {
        std::error_code error;
        const std::filesystem::path host = std::filesystem::absolute(*options.resources, error);
        if (error || !std::filesystem::is_directory(host)) {
            std::fprintf(stderr, "velt_transitions: %s is not a folder\n", options.resources->c_str());
            return 1;
        }
        plat::SetDeviceRoot(host.string());
        folder = L"\\";
    } else {
        folder = InstallFolder() + L"Resources\\";
    }

    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(101)); // compiled in by the build
    windowClass.lpszClassName = L"VeltTransitions";
    if (RegisterClassW(&windowClass) == 0)
        return 1;
    run.window = CreateWindowExW(WS_EX_TOPMOST, L"VeltTransitions", L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, windowClass.hInstance, nullptr);
    if (run.window == nullptr) {
        std::fprintf(stderr, "velt_transitions: the window could not be created\n");
        return 1;
    }
    ShowWindow(run.window, SW_SHOW);
    UpdateWindow(run.window);
    if (!fx::GraphInitFullscreen(run.window)) {
        std::fprintf(stderr, "velt_transitions: the display could not be started\n");
        fx::GraphRelease();
        DestroyWindow(run.window);
        return 1;
    }
    run.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    run.screenHeight = GetSystemMetrics(SM_CYSCREEN);

    int exitCode = 0;
    Pictures pictures;
    if (!LoadPictures(pictures, folder)) {
        exitCode = 1;
    } else {
        if (options.strip)
            std::filesystem::create_directories(*options.strip);
        if (options.caption.value_or(!options.strip)) {
            LOGFONTW font = {};
            font.lfHeight = -(run.screenHeight / 20); // 16 pixels on 240 x 320
            font.lfWeight = FW_BOLD;
            pictures.captionFont = CreateFontIndirectW(&font);
        }
        int current = 0;
        do {
            for (const Transition& t : kTransitions) {
                if (desktop)
                    std::printf("%s\n", t.name);
                current = RunTransition(t, pictures, current);
                if (run.stopped)
                    break;
                if (options.strip && !WriteStrip(*options.strip, t.name)) {
                    exitCode = 1;
                    break;
                }
                if (desktop)
                    Pause(600);
                if (run.stopped)
                    break;
            }
        } while (desktop && !run.stopped);
        if (run.stopped)
            std::printf("velt_transitions: ended after %d frame callbacks\n", run.callbackCalls);
        else if (!desktop && !options.strip)
            std::printf("velt_transitions: no desktop window: ran every transition once on the in-memory display"
                        " (--strip DIR writes five frames of each)\n");
    }
    if (pictures.captionFont != nullptr)
        DeleteObject(pictures.captionFont);
    fx::GraphRelease();
    DestroyWindow(run.window);
    plat::ClearClockHook();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "velt_transitions: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return Main(options);
}
