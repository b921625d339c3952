// The message queue of the thread that owns the windows, and the loop
// operations over it.
//
// Order of delivery: posted messages first, oldest first; then WM_QUIT once
// PostQuitMessage was called; then WM_PAINT for an invalid window (taking
// turns when several are invalid). Paint messages are not queued: they come
// from the windows' invalid state, so a window that is never validated is
// painted again and again whenever nothing else is waiting.
//
// Before a paint message is handed out, the display backend may hold it until
// the screen's next refresh (DisplayBackend::PaintDue): a window that is never
// validated is then painted at the refresh rate, not as fast as the processor
// allows.
//
// When nothing at all can be delivered (no posted message, no quit, no
// invalid window), GetMessageW asks the display backend to wait for input.
// The in-memory backend has no input of its own, so instead of waiting for
// ever GetMessageW then delivers WM_QUIT with exit code 0 and returns false:
// a program whose loop runs dry on the in-memory display ends normally.
#include "platform/backend.h"
#include "platform/platform_state.h"
#include "platform/window_manager.h"

namespace plat::detail {
namespace {

// How long one wait of a desktop backend may block before the queue is
// looked at again.
constexpr std::uint32_t waitSliceMs = 50;

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    m.pt = Windows().cursor;
    return m;
}

// The next message the filter lets through, taken off the queue when
// `remove` is set (paint messages stay until their window is validated).
bool NextMessage(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    auto& wm = Windows();
    for (auto it = wm.queue.begin(); it != wm.queue.end(); ++it) {
        if ((filter != nullptr && it->hwnd != filter) || !InRange(it->message, filterMin, filterMax))
            continue;
        *out = *it;
        if (remove)
            wm.queue.erase(it);
        return true;
    }
    if (wm.quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
        *out = Make(nullptr, WM_QUIT, static_cast<WPARAM>(wm.quitCode), 0);
        if (remove)
            wm.quitPending = false;
        return true;
    }
    if (!InRange(WM_PAINT, filterMin, filterMax))
        return false;
    // Round robin: the first invalid window after the one painted last.
    const std::map<std::uintptr_t, Window>::iterator none = wm.windows.end();
    auto chosen = none;
    for (auto it = wm.windows.upper_bound(wm.lastPainted); it != wm.windows.end() && chosen == none; ++it)
        if (it->second.invalid && !it->second.destroying && (filter == nullptr || HandleValue(filter) == it->first))
            chosen = it;
    for (auto it = wm.windows.begin(); it != wm.windows.end() && chosen == none; ++it)
        if (it->second.invalid && !it->second.destroying && (filter == nullptr || HandleValue(filter) == it->first))
            chosen = it;
    if (chosen == none)
        return false;
    if (remove)
        wm.lastPainted = chosen->first;
    *out = Make(MakeHandle<HWND>(chosen->first), WM_PAINT, 0, 0);
    return true;
}

// The character a key stroke types, or 0. Without a shift state, letters
// come out small.
wchar_t CharacterOf(WPARAM key)
{
    if (key >= 'A' && key <= 'Z')
        return static_cast<wchar_t>(key - 'A' + 'a');
    if (key >= '0' && key <= '9')
        return static_cast<wchar_t>(key);
    if (key >= 0x60 && key <= 0x69) // numeric keypad digits
        return static_cast<wchar_t>(key - 0x60 + '0');
    switch (key) {
    case 0x08: // backspace
    case 0x09: // tab
    case 0x20: // space
    case VK_RETURN:
    case VK_ESCAPE:
        return static_cast<wchar_t>(key);
    default:
        return 0;
    }
}

} // namespace
} // namespace plat::detail

using plat::detail::Windows;

bool GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (msg == nullptr)
        return false;
    auto& backend = plat::detail::ActiveBackend();
    if (window != nullptr && plat::detail::FindWindow(window) == nullptr) {
        // No message can ever come for a window that is not there.
        *msg = plat::detail::Make(nullptr, WM_QUIT, 0, 0);
        return false;
    }
    for (;;) {
        backend.Pump();
        if (plat::detail::NextMessage(msg, window, filterMin, filterMax, true)) {
            if (msg->message == WM_PAINT)
                backend.PaintDue();
            return msg->message != WM_QUIT;
        }
        if (!backend.WaitForInput(plat::detail::waitSliceMs)) {
            *msg = plat::detail::Make(nullptr, WM_QUIT, 0, 0);
            return false;
        }
    }
}

bool PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
        return false;
    auto& backend = plat::detail::ActiveBackend();
    backend.Pump();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (!plat::detail::NextMessage(msg, window, filterMin, filterMax, remove))
        return false;
    if (remove && msg->message == WM_PAINT)
        backend.PaintDue();
    return true;
}

bool TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || msg->message != WM_KEYDOWN)
        return false;
    const wchar_t character = plat::detail::CharacterOf(msg->wParam);
    if (character == 0)
        return false;
    // The character comes next, before anything posted after its key.
    Windows().queue.push_front(
        plat::detail::Make(msg->hwnd, WM_CHAR, static_cast<WPARAM>(character), msg->lParam));
    return true;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    const auto* w = plat::detail::FindWindow(msg->hwnd);
    if (w == nullptr || w->destroying)
        return 0;
    const WNDPROC procedure = w->procedure;
    return procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window posts to the thread itself.
    if (window != nullptr && plat::detail::FindWindow(window) == nullptr)
        return false;
    Windows().queue.push_back(plat::detail::Make(window, message, wParam, lParam));
    return true;
}

void PostQuitMessage(int exitCode)
{
    auto& wm = Windows();
    wm.quitPending = true;
    wm.quitCode = exitCode;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}
