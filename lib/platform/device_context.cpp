/*
 * Keeps every device context in one table keyed by handle value, as either a memory DC over a
 * shared vector of RGB565 pixels or a screen DC that views the current panel through an origin and
 * an extent. Each pixel operation looks its DC up by handle, builds a short-lived PixelView, and
 * clips to or checks against the view's bounds before touching pixels through At. Handles stay
 * valid from CreateMemoryDC, CreateScreenDC or GetDC until DestroyDC or ReleaseDC erases the
 * entry. Colours cross the boundary through To565 and From565.
 */
#include "platform/device_context.h"

#include "platform/panel.h"
#include "platform/platform_state.h"

#include <algorithm>
#include <map>

namespace plat::detail {
namespace {

// `screen` selects which fields count: a memory DC uses pixels, width and height; a screen DC uses
// left, top, width and height.
struct DeviceContext {
    bool screen = false;
    // Memory DC.
    std::shared_ptr<std::vector<std::uint16_t>> pixels;
    // Screen DC: where the DC's (0, 0) lies on the logical screen.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    DrawState state;
};

// The pointers that Find and FindDrawState return stay valid while other DCs are added or erased,
// because std::map does not move its elements; they become invalid once that DC itself is erased.
std::map<std::uintptr_t, DeviceContext>& Table()
{
    static std::map<std::uintptr_t, DeviceContext> table;
    return table;
}

const DeviceContext* Find(HDC dc)
{
    auto& table = Table();
    const auto it = table.find(HandleValue(dc));
    return it == table.end() ? nullptr : &it->second;
}

struct Box {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// Pixel access through one DC for the length of one operation: the rectangle
// of DC coordinates that has pixels behind it, and where each one lies.
class PixelView {
public:
    // Example: a DC at left -10, top 5, size 100 x 50 on a 240 x 320 screen gets bounds {10, 0,
    // 100, 50}. A DC lying wholly off-screen gets right below left, so Contains is false and every
    // loop over the bounds runs zero times.
    explicit PixelView(const DeviceContext& dc) : dc_(dc)
    {
        if (dc.screen) {
            // The view holds a share of the panel for as long as it exists, so the buffer it
            // indexes stays alive during the operation.
            panel_ = CurrentPanel();
            const DisplayConfig& c = Display();
            // Cut to the DC's own extent and to the screen.
            bounds_ = {std::max<std::int64_t>(0, -static_cast<std::int64_t>(dc.left)),
                       std::max<std::int64_t>(0, -static_cast<std::int64_t>(dc.top)),
                       std::min<std::int64_t>(dc.width, static_cast<std::int64_t>(c.width) - dc.left),
                       std::min<std::int64_t>(dc.height, static_cast<std::int64_t>(c.height) - dc.top)};
        } else {
            bounds_ = {0, 0, dc.width, dc.height};
        }
    }

    const Box& Bounds() const { return bounds_; }
    bool Contains(std::int64_t x, std::int64_t y) const
    {
        return x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
    }
    // (x, y) must be inside Bounds().
    std::uint16_t& At(std::int64_t x, std::int64_t y) const
    {
        // Adding the DC's origin gives the logical screen position, which PanelIndex maps into
        // panel memory for the current orientation; memory DCs are plain row-major.
        if (dc_.screen)
            return panel_->Pixels()[PanelIndex(static_cast<int>(x + dc_.left), static_cast<int>(y + dc_.top))];
        return (*dc_.pixels)[static_cast<std::size_t>(y * dc_.width + x)];
    }

private:
    const DeviceContext& dc_;
    std::shared_ptr<PanelBuffer> panel_;
    Box bounds_{};
};

// NewHandleValue raises a counter by 0x10 on each call, so a new DC never takes an existing key.
HDC Insert(DeviceContext dc)
{
    const std::uintptr_t value = NewHandleValue();
    Table().emplace(value, std::move(dc));
    return MakeHandle<HDC>(value);
}

// RGB565 [RRRRRGGG GGGBBBBB] to and from the platform's colour reference
// (red in the low byte). Narrowing truncates; widening repeats the top bits
// in the freed low bits, so full channels stay full (0xFFFF reads white).
std::uint16_t To565(COLORREF colour)
{
    // Example: 0xFF8040 (red 0x40, green 0x80, blue 0xFF) gives 8 << 11 | 32 << 5 | 31 = 0x441F.
    const std::uint32_t r = colour & 0xFF;
    const std::uint32_t g = (colour >> 8) & 0xFF;
    const std::uint32_t b = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

COLORREF From565(std::uint16_t pixel)
{
    const std::uint32_t r5 = (pixel >> 11) & 0x1F;
    const std::uint32_t g6 = (pixel >> 5) & 0x3F;
    const std::uint32_t b5 = pixel & 0x1F;
    // Example: 0x441F widens back to red 0x42, green 0x82, blue 0xFF, that is 0xFF8242.
    const std::uint32_t r = (r5 << 3) | (r5 >> 2);
    const std::uint32_t g = (g6 << 2) | (g6 >> 4);
    const std::uint32_t b = (b5 << 3) | (b5 >> 2);
    return r | (g << 8) | (b << 16);
}

} // namespace

HDC CreateMemoryDC(std::shared_ptr<std::vector<std::uint16_t>> pixels, int width, int height)
{
    // The product is taken in size_t, so it cannot overflow int. The DC keeps its own share of the
    // vector, so the pixels outlive the caller's pointer.
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        pixels->size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    DeviceContext dc;
    dc.pixels = std::move(pixels);
    dc.width = width;
    dc.height = height;
    return Insert(std::move(dc));
}

HDC CreateScreenDC(int left, int top, int width, int height)
{
    DeviceContext dc;
    dc.screen = true;
    dc.left = left;
    dc.top = top;
    // Negative sizes become zero, giving empty bounds; any origin, even off-screen, is accepted.
    dc.width = std::max(width, 0);
    dc.height = std::max(height, 0);
    return Insert(std::move(dc));
}

bool DestroyDC(HDC dc) { return Table().erase(HandleValue(dc)) != 0; }

} // namespace plat::detail

namespace plat::detail {

DrawState* FindDrawState(HDC dc)
{
    auto& table = Table();
    const auto it = table.find(HandleValue(dc));
    return it == table.end() ? nullptr : &it->second.state;
}

// Visits every live DC in ascending handle order.
void ForEachDrawState(const std::function<void(DrawState&)>& visit)
{
    for (auto& [value, dc] : Table())
        visit(dc.state);
}

bool PixelBounds(HDC dc, tagRECT* bounds)
{
    const auto* context = Find(dc);
    if (context == nullptr)
        return false;
    // max turns an inverted box (a DC off the screen) into an empty rectangle rather than one with
    // right below left.
    const PixelView view(*context);
    const Box& b = view.Bounds();
    // Screen DCs are cut to the screen and memory DCs are at most a surface,
    // so every bound fits 32 bits.
    *bounds = {static_cast<std::int32_t>(b.left), static_cast<std::int32_t>(b.top),
               static_cast<std::int32_t>(std::max(b.left, b.right)), static_cast<std::int32_t>(std::max(b.top, b.bottom))};
    return true;
}

std::uint16_t* LinearPixels(HDC dc, int* stride)
{
    const auto* context = Find(dc);
    // A screen DC's pixels follow the panel's orientation layout rather than one row-major block,
    // so it has no linear pointer.
    if (context == nullptr || context->screen)
        return nullptr;
    *stride = context->width;
    return context->pixels->data();
}

void ReadPixels(HDC dc, const tagRECT& rect, std::uint16_t* pixels, int stride)
{
    const auto* context = Find(dc);
    if (context == nullptr)
        return;
    const PixelView view(*context);
    // No clipping happens here: the caller must keep `rect` inside PixelBounds, since At indexes
    // without checks.
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y - rect.top) * stride;
        for (std::int32_t x = rect.left; x < rect.right; ++x)
            row[x - rect.left] = view.At(x, y);
    }
}

void WritePixels(HDC dc, const tagRECT& rect, const std::uint16_t* pixels, int stride)
{
    const auto* context = Find(dc);
    if (context == nullptr)
        return;
    const PixelView view(*context);
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y - rect.top) * stride;
        for (std::int32_t x = rect.left; x < rect.right; ++x)
            view.At(x, y) = row[x - rect.left];
    }
}

} // namespace plat::detail

using plat::detail::PixelView;

HDC GetDC(HWND window)
{
    // A null window gets a DC over the whole logical screen.
    if (window == nullptr) {
        const plat::DisplayConfig& c = plat::detail::Display();
        return plat::detail::CreateScreenDC(0, 0, c.width, c.height);
    }
    tagRECT r;
    if (!GetWindowRect(window, &r))
        return nullptr;
    return plat::detail::CreateScreenDC(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The window argument is ignored; the result is 1 only if the handle was live.
int ReleaseDC(HWND, HDC dc) { return plat::detail::DestroyDC(dc) ? 1 : 0; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    const auto* context = plat::detail::Find(dc);
    if (context == nullptr)
        return CLR_INVALID;
    const PixelView view(*context);
    // Positions outside the bounds, including every position of an off-screen DC, answer
    // CLR_INVALID like an unknown DC.
    if (!view.Contains(x, y))
        return CLR_INVALID;
    return plat::detail::From565(view.At(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    const auto* context = plat::detail::Find(dc);
    if (context == nullptr)
        return CLR_INVALID;
    const PixelView view(*context);
    if (!view.Contains(x, y))
        return CLR_INVALID;
    const std::uint16_t pixel = plat::detail::To565(colour);
    view.At(x, y) = pixel;
    // Returns the colour actually stored after 565 narrowing, so 0xFF8040 comes back as 0xFF8242.
    return plat::detail::From565(pixel);
}

bool FillRectColor(HDC dc, const tagRECT* rect, COLORREF colour)
{
    const auto* context = plat::detail::Find(dc);
    if (context == nullptr || rect == nullptr)
        return false;
    const PixelView view(*context);
    const auto& b = view.Bounds();
    // Clipping the rectangle to the bounds makes out-of-range or inverted rectangles fill nothing,
    // yet still return true.
    const std::int64_t x0 = std::max<std::int64_t>(rect->left, b.left);
    const std::int64_t y0 = std::max<std::int64_t>(rect->top, b.top);
    const std::int64_t x1 = std::min<std::int64_t>(rect->right, b.right);
    const std::int64_t y1 = std::min<std::int64_t>(rect->bottom, b.bottom);
    const std::uint16_t pixel = plat::detail::To565(colour);
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x)
            view.At(x, y) = pixel;
    return true;
}

bool BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, std::uint32_t rop)
{
    const auto* to = plat::detail::Find(target);
    const auto* from = plat::detail::Find(source);
    // Only SRCCOPY is carried out; an empty size succeeds without drawing anything.
    if (to == nullptr || from == nullptr || rop != SRCCOPY)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    const PixelView destination(*to);
    const PixelView origin(*from);
    // Work in target coordinates: the source rectangle moved onto the target
    // by (x - sx, y - sy), then both rectangles cut to what has pixels.
    const std::int64_t dx = static_cast<std::int64_t>(sx) - x;
    const std::int64_t dy = static_cast<std::int64_t>(sy) - y;
    const auto& d = destination.Bounds();
    const auto& s = origin.Bounds();
    const std::int64_t x0 = std::max({static_cast<std::int64_t>(x), d.left, s.left - dx});
    const std::int64_t y0 = std::max({static_cast<std::int64_t>(y), d.top, s.top - dy});
    const std::int64_t x1 = std::min({static_cast<std::int64_t>(x) + width, d.right, s.right - dx});
    const std::int64_t y1 = std::min({static_cast<std::int64_t>(y) + height, d.bottom, s.bottom - dy});
    if (x0 >= x1 || y0 >= y1)
        return true;
    // Through a copy, so that a source and target that share pixels (the
    // same DC, or the screen and a window) overlap safely.
    std::vector<std::uint16_t> copy(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
    std::size_t i = 0;
    for (std::int64_t ty = y0; ty < y1; ++ty)
        for (std::int64_t tx = x0; tx < x1; ++tx)
            copy[i++] = origin.At(tx + dx, ty + dy);
    i = 0;
    for (std::int64_t ty = y0; ty < y1; ++ty)
        for (std::int64_t tx = x0; tx < x1; ++tx)
            destination.At(tx, ty) = copy[i++];
    return true;
}
