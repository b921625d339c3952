// The velt platform: the small operating-system layer that the toolkit and
// its applications stand on. Handles, rectangles, colour references, the
// window manager with its message queue, screen metrics, the millisecond
// clocks, the registry of the current user, file search, the platform's
// pseudo-random generator, and text and shape drawing on device contexts.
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
struct MenuObject;
/// Common base of the drawing objects (fonts, pens, brushes), so that any of
/// them passes where an HGDIOBJ is expected.
struct GdiObject {};
/// A font made by CreateFontIndirectW.
struct FontObject : GdiObject {};
/// A pen made by CreatePen.
struct PenObject : GdiObject {};
/// A brush made by CreateSolidBrush.
struct BrushObject : GdiObject {};
struct RegistryKeyObject;
struct FindObject;

using HWND = WindowObject*;
using HDC = DeviceContextObject*;
using HINSTANCE = ModuleObject*;
using HICON = IconObject*;
using HCURSOR = CursorObject*;
using HBRUSH = BrushObject*;
using HFONT = FontObject*;
using HPEN = PenObject*;
using HGDIOBJ = GdiObject*;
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

// --- Drawing objects, text and shapes on device contexts --------------------
/// @name Text and shape drawing
/// Every device context takes these calls: a memory DC (an off-screen
/// surface's, such as the back buffer lent by fx::GetBackDC), the screen's
/// (GetDC(nullptr), which draws as the person holding the device sees the
/// screen, whatever the panel's orientation) and a window's.
///
/// Strings are wide strings. wchar_t is 4 bytes on this platform, so one
/// element is one Unicode code point (no surrogate pairs). A count of -1
/// means "up to the terminating zero" (at most #MAX_TEXT_LENGTH elements are
/// read); otherwise exactly `count` elements are read, and a zero among them
/// ends the string early. Elements that are no code point (surrogates
/// U+D800..U+DFFF, negative values, values above U+10FFFF) are drawn and
/// measured as U+FFFD, the replacement character. Strings longer than
/// #MAX_TEXT_LENGTH are refused.
///
/// Rectangles are half-open as everywhere on the platform: left and top
/// inside, right and bottom outside. Nothing is ever written outside the
/// device context's pixels. A call with a null or released device context,
/// or with a handle that names no object of the expected kind, does nothing
/// and answers false (or 0).
///@{

/// Longest string, in code points, that the text calls accept.
constexpr int MAX_TEXT_LENGTH = 65536;
/// Largest font height in pixels, either sign; larger requests are refused.
constexpr int MAX_FONT_HEIGHT = 1024;
/// Widest pen in pixels; wider requests are refused.
constexpr int MAX_PEN_WIDTH = 1024;
/// Shape coordinates and sizes beyond plus or minus this many pixels are
/// refused (the call answers false and draws nothing).
constexpr int MAX_COORDINATE = 1 << 20;
/// Most points that Polyline and Polygon take.
constexpr int MAX_POINTS = 1 << 16;

/// Width and height of a piece of text.
struct SIZE {
    std::int32_t cx; ///< width in pixels
    std::int32_t cy; ///< height in pixels
};

/// Length of LOGFONTW::lfFaceName, terminating zero included.
constexpr int LF_FACESIZE = 32;

/// The description a font is made from.
struct LOGFONTW {
    /// Height in pixels. Negative: the character height (the em size, as
    /// type is usually measured). Positive: the cell height (ascent plus
    /// descent). Zero: the default of 12 pixels character height.
    std::int32_t lfHeight;
    /// Average character width; 0 keeps the face's own proportions. Other
    /// values are accepted and ignored.
    std::int32_t lfWidth;
    /// Weight 1..1000 (FW_NORMAL, FW_BOLD); 0 is FW_NORMAL.
    std::int32_t lfWeight;
    std::uint8_t lfItalic;    ///< non-zero: italic (or oblique) face
    std::uint8_t lfUnderline; ///< non-zero: underlined
    std::uint8_t lfStrikeOut; ///< non-zero: struck through
    /// DEFAULT_QUALITY or ANTIALIASED_QUALITY: anti-aliased glyphs;
    /// NONANTIALIASED_QUALITY: every pixel fully in or out.
    std::uint8_t lfQuality;
    /// Family name looked up through fontconfig (its usual substitutions and
    /// fallbacks apply); empty: "DejaVu Sans".
    wchar_t lfFaceName[LF_FACESIZE];
};

constexpr std::int32_t FW_NORMAL = 400; ///< regular weight
constexpr std::int32_t FW_BOLD = 700;   ///< bold weight

constexpr std::uint8_t DEFAULT_QUALITY = 0;        ///< anti-aliased
constexpr std::uint8_t NONANTIALIASED_QUALITY = 3; ///< no anti-aliasing
constexpr std::uint8_t ANTIALIASED_QUALITY = 4;    ///< anti-aliased

/// Metrics of a font in pixels, as GetTextMetricsW reports them.
struct TEXTMETRICW {
    std::int32_t tmHeight;          ///< ascent + descent: the line height
    std::int32_t tmAscent;          ///< from the top of a line to the baseline
    std::int32_t tmDescent;         ///< from the baseline to the bottom of a line
    std::int32_t tmInternalLeading; ///< tmHeight minus the character height
    std::int32_t tmExternalLeading; ///< extra space the face asks for between lines
    std::int32_t tmAveCharWidth;    ///< average width of a character
    std::int32_t tmMaxCharWidth;    ///< width of the widest character
    std::int32_t tmWeight;          ///< weight 1..1000
    std::uint8_t tmItalic;          ///< non-zero for an italic font
    std::uint8_t tmUnderlined;      ///< non-zero for an underlined font
    std::uint8_t tmStruckOut;       ///< non-zero for a struck-through font
};

/// Pen styles for CreatePen.
constexpr int PS_SOLID = 0; ///< a continuous line
constexpr int PS_DASH = 1;  ///< dashes three widths long with gaps of one width
constexpr int PS_NULL = 5;  ///< draws nothing

/// Stock objects for GetStockObject. They exist for the life of the process;
/// DeleteObject leaves them alone and answers true.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5; ///< fills nothing
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;   ///< draws no outline
constexpr int DEFAULT_GUI_FONT = 17; ///< DejaVu Sans, 12 pixels character height, anti-aliased

/// Background modes for SetBkMode.
constexpr int TRANSPARENT = 1; ///< text leaves what lies between and behind its glyphs
constexpr int OPAQUE = 2;      ///< text first fills its box with the background colour

/// DrawTextW format flags. Horizontal and vertical placement apply to the
/// text's box as a whole; the lines of a block are aligned the same way.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;   ///< break lines so that each fits the rectangle's width
constexpr UINT DT_SINGLELINE = 0x20;  ///< one line: line breaks in the text are shown, not followed
constexpr UINT DT_NOCLIP = 0x100;     ///< draw beyond the rectangle (still within the device context)
constexpr UINT DT_CALCRECT = 0x400;   ///< draw nothing; set the rectangle's right and bottom to the text's box
constexpr UINT DT_END_ELLIPSIS = 0x8000; ///< end a line that does not fit with "…"

/// ExtTextOutW options.
constexpr UINT ETO_OPAQUE = 0x2;  ///< fill the given rectangle with the background colour first
constexpr UINT ETO_CLIPPED = 0x4; ///< draw only inside the given rectangle

/// Makes a font; null when the record is null or the height exceeds
/// #MAX_FONT_HEIGHT. Delete it with DeleteObject.
VELT_PLATFORM_API HFONT CreateFontIndirectW(const LOGFONTW* font);
/// Makes a pen. Widths 0 and below draw one pixel wide; null for a style
/// other than PS_SOLID, PS_DASH and PS_NULL or a width above #MAX_PEN_WIDTH.
VELT_PLATFORM_API HPEN CreatePen(int style, int width, COLORREF colour);
/// Makes a brush that fills with one colour.
VELT_PLATFORM_API HBRUSH CreateSolidBrush(COLORREF colour);
/// A stock object (WHITE_BRUSH ... DEFAULT_GUI_FONT), or null for another index.
VELT_PLATFORM_API HGDIOBJ GetStockObject(int index);
/// Selects a font, pen or brush into a device context and returns the one it
/// replaces; null (and nothing changed) for a null or unknown DC or object.
/// A device context starts with the black pen, the white brush and the
/// default GUI font.
VELT_PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// SelectObject for a font, returning the previous font.
inline HFONT SelectObject(HDC dc, HFONT font)
{
    return static_cast<HFONT>(SelectObject(dc, static_cast<HGDIOBJ>(font)));
}
/// SelectObject for a pen, returning the previous pen.
inline HPEN SelectObject(HDC dc, HPEN pen) { return static_cast<HPEN>(SelectObject(dc, static_cast<HGDIOBJ>(pen))); }
/// SelectObject for a brush, returning the previous brush.
inline HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    return static_cast<HBRUSH>(SelectObject(dc, static_cast<HGDIOBJ>(brush)));
}
/// Deletes a font, pen or brush. A device context that still has it selected
/// goes back to the stock object of that kind. False for an unknown handle.
VELT_PLATFORM_API bool DeleteObject(HGDIOBJ object);

/// Text colour; returns the previous one, or #CLR_INVALID for a bad DC. Default black.
VELT_PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF colour);
/// The text colour, or #CLR_INVALID for a bad DC.
VELT_PLATFORM_API COLORREF GetTextColor(HDC dc);
/// Background colour for opaque text; returns the previous one, or #CLR_INVALID. Default white.
VELT_PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF colour);
/// The background colour, or #CLR_INVALID for a bad DC.
VELT_PLATFORM_API COLORREF GetBkColor(HDC dc);
/// #TRANSPARENT or #OPAQUE (the default); returns the previous mode, or 0
/// for a bad DC or mode.
VELT_PLATFORM_API int SetBkMode(HDC dc, int mode);
/// The background mode, or 0 for a bad DC.
VELT_PLATFORM_API int GetBkMode(HDC dc);
/// Anti-aliasing of shape edges: #ANTIALIASED_QUALITY (the default) or
/// #NONANTIALIASED_QUALITY, where every pixel is either in or out (a pixel
/// is in when its centre is). Returns the previous setting, or 0 for a bad DC
/// or value. Text follows its font's quality instead.
VELT_PLATFORM_API int SetShapeQuality(HDC dc, int quality);
/// The shape quality, or 0 for a bad DC.
VELT_PLATFORM_API int GetShapeQuality(HDC dc);

/// Moves the current position; the previous one goes to `previous` when not null.
VELT_PLATFORM_API bool MoveToEx(HDC dc, int x, int y, POINT* previous);
/// The current position.
VELT_PLATFORM_API bool GetCurrentPositionEx(HDC dc, POINT* position);

/// Draws text in a rectangle with the DT_ format flags and returns the
/// height of the text drawn in pixels (0 on failure or for an empty string).
/// With #DT_CALCRECT nothing is drawn and the rectangle's right and bottom
/// are set so that it just holds the text (its left and top stay; with
/// #DT_WORDBREAK the lines are broken at the rectangle's width first).
/// Unless #DT_NOCLIP is given, nothing is drawn outside the rectangle. In
/// #OPAQUE mode the text's box is filled with the background colour first.
VELT_PLATFORM_API int DrawTextW(HDC dc, const wchar_t* text, int count, tagRECT* rect, UINT format);
/// Draws one line of text with its box's top-left corner at (x, y), with the
/// ETO_ options: #ETO_OPAQUE fills `rect` with the background colour first,
/// #ETO_CLIPPED keeps the text inside `rect` (`rect` may be null without
/// them). A count of 0 draws just the opaque rectangle.
VELT_PLATFORM_API bool ExtTextOutW(HDC dc, int x, int y, UINT options, const tagRECT* rect, const wchar_t* text,
                                   UINT count);
/// Draws one line of text with its box's top-left corner at (x, y).
VELT_PLATFORM_API bool TextOutW(HDC dc, int x, int y, const wchar_t* text, int count);
/// The width and height of the box of one line of text in the selected font.
/// An empty string measures 0 wide and one line high.
VELT_PLATFORM_API bool GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size);
/// Metrics of the selected font.
VELT_PLATFORM_API bool GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

/// Draws a line with the pen from the current position up to, but not
/// including, (x, y), which becomes the current position.
VELT_PLATFORM_API bool LineTo(HDC dc, int x, int y);
/// Lines through `count` points with the pen (count 2 or more); joints are
/// mitred. The current position is neither used nor changed.
VELT_PLATFORM_API bool Polyline(HDC dc, const POINT* points, int count);
/// A closed polygon through `count` points (3 or more): the inside filled
/// with the brush (even-odd rule), the outline drawn with the pen.
VELT_PLATFORM_API bool Polygon(HDC dc, const POINT* points, int count);
/// The rectangle [left, right) x [top, bottom) filled with the brush, its
/// outline drawn with the pen along the inside of its edges. An empty
/// rectangle draws nothing and answers true.
VELT_PLATFORM_API bool Rectangle(HDC dc, int left, int top, int right, int bottom);
/// Rectangle with corners rounded by an ellipse of `width` x `height`.
VELT_PLATFORM_API bool RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
/// The ellipse that fills the rectangle [left, right) x [top, bottom):
/// inside filled with the brush, outline drawn with the pen inside its edge.
VELT_PLATFORM_API bool Ellipse(HDC dc, int left, int top, int right, int bottom);
/// Fills [left, right) x [top, bottom) with a brush (not the selected one);
/// no pen, no anti-aliasing.
VELT_PLATFORM_API bool FillRect(HDC dc, const tagRECT* rect, HBRUSH brush);
///@}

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
// with a zero; ERROR_MORE_DATA is returned then.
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
