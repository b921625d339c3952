/*
 * Provides the window, message loop and entry points that each demo runs inside. main parses and
 * applies the run options, then calls WinMain. WinMain registers a class named by demo::className,
 * creates a full-screen topmost popup, starts full-screen graphics, loads the demo's pictures and
 * calls demo::SetUp. Each paint message calls demo::Frame and then FrameDone, so frames follow one
 * another as messages allow. The action key or PostClose closes the window, WM_DESTROY ends the
 * loop, and LoopEnded and ReportRun run after it.
 */
#include "shell/shell.h"

#include "shell/run_options.h"

#include <velt/platform_control.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace shell {

HWND window = nullptr;

namespace {

// The message record of the loop; its parameter becomes the exit code.
MSG message = {};

constexpr int kClassIcon = 101;

LRESULT WindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ACTION)
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        // Both halves are unsigned 16-bit screen positions.
        const auto bits = static_cast<std::uint32_t>(lParam);
        // lParam is cut to 32 bits, with x in the low half and y in the high half. For example,
        // 0x00C80064 gives x 100 and y 200.
        demo::StylusDown(static_cast<int>(bits & 0xFFFF), static_cast<int>((bits >> 16) & 0xFFFF));
        return 0;
    }
    case WM_PAINT:
        // The window is deliberately left invalid: the next paint message
        // comes as soon as the queue is empty, one frame each.
        demo::Frame();
        // FrameDone runs after the frame is drawn, so the count and any injected input refer to
        // finished frames.
        FrameDone();
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void PostClose()
{
    PostMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace shell

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, wchar_t* /*commandLine*/, int showCommand)
{
    // Registration happens only when no previous instance is given. main always passes nullptr, so
    // the class is registered on each run.
    if (previousInstance == nullptr) {
        WNDCLASSW windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = shell::WindowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(shell::kClassIcon));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
        // With no background brush, the system paints no background, and the screen holds only
        // what the graphics library draws.
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = demo::className;
        // A failed registration, like a failed window creation below, ends with exit code 0.
        if (RegisterClassW(&windowClass) == 0)
            return 0;
    }

    shell::window = CreateWindowExW(WS_EX_TOPMOST, demo::className, L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                    GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    if (shell::window == nullptr)
        return 0;
    ShowWindow(shell::window, showCommand);
    UpdateWindow(shell::window);

    // On failure, the graphics library is still released and the window destroyed before
    // returning.
    if (!fx::GraphInitFullscreen(shell::window)) {
        fx::GraphRelease();
        DestroyWindow(shell::window);
        return 0;
    }

    // The install folder must be read before LoadPictures, since each asset path is built from it.
    shell::ReadInstallFolder(shell::installFolder, sizeof shell::installFolder);
    demo::LoadPictures();
    // The pictures that fail to load stay empty and draw nothing; a person
    // running the demo is told why the screen shows so little.
    shell::ReportMissingPictures();
    demo::SetUp();

    // GetMessageW returns 0 on WM_QUIT. Its wParam, 0 from PostQuitMessage, is left in message and
    // becomes the exit code.
    while (GetMessageW(&shell::message, nullptr, 0, 0)) {
        TranslateMessage(&shell::message);
        DispatchMessageW(&shell::message);
    }

    // Called before GraphRelease, while the screen still holds the last frame.
    shell::LoopEnded();
    fx::GraphRelease();
    return static_cast<int>(shell::message.wParam);
}

namespace {

std::wstring WideCommandLine(int argc, char** argv)
{
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += L' ';
        // Each byte is widened on its own, so a UTF-8 character of several bytes becomes several
        // wide characters.
        for (const char* c = argv[i]; *c != '\0'; ++c)
            line += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    return line;
}

const char* ProgramName(const char* path)
{
    // Only '/' is looked for, so "/usr/bin/torvane" gives "torvane".
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

int main(int argc, char** argv)
{
    // "demo" stands in for the name when argv is empty.
    const char* name = ProgramName(argc > 0 ? argv[0] : "demo");
    shell::RunOptions options;
    std::string error;
    if (!shell::ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", name, error.c_str(), shell::RunOptionsUsage(name).c_str());
        // A bad option prints the reason and the usage, and exits with 2.
        return 2;
    }
    if (options.help) {
        std::fputs(shell::RunOptionsUsage(name).c_str(), stdout);
        return 0;
    }
    shell::ApplyRunOptions(options);
    // An explicit --registry wins. Otherwise a registry file beside the program may be chosen.
    if (!options.registry)
        shell::UseRegistryBesideProgram();
    // Without a frame limit, the in-memory display would run unseen until stopped, so the person
    // running it is told how to end it.
    if (options.frames == 0 && plat::CurrentBackend() == plat::Backend::Memory)
        std::fprintf(stderr,
                     "%s: no desktop window: drawing on the in-memory display until stopped"
                     " (--frames N ends after N frames, --screenshot FILE keeps the last)\n",
                     name);

    std::wstring commandLine = WideCommandLine(argc, argv);
    const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOW);
    // ReportRun runs after WinMain returns, whatever the exit code.
    shell::ReportRun(name);
    return exitCode;
}
