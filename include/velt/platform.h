/// @file
/// The velt platform: the small operating-system layer that the toolkit and
/// its applications stand on. Handles, rectangles, colour references, the
/// window manager with its message queue, screen metrics, the millisecond
/// clocks, the registry of the current user, file search, the platform's
/// pseudo-random generator, and text and shape drawing on device contexts.
///
/// Everything runs on the one thread that owns the windows. The display behind
/// it is either an in-memory panel (the default, used by tests) or a desktop
/// window (SDL2); see velt/platform_control.h for choosing and driving it.
#pragma once

#include <cstddef>
#include <cstdint>

/// Marks a function that the platform library exports.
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

/// @name Handles
/// Opaque values issued by the platform and only passed back to it; a stale
/// or made-up handle finds nothing.
///@{
using HWND = WindowObject*;          ///< a window
using HDC = DeviceContextObject*;    ///< a device context (something to draw into)
using HINSTANCE = ModuleObject*;     ///< a program module
using HICON = IconObject*;           ///< an icon
using HCURSOR = CursorObject*;       ///< a mouse cursor
using HBRUSH = BrushObject*;         ///< a brush (fills shapes)
using HFONT = FontObject*;           ///< a font
using HPEN = PenObject*;             ///< a pen (draws lines and outlines)
using HGDIOBJ = GdiObject*;          ///< a font, pen or brush
using HMENU = MenuObject*;           ///< a menu
using HKEY = RegistryKeyObject*;     ///< an open registry key
using HANDLE = FindObject*;          ///< a file search in progress
///@}

using UINT = unsigned int;         ///< a message number, or a flag word
using WPARAM = std::uintptr_t;     ///< first message parameter
using LPARAM = std::intptr_t;      ///< second message parameter
using LRESULT = std::intptr_t;     ///< what a window procedure answers
using COLORREF = std::uint32_t; ///< red in bits 0-7, green 8-15, blue 16-23
using ATOM = std::uint16_t;        ///< the number of a registered window class
using LONG_RESULT = std::int32_t;  ///< ERROR_SUCCESS or an error code of the registry

/// Half-open rectangle: left and top inside, right and bottom outside.
struct tagRECT {
    std::int32_t left;   ///< first column inside
    std::int32_t top;    ///< first row inside
    std::int32_t right;  ///< first column outside
    std::int32_t bottom; ///< first row outside
};
using RECT = tagRECT; ///< the same rectangle by its other name

/// A point in screen coordinates.
struct POINT {
    std::int32_t x; ///< column
    std::int32_t y; ///< row
};

/// A message as the queue delivers it.
struct MSG {
    HWND hwnd;          ///< the window it is for
    UINT message;       ///< its number (WM_PAINT, WM_KEYDOWN, ...)
    WPARAM wParam;      ///< first parameter, as the message number defines it
    LPARAM lParam;      ///< second parameter, as the message number defines it
    std::uint32_t time; ///< timeGetTime() when it was queued
    POINT pt;           ///< the stylus position when it was queued
};

/// A window procedure: handles one message for a window and answers it.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

/// The description of a window class, for RegisterClassW.
struct WNDCLASSW {
    UINT style;                  ///< class styles (CS_HREDRAW, CS_VREDRAW)
    WNDPROC lpfnWndProc;         ///< the procedure of every window of the class
    int cbClsExtra;              ///< extra bytes per class (unused, 0)
    int cbWndExtra;              ///< extra bytes per window (unused, 0)
    HINSTANCE hInstance;         ///< the program that registers it
    HICON hIcon;                 ///< class icon (LoadIconW); the desktop shows it for the window
    HCURSOR hCursor;             ///< cursor over the window (LoadCursorW)
    HBRUSH hbrBackground;        ///< background brush (unused, null)
    const wchar_t* lpszMenuName; ///< menu (unused, null)
    const wchar_t* lpszClassName; ///< the class name, compared without regard to case
};

// --- Message numbers ----------------------------------------------------
/// @name Message numbers
///@{
constexpr UINT WM_DESTROY = 0x0002;  ///< the window is being destroyed
constexpr UINT WM_PAINT = 0x000F;    ///< the window is invalid: draw it
constexpr UINT WM_CLOSE = 0x0010;    ///< asked to close; the default procedure destroys the window
constexpr UINT WM_QUIT = 0x0012;     ///< ends the message loop; wParam is the exit code
constexpr UINT WM_KEYDOWN = 0x0100;  ///< a key went down; wParam is its key code
constexpr UINT WM_KEYUP = 0x0101;    ///< a key went up; wParam is its key code
constexpr UINT WM_CHAR = 0x0102;     ///< a character typed (TranslateMessage); wParam is the character
constexpr UINT WM_LBUTTONDOWN = 0x0201; ///< stylus down: x in the low 16 bits of lParam, y in the high 16
constexpr UINT WM_LBUTTONUP = 0x0202;   ///< stylus up, lParam as WM_LBUTTONDOWN
constexpr UINT WM_MOUSEMOVE = 0x0200;   ///< stylus moved, lParam as WM_LBUTTONDOWN
///@}

/// @name Key codes
///@{
constexpr WPARAM VK_ACTION = 0x86; ///< the device's action key
constexpr WPARAM VK_RETURN = 0x0D; ///< Return
constexpr WPARAM VK_ESCAPE = 0x1B; ///< Escape
constexpr WPARAM VK_LEFT = 0x25;   ///< cursor left
constexpr WPARAM VK_UP = 0x26;     ///< cursor up
constexpr WPARAM VK_RIGHT = 0x27;  ///< cursor right
constexpr WPARAM VK_DOWN = 0x28;   ///< cursor down
///@}

/// @name Window styles and class styles used by the demos
///@{
constexpr UINT CS_VREDRAW = 0x1;                 ///< redraw the whole window when its height changes
constexpr UINT CS_HREDRAW = 0x2;                 ///< redraw the whole window when its width changes
constexpr std::uint32_t WS_POPUP = 0x80000000u;  ///< a window without caption or border
constexpr std::uint32_t WS_EX_TOPMOST = 0x8;     ///< stays above the other windows and gets the input
constexpr int SW_SHOW = 5;                       ///< ShowWindow: show it
constexpr int SW_SHOWNORMAL = 1;                 ///< ShowWindow: show it as it was created
///@}

/// @name Queries and raster operations
///@{
constexpr int SM_CXSCREEN = 0;                ///< GetSystemMetrics: screen width
constexpr int SM_CYSCREEN = 1;                ///< GetSystemMetrics: screen height
constexpr UINT SPI_GETWORKAREA = 0x30;        ///< SystemParametersInfoW: the work area (a tagRECT)
constexpr std::uint32_t SRCCOPY = 0x00CC0020; ///< BitBlt: copy the source
///@}

/// @name Registry
///@{
/// The current user's hive, the root of every key a program opens.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
constexpr LONG_RESULT ERROR_SUCCESS = 0;          ///< the call did what it was asked
constexpr LONG_RESULT ERROR_FILE_NOT_FOUND = 2;   ///< no such key or value
constexpr LONG_RESULT ERROR_MORE_DATA = 234;      ///< the value did not fit the buffer
constexpr std::uint32_t REG_SZ = 1;               ///< value type: a string
constexpr std::uint32_t KEY_READ = 0x20019;       ///< access: read
constexpr std::uint32_t KEY_WRITE = 0x20006;      ///< access: write
///@}

/// @name File search
///@{
constexpr std::size_t MAX_PATH = 260; ///< longest path, in characters with the final zero
/// One file found by FindFirstFileW or FindNextFileW.
struct WIN32_FIND_DATAW {
    std::uint32_t dwFileAttributes; ///< FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL
    std::uint64_t nFileSize;        ///< size in bytes
    wchar_t cFileName[MAX_PATH];    ///< the name, without its folder
};
/// What FindFirstFileW returns when nothing matches.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(~static_cast<std::uintptr_t>(0)))
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10; ///< the entry is a folder
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;    ///< the entry is a plain file
///@}

/// The imaging service's interpolation hints, passed through unchanged.
enum InterpolationHint {
    InterpolationHintDefault = 0,         ///< the service's choice
    InterpolationHintNearestNeighbor = 1, ///< nearest pixel
    InterpolationHintBilinear = 2,        ///< bilinear
    InterpolationHintAveraging = 3,       ///< averaging of the covered pixels
    InterpolationHintBicubic = 4,         ///< bicubic
};

/// Display rotation awareness: the current display mode of the screen.
namespace DRA {
/// The shape of the screen as the person holds it.
enum DisplayMode {
    Landscape = -1, ///< wider than high
    Portrait = 0,   ///< higher than wide
    Square = 1,     ///< as wide as high
};
/// The shape of the screen now, after the current orientation.
VELT_PLATFORM_API DisplayMode GetDisplayMode();
} // namespace DRA

// --- Window manager -----------------------------------------------------
/// Registers a window class.
/// @return the class's atom, or 0 when the description lacks a procedure or
/// a name, or the name is taken.
VELT_PLATFORM_API ATOM RegisterClassW(const WNDCLASSW* windowClass);
/// Forgets a window class; false when there is no such class.
VELT_PLATFORM_API bool UnregisterClassW(const wchar_t* className, HINSTANCE instance);
/// Creates a window of a registered class at (x, y), width x height (sizes
/// below zero count as 0). The window starts invalid, so it is painted as
/// soon as the queue is empty; title, parent, menu and param are not used.
/// @return the window, or null for an unknown class.
VELT_PLATFORM_API HWND CreateWindowExW(std::uint32_t exStyle, const wchar_t* className, const wchar_t* title,
                                       std::uint32_t style, int x, int y, int width, int height, HWND parent,
                                       HMENU menu, HINSTANCE instance, void* param);
/// Shows (any command but 0) or hides (0) a window; true when it was visible before.
VELT_PLATFORM_API bool ShowWindow(HWND window, int command);
/// Paints an invalid window now, by calling its procedure with WM_PAINT.
VELT_PLATFORM_API bool UpdateWindow(HWND window);
/// Destroys a window: its procedure gets WM_DESTROY and the handle finds nothing afterwards.
VELT_PLATFORM_API bool DestroyWindow(HWND window);
/// True while the handle names a window that exists.
VELT_PLATFORM_API bool IsWindow(HWND window);
/// The window's rectangle in screen coordinates; false for an unknown window.
VELT_PLATFORM_API bool GetWindowRect(HWND window, tagRECT* rect);
/// Marks the whole window for repainting (any rectangle stands for the whole
/// window); a WM_PAINT follows when the queue is empty.
VELT_PLATFORM_API bool InvalidateRect(HWND window, const tagRECT* rect, bool erase);
/// Marks the whole window as painted, which stops its WM_PAINT messages.
VELT_PLATFORM_API bool ValidateRect(HWND window, const tagRECT* rect);

/// Posted messages come first, then WM_QUIT, then WM_PAINT for windows that
/// are invalid (windows start invalid and stay so until validated). When
/// nothing can be delivered and the display has no input of its own (the
/// in-memory panel), GetMessageW delivers WM_QUIT with code 0 instead of
/// waiting for ever.
VELT_PLATFORM_API bool GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
constexpr UINT PM_NOREMOVE = 0; ///< PeekMessageW: leave the message in the queue
constexpr UINT PM_REMOVE = 1;   ///< PeekMessageW: take the message out of the queue
/// As GetMessageW, but never waits: false when nothing is there. With
/// PM_REMOVE the message is taken out of the queue, with PM_NOREMOVE it stays.
VELT_PLATFORM_API bool PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
/// Queues a WM_CHAR for a WM_KEYDOWN of a key that types a character.
VELT_PLATFORM_API bool TranslateMessage(const MSG* msg);
/// Calls the procedure of the message's window with it and returns its answer.
VELT_PLATFORM_API LRESULT DispatchMessageW(const MSG* msg);
/// Queues a message for a window; false for an unknown window.
VELT_PLATFORM_API bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// Makes the message loop end: GetMessageW delivers WM_QUIT with this exit code.
VELT_PLATFORM_API void PostQuitMessage(int exitCode);
/// What a window does with a message its procedure leaves alone: WM_CLOSE destroys the window.
VELT_PLATFORM_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// The screen width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels, after the current orientation; 0 otherwise.
VELT_PLATFORM_API int GetSystemMetrics(int index);
/// With SPI_GETWORKAREA fills the tagRECT at `data` with the part of the screen below the system bar.
VELT_PLATFORM_API bool SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);

/// The icon `name` (a resource identifier made with MAKEINTRESOURCEW) of the
/// running program's resources, the same handle for every call; any other
/// request gets the system's stand-in icon. A window created from a class
/// whose icon came from the program's resources shows it on the desktop.
VELT_PLATFORM_API HICON LoadIconW(HINSTANCE instance, const wchar_t* name);
/// Adds a picture to the running program's resources as icon `id` (1..65535):
/// `data` holds an image file (PNG, GIF, BMP or JPEG) of `size` bytes and is
/// kept, not copied, so it must last as long as the program. Programs call
/// this from a static initialiser of a source file that their build writes
/// (cmake/program_icon.cmake), before anything else of the platform runs.
/// @return false for a bad argument or an identifier already taken.
VELT_PLATFORM_API bool AddIconResource(int id, const std::uint8_t* data, std::size_t size);
/// A cursor of the system (IDC_ARROW); cursors are never drawn.
VELT_PLATFORM_API HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
/// Resource identifiers passed where a name is expected.
inline const wchar_t* MAKEINTRESOURCEW(int id)
{
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(id)));
}
constexpr int IDC_ARROW = 0x7F00; ///< the standard arrow cursor

// --- Device contexts ------------------------------------------------------
/// What GetPixel and SetPixel answer for a point without a pixel.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
/// A device context of a window; GetDC(nullptr) is one of the whole screen
/// as a person sees it. Give it back with ReleaseDC.
VELT_PLATFORM_API HDC GetDC(HWND window);
/// Gives back a device context from GetDC; 1 when it was one.
VELT_PLATFORM_API int ReleaseDC(HWND window, HDC dc);
/// The colour of one pixel, or CLR_INVALID for a point without a pixel.
VELT_PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y);
/// Sets one pixel; the colour it got, or CLR_INVALID for a point without a pixel.
VELT_PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
/// Copies width x height pixels from (sx, sy) of `source` to (x, y) of `target` (rop SRCCOPY).
VELT_PLATFORM_API bool BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy,
                              std::uint32_t rop);
/// Fills a rectangle of a device context with one colour.
VELT_PLATFORM_API bool FillRectColor(HDC dc, const tagRECT* rect, COLORREF colour);

/// The colour reference of red, green and blue levels 0..255.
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
/// Milliseconds as an unsigned 32-bit count that wraps; take differences only.
VELT_PLATFORM_API std::uint32_t timeGetTime();
/// Milliseconds since an arbitrary start, as timeGetTime.
VELT_PLATFORM_API std::uint32_t GetTickCount();
/// Waits the given number of milliseconds of real time.
VELT_PLATFORM_API void Sleep(std::uint32_t milliseconds);

// --- Pseudo-random generator ----------------------------------------------
/// The largest value of PlatformRand.
constexpr int PLATFORM_RAND_MAX = 32767;
/// The next pseudo-random value, 0..32767; the same sequence for the same
/// seed on every machine. Unseeded, it starts from seed 1.
VELT_PLATFORM_API int PlatformRand();
/// Starts the sequence of PlatformRand again from `seed`.
VELT_PLATFORM_API void PlatformSrand(unsigned int seed);

// --- Registry (string values of the current user) -------------------------
/// Opens an existing key below `root`; ERROR_FILE_NOT_FOUND when there is none.
VELT_PLATFORM_API LONG_RESULT RegOpenKeyExW(HKEY root, const wchar_t* subKey, std::uint32_t options,
                                            std::uint32_t access, HKEY* result);
/// Opens a key below `root`, creating it when it is not there.
VELT_PLATFORM_API LONG_RESULT RegCreateKeyExW(HKEY root, const wchar_t* subKey, HKEY* result);
/// Reads a string value into `data`. `size` is in bytes, in and out. A value
/// longer than the buffer is cut and ends with a zero; ERROR_MORE_DATA is
/// returned then.
/// The whole value's size is returned in `size` then. A key path or value
/// name longer than 16383 characters, or a value set longer than 1048576
/// bytes, is refused with 87 (invalid parameter).
VELT_PLATFORM_API LONG_RESULT RegQueryValueExW(HKEY key, const wchar_t* valueName, std::uint32_t* reserved,
                                               std::uint32_t* type, std::uint8_t* data, std::uint32_t* size);
/// Writes a string value (type REG_SZ) into the key.
VELT_PLATFORM_API LONG_RESULT RegSetValueExW(HKEY key, const wchar_t* valueName, std::uint32_t type,
                                             const wchar_t* text);
/// Removes a value from the key; ERROR_FILE_NOT_FOUND when it is not there.
VELT_PLATFORM_API LONG_RESULT RegDeleteValueW(HKEY key, const wchar_t* valueName);
/// Closes a key opened by RegOpenKeyExW or RegCreateKeyExW.
VELT_PLATFORM_API LONG_RESULT RegCloseKey(HKEY key);

// --- File search ------------------------------------------------------------
/// Starts a search for the files that match `pattern` and fills `data` with the
/// first. Paths are the system's: backslashes, a leading backslash starting
/// at the device root. '*' and '?' match within the last component.
/// @return the search, or INVALID_HANDLE_VALUE when nothing matches.
VELT_PLATFORM_API HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
/// Fills `data` with the next file of the search; false when there is none.
VELT_PLATFORM_API bool FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
/// Ends a search.
VELT_PLATFORM_API bool FindClose(HANDLE search);

// --- Program entry ----------------------------------------------------------
/// The module handle of the running program.
VELT_PLATFORM_API HINSTANCE GetModuleHandleW(const wchar_t* name);
