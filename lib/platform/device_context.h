// Device contexts of the in-memory display: a view of RGB565 pixels through
// which the platform's pixel and rectangle-copy operations work.
//   memory DC   over an off-screen surface's W x H linear pixels
//   screen DC   over the panel as a person sees it (logical coordinates),
//               optionally offset and cut to a window's rectangle
#pragma once

#include <velt/platform.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat::detail {

HDC CreateMemoryDC(std::shared_ptr<std::vector<std::uint16_t>> pixels, int width, int height);
// (left, top): the DC's origin on the screen; width x height: its extent.
HDC CreateScreenDC(int left, int top, int width, int height);
bool DestroyDC(HDC dc);

// What a DC draws text and shapes with; the objects are handles into the
// table of gdi_objects.cpp, checked again at each use.
struct DrawState {
    HFONT font = nullptr; // null: the stock objects
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColour = 0x000000;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = 2; // OPAQUE
    int shapeQuality = 4;   // ANTIALIASED_QUALITY
    POINT position{0, 0};
};
// The drawing state of a live DC, or null.
DrawState* FindDrawState(HDC dc);
void ForEachDrawState(const std::function<void(DrawState&)>& visit);

// The rectangle of DC coordinates that has pixels behind it; false for an
// unknown DC.
bool PixelBounds(HDC dc, tagRECT* bounds);
// For a DC whose pixels are one linear block (a memory DC): its first pixel
// and row length in pixels; null otherwise.
std::uint16_t* LinearPixels(HDC dc, int* stride);
// Copies a rectangle inside PixelBounds out of the DC and back in; `stride`
// is the row length of `pixels` in pixels.
void ReadPixels(HDC dc, const tagRECT& rect, std::uint16_t* pixels, int stride);
void WritePixels(HDC dc, const tagRECT& rect, const std::uint16_t* pixels, int stride);

} // namespace plat::detail
