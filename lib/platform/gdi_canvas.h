// A cairo drawing surface over the pixels of one device-context rectangle,
// for the length of one drawing operation.
//
// cairo's RGB565 image surfaces take the pixels as they are when each row
// starts on a 4-byte boundary (its stride rule); a memory DC of even width
// is therefore drawn in place. Anything else (an odd width, the screen,
// whose pixels lie in the panel's own orientation) is drawn through a
// scratch surface of just the area: copied out, drawn, copied back. Either
// way nothing outside the area changes.
#pragma once

#include <velt/platform.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace plat::detail {

// The intersection of two half-open rectangles; empty ones come out with
// right <= left or bottom <= top.
tagRECT Intersect(const tagRECT& a, const tagRECT& b);
bool IsEmpty(const tagRECT& r);

class Canvas {
public:
    // `area` in DC coordinates; it is cut to the DC's pixels here.
    Canvas(HDC dc, const tagRECT& area);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Null when there is nothing to draw on (an empty area or no memory).
    // Its user space is the DC's coordinates; drawing is clipped to the area.
    cairo_t* Context() const { return cairo_; }

private:
    HDC dc_;
    tagRECT area_{};
    std::vector<std::uint8_t> scratch_;
    int scratchStride_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
};

// Sets an opaque source colour from a colour reference (red in the low byte).
void SetSourceColour(cairo_t* cairo, COLORREF colour);

} // namespace plat::detail
