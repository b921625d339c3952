// Text on device contexts: Pango lays the text out (shaping, kerning, line
// breaking, ellipsis, fallback fonts, through HarfBuzz, FreeType and
// fontconfig) and pangocairo draws it through a Canvas.
//
// Layouts are kept in a small cache keyed by everything that shapes them,
// so a label drawn every frame is laid out once.
#include "platform/device_context.h"
#include "platform/gdi_canvas.h"
#include "platform/gdi_objects.h"
#include "platform/text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace plat::detail {
namespace {

// Owning pointers for the GLib objects.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct DescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using DescriptionPtr = std::unique_ptr<PangoFontDescription, DescriptionFree>;

struct AttrListUnref {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

// One Pango context per glyph quality: the font options belong to the
// context, and changing them would invalidate every layout made from it.
PangoContext* ContextFor(bool antialias)
{
    static PangoFontMap* map = pango_cairo_font_map_new();
    static PangoContext* contexts[2] = {nullptr, nullptr};
    PangoContext*& context = contexts[antialias ? 1 : 0];
    if (context == nullptr) {
        context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        // Whole-pixel advances: crisp stems on a small screen, and extents
        // that are whole numbers of pixels.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_language(context, pango_language_from_string("en"));
    }
    return context;
}

struct FontEntry {
    DescriptionPtr description;
    AttrListPtr attributes; // underline, strike-through
};

std::int32_t PixelsOf(int pangoUnits) { return static_cast<std::int32_t>(std::lround(pangoUnits / double(PANGO_SCALE))); }

// The Pango description of a font. A positive height asks for the cell
// (ascent + descent); the face's own ratio of cell to em turns it into an em
// size.
const FontEntry& EntryFor(const FontAttributes& font)
{
    static std::map<std::uintptr_t, FontEntry> entries;
    if (const auto it = entries.find(font.id); it != entries.end())
        return it->second;
    // Fonts are few; a program that makes fonts without end gets its cache
    // emptied rather than grown.
    if (entries.size() >= 64)
        entries.clear();
    FontEntry entry;
    entry.description.reset(pango_font_description_new());
    PangoFontDescription* d = entry.description.get();
    pango_font_description_set_family(d, font.family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    const double asked = std::abs(font.height);
    pango_font_description_set_absolute_size(d, asked * PANGO_SCALE);
    if (font.height > 0) {
        PangoFontMetrics* m = pango_context_get_metrics(ContextFor(font.antialias), d, nullptr);
        const int cell = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
        pango_font_metrics_unref(m);
        if (cell > 0)
            pango_font_description_set_absolute_size(d, std::max(1.0, asked * asked * PANGO_SCALE / cell) * PANGO_SCALE);
    }
    entry.attributes.reset(pango_attr_list_new());
    if (font.underline)
        pango_attr_list_insert(entry.attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut)
        pango_attr_list_insert(entry.attributes.get(), pango_attr_strikethrough_new(TRUE));
    return entries.emplace(font.id, std::move(entry)).first->second;
}

// What shapes a layout.
struct LayoutKey {
    std::uintptr_t font;
    std::string text;
    int width;  // Pango units, -1: no width
    int height; // Pango units, 0: no height limit
    bool singleParagraph;
    bool wrap;
    bool ellipsis;
    int alignment;
    bool operator<(const LayoutKey& o) const
    {
        return std::tie(font, width, height, singleParagraph, wrap, ellipsis, alignment, text) <
               std::tie(o.font, o.width, o.height, o.singleParagraph, o.wrap, o.ellipsis, o.alignment, o.text);
    }
};

PangoLayout* LayoutFor(const FontAttributes& font, const LayoutKey& key)
{
    static std::map<LayoutKey, LayoutPtr> layouts;
    if (const auto it = layouts.find(key); it != layouts.end())
        return it->second.get();
    if (layouts.size() >= 128)
        layouts.clear();
    const FontEntry& entry = EntryFor(font);
    LayoutPtr layout(pango_layout_new(ContextFor(font.antialias)));
    PangoLayout* l = layout.get();
    pango_layout_set_font_description(l, entry.description.get());
    pango_layout_set_attributes(l, entry.attributes.get());
    pango_layout_set_single_paragraph_mode(l, key.singleParagraph);
    pango_layout_set_width(l, key.width);
    if (key.wrap)
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    if (key.height != 0)
        pango_layout_set_height(l, key.height);
    pango_layout_set_ellipsize(l, key.ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(l, static_cast<PangoAlignment>(key.alignment));
    pango_layout_set_text(l, key.text.data(), static_cast<int>(key.text.size()));
    return layouts.emplace(key, std::move(layout)).first->second.get();
}

// The caller's string as UTF-8: `count` elements, or up to the zero when
// count is -1; a zero ends it early. False when it is too long or absent.
bool TakeText(const wchar_t* text, std::int64_t count, std::string* utf8)
{
    if (count < -1 || count > MAX_TEXT_LENGTH)
        return false;
    if (count != 0 && text == nullptr)
        return false;
    std::size_t length = 0;
    if (count == -1) {
        length = BoundedLength(text, MAX_TEXT_LENGTH + 1);
        if (length > static_cast<std::size_t>(MAX_TEXT_LENGTH))
            return false;
    } else if (count > 0) {
        length = BoundedLength(text, static_cast<std::size_t>(count));
    }
    // Code points UTF-8 cannot carry become U+FFFD here.
    *utf8 = ToUtf8(std::wstring_view(text == nullptr ? L"" : text, length));
    return true;
}

struct Placed {
    PangoLayout* layout = nullptr;
    int x = 0; // where the layout's origin goes
    int y = 0;
    tagRECT box{};  // the logical box (what extents report)
    tagRECT ink{};  // the ink box
};

tagRECT Union(const tagRECT& a, const tagRECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Places a layout with its logical box's top-left corner at (x, y).
Placed Place(PangoLayout* layout, int x, int y)
{
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    Placed p;
    p.layout = layout;
    p.x = x - logical.x;
    p.y = y - logical.y;
    p.box = {x, y, x + logical.width, y + logical.height};
    p.ink = {p.x + ink.x, p.y + ink.y, p.x + ink.x + ink.width, p.y + ink.y + ink.height};
    return p;
}

// Draws a placed layout: the box filled first when the background is
// opaque, then the glyphs, all inside `clip`.
void Render(HDC dc, const DrawTools& tools, const Placed& p, const tagRECT& clip, const tagRECT* opaqueRect)
{
    tagRECT area = Union(p.box, p.ink);
    if (opaqueRect != nullptr)
        area = Union(area, *opaqueRect);
    Canvas canvas(dc, Intersect(area, clip));
    cairo_t* cr = canvas.Context();
    if (cr == nullptr)
        return;
    SetSourceColour(cr, tools.backgroundColour);
    if (opaqueRect != nullptr && !IsEmpty(*opaqueRect)) {
        cairo_rectangle(cr, opaqueRect->left, opaqueRect->top, opaqueRect->right - opaqueRect->left,
                        opaqueRect->bottom - opaqueRect->top);
        cairo_fill(cr);
    }
    if (tools.opaqueBackground && !IsEmpty(p.box)) {
        cairo_rectangle(cr, p.box.left, p.box.top, p.box.right - p.box.left, p.box.bottom - p.box.top);
        cairo_fill(cr);
    }
    SetSourceColour(cr, tools.textColour);
    cairo_move_to(cr, p.x, p.y);
    pango_cairo_show_layout(cr, p.layout);
}

PangoLayout* LineLayout(const FontAttributes& font, std::string text)
{
    return LayoutFor(font, {font.id, std::move(text), -1, 0, true, false, false, PANGO_ALIGN_LEFT});
}

// Text may start far off the DC (a long list scrolled away) but not so far
// that its box leaves 32 bits.
bool InRangeForText(std::int64_t v) { return v >= -2 * std::int64_t{MAX_COORDINATE} && v <= 2 * std::int64_t{MAX_COORDINATE}; }

tagRECT Everywhere()
{
    return {-MAX_COORDINATE * 4, -MAX_COORDINATE * 4, MAX_COORDINATE * 4, MAX_COORDINATE * 4};
}

} // namespace
} // namespace plat::detail

using namespace plat::detail;

int DrawTextW(HDC dc, const wchar_t* text, int count, tagRECT* rect, UINT format)
{
    DrawTools tools;
    std::string utf8;
    if (rect == nullptr || !ResolveTools(dc, &tools) || !TakeText(text, count, &utf8))
        return 0;
    if (utf8.empty()) {
        if ((format & DT_CALCRECT) != 0) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    const std::int64_t width = std::int64_t{rect->right} - rect->left;
    const std::int64_t height = std::int64_t{rect->bottom} - rect->top;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    const bool ellipsis = (format & DT_END_ELLIPSIS) != 0;
    const int limit = static_cast<int>(std::clamp<std::int64_t>(width, 0, MAX_COORDINATE)) * PANGO_SCALE;
    LayoutKey key{tools.font.id, std::move(utf8), -1, 0, single, wrap, ellipsis, PANGO_ALIGN_LEFT};
    if (wrap || ellipsis)
        key.width = limit;
    if (wrap && ellipsis)
        key.height = std::max(1, static_cast<int>(std::clamp<std::int64_t>(height, 0, MAX_COORDINATE)) * PANGO_SCALE);
    if ((format & DT_CENTER) != 0)
        key.alignment = PANGO_ALIGN_CENTER;
    else if ((format & DT_RIGHT) != 0)
        key.alignment = PANGO_ALIGN_RIGHT;
    PangoLayout* layout = LayoutFor(tools.font, key);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if ((format & DT_CALCRECT) != 0) {
        rect->right = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{rect->left} + logical.width, INT32_MAX));
        rect->bottom = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{rect->top} + logical.height, INT32_MAX));
        return logical.height;
    }
    std::int64_t x = rect->left;
    std::int64_t y = rect->top;
    // Floor division keeps centring within half a pixel on either sign.
    const auto half = [](std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    if ((format & DT_CENTER) != 0)
        x += half(width - logical.width);
    else if ((format & DT_RIGHT) != 0)
        x += width - logical.width;
    if ((format & DT_VCENTER) != 0)
        y += half(height - logical.height);
    else if ((format & DT_BOTTOM) != 0)
        y += height - logical.height;
    if (!InRangeForText(x) || !InRangeForText(y))
        return 0;
    const Placed placed = Place(layout, static_cast<int>(x), static_cast<int>(y));
    const tagRECT clip = (format & DT_NOCLIP) != 0 ? Everywhere() : *rect;
    Render(dc, tools, placed, clip, nullptr);
    return logical.height;
}

bool ExtTextOutW(HDC dc, int x, int y, UINT options, const tagRECT* rect, const wchar_t* text, UINT count)
{
    DrawTools tools;
    std::string utf8;
    if (!ResolveTools(dc, &tools) || count > static_cast<UINT>(MAX_TEXT_LENGTH) ||
        !TakeText(text, static_cast<std::int64_t>(count), &utf8))
        return false;
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && rect == nullptr)
        return false;
    if (!InRangeForText(x) || !InRangeForText(y))
        return false;
    const tagRECT clip = (options & ETO_CLIPPED) != 0 ? *rect : Everywhere();
    const tagRECT* opaque = (options & ETO_OPAQUE) != 0 ? rect : nullptr;
    if (utf8.empty()) {
        if (opaque != nullptr) {
            DrawTools fillOnly = tools;
            fillOnly.opaqueBackground = false;
            Placed nothing;
            nothing.layout = LineLayout(tools.font, "");
            nothing.x = x;
            nothing.y = y;
            Render(dc, fillOnly, nothing, clip, opaque);
        }
        return true;
    }
    const Placed placed = Place(LineLayout(tools.font, std::move(utf8)), x, y);
    Render(dc, tools, placed, clip, opaque);
    return true;
}

bool TextOutW(HDC dc, int x, int y, const wchar_t* text, int count)
{
    if (count < 0)
        return false;
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count));
}

bool GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size)
{
    DrawTools tools;
    std::string utf8;
    if (size == nullptr || count < 0 || !ResolveTools(dc, &tools) || !TakeText(text, count, &utf8))
        return false;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(LineLayout(tools.font, std::move(utf8)), nullptr, &logical);
    size->cx = logical.width;
    size->cy = logical.height;
    return true;
}

bool GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    DrawTools tools;
    if (metrics == nullptr || !ResolveTools(dc, &tools))
        return false;
    const FontEntry& entry = EntryFor(tools.font);
    PangoContext* context = ContextFor(tools.font.antialias);
    PangoFontMetrics* m = pango_context_get_metrics(context, entry.description.get(), nullptr);
    TEXTMETRICW t{};
    // The line a layout gives one line of text is the measure of height, so
    // that metrics and extents agree.
    PangoRectangle line;
    pango_layout_get_pixel_extents(LineLayout(tools.font, "Xg"), nullptr, &line);
    t.tmHeight = line.height;
    t.tmAscent = PANGO_PIXELS(pango_layout_get_baseline(LineLayout(tools.font, "Xg")));
    t.tmDescent = t.tmHeight - t.tmAscent;
    const int em = PixelsOf(pango_font_description_get_size(entry.description.get()));
    t.tmInternalLeading = std::max(0, t.tmHeight - em);
    t.tmExternalLeading = 0;
    t.tmAveCharWidth = PixelsOf(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    // The widest printable ASCII character.
    int widest = 0;
    const LayoutPtr probe(pango_layout_new(context));
    pango_layout_set_font_description(probe.get(), entry.description.get());
    for (char c = 0x20; c < 0x7F; ++c) {
        PangoRectangle r;
        pango_layout_set_text(probe.get(), &c, 1);
        pango_layout_get_pixel_extents(probe.get(), nullptr, &r);
        widest = std::max(widest, r.width);
    }
    t.tmMaxCharWidth = widest;
    t.tmWeight = tools.font.weight;
    t.tmItalic = tools.font.italic ? 1 : 0;
    t.tmUnderlined = tools.font.underline ? 1 : 0;
    t.tmStruckOut = tools.font.strikeOut ? 1 : 0;
    *metrics = t;
    return true;
}
