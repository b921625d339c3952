// The window manager's state, shared by the window operations
// (window_manager.cpp) and the message loop (message_loop.cpp).
//
// The platform keeps no update regions: a window is either wholly valid or
// wholly invalid, and a rectangle passed to InvalidateRect or ValidateRect
// stands for the whole window.
#pragma once

#include <velt/platform.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace plat::detail {

struct WindowClass {
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HICON icon = nullptr;
};

struct Window {
    std::wstring className; // folded
    WNDPROC procedure = nullptr;
    tagRECT rect = {};
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool visible = false;
    // Windows start invalid and stay so until validated: a window procedure
    // that never validates gets paint messages for ever.
    bool invalid = true;
    bool destroying = false;
};

struct WindowManager {
    std::map<std::wstring, WindowClass> classes; // by folded name
    ATOM nextAtom = 0xC000;
    // By handle value; handle values only grow, so this is creation order.
    std::map<std::uintptr_t, Window> windows;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    std::uintptr_t lastPainted = 0;
    int repaintRequests = 0;
    POINT cursor = {0, 0};
    // The class icon of the latest window created with one from the
    // program's resources: what the desktop shows for the program.
    HICON shownIcon = nullptr;
};

// The state; the first use configures the platform.
WindowManager& Windows();
Window* FindWindow(HWND window);

} // namespace plat::detail
