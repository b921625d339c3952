// The drawing objects behind HFONT, HPEN and HBRUSH, and what a device
// context draws with once its selections are resolved. Not part of any
// public header.
#pragma once

#include <velt/platform.h>

#include <cstdint>
#include <string>

namespace plat::detail {

struct FontAttributes {
    std::uintptr_t id = 0; // the handle value: never issued twice, so caches key on it
    std::string family;    // UTF-8
    // Pixels; negative: character (em) height, positive: cell height.
    int height = -12;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool antialias = true;
};

struct PenAttributes {
    int style = PS_SOLID;
    int width = 1; // at least 1
    COLORREF colour = 0;
};

struct BrushAttributes {
    bool null = false;
    COLORREF colour = 0;
};

// What a DC draws with: its selections resolved, deleted ones replaced by
// the stock defaults. False for an unknown DC.
struct DrawTools {
    FontAttributes font;
    PenAttributes pen;
    BrushAttributes brush;
    COLORREF textColour = 0;
    COLORREF backgroundColour = 0;
    bool opaqueBackground = true;
    bool antialiasShapes = true;
};
bool ResolveTools(HDC dc, DrawTools* tools);

// A brush by handle (FillRect takes one that is not selected); false when
// the handle names no brush.
bool FindBrush(HBRUSH brush, BrushAttributes* attributes);

} // namespace plat::detail
