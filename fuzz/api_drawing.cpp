// Text and shapes on device contexts for the drawing API's fuzz target: the
// input makes and deletes fonts, pens and brushes (keeping stale handles to
// use again), selects anything into anything, and draws with any
// arguments: strings of any 32-bit values, any counts, any rectangles and
// format flags, shapes of any size.
#include "api_target.h"
#include "api_values.h"

#include <velt/platform.h>

#include <cstdint>
#include <vector>

namespace velt_fuzz {
namespace {

// Runs one step of a fuzz input against the drawing API on a device context. RunDrawing reads an
// op byte, then the rest of its arguments from the same input, and either makes, deletes or
// selects GDI objects or draws text, lines and shapes. Six handles sit in one shared table,
// reached through TheObjects; op 0 fills it and AnyObject picks from it, so deleted handles get
// selected and drawn with again. ResetDrawingObjects empties the table between inputs. When `run`
// is false the arguments are still read, so later ops see the same bytes, but most drawing calls
// are skipped.
constexpr int kObjects = 6;

// Handles live across calls of one input; the table is emptied (and its
// live objects deleted) when a new input starts.
struct Objects {
    HGDIOBJ slots[kObjects] = {};
};

Objects& TheObjects()
{
    static Objects objects;
    return objects;
}

// A pick below 0x20 asks for stock index pick % 20, from 0x20 to 0x27 forges a handle from four
// input bytes, and the rest take a slot: 0x2A is 42 and 42 % 6 is 0, so slot 0, which may be null,
// live or already deleted.
HGDIOBJ AnyObject(FuzzInput& in)
{
    const int pick = in.Byte();
    if (pick < 0x20)
        return GetStockObject(pick % 20); // stock ones, and indexes that name none
    if (pick < 0x28)
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(in.Take<std::uint32_t>())); // forged
    return TheObjects().slots[pick % kObjects];
}

// The caller owns the returned handle; in RunDrawing only op 0 stores it. A byte cast to int8
// gives heights and widths from -128 to 127.
HGDIOBJ MakeObject(FuzzInput& in)
{
    switch (in.Byte() % 3) {
    case 0: {
        LOGFONTW f{};
        // Mostly small heights, sometimes anything.
        const int height = in.Bit() ? static_cast<std::int8_t>(in.Byte()) : in.Int();
        f.lfHeight = height;
        f.lfWeight = in.Short();
        f.lfItalic = in.Byte();
        f.lfUnderline = in.Byte();
        f.lfStrikeOut = in.Byte();
        f.lfQuality = in.Byte() % 6;
        const int faces = in.Byte() % 4;
        const wchar_t* names[4] = {L"", L"DejaVu Sans", L"DejaVu Serif Bold", L"No Such Face"};
        // lfFaceName starts zeroed and every name is shorter than it, so the copy stays
        // terminated.
        for (int i = 0; names[faces][i] != 0; ++i)
            f.lfFaceName[i] = names[faces][i];
        return CreateFontIndirectW(&f);
    }
    case 1: {
        const int style = in.Byte() % 7;
        const int width = in.Bit() ? static_cast<std::int8_t>(in.Byte()) : in.Int();
        return CreatePen(style, width, in.Take<std::uint32_t>());
    }
    default:
        return CreateSolidBrush(in.Take<std::uint32_t>());
    }
}

// A string of raw 32-bit values, mostly printable, sometimes anything.
std::vector<wchar_t> AnyText(FuzzInput& in)
{
    // Length 0 to 47, plus one slot for a terminator. Kinds below 0xC0 map to 0x20 to 0x7E: kind
    // 0x65 is 101, 101 % 95 is 6, giving 0x26.
    const int length = in.Byte() % 48;
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, 0);
    for (int i = 0; i < length; ++i) {
        const int kind = in.Byte();
        if (kind < 0xC0)
            text[static_cast<std::size_t>(i)] = static_cast<wchar_t>(0x20 + kind % 0x5F);
        else if (kind < 0xE0)
            text[static_cast<std::size_t>(i)] = static_cast<wchar_t>(in.Take<std::uint16_t>());
        else
            text[static_cast<std::size_t>(i)] = static_cast<wchar_t>(in.Take<std::int32_t>());
    }
    if (in.Bit())
        text.back() = L'x'; // unterminated: only a count may end it
    return text;
}

// size counts the characters before the last slot. Case 0 returns -1 only when that slot holds 0,
// letting the callee find the end; case 2 stays below size, e.g. size 10 and byte 23 give 3.
int AnyCount(FuzzInput& in, const std::vector<wchar_t>& text)
{
    const int size = static_cast<int>(text.size()) - 1;
    switch (in.Byte() % 4) {
    case 0:
        return text.back() == 0 ? -1 : size;
    case 1:
        return size;
    case 2:
        return size > 0 ? in.Byte() % size : 0;
    default:
        return in.Bit() ? -2 : 0;
    }
}

} // namespace

// Each slot is deleted whether it is null, live or already deleted, then cleared.
void ResetDrawingObjects()
{
    for (HGDIOBJ& o : TheObjects().slots) {
        DeleteObject(o);
        o = nullptr;
    }
}

void RunDrawing(HDC dc, FuzzInput& in, bool run)
{
    const int op = in.Byte() % 16;
    switch (op) {
    case 0: {
        // The new object is made before the slot is touched, so the input is read the same way
        // whether or not the old handle is deleted.
        HGDIOBJ& slot = TheObjects().slots[in.Byte() % kObjects];
        const bool keepStale = in.Bit();
        HGDIOBJ made = MakeObject(in);
        if (!keepStale)
            DeleteObject(slot);
        slot = made;
        break;
    }
    case 1:
        DeleteObject(AnyObject(in)); // the handle stays in its slot, stale
        break;
    case 2:
        SelectObject(dc, AnyObject(in));
        break;
    case 3: {
        const auto text = in.Take<std::uint32_t>(), back = in.Take<std::uint32_t>();
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        SetBkMode(dc, in.Byte() % 4);
        SetShapeQuality(dc, in.Byte() % 6);
        break;
    }
    case 4: {
        const auto text = AnyText(in);
        const int count = AnyCount(in, text);
        tagRECT r = Rectangle(in);
        const UINT format = in.Take<std::uint16_t>();
        if (run)
            DrawTextW(dc, text.data(), count, &r, format);
        break;
    }
    case 5: {
        const auto text = AnyText(in);
        const int count = AnyCount(in, text);
        const int x = Coordinate(in), y = Coordinate(in);
        const UINT options = in.Byte() % 8;
        tagRECT r = Rectangle(in);
        const bool withRect = in.Bit();
        if (run)
            ExtTextOutW(dc, x, y, options, withRect ? &r : nullptr, text.data(), static_cast<UINT>(count));
        break;
    }
    case 6: {
        const auto text = AnyText(in);
        const int count = AnyCount(in, text);
        SIZE s{};
        TEXTMETRICW m{};
        // The extent is measured even when run is false; only the metrics call is skipped.
        GetTextExtentPoint32W(dc, text.data(), count, &s);
        if (run)
            GetTextMetricsW(dc, &m);
        break;
    }
    case 7: {
        const int x = Coordinate(in), y = Coordinate(in);
        POINT p{};
        MoveToEx(dc, x, y, in.Bit() ? &p : nullptr);
        break;
    }
    case 8: {
        const int x = Coordinate(in), y = Coordinate(in);
        if (run)
            LineTo(dc, x, y);
        break;
    }
    case 9:
    case 10: {
        POINT points[12];
        // n goes from 0 to 12, matching the array; with n at 0 a null array is passed.
        const int n = in.Byte() % 13;
        for (int i = 0; i < n; ++i) {
            points[i].x = Coordinate(in);
            points[i].y = Coordinate(in);
        }
        if (run)
            (op == 9 ? Polyline : Polygon)(dc, n > 0 ? points : nullptr, n);
        break;
    }
    case 11:
    case 12:
    case 13: {
        const tagRECT r = Rectangle(in);
        // w and h are read for all three shapes, though only RoundRect uses them, so every shape
        // consumes the same bytes.
        const int w = Coordinate(in), h = Coordinate(in);
        if (!run)
            break;
        if (op == 11)
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        else if (op == 12)
            RoundRect(dc, r.left, r.top, r.right, r.bottom, w, h);
        else
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        break;
    }
    // Covers ops 14 and 15; FillRect runs even when run is false, with any object, stock, forged
    // or stale, treated as a brush.
    default: {
        const tagRECT r = Rectangle(in);
        FillRect(dc, &r, static_cast<HBRUSH>(AnyObject(in)));
        break;
    }
    }
}

} // namespace velt_fuzz
