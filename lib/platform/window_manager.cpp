// Window classes, windows, repaint requests and injected input.
#include "platform/window_manager.h"

#include "platform/backend.h"
#include "platform/platform_state.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <vector>

namespace plat::detail {
namespace {

// Class names longer than this are cut when they are read.
constexpr std::size_t maxClassName = 256;

// A function-local static, built on first call; ResetWindowManager assigns a default WindowManager
// over it, which clears classes, windows and the queue and sets the next atom back to 0xC000.
WindowManager& Storage()
{
    static WindowManager state;
    return state;
}

// Pointer values below 0x10000 are taken as a number rather than a string: RegisterClassW refuses
// them as names, and FindClass reads them as an atom.
bool IsResourceId(const wchar_t* name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

// Folding makes names that differ only in case give the same key, so they register once and find
// the same class.
std::wstring ClassKey(const wchar_t* name) { return FoldCase(std::wstring(name, BoundedLength(name, maxClassName))); }

// Gives the whole map entry so callers get both the folded key and the class; nullptr when nothing
// matches. An atom is found by a linear scan, a name by the folded key.
const std::pair<const std::wstring, WindowClass>* FindClass(const wchar_t* name)
{
    auto& classes = Windows().classes;
    if (IsResourceId(name)) {
        // A class may be named by its atom.
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (const auto& entry : classes)
            if (entry.second.atom == atom)
                return &entry;
        return nullptr;
    }
    const auto it = classes.find(ClassKey(name));
    return it == classes.end() ? nullptr : &*it;
}

// Input goes to the newest top-most window, or else the newest window.
HWND InputWindow()
{
    // The map is ordered by handle value, so walking it backwards visits the newest window first.
    // Windows whose WM_DESTROY is running are passed over in both passes.
    const auto& windows = Windows().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((it->second.exStyle & WS_EX_TOPMOST) != 0 && !it->second.destroying)
            return MakeHandle<HWND>(it->first);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!it->second.destroying)
            return MakeHandle<HWND>(it->first);
    return nullptr;
}

} // namespace

// Display() runs before the state is handed out, so every entry point that goes through here
// configures the platform first, even when it then refuses its arguments.
WindowManager& Windows()
{
    Display();
    return Storage();
}

// Erased or unknown handles give nullptr. The pointer stays valid until that window is erased,
// since map elements do not move.
Window* FindWindow(HWND window)
{
    auto& windows = Windows().windows;
    const auto it = windows.find(HandleValue(window));
    return it == windows.end() ? nullptr : &it->second;
}

void ResetWindowManager() { Storage() = WindowManager(); }

// With no live window the message is dropped without notice.
void PostInputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND target = InputWindow();
    if (target != nullptr)
        PostMessageW(target, message, wParam, lParam);
}

} // namespace plat::detail

using plat::detail::FindWindow;
using plat::detail::Windows;

// Returns 0 on an injected failure, a missing class or procedure, a null, numeric or empty name, a
// name that folds to one already registered, or when atoms run out. Atoms count up from 0xC000 and
// are never reused after UnregisterClassW, so 0xC000 to 0xFFFE allow 16383 registrations in all.
ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    auto& wm = Windows();
    if (plat::detail::ActiveFailures().registerClass || windowClass == nullptr ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        plat::detail::IsResourceId(windowClass->lpszClassName) || windowClass->lpszClassName[0] == 0)
        return 0;
    const std::wstring key = plat::detail::ClassKey(windowClass->lpszClassName);
    if (wm.classes.count(key) != 0 || wm.nextAtom == 0xFFFF)
        return 0;
    const ATOM atom = wm.nextAtom++;
    wm.classes[key] = {atom, windowClass->lpfnWndProc, windowClass->style, windowClass->hIcon};
    return atom;
}

// Takes a name or an atom. Windows already made keep their own copies of the procedure and class
// name.
bool UnregisterClassW(const wchar_t* className, HINSTANCE)
{
    const auto* entry = plat::detail::FindClass(className);
    if (entry == nullptr)
        return false;
    Windows().classes.erase(entry->first);
    return true;
}

// The title, parent, menu, instance and creation parameter are ignored.
HWND CreateWindowExW(std::uint32_t exStyle, const wchar_t* className, const wchar_t*, std::uint32_t style, int x,
                     int y, int width, int height, HWND, HMENU, HINSTANCE, void*)
{
    auto& wm = Windows();
    if (plat::detail::ActiveFailures().createWindow || className == nullptr)
        return nullptr;
    const auto* entry = plat::detail::FindClass(className);
    if (entry == nullptr)
        return nullptr;
    plat::detail::Window window;
    window.className = entry->first;
    window.procedure = entry->second.procedure;
    // Sizes below zero count as zero; the far edges are held inside 32 bits.
    const auto edge = [](int origin, int size) {
        // Worked: x = 100, width = -5 gives right 100; x = INT32_MAX - 10, width = 100 gives right
        // INT32_MAX instead of wrapping.
        const std::int64_t e = static_cast<std::int64_t>(origin) + (size > 0 ? size : 0);
        return static_cast<std::int32_t>(e > INT32_MAX ? INT32_MAX : e);
    };
    window.rect = {x, y, edge(x, width), edge(y, height)};
    window.style = style;
    window.exStyle = exStyle;
    window.visible = (style & 0x10000000u) != 0; // WS_VISIBLE
    const std::uintptr_t handle = plat::detail::NewHandleValue();
    wm.windows.emplace(handle, std::move(window));
    // The desktop shows the program's window with its class's icon, when
    // the program carries one (resources.h).
    if (const auto* icon = plat::detail::IconPicture(entry->second.icon); icon != nullptr) {
        wm.shownIcon = entry->second.icon;
        plat::detail::ActiveBackend().ShowIcon(icon->argb.get(), static_cast<int>(icon->width),
                                               static_cast<int>(icon->height));
    }
    return plat::detail::MakeHandle<HWND>(handle);
}

bool ShowWindow(HWND window, int command)
{
    auto* w = FindWindow(window);
    if (w == nullptr)
        return false;
    const bool wasVisible = w->visible;
    // Any nonzero command shows the window; the previous visibility is returned.
    w->visible = command != 0; // SW_HIDE is 0
    return wasVisible;
}

bool UpdateWindow(HWND window)
{
    auto* w = FindWindow(window);
    if (w == nullptr)
        return false;
    // Paints synchronously, and only an invalid window. The flag is not cleared here: the
    // procedure has to call ValidateRect.
    if (w->invalid && !w->destroying) {
        const WNDPROC procedure = w->procedure;
        procedure(window, WM_PAINT, 0, 0);
    }
    return true;
}

bool DestroyWindow(HWND window)
{
    auto* w = FindWindow(window);
    if (w == nullptr || w->destroying)
        return false;
    // Set before WM_DESTROY, so a nested DestroyWindow on the same handle returns false and
    // InputWindow skips it.
    w->destroying = true;
    const WNDPROC procedure = w->procedure;
    procedure(window, WM_DESTROY, 0, 0);
    // The procedure may have created or destroyed other windows meanwhile.
    auto& wm = Windows();
    // Looked up again by handle rather than through w, after the procedure has run.
    wm.windows.erase(plat::detail::HandleValue(window));
    // Queued messages for the dead handle are dropped so none reach it later.
    std::erase_if(wm.queue, [window](const MSG& m) { return m.hwnd == window; });
    return true;
}

bool IsWindow(HWND window) { return FindWindow(window) != nullptr; }

bool GetWindowRect(HWND window, tagRECT* rect)
{
    const auto* w = FindWindow(window);
    if (w == nullptr || rect == nullptr)
        return false;
    *rect = w->rect;
    return true;
}

bool InvalidateRect(HWND window, const tagRECT*, bool)
{
    auto& wm = Windows();
    // A null handle marks every window, those being destroyed included.
    if (window == nullptr) {
        for (auto& entry : wm.windows)
            entry.second.invalid = true;
    } else {
        auto* w = FindWindow(window);
        if (w == nullptr)
            return false;
        w->invalid = true;
    }
    // Counts calls, not windows: a null handle over three windows adds 1; an unknown handle adds
    // nothing.
    ++wm.repaintRequests;
    return true;
}

bool ValidateRect(HWND window, const tagRECT*)
{
    auto* w = FindWindow(window);
    if (w == nullptr)
        return false;
    w->invalid = false;
    return true;
}

// The same handle whatever is asked for.
HCURSOR LoadCursorW(HINSTANCE, const wchar_t*) { return plat::detail::MakeHandle<HCURSOR>(0x7E000020u); }

HINSTANCE GetModuleHandleW(const wchar_t*) { return plat::detail::MakeHandle<HINSTANCE>(0x00400000u); }

namespace plat {

int RepaintRequests() { return detail::Windows().repaintRequests; }

std::vector<std::uint32_t> DesktopIcon(int* width, int* height)
{
    // With no icon shown, both sizes read 0 and the vector is empty.
    const auto* icon = detail::IconPicture(detail::Windows().shownIcon);
    const int w = icon != nullptr ? static_cast<int>(icon->width) : 0;
    const int h = icon != nullptr ? static_cast<int>(icon->height) : 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (icon == nullptr)
        return {};
    // w is widened to size_t before the multiply.
    return {icon->argb.get(), icon->argb.get() + static_cast<std::size_t>(w) * h};
}

void InjectKey(WPARAM key) { detail::PostInputMessage(WM_KEYDOWN, key, 0); }

void InjectTap(int x, int y)
{
    auto& wm = detail::Windows();
    wm.cursor = {x, y};
    // Low word x, high word y, each cut to 16 bits: x = 10, y = 20 packs to 0x0014000A; x = -1
    // gives a low word of 0xFFFF.
    const auto packed = (static_cast<std::uint32_t>(x) & 0xFFFFu) | ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16);
    detail::PostInputMessage(WM_LBUTTONDOWN, 0, static_cast<LPARAM>(packed));
}

void InjectClose() { detail::PostInputMessage(WM_CLOSE, 0, 0); }

} // namespace plat
