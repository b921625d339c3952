// Fonts, pens and brushes: a table of plain records behind number handles,
// the stock objects, selection into device contexts and the device context's
// drawing state (colours, background mode, current position, shape quality).
#include "platform/gdi_objects.h"

#include "platform/device_context.h"
#include "platform/platform_state.h"
#include "platform/text.h"

#include <algorithm>
#include <map>
#include <variant>

namespace plat::detail {
namespace {

using Record = std::variant<FontAttributes, PenAttributes, BrushAttributes>;

struct StockEntry {
    int index;
    Record record;
};

// Stock objects have fixed small handle values below any issued one; the
// value is the stock index plus one, so null stays null.
std::uintptr_t StockValue(int index) { return static_cast<std::uintptr_t>(index) + 1; }
// Handle values 1 through stockCount are reserved for stock indices 0 through DEFAULT_GUI_FONT, so
// FindRecord and DeleteObject can tell stock handles apart by value alone.
constexpr int stockCount = DEFAULT_GUI_FONT + 1;

FontAttributes DefaultFont()
{
    FontAttributes f;
    // The stock font carries its stock handle value as its id, so font caches key it like an
    // issued font.
    f.id = StockValue(DEFAULT_GUI_FONT);
    f.family = "DejaVu Sans";
    return f;
}

// The map is built once and never changes, so the returned pointers stay valid; indices with no
// stock object give null.
const Record* Stock(int index)
{
    static const std::map<int, Record> stock = {
        {WHITE_BRUSH, BrushAttributes{false, 0xFFFFFF}}, {BLACK_BRUSH, BrushAttributes{false, 0x000000}},
        {NULL_BRUSH, BrushAttributes{true, 0}},          {WHITE_PEN, PenAttributes{PS_SOLID, 1, 0xFFFFFF}},
        {BLACK_PEN, PenAttributes{PS_SOLID, 1, 0x000000}}, {NULL_PEN, PenAttributes{PS_NULL, 1, 0}},
        {DEFAULT_GUI_FONT, DefaultFont()},
    };
    const auto it = stock.find(index);
    return it == stock.end() ? nullptr : &it->second;
}

// Issued objects keyed by handle value; a pointer from FindRecord stays valid until DeleteObject
// erases that entry.
std::map<std::uintptr_t, Record>& Objects()
{
    static std::map<std::uintptr_t, Record> objects;
    return objects;
}

const Record* FindRecord(std::uintptr_t value)
{
    // A value in the stock range never reaches the table, even when no stock object has that
    // index.
    if (value >= 1 && value <= static_cast<std::uintptr_t>(stockCount))
        return Stock(static_cast<int>(value - 1));
    const auto it = Objects().find(value);
    return it == Objects().end() ? nullptr : &it->second;
}

template <class Handle>
Handle Issue(Record record)
{
    // The font's id is set to its new handle value before storing, so layout and font caches never
    // confuse two fonts.
    const std::uintptr_t value = NewHandleValue();
    if (auto* font = std::get_if<FontAttributes>(&record))
        font->id = value;
    Objects().emplace(value, std::move(record));
    return MakeHandle<Handle>(value);
}

// Falls back to the stock object when nothing is selected, when the selected handle has been
// deleted, or when it names another kind of object. The stockIndex given must exist in the stock
// map.
template <class Attributes, class Handle>
Attributes Resolve(Handle selected, int stockIndex)
{
    if (selected != nullptr)
        if (const Record* r = FindRecord(HandleValue(selected)))
            if (const auto* attributes = std::get_if<Attributes>(r))
                return *attributes;
    return std::get<Attributes>(*Stock(stockIndex));
}

} // namespace

// The tools are copies, so a later SelectObject or DeleteObject does not change tools that were
// already resolved.
bool ResolveTools(HDC dc, DrawTools* tools)
{
    const DrawState* state = FindDrawState(dc);
    if (state == nullptr)
        return false;
    tools->font = Resolve<FontAttributes>(state->font, DEFAULT_GUI_FONT);
    tools->pen = Resolve<PenAttributes>(state->pen, BLACK_PEN);
    tools->brush = Resolve<BrushAttributes>(state->brush, WHITE_BRUSH);
    tools->textColour = state->textColour;
    tools->backgroundColour = state->backgroundColour;
    tools->opaqueBackground = state->backgroundMode == OPAQUE;
    tools->antialiasShapes = state->shapeQuality != NONANTIALIASED_QUALITY;
    return true;
}

bool FindBrush(HBRUSH brush, BrushAttributes* attributes)
{
    // Stock brushes are found too: NULL_BRUSH gives null true. A null handle, an unknown handle or
    // a pen or font handle gives false.
    const Record* r = brush == nullptr ? nullptr : FindRecord(HandleValue(brush));
    const auto* b = r == nullptr ? nullptr : std::get_if<BrushAttributes>(r);
    if (b == nullptr)
        return false;
    *attributes = *b;
    return true;
}

} // namespace plat::detail

using plat::detail::FindDrawState;

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    // The height limit applies to both signs, since a negative height is an em height and a
    // positive one is a cell height.
    if (font == nullptr || font->lfHeight > MAX_FONT_HEIGHT || font->lfHeight < -MAX_FONT_HEIGHT)
        return nullptr;
    plat::detail::FontAttributes f;
    // The face name need not be terminated within its array.
    const std::size_t length = plat::detail::BoundedLength(font->lfFaceName, LF_FACESIZE);
    f.family = length == 0 ? "DejaVu Sans" : plat::detail::ToUtf8(std::wstring_view(font->lfFaceName, length));
    // A zero height becomes a 12-pixel em; a weight of 0 or less becomes FW_NORMAL, and 1200 is
    // capped to 1000.
    f.height = font->lfHeight == 0 ? -12 : font->lfHeight;
    f.weight = font->lfWeight <= 0 ? FW_NORMAL : std::min(font->lfWeight, 1000);
    f.italic = font->lfItalic != 0;
    f.underline = font->lfUnderline != 0;
    f.strikeOut = font->lfStrikeOut != 0;
    f.antialias = font->lfQuality != NONANTIALIASED_QUALITY;
    return plat::detail::Issue<HFONT>(std::move(f));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if ((style != PS_SOLID && style != PS_DASH && style != PS_NULL) || width > MAX_PEN_WIDTH)
        return nullptr;
    // Only the upper width is checked; 0 or a negative width becomes 1. The colour's top byte is
    // dropped, so 0x01FF0000 is stored as 0xFF0000.
    return plat::detail::Issue<HPEN>(plat::detail::PenAttributes{style, std::max(width, 1), colour & 0xFFFFFF});
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return plat::detail::Issue<HBRUSH>(plat::detail::BrushAttributes{false, colour & 0xFFFFFF});
}

HGDIOBJ GetStockObject(int index)
{
    if (plat::detail::Stock(index) == nullptr)
        return nullptr;
    // The handle value is the stock index plus one, which FindRecord maps back to the stock
    // record.
    return plat::detail::MakeHandle<HGDIOBJ>(plat::detail::StockValue(index));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    using namespace plat::detail;
    DrawState* state = FindDrawState(dc);
    const Record* r = object == nullptr ? nullptr : FindRecord(HandleValue(object));
    // An unknown DC or object changes nothing and returns null. The slot is chosen by the kind of
    // record the handle names.
    if (state == nullptr || r == nullptr)
        return nullptr;
    // The previous selection of a fresh DC is the stock object it starts with.
    const auto swap = [&](auto& slot, int stockIndex) {
        using Handle = std::remove_reference_t<decltype(slot)>;
        HGDIOBJ previous = slot != nullptr ? static_cast<HGDIOBJ>(slot) : GetStockObject(stockIndex);
        // The value is re-wrapped as the slot's own handle type, so a generic HGDIOBJ for a pen is
        // stored as an HPEN.
        slot = MakeHandle<Handle>(HandleValue(object));
        return previous;
    };
    if (std::holds_alternative<FontAttributes>(*r))
        return swap(state->font, DEFAULT_GUI_FONT);
    if (std::holds_alternative<PenAttributes>(*r))
        return swap(state->pen, BLACK_PEN);
    return swap(state->brush, WHITE_BRUSH);
}

bool DeleteObject(HGDIOBJ object)
{
    using namespace plat::detail;
    if (object == nullptr)
        return false;
    const std::uintptr_t value = HandleValue(object);
    // Stock handles are never erased; the call succeeds only when the value names an existing
    // stock object.
    if (value <= static_cast<std::uintptr_t>(stockCount))
        return Stock(static_cast<int>(value - 1)) != nullptr;
    if (Objects().erase(value) == 0)
        return false;
    // Every DC that still selects the deleted object is reset to null, so Resolve falls back to
    // the stock default and SelectObject reports the stock object as the previous one.
    ForEachDrawState([value](DrawState& s) {
        if (HandleValue(s.font) == value)
            s.font = nullptr;
        if (HandleValue(s.pen) == value)
            s.pen = nullptr;
        if (HandleValue(s.brush) == value)
            s.brush = nullptr;
    });
    return true;
}

namespace {

// Stores value and returns the old field converted to Value; an unknown DC changes nothing and
// returns failure.
template <class Value, class Field>
Value Exchange(HDC dc, Field plat::detail::DrawState::*field, Value value, Value failure)
{
    plat::detail::DrawState* state = FindDrawState(dc);
    if (state == nullptr)
        return failure;
    const Value previous = static_cast<Value>(state->*field);
    state->*field = value;
    return previous;
}

template <class Value, class Field>
Value Read(HDC dc, Field plat::detail::DrawState::*field, Value failure)
{
    const plat::detail::DrawState* state = FindDrawState(dc);
    return state == nullptr ? failure : static_cast<Value>(state->*field);
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    // The top byte is dropped before storing, so GetTextColor returns only the 24-bit colour.
    return Exchange(dc, &plat::detail::DrawState::textColour, colour & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return Read(dc, &plat::detail::DrawState::textColour, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return Exchange(dc, &plat::detail::DrawState::backgroundColour, colour & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return Read(dc, &plat::detail::DrawState::backgroundColour, CLR_INVALID); }

int SetBkMode(HDC dc, int mode)
{
    // An unsupported mode returns 0 without changing the DC, the same result as an unknown DC.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return Exchange(dc, &plat::detail::DrawState::backgroundMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &plat::detail::DrawState::backgroundMode, 0); }

int SetShapeQuality(HDC dc, int quality)
{
    // The same 0 as an unknown DC; ResolveTools turns any stored quality other than
    // NONANTIALIASED_QUALITY into anti-aliased shapes.
    if (quality != ANTIALIASED_QUALITY && quality != NONANTIALIASED_QUALITY)
        return 0;
    return Exchange(dc, &plat::detail::DrawState::shapeQuality, quality, 0);
}
int GetShapeQuality(HDC dc) { return Read(dc, &plat::detail::DrawState::shapeQuality, 0); }

bool MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    plat::detail::DrawState* state = FindDrawState(dc);
    if (state == nullptr)
        return false;
    // The old position is reported only when asked for; LineTo calls this with null after it
    // draws.
    if (previous != nullptr)
        *previous = state->position;
    state->position = {x, y};
    return true;
}

bool GetCurrentPositionEx(HDC dc, POINT* position)
{
    const plat::detail::DrawState* state = FindDrawState(dc);
    // Both a null output pointer and an unknown DC fail without writing anything.
    if (state == nullptr || position == nullptr)
        return false;
    *position = state->position;
    return true;
}
