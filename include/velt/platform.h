// The velt platform: the small operating-system layer that the toolkit and
// its applications stand on. Handles, rectangles, colour references, the
// window manager with its message queue, screen metrics, the millisecond
// clocks, the registry of the current user, file search and the platform's
// pseudo-random generator.
//
// Everything runs on the one thread that owns the windows. The display behind
// it is either an in-memory panel (the default, used by tests) or a desktop
// window (SDL2); see velt/platform_control.h for choosing and driving it.
#pragma once

#include <cstddef>
#include <cstdint>

#define VELT_PLATFORM_API __attribute__((visibility("default")))

// --- Basic types ----------------------------------------------------------
struct WindowObject;
struct DeviceContextObject;
struct ModuleObject;
struct IconObject;
struct CursorObject;
struct BrushObject;
struct MenuObject;
struct RegistryKeyObject;
struct FindObject;

using HWND = WindowObject*;
using HDC = DeviceContextObject*;
using HINSTANCE = ModuleObject*;
using HICON = IconObject*;
using HCURSOR = CursorObject*;
using HBRUSH = BrushObject*;
using HMENU = MenuObject*;
using HKEY = RegistryKeyObject*;
using HANDLE = FindObject*;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t; // red in bits 0-7, green 8-15, blue 16-23
using ATOM = std::uint16_t;
using LONG_RESULT = std::int32_t;

// Half-open rectangle: left and top inside, right and bottom outside.
struct tagRECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
using RECT = tagRECT;

struct POINT {
    std::int32_t x;
    std::int32_t y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uint32_t time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t* lpszMenuName;
    const wchar_t* lpszClassName;
};

// --- Message numbers ----------------------------------------------------
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_LBUTTONDOWN = 0x0201; // stylus down: x in the low 16 bits of lParam, y in the high 16
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MOUSEMOVE = 0x0200;

constexpr WPARAM VK_ACTION = 0x86; // the device's action key
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;

// Window styles and class styles used by the demos.
constexpr UINT CS_VREDRAW = 0x1;
constexpr UINT CS_HREDRAW = 0x2;
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_EX_TOPMOST = 0x8;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNORMAL = 1;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr UINT SPI_GETWORKAREA = 0x30;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Registry.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
constexpr LONG_RESULT ERROR_SUCCESS = 0;
constexpr LONG_RESULT ERROR_FILE_NOT_FOUND = 2;
constexpr LONG_RESULT ERROR_MORE_DATA = 234;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;

// File search.
constexpr std::size_t MAX_PATH = 260;
struct WIN32_FIND_DATAW {
    std::uint32_t dwFileAttributes;
    std::uint64_t nFileSize;
    wchar_t cFileName[MAX_PATH];
};
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(~static_cast<std::uintptr_t>(0)))
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// The imaging service's interpolation hints, passed through unchanged.
enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4,
};

// Display rotation awareness: the current display mode of the screen.
namespace DRA {
enum DisplayMode {
    Landscape = -1,
    Portrait = 0,
    Square = 1,
};
VELT_PLATFORM_API DisplayMode GetDisplayMode();
} // namespace DRA

// --- Window manager -----------------------------------------------------
VELT_PLATFORM_API ATOM RegisterClassW(const WNDCLASSW* windowClass);
VELT_PLATFORM_API bool UnregisterClassW(const wchar_t* className, HINSTANCE instance);
VELT_PLATFORM_API HWND CreateWindowExW(std::uint32_t exStyle, const wchar_t* className, const wchar_t* title,
                                       std::uint32_t style, int x, int y, int width, int height, HWND parent,
                                       HMENU menu, HINSTANCE instance, void* param);
VELT_PLATFORM_API bool ShowWindow(HWND window, int command);
VELT_PLATFORM_API bool UpdateWindow(HWND window);
VELT_PLATFORM_API bool DestroyWindow(HWND window);
VELT_PLATFORM_API bool IsWindow(HWND window);
VELT_PLATFORM_API bool GetWindowRect(HWND window, tagRECT* rect);
VELT_PLATFORM_API bool InvalidateRect(HWND window, const tagRECT* rect, bool erase);
VELT_PLATFORM_API bool ValidateRect(HWND window, const tagRECT* rect);

// Posted messages come first, then WM_QUIT, then WM_PAINT for windows that
// are invalid (windows start invalid and stay so until validated). When
// nothing can be delivered and the display has no input of its own (the
// in-memory panel), GetMessageW delivers WM_QUIT with code 0 instead of
// waiting for ever.
VELT_PLATFORM_API bool GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
VELT_PLATFORM_API bool PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
VELT_PLATFORM_API bool TranslateMessage(const MSG* msg);
VELT_PLATFORM_API LRESULT DispatchMessageW(const MSG* msg);
VELT_PLATFORM_API bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VELT_PLATFORM_API void PostQuitMessage(int exitCode);
VELT_PLATFORM_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

VELT_PLATFORM_API int GetSystemMetrics(int index);
VELT_PLATFORM_API bool SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);

VELT_PLATFORM_API HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
VELT_PLATFORM_API HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
// Resource identifiers passed where a name is expected.
inline const wchar_t* MAKEINTRESOURCEW(int id)
{
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(id)));
}
constexpr int IDC_ARROW = 0x7F00;

// --- Device contexts ------------------------------------------------------
// GetDC(nullptr) is a device context of the whole screen as a person sees it.
// GetPixel and SetPixel answer CLR_INVALID for a point without a pixel.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
VELT_PLATFORM_API HDC GetDC(HWND window);
VELT_PLATFORM_API int ReleaseDC(HWND window, HDC dc);
VELT_PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y);
VELT_PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
VELT_PLATFORM_API bool BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy,
                              std::uint32_t rop);
VELT_PLATFORM_API bool FillRectColor(HDC dc, const tagRECT* rect, COLORREF colour);

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// --- Clocks ---------------------------------------------------------------
// Milliseconds as an unsigned 32-bit count that wraps; take differences only.
VELT_PLATFORM_API std::uint32_t timeGetTime();
VELT_PLATFORM_API std::uint32_t GetTickCount();
VELT_PLATFORM_API void Sleep(std::uint32_t milliseconds);

// --- Pseudo-random generator ----------------------------------------------
// Values 0..32767; the same sequence for the same seed on every machine.
// Unseeded, it starts from seed 1.
constexpr int PLATFORM_RAND_MAX = 32767;
VELT_PLATFORM_API int PlatformRand();
VELT_PLATFORM_API void PlatformSrand(unsigned int seed);

// --- Registry (string values of the current user) -------------------------
VELT_PLATFORM_API LONG_RESULT RegOpenKeyExW(HKEY root, const wchar_t* subKey, std::uint32_t options,
                                            std::uint32_t access, HKEY* result);
VELT_PLATFORM_API LONG_RESULT RegCreateKeyExW(HKEY root, const wchar_t* subKey, HKEY* result);
// size: in bytes, in and out. A value longer than the buffer is cut and ends
// with a zero; ERROR_MORE_DATA is returned then, and *size is the whole
// value's size. A key path or value name longer than 16383 characters, or a
// value set longer than 1048576, is refused with 87 (invalid parameter).
VELT_PLATFORM_API LONG_RESULT RegQueryValueExW(HKEY key, const wchar_t* valueName, std::uint32_t* reserved,
                                               std::uint32_t* type, std::uint8_t* data, std::uint32_t* size);
VELT_PLATFORM_API LONG_RESULT RegSetValueExW(HKEY key, const wchar_t* valueName, std::uint32_t type,
                                             const wchar_t* text);
VELT_PLATFORM_API LONG_RESULT RegDeleteValueW(HKEY key, const wchar_t* valueName);
VELT_PLATFORM_API LONG_RESULT RegCloseKey(HKEY key);

// --- File search ------------------------------------------------------------
// Paths are the system's: backslashes, a leading backslash starting at the
// device root. '*' and '?' match within the last component.
VELT_PLATFORM_API HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
VELT_PLATFORM_API bool FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
VELT_PLATFORM_API bool FindClose(HANDLE search);

// --- Program entry ----------------------------------------------------------
// The module handle of the running program.
VELT_PLATFORM_API HINSTANCE GetModuleHandleW(const wchar_t* name);
